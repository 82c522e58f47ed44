/*
 * Runs the redeem panel against a local HTTPS server and checks which message appears and what
 * happens to the save files. A test sets up routes on the server, builds the panel and submits a
 * code; the download runs on a worker in real time, so frames are stepped until a message arrives.
 * The part of a code after the first hyphen chooses the save file, and the whole code names the
 * file on the server. Two old saves are written before each test, so any unwanted change shows.
 */
#include "services/redeem_code_manager.h"

#include <chrono>
#include <thread>

#include "data/currency_controller.h"
#include "platform/ui/controls.h"
#include "services_fixture.h"
#include "support/https_server.h"

namespace servicestest {
namespace {

using testing_support::HttpsServer;

const std::string kFolder = "/Tallowmere/GameStates/";

// Only the coins vary. Gems and level are the same in each document, so two documents differ
// exactly when their coins do.
std::string CurrencyDoc(int coins) {
    return "<?xml version=\"1.0\"?>\n<item><Time value=\"1/1/2026 9:00:00 AM\"/><Currency "
           "TargetExperienceLevel=\"75\" "
           "TotalCurrency=\"" +
           std::to_string(coins) + "\" TotalGems=\"40\" CurrentExperienceLevel=\"3\"/></item>\n";
}
const std::string kStoreDoc =
    "<item><BurgerStore><Ingredient ID=\"1\" Count=\"2\" isDirty=\"False\"/></BurgerStore></item>";
// The old 500 coins differ from each amount the server hands out, so a replaced file cannot pass
// for the old one.
const std::string kOldCurrency = CurrencyDoc(500);
const std::string kOldStore = "<item><BurgerStore/></item>";

class RedeemTest : public ServicesTest {
  protected:
    void SetUp() override {
        caDir = testing_support::FreshTestFolder("tm_redeem_ca");
        caFile = (caDir / "ca.pem").string();
        // The server and its certificate file have to exist before the base set-up, because
        // ProjectJson reads both.
        server = std::make_unique<HttpsServer>(caFile);
        ServicesTest::SetUp();
        // The saves are written after the base set-up, which prepares the test's folder.
        WriteSave("Currency.dat", kOldCurrency);
        WriteSave("StoreData.dat", kOldStore);
    }
    void TearDown() override {
        // The base goes first, so the engine is down before the server and then its certificate
        // folder disappear.
        ServicesTest::TearDown();
        server.reset();
        fs::remove_all(caDir);
    }
    std::string ProjectJson() const override {
        // The pieces join to one JSON object with the server's origin plus kFolder as "server" and
        // the certificate path as "caFile".
        return R"({"redeem": {"server": ")" + server->origin() + kFolder + R"(", "caFile": ")" + caFile +
               R"("}})";
    }
    RedeemCodeManager* Panel() {
        GameObject* root = Stage("Redeem");
        auto* r = root->AddComponent<RedeemCodeManager>();
        r->input = Obj("Input", root)->AddComponent<engine::InputField>();
        r->submit = Obj("Submit", root)->AddComponent<engine::Button>();
        r->ShowText = Obj("Status", root)->AddComponent<engine::Text>();
        // Names in this list are accepted as suffixes of a code, next to the built-in ones.
        r->interiorFiles = {"FastFoodKitchenInteriorStore"};
        root->SetActive(true);
        return r;
    }
    // Submits a code and runs frames (letting the worker go on in real time) until the panel shows a
    // message; that message.
    std::string Redeem(RedeemCodeManager* r, const std::string& code) {
        r->input->text = code;
        r->ShowText->text = "";  // a message that stays (SPACE FOUND) must not count for this code
        r->Submit();
        // The limit is in real time, since engine time moves with the frames and says nothing
        // about the worker's progress.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            Frames(1);
            const std::string& shown = r->ShowText->text;
            // A single space is what the panel writes when it clears a message, so it does not
            // count as one.
            if (!shown.empty() && shown != " ") return shown;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // No expected message has this text, so a timeout fails the comparison and names its
        // cause.
        return "<no message>";
    }
    void Route(const std::string& code, HttpsServer::Response response) {
        server->Route(kFolder + code + ".dat", std::move(response));
    }
    fs::path caDir;
    std::string caFile;
    std::unique_ptr<HttpsServer> server;
};

