/*
 * Runs the save-document functions against real files in the fixture's folder: loading, saving a
 * whole document, replacing one top-level element, and updating one record picked by an XPath
 * query. The tests usually write raw bytes, call one function, then check the reloaded tree, the
 * file names left in the folder and the captured log lines. Loading has three outcomes that must
 * stay distinct: a document, a missing file that is passed over quietly, and a damaged file that
 * is renamed and logged. The two edit functions build on loading and saving, so they meet the same
 * three outcomes.
 */
#include "platform/store/savedoc.h"

#include <gtest/gtest.h>

#include "platform/base/datetime.h"
#include "platform/store/store_fixture.h"

namespace engine {
namespace {

using SaveDocTest = testing::StoreTest;

// Names come back in document order, so comparing the result checks the order and number of
// children as well as their presence.
std::vector<std::string> ChildNames(const pugi::xml_node& node) {
    std::vector<std::string> names;
    for (pugi::xml_node c : node.children()) names.emplace_back(c.name());
    return names;
}

// A task file in the shape the game keeps: one element per city with one record per task.
const char* kTasks = R"(<?xml version="1.0"?>
<item>
  <Time value="1/1/2026 9:00:00 AM" />
  <GamePlay name="City1">
    <Task id="1"><Count>0</Count><Done>False</Done></Task>
    <Task id="2"><Count>0</Count><Done>False</Done></Task>
  </GamePlay>
  <GamePlay name="City2">
    <Task id="1"><Count>0</Count><Done>False</Done></Task>
    <Task id="2"><Count>0</Count><Done>False</Done></Task>
  </GamePlay>
</item>
)";

TEST_F(SaveDocTest, NewDocumentIsTheEmptyRoot) {
    pugi::xml_document doc = NewSaveDocument();
    EXPECT_STREQ(doc.document_element().name(), "item");
    EXPECT_TRUE(doc.document_element().children().begin() == doc.document_element().children().end());
    EXPECT_TRUE(doc.document_element().attributes().begin() == doc.document_element().attributes().end());
    ASSERT_TRUE(SaveSaveDocument(Path("Currency.dat"), doc));
    // The exact bytes matter here: the declaration, a line break, and a self-closed root with a
    // space before the slash.
    EXPECT_EQ(Read("Currency.dat"), "<?xml version=\"1.0\"?>\n<item />\n");
}

TEST_F(SaveDocTest, WholeRewriteStartsWithTimeAndReadsBack) {
    // The clock is fixed only around AppendTime and released before the first assertion, because a
    // failing ASSERT leaves the test at once and would leave the clock frozen for later tests.
    WallClock::SetFixed(DateTime(2026, 12, 27, 14, 27, 16));
    pugi::xml_document doc = NewSaveDocument();
    AppendTime(doc);
    WallClock::UseSystem();
    pugi::xml_node currency = doc.document_element().append_child("Currency");
    currency.append_attribute("TotalCurrency").set_value("125");
    currency.append_child("Gems").text().set("3");
    ASSERT_TRUE(SaveSaveDocument(Path("Currency.dat"), doc));

    std::optional<pugi::xml_document> back = LoadSaveDocument(Path("Currency.dat"));
    ASSERT_TRUE(back);
    pugi::xml_node root = back->document_element();
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Time", "Currency"}));
    // 14:27:16 on the fixed clock is stored in twelve-hour form as 2:27:16 PM, with the month
    // before the day.
    EXPECT_STREQ(root.child("Time").attribute("value").value(), "12/27/2026 2:27:16 PM");
    EXPECT_STREQ(root.child("Currency").attribute("TotalCurrency").value(), "125");
    EXPECT_STREQ(root.child("Currency").child("Gems").text().get(), "3");

    // Files written without indentation read the same.
    Write("flat.dat", "<item><Currency TotalCurrency=\"125\"><Gems>3</Gems></Currency></item>");
    std::optional<pugi::xml_document> flat = LoadSaveDocument(Path("flat.dat"));
    ASSERT_TRUE(flat);
    EXPECT_STREQ(flat->document_element().child("Currency").child("Gems").text().get(), "3");
}

TEST_F(SaveDocTest, MissingFileIsReportedQuietly) {
    // Absence is the normal state of a first run, so it gives no document, no log line and no new
    // file, unlike the damaged files below.
    EXPECT_EQ(LoadSaveDocument(Path("Currency.dat")), std::nullopt);
    EXPECT_TRUE(logs_.empty());
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SaveDocTest, DamagedFileGoesAsideAndCountsAsMissing) {
    // In order: no bytes, plain text, a wrong closing tag, missing closing tags, a root with
    // another name, two roots, and a declaration with no root. The fifth and sixth have balanced
    // tags, so the check must cover the shape of the document too.
    const char* damaged[] = {"",          "not xml at all",   "<item><Currency></item>", "<item><Currency>",
                             "<other />", "<item /><item />", "<?xml version=\"1.0\"?>"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // The folder is emptied for each case so that the plain .corrupt name is free. With an
        // earlier copy still there, the new one would take a numbered name and the read below
        // would return the previous case's text.
        for (const std::string& name : Entries()) RemoveFile(Path(name));
        Write("Currency.dat", text);
        logs_.clear();
        EXPECT_EQ(LoadSaveDocument(Path("Currency.dat")), std::nullopt);
        EXPECT_FALSE(FileExists(Path("Currency.dat")));
        EXPECT_EQ(Read("Currency.dat.corrupt"), text);
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(Path("Currency.dat")), std::string::npos) << logs_[0];
    }
}

