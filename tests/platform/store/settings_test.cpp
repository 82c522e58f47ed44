/*
 * Tests the typed key and value store behind settings.json. A setter changes memory and marks the
 * store dirty, StageIfDirty hands the text to SaveCommit, and Commit puts it on disk, so the tests
 * reach the disk through that pair. A second store opened on the same folder then shows what was
 * really written. The last test uses the process-wide store behind Settings and resets it at the
 * end.
 */
#include "platform/store/settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/store/save_commit.h"
#include "platform/store/store_fixture.h"

namespace engine {
namespace {

using SettingsTest = testing::StoreTest;

// The end of a frame for one store: its text is staged, then committed.
bool Flush(SettingsStore& s) {
    s.StageIfDirty();
    // The result is that of the commit, which is also true when the store was clean and nothing
    // was staged.
    return SaveCommit::Commit();
}

TEST_F(SettingsTest, TypedReadsDefaultsAndTypeChanges) {
    SettingsStore s;
    ASSERT_TRUE(s.Open(dir_));
    EXPECT_EQ(s.GetInt("TotalXp"), 0);
    EXPECT_EQ(s.GetInt("M_Day", 1), 1);
    EXPECT_EQ(s.GetFloat("Sound"), 0.0f);
    EXPECT_EQ(s.GetString("Language"), "");
    // The read above returned a default without creating the key.
    EXPECT_FALSE(s.HasKey("TotalXp"));

    s.SetInt("TotalXp", 42);
    s.SetFloat("Sound", 0.5f);
    s.SetString("Language", "localizedText_en");
    EXPECT_EQ(s.GetInt("TotalXp"), 42);
    EXPECT_EQ(s.GetFloat("Sound"), 0.5f);
    EXPECT_EQ(s.GetString("Language"), "localizedText_en");
    EXPECT_TRUE(s.HasKey("TotalXp"));

    // Reading a key as another type gives the default.
    EXPECT_EQ(s.GetFloat("TotalXp", -1.0f), -1.0f);
    // Types are not converted: the stored 42 is returned neither as 42.0 nor as text.
    EXPECT_EQ(s.GetString("TotalXp", "none"), "none");
    EXPECT_EQ(s.GetInt("Sound", 7), 7);

    // Writing another type changes the key's type.
    s.SetFloat("TotalXp", 2.5f);
    EXPECT_EQ(s.TypeOf("TotalXp"), SettingsStore::Type::Float);
    // A key holds one value of one type, so the float replaced the int and this read falls back to
    // 0 instead of truncating 2.5.
    EXPECT_EQ(s.GetInt("TotalXp"), 0);
    EXPECT_EQ(s.GetFloat("TotalXp"), 2.5f);

    s.DeleteKey("TotalXp");
    EXPECT_FALSE(s.HasKey("TotalXp"));
    EXPECT_EQ(s.GetFloat("TotalXp"), 0.0f);
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Sound"));
    EXPECT_FALSE(s.HasKey("Language"));
}

TEST_F(SettingsTest, ValuesSurviveTheFileExactly) {
    SettingsStore s;
    ASSERT_TRUE(s.Open(dir_));
    s.SetInt("min", INT_MIN);
    s.SetInt("max", INT_MAX);
    s.SetFloat("tenth", 0.1f);
    s.SetFloat("negzero", -0.0f);
    // This rounds to the smallest float above zero, which text with too little precision or range
    // would turn into 0.
    s.SetFloat("tiny", 1e-45f);
    // JSON has no number for NaN or infinity, so these two values need some other form in the
    // file.
    s.SetFloat("nan", std::nanf(""));
    s.SetFloat("inf", -INFINITY);
    s.SetString("M_time", "12/27/2026 2:27:16 PM");
    s.SetString("empty", "");
    s.SetString("unicode \"quoted\" key", "مرحبا 你好");
    ASSERT_TRUE(Flush(s));

    SettingsStore back;
    ASSERT_TRUE(back.Open(dir_));
    EXPECT_EQ(back.GetInt("min"), INT_MIN);
    EXPECT_EQ(back.GetInt("max"), INT_MAX);
    EXPECT_EQ(std::bit_cast<uint32_t>(back.GetFloat("tenth")), std::bit_cast<uint32_t>(0.1f));
    // Negative zero compares equal to zero, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(back.GetFloat("negzero")));
    EXPECT_EQ(back.GetFloat("tiny"), 1e-45f);
    // The default is an ordinary number, so a lost key cannot pass for a stored NaN.
    EXPECT_TRUE(std::isnan(back.GetFloat("nan", 1.0f)));
    EXPECT_EQ(back.GetFloat("inf"), -INFINITY);
    EXPECT_EQ(back.GetString("M_time"), "12/27/2026 2:27:16 PM");
    // A missing key would also read as an empty string, so the type is what proves that the key
    // was saved.
    EXPECT_EQ(back.TypeOf("empty"), SettingsStore::Type::String);
    EXPECT_EQ(back.GetString("unicode \"quoted\" key"), "مرحبا 你好");
    EXPECT_EQ(back.TypeOf("max"), SettingsStore::Type::Int);

    // The file says each key's type.
    nlohmann::json j = nlohmann::json::parse(Read("settings.json"));
    EXPECT_EQ(j["max"]["type"], "int");
    EXPECT_EQ(j["tenth"]["type"], "float");
    EXPECT_EQ(j["M_time"]["type"], "string");
}

TEST_F(SettingsTest, DirtyFlagDrivesTheWrites) {
    SettingsStore s;
    ASSERT_TRUE(s.Open(dir_));
    EXPECT_FALSE(s.IsDirty());
    EXPECT_TRUE(Flush(s));
    EXPECT_FALSE(FileExists(Path("settings.json"))) << "nothing changed, nothing written";

    s.SetInt("Trials", 3);
    EXPECT_TRUE(s.IsDirty());
    EXPECT_TRUE(Flush(s));
    EXPECT_FALSE(s.IsDirty());
    EXPECT_TRUE(FileExists(Path("settings.json")));

    s.SetInt("Trials", 3);  // same value
    s.SetFloat("Sound", 1.0f);
    s.SetFloat("Sound", 1.0f);
    // Sound was new, which made the store dirty, and setting the same value again must not cancel
    // that.
    EXPECT_TRUE(s.IsDirty());
    Flush(s);
    s.SetFloat("Sound", 1.0f);
    // After a flush, setting an equal value leaves the store clean, so code that repeats its
    // settings every frame causes no writes.
    EXPECT_FALSE(s.IsDirty());

    s.DeleteKey("absent");
    EXPECT_FALSE(s.IsDirty());
    s.DeleteAll();
    EXPECT_TRUE(s.IsDirty());
    Flush(s);
    SettingsStore back;
    ASSERT_TRUE(back.Open(dir_));
    // An emptied store still has to be written, or the old keys would return at the next start.
    EXPECT_FALSE(back.HasKey("Trials"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsTest, DamagedFileGoesAsideAndTheStoreStartsEmpty) {
    // The first two are not complete JSON. The last two parse, but their root is a list or a
    // string where an object of keys is needed.
    const char* damaged[] = {"", "{\"Trials\": {\"type\": \"int\", \"value\": 3}", "[1, 2]", "\"text\""};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Clearing the folder keeps the plain .corrupt name free, so the copy read below belongs
        // to this case.
        for (const std::string& name : Entries()) RemoveFile(Path(name));
        Write("settings.json", text);
        logs_.clear();
        SettingsStore s;
        EXPECT_FALSE(s.Open(dir_));
        EXPECT_FALSE(s.HasKey("Trials"));
        EXPECT_EQ(Read("settings.json.corrupt"), text);
        EXPECT_FALSE(FileExists(Path("settings.json")));
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(Path("settings.json")), std::string::npos) << logs_[0];

        // Open returned false but the store still took the folder, so new values can be saved
        // there straight away.
        s.SetInt("Trials", 1);
        EXPECT_TRUE(Flush(s));
        SettingsStore back;
        EXPECT_TRUE(back.Open(dir_));
        EXPECT_EQ(back.GetInt("Trials"), 1);
    }
    // Values a person may write by hand still load.
    Write("settings.json",
          R"({"Sound": {"type": "float", "value": 1}, "Trials": {"type": "int", "value": 2}})");
    SettingsStore s;
    EXPECT_TRUE(s.Open(dir_));
    // The file holds the whole number 1 under the float type, and that is accepted.
    EXPECT_EQ(s.GetFloat("Sound"), 1.0f);
    EXPECT_EQ(s.GetInt("Trials"), 2);
}

TEST_F(SettingsTest, OneBadKeyIsDroppedAloneWithALogLine) {
    // Each entry fails in its own way: no object, text or a fraction for an int, 3000000000 above
    // the int limit of 2147483647, 1e300 above the float limit of about 3.4e38, null, a number for
    // a string, an unknown type, and no type.
    const char* bad[] = {
        R"("Bad": 3)",
        R"("Bad": {"type": "int", "value": "3"})",
        R"("Bad": {"type": "int", "value": 1.5})",
        R"("Bad": {"type": "int", "value": 3000000000})",
        R"("Bad": {"type": "float", "value": 1e300})",
        R"("Bad": {"type": "float", "value": null})",
        R"("Bad": {"type": "string", "value": 5})",
        R"("Bad": {"type": "bool", "value": true})",
        R"("Bad": {"value": 3})",
    };
    for (const char* entry : bad) {
        SCOPED_TRACE(entry);
        // The bad entry sits between two good ones, so a reader that stopped at the first problem
        // would lose Sound.
        Write("settings.json", std::string(R"({"TotalXp": {"type": "int", "value": 11}, )") + entry +
                                   R"(, "Sound": {"type": "float", "value": 0.5}})");
        logs_.clear();
        SettingsStore s;
        EXPECT_TRUE(s.Open(dir_));
        EXPECT_EQ(s.GetInt("TotalXp"), 11) << "the points survive a bad neighbour";
        EXPECT_EQ(s.GetFloat("Sound"), 0.5f);
        EXPECT_FALSE(s.HasKey("Bad"));
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find("\"Bad\""), std::string::npos) << logs_[0];
        // The next commit writes the file without it.
        EXPECT_TRUE(s.IsDirty());
        // Dropping a key makes memory differ from the file, so the store is dirty straight after
        // Open although no setter ran.
        EXPECT_TRUE(Flush(s));
        EXPECT_EQ(Read("settings.json").find("Bad"), std::string::npos);
        EXPECT_FALSE(FileExists(Path("settings.json.corrupt")));
    }
}

TEST_F(SettingsTest, FailedWritesStayDirtyAndAreLoggedOnce) {
    SettingsStore s;
    // Opening succeeds although the folder does not exist, and does not create it, which is why
    // the writes below fail.
    ASSERT_TRUE(s.Open(Path("gone")));
    s.SetInt("Trials", 1);
    logs_.clear();
    EXPECT_FALSE(Flush(s));
    EXPECT_FALSE(Flush(s));
    EXPECT_FALSE(Flush(s));
    EXPECT_EQ(logs_.size(), 1u);
    // The values stay marked as unsaved, so the next flush after the folder appears writes them
    // without another setter call.
    EXPECT_TRUE(s.IsDirty());

    ASSERT_TRUE(CreateDirectories(Path("gone")));
    EXPECT_TRUE(Flush(s));
    EXPECT_FALSE(s.IsDirty());
    SettingsStore back;
    ASSERT_TRUE(back.Open(Path("gone")));
    EXPECT_EQ(back.GetInt("Trials"), 1);

    SettingsStore closed;
    // A store that was never opened still accepts values, but it has nowhere to put them: staging
    // leaves it dirty and Save reports failure.
    closed.SetInt("Trials", 1);
    closed.StageIfDirty();
    EXPECT_TRUE(closed.IsDirty()) << "no folder yet: values wait in memory";
    EXPECT_FALSE(closed.Save());
}

TEST_F(SettingsTest, ProcessStoreWritesItsOldFolderBeforeSwitching) {
    ASSERT_TRUE(CreateDirectories(Path("a")));
    ASSERT_TRUE(CreateDirectories(Path("b")));
    ASSERT_TRUE(Settings::Open(Path("a")));
    Settings::SetInt("showCp", 1);
    // No Save was called for the first folder. Switching has to write showCp there first, and must
    // not carry it over into the second.
    ASSERT_TRUE(Settings::Open(Path("b")));
    EXPECT_FALSE(Settings::HasKey("showCp"));
    Settings::SetString("Language", "localizedText_ar");
    EXPECT_TRUE(Settings::Save());

    // Separate stores read both folders from disk, so the checks do not depend on what the process
    // store has in memory.
    SettingsStore a, b;
    ASSERT_TRUE(a.Open(Path("a")));
    ASSERT_TRUE(b.Open(Path("b")));
    EXPECT_EQ(a.GetInt("showCp"), 1);
    EXPECT_EQ(b.GetString("Language"), "localizedText_ar");
    EXPECT_FALSE(b.HasKey("showCp"));
    // The process store outlives this test and would otherwise still point into its temporary
    // folder.
    Settings::Store() = SettingsStore();
}

}  // namespace
}  // namespace engine