TEST_F(RedeemTest, AGoodCodeReplacesTheFileAndItsOwnerKeepsTheRestoredState) {
    EnterScene("mainmeny");
    GameObject* c = Stage("Currency");
    auto* currency = c->AddComponent<CurrencyController>();
    c->SetActive(true);
    // This shows that the controller loaded the old file, so 9999 further down can only come from
    // the redeemed one.
    ASSERT_EQ(currency->totalcurrency, 500);
    Route("gift7-C", {200, CurrencyDoc(9999)});
    RedeemCodeManager* r = Panel();
    EXPECT_EQ(Redeem(r, "gift7-C"), "DOWNLOADED.");
    EXPECT_EQ(ReadSave("Currency.dat"), CurrencyDoc(9999));
    EXPECT_EQ(currency->totalcurrency, 9999);
    EXPECT_EQ(currency->totalgems, 40);
    // The next save of the running owner builds on the restored values.
    currency->UpdateCurrency(5);
    // 9999 + 5 gives 10004. A controller still holding its old values would write 505 here and
    // undo the gift.
    Frames(1);  // the frame's save commit
    EXPECT_NE(ReadSave("Currency.dat").find("TotalCurrency=\"10004\""), std::string::npos);
    // One code costs two requests, a HEAD and then a GET for the same path.
    EXPECT_EQ(server->Requests(), (std::vector<std::string>{"HEAD " + kFolder + "gift7-C.dat",
                                                            "GET " + kFolder + "gift7-C.dat"}));
    // The code field was emptied; the message goes after 2 s and the button comes back.
    EXPECT_EQ(r->input->text, "");
    // The button stays off while the message is on show, which keeps a second code from being sent
    // meanwhile.
    EXPECT_FALSE(r->submit->interactable);
    Seconds(2.05);
    EXPECT_EQ(r->ShowText->text, " ");
    EXPECT_TRUE(r->submit->interactable);
    EXPECT_EQ(r->fileNameToRead, "gift7-C");
}

TEST_F(RedeemTest, TheSuffixNamesTheFileAndFurtherPartsOnlyTheServerFile) {
    Route("x-StoreData-extra-9", {200, kStoreDoc});
    RedeemCodeManager* r = Panel();
    // "StoreData" chooses the local StoreData.dat, while the server is asked for
    // x-StoreData-extra-9.dat. The parts after the second hyphen have no say in the local file.
    EXPECT_EQ(Redeem(r, "x-StoreData-extra-9"), "DOWNLOADED.");
    EXPECT_EQ(ReadSave("StoreData.dat"), kStoreDoc);
    EXPECT_EQ(ReadSave("Currency.dat"), kOldCurrency);
    EXPECT_EQ(r->SaveFileOf("k-FastFoodKitchenInteriorStore"), "FastFoodKitchenInteriorStore.dat");
    // The suffix "C" stands for Currency.dat.
    EXPECT_EQ(r->pathForDocumentsFile("k-C"), MyConstants::pathForDocumentsFile("Currency.dat"));
}

TEST_F(RedeemTest, EveryFailureLeavesTheOldFileAsItWas) {
    Route("notfound-C", {404, "gone"});
    Route("broken-C", {500, "oops"});
    Route("cut-C", {200, CurrencyDoc(1), 20});
    // Ten bytes over the limit; the content is blank, but the size alone is reason enough to
    // refuse it.
    Route("huge-C", {200, std::string(RedeemCodeManager::kMaxBytes + 10, ' ')});
    Route("junk-C", {200, "this is no save document"});
    Route("html-C", {200, "<html><body>hello</body></html>"});
    Route("other-C", {200, kStoreDoc});  // a store document for the currency file
    Route("empty-C", {200, "<item/>"});
    struct Case {
        const char* code;
        const char* message;
        bool requested;
    };
    // The last five cases are refused before any request: a space, an unknown suffix, "..", no
    // suffix at all, and "currency", which fails because neither "C" nor a listed name matches it.
    const Case cases[] = {
        {"notfound-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"broken-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"cut-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"huge-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"junk-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"html-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"other-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"empty-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"../../Currency-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"a/b-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"a%2Fb-C", "WRONG CODE,PLEASE TRY AGAIN.", true},
        {"has space-C", "SPACE FOUND", false},
        {"abc-settings", "WRONG CODE,PLEASE TRY AGAIN.", false},
        {"abc-..", "WRONG CODE,PLEASE TRY AGAIN.", false},
        {"abc", "WRONG CODE,PLEASE TRY AGAIN.", false},
        {"abc-currency", "WRONG CODE,PLEASE TRY AGAIN.", false},
    };
    RedeemCodeManager* r = Panel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The server keeps its requests over all cases, so each case compares with the count taken
        // before it.
        const std::size_t before = server->Requests().size();
        EXPECT_EQ(Redeem(r, c.code), c.message);
        EXPECT_EQ(server->Requests().size() > before, c.requested);
        EXPECT_EQ(ReadSave("Currency.dat"), kOldCurrency);
        EXPECT_EQ(ReadSave("StoreData.dat"), kOldStore);
        // The message lasts 2 s, so this wait leaves the panel ready for the next code.
        Seconds(2.3);  // the message goes and the button is back
        EXPECT_TRUE(r->submit->interactable);
    }
    // Codes stay one path segment: nothing was asked for outside the folder.
    for (const std::string& req : server->Requests()) {
        // A request reads like "HEAD /Tallowmere/GameStates/x.dat". The first space must be the
        // one right before the folder, so the path starts with it; the next check finds no further
        // slash behind the folder. A slash within a code therefore has to arrive escaped.
        EXPECT_EQ(req.find(" " + kFolder), req.find(' ')) << req;
        EXPECT_EQ(req.find('/', req.find(kFolder) + kFolder.size()), std::string::npos) << req;
    }
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "save")) files.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Currency.dat", "StoreData.dat"}));  // and no temporary left
}

