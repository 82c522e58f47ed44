/*
 * Runs the text checker on small scenes built in code and on language files written to a temporary
 * folder. The scene tests share a root object that carries a LabelWriter, whose type description
 * tells the checker which fields write texts and which methods take a key. Each adds objects below
 * that root, points the writer's fields at some of them and compares the reported problems with
 * what the rules call for. The remaining tests cover word detection, the type builder's own limits
 * and the comparison of language files.
 */
#include "content_check/text_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/game.h"
#include "data/localization.h"
#include "platform/core/binding.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

namespace {

namespace fs = std::filesystem;
using content_check::CheckTexts;
using content_check::HasWords;
using content_check::LanguageTable;

// A component that writes texts from code, as the game's screens do, beside a reference it only reads.
class LabelWriter : public Behaviour {
    TM_OBJECT(LabelWriter, Behaviour)
    Ref<engine::Text> label;
    std::vector<Ref<engine::Text>> rows;
    Ref<GameObject> badge;
    Ref<engine::Text> readOnly;
    // Both methods are empty because the tests only bind buttons to them by name; they differ in
    // how Describe marks them.
    void Hint(const std::string&) {}
    void Log(const std::string&) {}
    // setsText and takesTextKey mark the member added just before them, so their place in the
    // chain matters. The marked fields cover a single reference, a list of references and a
    // reference to a whole object. `readOnly` and Log stay unmarked as the counterparts.
    static void Describe(TypeBuilder<LabelWriter>& t) {
        t.field("label", &LabelWriter::label)
            .setsText()
            .field("rows", &LabelWriter::rows)
            .setsText()
            .field("badge", &LabelWriter::badge)
            .setsText()
            .field("readOnly", &LabelWriter::readOnly)
            .method("Hint", &LabelWriter::Hint)
            .takesTextKey()
            .method("Log", &LabelWriter::Log);
    }
};
TM_REGISTER(LabelWriter)

TEST(TextRulesTest, WordsAreLettersOfAnyScript) {
    struct Case {
        const char* text;
        bool words;
    };
    // One letter is enough, so "x2" has words while "0 / 5" has none. "II" counts as well, since
    // it is typed with letters. The escaped and non-Latin rows hold the same rule beyond ASCII.
    const Case cases[] = {
        {"", false},
        {"0 / 5", false},
        {"-40", false},
        {"+12%", false},
        {"\u275a\u275a", false},
        {"\u0661\u0662", false},
        {"II", true},
        {"x2", true},
        {"Level", true},
        {"caf\u00e9", true},
        {"العربية", true},
        {"\ufefb", true},
        {"中文", true},
        {"\uff21", true},
    };
    for (const Case& c : cases) EXPECT_EQ(HasWords(c.text), c.words) << c.text;
}

class TextRulesCheck : public testing::Test {
  protected:
    void SetUp() override {
        // Starts from an empty world, so objects of an earlier test cannot turn up in this one.
        engine::World::Reset();
        root = GameObject::Create("Canvas");
        writer = root->AddComponent<LabelWriter>();
    }
    void TearDown() override { engine::World::Reset(); }

    // The new object sits directly below the root, so problems name it as "Canvas/" plus NAME.
    engine::Text* AddText(const std::string& name, const std::string& literal, bool setByCode = false) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(root->transform());
        auto* t = g->AddComponent<engine::Text>();
        t->text = literal;
        t->setByCode = setByCode;
        return t;
    }
    // A button under the root calling METHOD on the root's LabelWriter with ARG.
    void AddButton(const std::string& method, const std::string& arg) {
        GameObject* g = GameObject::Create("HintButton");
        g->transform()->SetParent(root->transform());
        // The binding holds the target object and the method's name as text, so the checker has to
        // look the method up among the target's components.
        engine::MethodBinding b;
        b.target = root;
        b.method = method;
        b.arg = arg;
        g->AddComponent<engine::Button>()->onClick.push_back(b);
    }
    // Puts the LocalizedText on the same object as the text, which is where the checker expects to
    // find the Text it localizes.
    LocalizedText* Localize(engine::Text* t, const std::string& key) {
        auto* l = t->gameObject()->AddComponent<LocalizedText>();
        l->key = key;
        return l;
    }
    std::vector<std::string> Check() {
        std::vector<std::string> problems;
        // Passing the root is enough, as the checker walks down to its children. The path is just
        // a label that appears in the messages; no such file is read.
        CheckTexts("scenes/Fixture.json", {root}, languages, problems);
        return problems;
    }

    GameObject* root = nullptr;
    LabelWriter* writer = nullptr;
    // "Play" is in all three tables and "Next" is not in the Chinese one, so a case picks a
    // complete or an incomplete key by its name.
    std::vector<LanguageTable> languages = {
        {"localizedText_en", "lang/localizedText_en.json", {{"Play", "Play"}, {"Next", "Next"}}},
        {"localizedText_Arabic", "lang/localizedText_Arabic.json", {{"Play", "العب"}, {"Next", "التالي"}}},
        {"localizedText_Chinese", "lang/localizedText_Chinese.json", {{"Play", "开始"}}},
    };
};