// Outside bytes (a downloaded save) must not make a load or a save run away: deeper or larger documents than
// the game writes are damaged files, and what loads saves back to the same bytes every time.
TEST_F(SaveDocTest, DeepOrHugeDocumentsAreDamagedAndSavesAreStable) {
    // These elements are never closed and go 200000 levels down, so code that recursed once per
    // level could exhaust the stack before it reported the damage.
    std::string deep = "<item>";
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    Write("Task.dat", deep);
    EXPECT_EQ(LoadSaveDocument(Path("Task.dat")), std::nullopt);
    EXPECT_TRUE(FileExists(Path("Task.dat.corrupt")));

    // This text is well formed, so only its depth can get it refused: the root is one level and
    // the loop adds kMaxSaveDepth more, which makes kMaxSaveDepth + 1.
    std::string nested = "<item>";
    for (int i = 0; i < kMaxSaveDepth; ++i) nested += "<a>";
    for (int i = 0; i < kMaxSaveDepth; ++i) nested += "</a>";
    Write("Achivements.dat", nested + "</item>");
    EXPECT_EQ(LoadSaveDocument(Path("Achivements.dat")), std::nullopt) << "one level past the limit";
    nested = "<item><a><a><a>text</a></a></a></item>";
    Write("Achivements.dat", nested);
    EXPECT_TRUE(LoadSaveDocument(Path("Achivements.dat")));

    // The spaces alone reach kMaxSaveBytes and the two tags add 13 bytes, so a shallow,
    // well-formed document is refused for its size only.
    Write("GamePlayData.dat", "<item>" + std::string(kMaxSaveBytes, ' ') + "</item>");
    EXPECT_EQ(LoadSaveDocument(Path("GamePlayData.dat")), std::nullopt);
    EXPECT_TRUE(FileExists(Path("GamePlayData.dat.corrupt")));

    // Unknown content is kept, and a load then save then load gives the same bytes.
    Write("StoreData.dat",
          R"(<item><City1 x="1">mixed <b>text</b> tail<!-- note --><![CDATA[<raw>]]></City1>)"
          "\n\n  <Other>\n  spaced\n  </Other></item>");
    ASSERT_TRUE(
        ReplaceElement(Path("StoreData.dat"), "City2", [](pugi::xml_node n) { n.append_child("I"); }));
    // The first replacement adds City2 and settles the layout. The second removes and rebuilds the
    // same element, so a save that added whitespace inside mixed text or between elements would
    // make the file grow and differ here.
    const std::string once = Read("StoreData.dat");
    ASSERT_TRUE(
        ReplaceElement(Path("StoreData.dat"), "City2", [](pugi::xml_node n) { n.append_child("I"); }));
    EXPECT_EQ(Read("StoreData.dat"), once);
}