TEST_F(RedeemTest, NoNetworkAsksNothing) {
    engine::Network::SetOverride(engine::Network::Override::Unreachable);
    // The route would answer with a valid document, so only the missing network can explain the
    // failure.
    Route("gift-C", {200, CurrencyDoc(1)});
    RedeemCodeManager* r = Panel();
    EXPECT_EQ(Redeem(r, "gift-C"), "NO INTERNET CONNECTION,PLEASE RETRY.");
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_EQ(ReadSave("Currency.dat"), kOldCurrency);
}

TEST_F(RedeemTest, TheNetworkLostDuringTheDownloadWritesNothing) {
    // The trailing spaces make the body long, and the stall of 4 s halfway leaves time to cut the
    // network during the download.
    HttpsServer::Response slow{200, CurrencyDoc(1) + std::string(200000, ' ')};
    slow.stallMidway = std::chrono::milliseconds(4000);
    Route("slow-C", slow);
    RedeemCodeManager* r = Panel();
    r->input->text = "slow-C";
    r->Submit();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The second request is the GET after the HEAD, so two requests mean that the download has
    // begun.
    while (server->Requests().size() < 2 && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server->Requests().size(), 2u);
    engine::Network::SetOverride(engine::Network::Override::Unreachable);
    EXPECT_EQ(Redeem(r, ""), "NO INTERNET CONNECTION,PLEASE RETRY.");
    EXPECT_EQ(ReadSave("Currency.dat"), kOldCurrency);
}

TEST_F(RedeemTest, AServerWhoseCertificateIsNotTrustedFails) {
    // The server named in the settings is another one, with a certificate nobody trusts.
    HttpsServer stranger((dir / "stranger.pem").string());
    // The document itself is valid, so only the certificate can make this fail.
    stranger.Route(kFolder + "gift-C.dat", {200, CurrencyDoc(1)});
    // The settings are rewritten before the panel is built. The address is the stranger's, but
    // caFile still belongs to the fixture's own server.
    WriteContent("project.json", R"({"redeem": {"server": ")" + stranger.origin() + kFolder +
                                     R"(", "caFile": ")" + caFile + R"("}})");
    RedeemCodeManager* r = Panel();
    EXPECT_EQ(Redeem(r, "gift-C"), "WRONG CODE,PLEASE TRY AGAIN.");
    // The TLS handshake fails before any HTTP request is sent, so the stranger sees none.
    EXPECT_TRUE(stranger.Requests().empty());
    EXPECT_EQ(ReadSave("Currency.dat"), kOldCurrency);
}

TEST_F(RedeemTest, AServerFolderThatIsNotHttpsIsRefused) {
    WriteContent("project.json", R"({"redeem": {"server": "http://localhost:1/Tallowmere/GameStates/"}})");
    RedeemCodeManager* r = Panel();
    // A refused address leaves the folder empty, and a code submitted then ends with the same
    // message as a wrong one.
    EXPECT_EQ(r->serverFolder(), "");
    EXPECT_TRUE(Logged("is not an https folder"));
    EXPECT_EQ(Redeem(r, "gift-C"), "WRONG CODE,PLEASE TRY AGAIN.");
}

}  // namespace
}  // namespace servicestest
