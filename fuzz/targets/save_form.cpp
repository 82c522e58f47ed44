// The save form itself: any bytes in a save file's place load as a document or are set aside, a loaded
// document saves back to the same bytes every time, and the three ways of writing leave a save file.
#include "../support.h"
#include "platform/store/save_commit.h"
#include "platform/store/savedoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteSave("Fuzz.dat", data, size);
    const std::string path = fuzz::SavePath("Fuzz.dat");
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(path);
    if (!doc) return 0;
    const std::string once = engine::SaveDocumentText(*doc);
    pugi::xml_document again;
    FUZZ_CHECK(again.load_buffer(once.data(), once.size()));
    FUZZ_CHECK(engine::SaveDocumentText(again) == once);

    engine::ReplaceElement(
        path, "Burger", [](pugi::xml_node n) { n.append_child("Data").append_attribute("LevelCount") = 2; });
    engine::UpdateRecord(path, engine::XPathAttrTest("Task", "id", "1"),
                         [](pugi::xml_node n) { n.append_child("CurrentCount").text() = 1; });
    engine::SaveCommit::Commit();
    std::optional<pugi::xml_document> after = engine::LoadSaveDocument(path);
    FUZZ_CHECK(after.has_value());
    const std::string saved = fuzz::ReadSave("Fuzz.dat");
    FUZZ_CHECK(engine::SaveDocumentText(*after) == saved);
    return 0;
}