TEST_F(SaveDocTest, ElementReplaceEmptiesAndMovesTheElementToTheEnd) {
    const std::string path = Path("StoreData.dat");
    // The callback appends and never overwrites, so old content that was not cleared first would
    // show up as a second Item. It keeps only the pointer, which is fine for the string literals
    // passed below.
    auto fill = [](const char* value) {
        return [value](pugi::xml_node n) {
            n.append_attribute("v").set_value(value);
            n.append_child("Item").text().set(value);
        };
    };
    ASSERT_TRUE(ReplaceElement(path, "City1", fill("a")));  // file made on first use
    ASSERT_TRUE(ReplaceElement(path, "City2", fill("b")));
    // The order goes from City1, City2 to City2, City1, because the replaced element is rebuilt at
    // the end and does not keep its place.
    ASSERT_TRUE(ReplaceElement(path, "City1", fill("c")));

    std::optional<pugi::xml_document> doc = LoadSaveDocument(path);
    ASSERT_TRUE(doc);
    pugi::xml_node root = doc->document_element();
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"City2", "City1"}));
    pugi::xml_node city1 = root.child("City1");
    EXPECT_STREQ(city1.attribute("v").value(), "c");
    EXPECT_EQ(ChildNames(city1), std::vector<std::string>{"Item"});
    EXPECT_STREQ(city1.child("Item").text().get(), "c");
    EXPECT_STREQ(root.child("City2").child("Item").text().get(), "b");

    // A damaged file is set aside and the element starts a new document.
    Write("StoreData.dat", "<item><City2>");
    ASSERT_TRUE(ReplaceElement(path, "City1", fill("d")));
    EXPECT_TRUE(FileExists(path + ".corrupt"));
    // Only City1 is left: nothing is salvaged from the damaged text, and the City2 it held
    // survives only in the .corrupt copy.
    EXPECT_EQ(ChildNames(LoadSaveDocument(path)->document_element()), std::vector<std::string>{"City1"});

    logs_.clear();
    const std::string before = Read("StoreData.dat");
    // A space or an empty string cannot be an element name. Each refusal logs one line and leaves
    // the file's bytes as they were.
    EXPECT_FALSE(ReplaceElement(path, "bad name", fill("x")));
    EXPECT_FALSE(ReplaceElement(path, "", fill("x")));
    EXPECT_EQ(logs_.size(), 2u);
    EXPECT_EQ(Read("StoreData.dat"), before);
}

TEST_F(SaveDocTest, RecordUpdateChangesOnlyTheSelectedRecord) {
    Write("Task.dat", kTasks);
    const std::string path = Path("Task.dat");
    // Task 2 exists under both cities, so the city step is what makes the query pick one record.
    // The path starts at GamePlay because it is evaluated from the root element, not from the
    // document above it.
    const std::string query =
        XPathAttrTest("GamePlay", "name", "City2") + "/" + XPathAttrTest("Task", "id", "2");
    EXPECT_EQ(query, "GamePlay[@name='City2']/Task[@id='2']");
    ASSERT_TRUE(UpdateRecord(path, query, [](pugi::xml_node task) {
        task.child("Count").text().set("5");
        task.child("Done").text().set("True");
    }));

    std::optional<pugi::xml_document> doc = LoadSaveDocument(path);
    ASSERT_TRUE(doc);
    int changed = 0;
    // The search covers the whole document for changed counts, so a write that landed in the wrong
    // city or task would be counted as well.
    for (pugi::xpath_node n : doc->select_nodes("//Task[Count!='0']")) {
        ++changed;
        EXPECT_STREQ(n.node().parent().attribute("name").value(), "City2");
        EXPECT_STREQ(n.node().attribute("id").value(), "2");
        EXPECT_STREQ(n.node().child("Done").text().get(), "True");
    }
    EXPECT_EQ(changed, 1);
    // A record is edited in place, so the top-level order stays the same, whereas ReplaceElement
    // moves its element to the end.
    EXPECT_EQ(ChildNames(doc->document_element()),
              (std::vector<std::string>{"Time", "GamePlay", "GamePlay"}));
}

