/*
 * Calls the handlers that the interface's buttons use on a real UIcontroller, then checks what
 * they changed: the pause flag, time, the order and visibility of objects, settings, opened links
 * and effects. SetUp writes the content folder, loads kScene and takes the controller from the
 * static UIcontroller::_uiController; tests then look objects up by path with Obj. Settings,
 * links, time and the content path outlive a single test, so SetUp and TearDown clear or restore
 * them. A test that changes scene through a handler or LoadScene runs a Frame before it looks at
 * the result.
 */
#include "shell/ui_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/currency_controller.h"
#include "data/localization.h"
#include "data/settings_keys.h"
#include "platform/input/events.h"
#include "platform/services/links.h"
#include "platform/store/savefolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Content;
using engine::World;

// A scene with the interface controller and its popups, in a content folder of its own that also holds
// the game's language files and a project file with the privacy address.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Popup"}, {"name": "Setting"}, {"name": "Pause"},
    {"name": "OutOfCoins", "active": false, "children": [{"name": "nocoin"}, {"name": "nogem"}, {"name": "noboth"}]},
    {"name": "Hint", "active": false, "children": [{"name": "HintText", "components": [{"type": "Text"}]}]},
    {"name": "AchRays"}, {"name": "TaskRays"},
    {"name": "Casino", "active": false}, {"name": "TopBar"},
    {"name": "Page", "children": [{"name": "TabButton"}]}, {"name": "OtherPage", "active": false},
    {"name": "CoinFx", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
    {"name": "GemFx", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
    {"name": "ClaimCoin", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
    {"name": "ClaimXp", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}
  ]},
  {"name": "UI", "components": [{"type": "UIcontroller",
    "hintBox": "Canvas/Hint", "hintText": {"path": "Canvas/Hint/HintText", "component": "Text"},
    "outOfCoins": "Canvas/OutOfCoins", "nocoin": "Canvas/OutOfCoins/nocoin",
    "nogem": "Canvas/OutOfCoins/nogem", "noboth": "Canvas/OutOfCoins/noboth",
    "achivementRAys": "Canvas/AchRays", "taskRays": "Canvas/TaskRays",
    "casino": "Canvas/Casino", "topbar": "Canvas/TopBar",
    "coinDeduction": "Canvas/CoinFx", "GemDeduction": "Canvas/GemFx", "coin": "Canvas/ClaimCoin",
    "xp": "Canvas/ClaimXp"}]}
]})";

class UIcontrollerTest : public testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        SceneManager::Install();
        Settings::DeleteAll();
        // The list of opened links is shared by the process, and the privacy test counts its
        // entries from zero.
        engine::Links::ClearOpened();
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        dir = fs::temp_directory_path() / ("tm_uictl_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "save");
        fs::copy(fs::path(TM_SOURCE_CONTENT) / "lang", dir / "lang");
        std::ofstream(dir / "project.json")
            << R"({"links": {"privacy": "https://example.org/privacy.html"}})";
        std::ofstream(dir / "scenes" / "ui.json") << kScene;
        std::ofstream(dir / "scenes" / "other.json") << R"({"objects": [{"name": "Empty"}]})";
        // Kept so that TearDown can hand the content path back to whatever runs next in this
        // process.
        savedContent = Content::dir;
        Content::dir = dir.string();
        engine::SaveFolder::Set((dir / "save").string());
        // Another static that outlives a test; cleared so that no manager from an earlier one is
        // found.
        LocalizationManager::instance = nullptr;
        SceneManager::LoadNow("ui");
        Frame();
        ui = UIcontroller::_uiController;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests may use ui
        // without checking it.
        ASSERT_TRUE(ui);
    }
    void TearDown() override {
        World::Reset();
        Settings::DeleteAll();
        Time::timeScale = 1;
        Content::dir = savedContent;
        engine::SetLogSink({});
        fs::remove_all(dir);
    }
    void Frame() { World::Get().Step(1.0 / 60); }
    // If Find gives nothing, looks up the parent and asks its transform for the last name, so the
    // inactive "Canvas/Casino" is found as "Casino" under "Canvas". The parent itself must be
    // within Find's reach, so this helps with one inactive level only. A wrong path fails the test
    // and returns null.
    static GameObject* Obj(const std::string& path) {
        GameObject* g = GameObject::Find(path);
        if (!g) {  // inactive ones too
            std::string parent = path.substr(0, path.rfind('/'));
            if (GameObject* p = GameObject::Find(parent))
                if (Transform* t = p->transform()->Find(path.substr(path.rfind('/') + 1)))
                    g = t->gameObject();
        }
        EXPECT_NE(g, nullptr) << path;
        return g;
    }

    // A Ref turns false once its object is destroyed, which the scene tests use to tell an old
    // object from a new one of the same name.
    Ref<UIcontroller> ui;
    std::vector<std::string> logs;
    fs::path dir;
    std::string savedContent;
};