TEST_F(TextRulesCheck, AcceptedTexts) {
    Localize(AddText("Play", "Play"), "Play");
    AddText("Count", "0 / 5");
    AddText("Empty", "");
    // Words are accepted here because both halves agree: the text is marked as set by code, and a
    // field that writes texts points to it.
    writer->label = AddText("Title", "Level", true);
    writer->rows = {AddText("Row0", "", true), AddText("Row1", "First Customer", true)};
    // The reference is to the object, not its Text, and still counts as writing it.
    writer->badge = AddText("Badge", "New", true)->gameObject();
    AddButton("Hint", "Play");
    // Log is not marked as taking a key, so its argument may be any words; the same string passed
    // to Hint would have to be in the language files.
    AddButton("Log", "any words at all");
    const std::vector<std::string> problems = Check();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(TextRulesCheck, EachFaultNamesTheFileTheObjectAndTheField) {
    // `make` adds one fault to the scene, and `problem` is a part of the message that must come
    // out, so a case can leave out the file's name.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* problem;
    };
    const Case cases[] = {
        {"a literal with words", [&] { AddText("Title", "Collect coins!"); },
         "scenes/Fixture.json: Canvas/Title: Text: text: \"Collect coins!\" is a literal with words"},
        {"a literal that code writes but is not marked", [&] { writer->label = AddText("Title", "Level"); },
         "Canvas/Title: Text: text: \"Level\" is a literal with words: localize it (LocalizedText with a "
         "key), mark "
         "it setByCode (Canvas:LabelWriter.label writes it)"},
        {"a key one language lacks", [&] { Localize(AddText("Next", "Next"), "Next"); },
         "Canvas/Next: LocalizedText: key: \"Next\" is missing from lang/localizedText_Chinese.json"},
        {"an empty key", [&] { Localize(AddText("Next", "Next"), ""); },
         "Canvas/Next: LocalizedText: key: empty"},
        {"marked, but nothing writes it", [&] { AddText("Title", "Level", true); },
         "Canvas/Title: Text: setByCode: no component field that writes texts points to it"},
        {"marked, but only read by code", [&] { writer->readOnly = AddText("Title", "Level", true); },
         "Canvas/Title: Text: setByCode: no component field that writes texts points to it"},
        {"localized and marked", [&] { Localize(AddText("Play", "Play", true), "Play"); },
         "Canvas/Play: Text: setByCode: the text is localized too"},
        {"localized and written by code",
         [&] { writer->label = Localize(AddText("Play", "Play"), "Play")->GetComponent<engine::Text>(); },
         "Canvas/Play: Text: localized, but Canvas:LabelWriter.label writes it too"},
        {"a hint key one language lacks", [&] { AddButton("Hint", "Next"); },
         "Canvas/HintButton: Button: onClick[0]: Hint shows a key of the language files: \"Next\" is missing "
         "from "
         "lang/localizedText_Chinese.json"},
        {"a LocalizedText without a Text",
         [&] {
             // Built by hand because AddText would add the very Text that this case must lack.
             GameObject* g = GameObject::Create("Bare");
             g->transform()->SetParent(root->transform());
             g->AddComponent<LocalizedText>()->key = "Play";
         },
         "Canvas/Bare: LocalizedText: the object has no Text to localize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loops over a copy of the child list, since destroying a child changes the list itself.
        for (engine::Transform* t : std::vector<engine::Transform*>(root->transform()->children()))
            engine::World::Get().DestroyImmediate(t->gameObject());
        // The writer stays on the root from case to case, so its references to the destroyed texts
        // must be cleared before the next one.
        writer->label = nullptr;
        writer->readOnly = nullptr;
        c.make();
        const std::vector<std::string> problems = Check();
        // Exactly one problem is required, so a fault must not set off a second rule as well. The
        // fallback "none" keeps back() from being called on an empty list.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems.back());
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

// A mark on the wrong kind of member throws when the type is described: an int field cannot write
// a text, and an int argument cannot be a key.
TEST(TextRulesTest, OnlyReferencesWriteTextsAndOnlyStringArgumentsAreKeys) {
    struct Plain {
        int count = 0;
        void Add(int n) { count += n; }
    };
    engine::TypeInfo info;
    info.name = "Plain";
    engine::TypeBuilder<Plain> b(info);
    b.field("count", &Plain::count);
    EXPECT_THROW(b.setsText(), std::logic_error);
    b.method("Add", &Plain::Add);
    EXPECT_THROW(b.takesTextKey(), std::logic_error);
}

// The language files of a content folder: every packaged language is there and they share their keys.
TEST(TextRulesTest, LanguageFilesMustShareTheirKeys) {
    const fs::path dir = fs::temp_directory_path() / ("tm_text_rules_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "lang");
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // LoadLanguages reads it.
    std::ofstream(dir / "lang" / "localizedText_en.json")
        << R"({"items": [{"key": "Play", "value": "Play"}, {"key": "Next", "value": "Next"}]})";
    std::ofstream(dir / "lang" / "localizedText_Arabic.json")
        << R"({"items": [{"key": "Play", "value": "العب"}]})";
    std::vector<std::string> problems;
    const std::vector<LanguageTable> tables = content_check::LoadLanguages(dir.string(), problems);
    // Removed before the assertions, so a failing one cannot leave the folder behind.
    fs::remove_all(dir);
    // The missing Chinese file adds a problem but no table. The Arabic table is still returned
    // although it lacks a key.
    EXPECT_EQ(tables.size(), 2u);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("localizedText_Chinese.json: missing language file"), std::string::npos)
        << problems[0];
    EXPECT_NE(
        problems[1].find("localizedText_Arabic.json: key \"Next\" is missing (localizedText_en has it)"),
        std::string::npos)
        << problems[1];
}

}  // namespace