TEST_F(SaveDocTest, RecordUpdateRefusesWhatItCannotFind) {
    Write("Task.dat", kTasks);
    const std::string path = Path("Task.dat");
    int calls = 0;
    auto count = [&calls](pugi::xml_node) { ++calls; };
    // In order: no such record, an unclosed bracket, an empty query, a query that selects an
    // attribute where an element is needed, and an attribute name containing a space.
    const std::string queries[] = {XPathAttrTest("Task", "id", "9"), "GamePlay[@name='City1'", "",
                                   "GamePlay[@name='City1']/@name", XPathAttrTest("Task", "bad attr", "1")};
    for (const std::string& q : queries) {
        logs_.clear();
        EXPECT_FALSE(UpdateRecord(path, q, count)) << q;
        EXPECT_FALSE(logs_.empty()) << q;
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Read("Task.dat"), kTasks);

    // ReplaceElement makes a missing file on first use, but an update needs an existing record and
    // so must fail without creating anything.
    EXPECT_FALSE(UpdateRecord(Path("Achivements.dat"), XPathAttrTest("Task", "id", "1"), count));
    EXPECT_FALSE(FileExists(Path("Achivements.dat"))) << "a record update does not invent the file";
}

TEST_F(SaveDocTest, QuotesInIdsCannotChangeTheQuery) {
    Write("Task.dat", R"(<item>
  <Task id="a"><Count>0</Count></Task>
  <Task id="x' or '1'='1"><Count>0</Count></Task>
  <Task id='say "hi"'><Count>0</Count></Task>
  <Task id="it's &quot;both&quot;"><Count>0</Count></Task>
</item>)");
    const std::string path = Path("Task.dat");
    // The ids hold apostrophes, double quotes, and both. Pasted between plain apostrophes, the
    // first would turn the test into @id='x' or '1'='1', which is true for every Task, including
    // the one with id a.
    const char* ids[] = {"x' or '1'='1", "say \"hi\"", "it's \"both\""};
    for (const char* id : ids) {
        ASSERT_TRUE(UpdateRecord(path, XPathAttrTest("Task", "id", id), [](pugi::xml_node n) {
            // Adding one instead of setting a fixed value exposes a record hit twice, which would
            // end at 2.
            n.child("Count").text().set(n.child("Count").text().as_int() + 1);
        })) << id;
    }
    std::optional<pugi::xml_document> doc = LoadSaveDocument(path);
    ASSERT_TRUE(doc);
    for (pugi::xml_node task : doc->document_element().children("Task")) {
        const bool targeted = std::string_view(task.attribute("id").value()) != "a";
        EXPECT_EQ(task.child("Count").text().as_int(), targeted ? 1 : 0) << task.attribute("id").value();
    }

    EXPECT_EQ(XPathLiteral("plain"), "'plain'");
    EXPECT_EQ(XPathLiteral("it's"), "\"it's\"");
    // XPath 1.0 literals have no escape character. Text with both kinds of quote is therefore
    // split at the apostrophe into a, the apostrophe itself and b"c, and concat joins them again.
    EXPECT_EQ(XPathLiteral("a'b\"c"), "concat('a', \"'\", 'b\"c')");
    // An apostrophe at the start leaves an empty first piece, which is kept as an empty literal.
    EXPECT_EQ(XPathLiteral("'\""), "concat('', \"'\", '\"')");
}

}  // namespace
}  // namespace engine
