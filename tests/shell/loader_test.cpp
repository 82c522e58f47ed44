/*
 * Drives the scene loader and the two launchers through simulated time and checks what each has
 * done just before and just after its waits. A test makes a loader, sets SceneName, calls
 * LoadScene and steps the clock, then reads the settings counter, the ads shown, the tips and the
 * active scene. A whole load takes about 4 s of game time, so a wait of 5 s means "finished". The
 * loader is a single static instance that outlives scene changes, and several tests depend on
 * that.
 */
#include <gtest/gtest.h>

#include "data/settings_keys.h"
#include "platform/backend/null_backend.h"
#include "platform/core/scene.h"
#include "platform/net/reachability.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "road_fixture.h"
#include "shell/launchers.h"

namespace road {
namespace {

using engine::Settings;

int ShownTips(const loading* l) {
    int n = 0;
    for (const auto& t : l->tips) n += t->gameObject()->activeSelf() ? 1 : 0;
    return n;
}

// The loading routine in its order: panel, 1 s, counter and requests, tip, 3 s, load, panel rule.
TEST_F(RoadTest, LoaderRunsItsStepsInOrder) {
    // One load from start to end: the two settings it begins with, the scene asked for, and what
    // must be true on the way and afterwards.
    struct Case {
        const char* what;
        int counted;    // "ShowAdOnPlay" before
        int firstTime;  // "GameOpen_FirstTime"
        const char* scene;
        int countedAfter;
        bool interstitial;    // shown on the way
        bool crossPromotion;  // the panel shown on the way
        bool panelAfter;
    };
    // The counter climbs to 3 and stops there. A load that starts at 2 writes 3 and still shows no
    // interstitial; one that starts at 3 leaves it at 3 and may show one. The cross-promotion does
    // not wait for the counter: the last row shows it while going from 1 to 2.
    const Case cases[] = {
        {"a fresh install counts and asks for nothing", 0, 0, "BurgerGamePlay", 1, false, false, false},
        {"the first run's panel stays into the hub's language choice", 0, 0, "Selection", 1, false, false,
         true},
        {"the third load still counts", 2, 1, "BurgerGamePlay", 3, false, false, false},
        {"from the fourth, a level shows an interstitial", 3, 1, "BurgerGamePlay", 3, true, false, false},
        {"other scenes show none", 3, 1, "Selection", 3, false, false, false},
        {"a store shows the cross-promotion once the first level was played", 3, 1, "City1Store", 3, false,
         true, false},
        {"never on the first run, and the panel stays into the store's first visit", 3, 0, "City1Store", 3,
         false, false, true},
        {"the first run's panel never stays over the menu", 1, 0, "mainmeny", 2, false, false, false},
        {"a counted load of a store may still show it", 1, 1, "City1Store", 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own SetUp and TearDown so that counters, ads and the static loader
        // start afresh. The framework runs its own pair around the whole body too, so both must
        // stand being called twice in a row.
        SetUp();
        Settings::SetInt(Keys::ShowAdOnPlay, c.counted);
        Settings::SetInt(Keys::GameOpen_FirstTime, c.firstTime);
        loading* l = MakeLoader();
        l->SceneName = c.scene;
        l->LoadScene();
        EXPECT_TRUE(l->panel()->activeSelf());
        EXPECT_TRUE(l->isLoading());
        // 0.9375 s lies just short of the 1 s wait, and the 0.125 s further down brings the total
        // to 1.0625 s, just past it.
        Seconds(0.9375);
        EXPECT_EQ(Settings::GetInt(Keys::ShowAdOnPlay), c.counted) << "nothing before the first second";
        EXPECT_EQ(Interstitials(), 0);
        Seconds(0.125);
        EXPECT_EQ(Settings::GetInt(Keys::ShowAdOnPlay), c.countedAfter);
        EXPECT_EQ(Interstitials(), c.interstitial ? 1 : 0);
        EXPECT_EQ(CrossPromotionShown(l), c.crossPromotion);
        // Exactly one tip, however many the loader holds.
        EXPECT_EQ(ShownTips(l), 1);
        // 1.0625 + 2.8 = 3.8625 s is still under the 1 + 3 s the routine waits; the next 0.5 s
        // crosses it.
        Seconds(2.8);
        EXPECT_EQ(Scene(), "Launch") << "the tip stays 3 s before the load";
        Seconds(0.5);
        EXPECT_EQ(Scene(), c.scene);
        EXPECT_FALSE(l->isLoading());
        EXPECT_EQ(l->panel()->activeSelf(), c.panelAfter);
        TearDown();
    }
}

// The first run's panel stays only where the road leads on by itself; elsewhere it would stay for good.
TEST_F(RoadTest, FirstRunPanelNeverStaysWhereNothingLeadsOn) {
    loading* l = MakeLoader();
    Settings::SetInt(Keys::OnlyForFirsttimeLanguage, 2);  // the language was chosen: the hub waits for a tap
    l->SceneName = "Selection";
    l->LoadScene();
    Seconds(5);
    EXPECT_FALSE(l->panel()->activeSelf());
    Settings::SetInt(Keys::SelectionTutorialDone, 1);  // a store visited before waits too
    l->SceneName = "City1Store";
    // The same loader serves the second request, which works only because the first load has ended
    // and isLoading is false again.
    l->LoadScene();
    Seconds(5);
    EXPECT_FALSE(l->panel()->activeSelf());
}

TEST_F(RoadTest, FirstRunPanelGoesWithTheBurgerManagerScene) {
    loading* l = MakeLoader();
    // The scene needs both its file and an entry in the build list, as the loader turns away a
    // scene that the list lacks.
    std::ofstream(dir / "scenes" / "BurgerManager.json") << R"({"objects": []})";
    std::ofstream(dir / "build.json") << R"({"scenes": ["Launch", "BurgerManager"]})";
    engine::Content::dir = dir.string() + "/";  // read the build list again
    l->SceneName = "BurgerManager";
    l->LoadScene();
    Seconds(5);
    EXPECT_EQ(Scene(), "BurgerManager");
    EXPECT_FALSE(l->panel()->activeSelf());
}

TEST_F(RoadTest, LoaderRefusesASecondRequestAndUnknownScenes) {
    loading* l = MakeLoader();
    l->SceneName = "Selection";
    l->LoadScene();
    // The field changes while a load is running, yet "Selection" must still open: the target is
    // fixed when the request is accepted, not read again at the end.
    l->SceneName = "BurgerGamePlay";
    l->LoadScene();  // a double tap
    EXPECT_TRUE(Logged("already loading; \"BurgerGamePlay\" ignored"));
    Seconds(5);
    EXPECT_EQ(Scene(), "Selection");
    EXPECT_EQ(Settings::GetInt(Keys::ShowAdOnPlay), 1) << "counted once";

    logs.clear();
    l->SceneName = "Stray";  // a scene file that the build does not list
    // The panel is put up by hand first, so the check below proves that a refusal takes down a
    // panel that is already showing.
    l->ShowPanel(true);
    l->LoadScene();
    EXPECT_TRUE(Logged("\"Stray\" is not in the build list"));
    EXPECT_FALSE(l->panel()->activeSelf());
    EXPECT_FALSE(l->isLoading());
    // Longer than a full load, so a request that was refused in the log but still started would
    // show up here.
    Seconds(5);
    EXPECT_EQ(Scene(), "Selection");
}

TEST_F(RoadTest, OneLoaderForTheWholeRun) {
    // The first argument is the number of tips; the name lets Find tell the two loaders apart
    // later.
    loading* first = MakeLoader(1, "First");
    EXPECT_EQ(loading::_loading.get(), first);
    first->SceneName = "mainmeny";
    first->LoadScene();
    Seconds(5);
    ASSERT_EQ(Scene(), "mainmeny");
    loading* second = MakeLoader(1, "Second");  // the menu's own copy on a later visit
    // The duplicate is switched off as soon as it is made but destroyed only with the next frame,
    // hence one check before Frame and one after.
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_EQ(loading::_loading.get(), first);
    Frame();
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    // The first loader was made in "Launch" and is still found in the menu, so it survived the
    // scene change.
    EXPECT_NE(engine::GameObject::Find("First"), nullptr);
}

TEST_F(RoadTest, LoaderTipsAndStoppedTime) {
    loading* l = MakeLoader(1);
    // Two loads in a row, because a choice that avoids the previous tip would have nothing left to
    // show on the second.
    for (const char* s : {"Selection", "mainmeny"}) {
        l->SceneName = s;
        l->LoadScene();
        Seconds(5);
        EXPECT_TRUE(l->tips[0]->gameObject()->activeSelf()) << "a single tip shows every time";
    }
    // Waits are game time: a load started while time is stopped waits for it.
    engine::Time::timeScale = 0;
    // The loop above ended in "mainmeny". Six seconds is more than a full load needs, so staying
    // there shows that the waits did not advance at all; with the scale back at 1 the same request
    // completes without a new call.
    l->SceneName = "Selection";
    l->LoadScene();
    Seconds(6);
    EXPECT_EQ(Scene(), "mainmeny");
    engine::Time::timeScale = 1;
    Seconds(5);
    EXPECT_EQ(Scene(), "Selection");
}

TEST_F(RoadTest, TimedLauncherOpensBuildIndexOne) {
    engine::GameObject::Create("Launcher")->AddComponent<MainMenuSceneManager>();
    // 2.9 s and then 3.15 s in total, one check on each side of a 3 s wait.
    Seconds(2.9);
    EXPECT_EQ(Scene(), "Launch");
    Seconds(0.25);
    EXPECT_EQ(Scene(), "mainmeny");
}

TEST_F(RoadTest, NetworkLauncherTriesAgainUntilReachable) {
    engine::Network::SetOverride(engine::Network::Override::Unreachable);
    engine::GameObject* test = engine::GameObject::Create("Test");
    engine::GameObject* again = engine::GameObject::Create("Again");
    test->SetActive(false);
    again->SetActive(false);
    engine::GameObject* go = engine::GameObject::Create("Splash");
    // The object stays off while its panels are assigned, so the component does not wake with null
    // ones.
    go->SetActive(false);
    auto* s = go->AddComponent<SplashManager>();
    s->networkConnectionTestPanel = test;
    s->networkConnectionTryAgainPanel = again;
    go->SetActive(true);
    Frame();
    s->StopAllCoroutines();  // not the timed start: only the check
    s->NetworkTestTryAgain();
    EXPECT_TRUE(test->activeSelf());
    // Just past the 3 s the check takes. The result then decides: unreachable swaps the test panel
    // for the try-again panel and loads nothing.
    Seconds(3.0625);
    EXPECT_FALSE(test->activeSelf());
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(Scene(), "Launch");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SystemStateEvents / InternetState / NotReachable"}));
    engine::Network::SetOverride(engine::Network::Override::Reachable);
    s->NetworkTestTryAgain();
    // The try-again panel goes at the press, before the new result is known.
    EXPECT_FALSE(again->activeSelf());
    Seconds(3.0625);
    EXPECT_FALSE(test->activeSelf());
    // A good result does not load at once: nothing has changed 3.0625 s after the press, and
    // "Selection" is open by 4.0625 s.
    EXPECT_EQ(Scene(), "Launch");
    Seconds(1.0);
    EXPECT_EQ(Scene(), "Selection");
    EXPECT_EQ(Sent().back(), "SystemStateEvents / InternetState / ReachableViaLocalAreaNetwork");
    // The override is static and would otherwise carry over into later tests.
    engine::Network::SetOverride(engine::Network::Override::Auto);
}

// The game's own loader template carries its cross-promotion panel, which draws over the loading panel and
// shows an entry when offered.
TEST_F(RoadTest, TheGamesLoaderCarriesItsCrossPromotion) {
    // Content and graphics both move from the test folder to the game's own content, since the
    // template under test comes from there. The null backend means nothing is really drawn.
    engine::Content::dir = TM_SOURCE_CONTENT;
    engine::Graphics::Init(std::make_unique<engine::NullBackend>(), TM_SOURCE_CONTENT);
    engine::GameObject* go = engine::Instantiate(engine::Templates::Get("Loading"));
    auto* l = go->GetComponent<loading>();
    ASSERT_TRUE(l);
    ASSERT_TRUE(l->CrossPermotionShow);
    OwnAdsManager* own = l->CrossPermotionShow;
    EXPECT_EQ(own->transform()->parent(), go->transform());
    // The loader takes its first child as the loading panel, so a promotion object placed before
    // it in the template would be shown and hidden in its place.
    EXPECT_NE(own->gameObject(), l->panel()) << "the loading panel stays the first child";
    EXPECT_FALSE(own->links.empty());
    auto* over = own->GetComponent<engine::Canvas>();
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->isSortingRoot());
    // A later pass draws on top; being a sorting root gives the promotion an order of its own
    // instead of the loader's.
    EXPECT_GT(over->passOrder(), go->GetComponent<engine::Canvas>()->passOrder());
    EXPECT_FALSE(own->Panel->activeSelf());
    own->ShowCrossPermotion();
    Seconds(0.125);
    EXPECT_TRUE(own->Panel->activeSelf());
    EXPECT_EQ(own->shownIndex(), 0);
}

}  // namespace
}  // namespace road