TEST_F(UIcontrollerTest, PauseFlagIsOneFlagWithoutNesting) {
    enum Op { Open, Close, Cross, OpenNoPause };
    struct Step {
        Op op;
        const char* popup;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool paused;
    };
    // In the pause screen case the flag goes true, true, false: one close clears it although two
    // screens were opened. A counter would still stand at 1 there.
    const Case cases[] = {
        {"open pauses", {{Open, "Popup"}}, true},
        {"open then close", {{Open, "Popup"}, {Close, "Popup"}}, false},
        {"closing the settings popup keeps the pause", {{Open, "Setting"}, {Close, "Setting"}}, true},
        {"a popup closed over the pause screen clears the flag",
         {{Open, "Pause"}, {Open, "Popup"}, {Close, "Popup"}},
         false},
        {"cross unpauses", {{Open, "Popup"}, {Cross, "Popup"}}, false},
        {"opening without pause", {{OpenNoPause, "Popup"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the flag starts afresh for each case. Popup stays inactive after a case that closes
        // it, and Obj still finds it for the next.
        ui->GamePause = false;
        for (const Step& s : c.steps) {
            GameObject* p = Obj(std::string("Canvas/") + s.popup);
            switch (s.op) {
                case Open:
                    ui->OnClick(p);
                    break;
                case Close:
                    ui->OnClose(p);
                    break;
                case Cross:
                    ui->OnClickCross(p);
                    break;
                // OnCLick, with a capital L, is a separate method from OnClick and leaves
                // GamePause alone.
                case OpenNoPause:
                    ui->OnCLick(p);
                    break;
            }
        }
        EXPECT_EQ(ui->GamePause, c.paused);
    }
}

TEST_F(UIcontrollerTest, PopupsComeToTheFrontAndTheirWayOfClosing) {
    GameObject* popup = Obj("Canvas/Popup");
    // OnClickCross hides a popup by scaling it to zero, so opening has to restore the scale as
    // well; starting from zero shows that it does.
    popup->transform()->localScale = Vector3::zero();
    ui->OnClick(popup);
    Transform* canvas = popup->transform()->parent();
    // The last sibling is drawn on top. Canvas has fifteen children, so Popup moves from index 0
    // to 14, and count() reports that same index.
    EXPECT_EQ(popup->transform()->GetSiblingIndex(), canvas->childCount() - 1);
    EXPECT_EQ(ui->count(), canvas->childCount() - 1);
    EXPECT_EQ(popup->transform()->localScale.x, 1.0f);

    ui->OnClickCross(popup);  // hidden by its scale, still active
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(popup->transform()->localScale.x, 0.0f);

    ui->OnClose(popup);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(UIcontrollerTest, HomeButtonPausesTimeOnlyWhenNotPaused) {
    // The flag is still false here, so this press sets it and stops time. It stays true for the
    // second press, which must then leave the time scale as it finds it.
    ui->OnClickHomeButton();
    EXPECT_TRUE(ui->GamePause);
    EXPECT_EQ(Time::timeScale, 0.0f);

    Time::timeScale = 1;  // paused by a popup, time still running
    ui->OnClickHomeButton();
    EXPECT_TRUE(ui->GamePause);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(UIcontrollerTest, NoMoneyPopupShowsWhatIsMissing) {
    GameObject* bank = GameObject::Create("Currency");
    auto* money = bank->AddComponent<CurrencyController>();
    money->totalcurrency = 50;
    money->totalgems = 3;
    struct Case {
        int coins, gems;
        bool nocoin, nogem, noboth;
    };
    // The player holds 50 coins and 3 gems. A price of 100 and 2 lacks coins only, 40 and 5 lacks
    // gems only, and 100 and 5 lacks both. A price equal to what is held, 50 and 3, is not short
    // of coins.
    const Case cases[] = {
        {100, 2, true, false, false},
        {40, 5, false, true, false},
        {100, 5, false, false, true},
        {50, 3, false, true, false},  // enough of both: the gems panel, as the rule has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.gems) + " gems");
        // The popup is not closed between cases, so each call must also hide the panel that the
        // last one showed: nocoin is on after the first case and has to be off after the second.
        ui->NoMoney_Popup(c.coins, c.gems);
        EXPECT_TRUE(Obj("Canvas/OutOfCoins")->activeSelf());
        EXPECT_EQ(Obj("Canvas/OutOfCoins/nocoin")->activeSelf(), c.nocoin);
        EXPECT_EQ(Obj("Canvas/OutOfCoins/nogem")->activeSelf(), c.nogem);
        EXPECT_EQ(Obj("Canvas/OutOfCoins/noboth")->activeSelf(), c.noboth);
    }
}

TEST_F(UIcontrollerTest, FirstLanguageChoiceStaysInTheSceneLaterOnesReloadIt) {
    GameObject* manager = GameObject::Create("Localization");
    // Inactive while the component is added, so that loadStoredLanguage is already off when the
    // manager wakes.
    manager->SetActive(false);
    manager->AddComponent<LocalizationManager>()->loadStoredLanguage = false;
    manager->SetActive(true);

    // The value 1 marks the first choice as still open; making it moves the setting to 2, and
    // later choices leave it there.
    Settings::SetInt(Keys::OnlyForFirsttimeLanguage, 1);
    // Paused and stopped beforehand, so that the choice can be seen to undo both.
    ui->GamePause = true;
    Time::timeScale = 0;
    // Acts as a witness: it stays true while this scene lives and turns false on a reload, even
    // though the new scene has a Popup too.
    Ref<GameObject> popup = Obj("Canvas/Popup");
    ui->OnClickLanguage("localizedText_Chinese");
    EXPECT_FALSE(ui->GamePause);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Settings::GetInt(Keys::OnlyForFirsttimeLanguage), 2);
    EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_Chinese");
    Frame();
    EXPECT_TRUE(popup);  // same scene

    ui->OnClickLanguage("localizedText_Arabic");
    Frame();
    EXPECT_FALSE(popup);  // the scene was loaded again
    EXPECT_EQ(SceneManager::GetActiveScene().name, "ui");
    EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_Arabic");
    EXPECT_EQ(Settings::GetInt(Keys::OnlyForFirsttimeLanguage), 2);
    // The static must have moved on to the new scene's controller, not kept the one SetUp found.
    ASSERT_TRUE(UIcontroller::_uiController);
    EXPECT_NE(UIcontroller::_uiController.get(), ui.get());
}

TEST_F(UIcontrollerTest, OneControllerPerSceneAndNoneOnceItsSceneHasEnded) {
    GameObject* second = GameObject::Create("SecondUI");
    // The second controller finds the static taken and removes its whole object within this call,
    // before any frame runs, so the pointer second must not be used afterwards.
    second->AddComponent<UIcontroller>();
    EXPECT_FALSE(GameObject::Find("SecondUI"));  // removed at once
    EXPECT_EQ(UIcontroller::_uiController.get(), ui.get());

    // The scene "other" holds no controller, so the static has to become empty instead of pointing
    // at one that is gone.
    SceneManager::LoadScene("other");
    Frame();
    EXPECT_FALSE(UIcontroller::_uiController);
}

TEST_F(UIcontrollerTest, StartHidesTheGlowWhenNothingWaitsToBeClaimed) {
    // SetUp has already run a frame and the glow is still on, so hiding it comes later than the
    // first frame; the 20 frames below allow a third of a second for it.
    EXPECT_TRUE(Obj("Canvas/AchRays")->activeSelf());
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(Obj("Canvas/AchRays")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/TaskRays")->activeSelf());
}

TEST_F(UIcontrollerTest, HintTabAndCasino) {
    ui->OnClickHint("Tap the stove twice");
    EXPECT_TRUE(Obj("Canvas/Hint")->activeSelf());
    EXPECT_EQ(Obj("Canvas/Hint/HintText")->GetComponent<engine::Text>()->text, "Tap the stove twice");

    ui->OnClickCasinoManual();
    Transform* canvas = Obj("Canvas/Casino")->transform()->parent();
    EXPECT_TRUE(Obj("Canvas/Casino")->activeSelf());
    // TopBar goes in front and Casino right behind it, at indices 14 and 13 of the fifteen, so the
    // bar stays visible over the casino.
    EXPECT_EQ(Obj("Canvas/TopBar")->transform()->GetSiblingIndex(), canvas->childCount() - 1);
    EXPECT_EQ(Obj("Canvas/Casino")->transform()->GetSiblingIndex(), canvas->childCount() - 2);

    // OnClickTab is given only the page to open. The page to hide comes from the selected button,
    // here TabButton under Page, so the selection has to be made first, as a real click would.
    engine::EventSystem::current()->SetSelectedGameObject(Obj("Canvas/Page/TabButton"));
    GameObject* other = Obj("Canvas/OtherPage");
    ui->OnClickTab(other);
    EXPECT_FALSE(Obj("Canvas/Page")->activeSelf());
    EXPECT_FALSE(ui->gameObject()->activeSelf());
    EXPECT_TRUE(other->activeSelf());
}

TEST_F(UIcontrollerTest, PrivacyButtonOpensTheAddressOfTheBuild) {
    ui->OnClickPrivacyBtn();
    ASSERT_EQ(engine::Links::Opened().size(), 1u);
    EXPECT_EQ(engine::Links::Opened().back(), "https://example.org/privacy.html");

    // Rewriting the file between presses shows that the address is read again at each press.
    // Without an address nothing opens, the count stays at 1, and the log names the missing key.
    std::ofstream(dir / "project.json") << R"({"links": {}})";
    ui->OnClickPrivacyBtn();
    EXPECT_EQ(engine::Links::Opened().size(), 1u);
    EXPECT_NE(logs.back().find("links.privacy"), std::string::npos) << logs.back();
}

TEST_F(UIcontrollerTest, SpendAndClaimEffects) {
    // The scene turns playOnAwake off for these systems, so one that is playing was started by a
    // handler.
    auto playing = [](const char* path) {
        return Obj(path)->GetComponent<engine::ParticleSystem>()->isPlaying();
    };
    ui->PlayCoinDedudtion();
    EXPECT_TRUE(playing("Canvas/CoinFx"));
    EXPECT_FALSE(playing("Canvas/GemFx"));
    ui->PlayGemsDedudtion();
    EXPECT_TRUE(playing("Canvas/GemFx"));
    EXPECT_FALSE(playing("Canvas/ClaimCoin"));
    ui->PlayClaimAnimation();
    EXPECT_TRUE(playing("Canvas/ClaimCoin"));
    EXPECT_TRUE(playing("Canvas/ClaimXp"));
}

TEST_F(UIcontrollerTest, TaskButtonPausesEvenWithoutATaskList) {
    // The scene gives the controller no task list, and the handler must still get as far as
    // setting the flag.
    ui->OnClickTaskManagerBtn();
    EXPECT_TRUE(ui->GamePause);
}

}  // namespace
