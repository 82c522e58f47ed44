/*
 * Runs a store scene through two components that meet in the MyConstants values and the saved
 * Settings flags. StoreScreenManager copies the currency figures into the header, swaps the store
 * and kitchen views, and lets the flags decide which tutorial stage opens. _LevelManager fills the
 * level buttons from the level table and the saved statistics. A chosen level passes through
 * SetLevelAfterGamePlay, which writes its targets into MyConstants, then show_target, which reads
 * them back, then loadscene, which gives the scene name to the UI controller. That order matters,
 * because show_target displays whatever was written last.
 */
#include "meta/store_screen_manager.h"

#include <algorithm>

#include "data/achivement_controller.h"
#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/store_files.h"
#include "data/task_manager.h"
#include "meta/globe.h"
#include "meta/interior_store_manager.h"
#include "meta/meta_links.h"
#include "meta/selection.h"
#include "meta/store_manager.h"
#include "platform/core/content.h"
#include "platform/input/events.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "services/ads_manager.h"

TM_REGISTER(StoreScreenManager)
TM_REGISTER(_LevelManager)

// ---- StoreScreenManager ----

void StoreScreenManager::Describe(TypeBuilder<StoreScreenManager>& t) {
    // Start passes the string "LoadSceneFirstTime" to Invoke, so a rename of that method has to
    // keep both strings alike.
    t.field("xpText", &StoreScreenManager::xpText)
        .setsText()
        .field("coinText", &StoreScreenManager::coinText)
        .setsText()
        .field("gemsText", &StoreScreenManager::gemsText)
        .setsText()
        .field("currentLevel", &StoreScreenManager::currentLevel)
        .setsText()
        .field("targetxp", &StoreScreenManager::targetxp)
        .setsText()
        .field("levelUpPopup", &StoreScreenManager::levelUpPopup)
        .field("experience_No", &StoreScreenManager::experience_No)
        .setsText()
        .field("LevelupCoins", &StoreScreenManager::LevelupCoins)
        .setsText()
        .field("LevelupGem", &StoreScreenManager::LevelupGem)
        .setsText()
        .field("AchivementnotClaimed", &StoreScreenManager::AchivementnotClaimed)
        .setsText()
        .field("xpbar", &StoreScreenManager::xpbar)
        .field("storePopup", &StoreScreenManager::storePopup)
        .field("tutorial", &StoreScreenManager::tutorial)
        .field("interiorbutton", &StoreScreenManager::interiorbutton)
        .field("storebtn", &StoreScreenManager::storebtn)
        .field("BurgerInteriorBg", &StoreScreenManager::BurgerInteriorBg)
        .field("store", &StoreScreenManager::store)
        .field("scroller", &StoreScreenManager::scroller)
        .field("storeTutorial", &StoreScreenManager::storeTutorial)
        .field("storeInteriorTutorial", &StoreScreenManager::storeInteriorTutorial)
        .field("stores", &StoreScreenManager::stores)
        .field("interior", &StoreScreenManager::interior)
        .method("loadData", &StoreScreenManager::loadData)
        .method("levelUP", &StoreScreenManager::levelUP)
        .method("LoadSceneFirstTime", &StoreScreenManager::LoadSceneFirstTime)
        .method("Onclick", &StoreScreenManager::Onclick)
        .method("OnCLickStoreIcon", &StoreScreenManager::OnCLickStoreIcon)
        .method("OnCLickInteriorIcon", &StoreScreenManager::OnCLickInteriorIcon)
        .method("OnClickCloseStore", &StoreScreenManager::OnClickCloseStore)
        .method("OnClickCloseInterior", &StoreScreenManager::OnClickCloseInterior)
        .method("InteriorTutorial", &StoreScreenManager::InteriorTutorial)
        .method("OnclickCheat", &StoreScreenManager::OnclickCheat)
        .method("OnclickCheatGems", &StoreScreenManager::OnclickCheatGems)
        .method("OnclickCheatxp", &StoreScreenManager::OnclickCheatxp)
        .method("REsetCLick", &StoreScreenManager::REsetCLick);
}

// Joins the current city and the suffix: in "City2" the suffix "StorePopup" looks up
// "City2StorePopup". CurrentWorld must therefore be settled first, which Awake does for a scene
// opened directly. The search can come back empty, so callers that go on to use the object's
// transform test the result.
GameObject* StoreScreenManager::Popup(const char* suffix) {
    return GameObject::Find(MyConstants::CurrentWorld + suffix);
}

// Nothing is cached here: every call reads the figures afresh from the currency controller, so it
// has to run again after a balance changes. Awake subscribes it to FiguresChanged for that.
void StoreScreenManager::loadData() {
    CurrencyController* m = meta::Money();
    if (!m) return;
    meta::SetText(coinText.get(), m->totalcurrency);
    meta::SetText(xpText.get(), m->Totalxp());
    meta::SetText(gemsText.get(), m->totalgems);
    meta::SetText(currentLevel.get(), m->CurrentExperienceLevel);
    meta::SetText(targetxp.get(), m->TargetExperienceLevel);
    // A target of zero would divide by zero, so the bar then keeps its earlier fill. The casts
    // make the division fractional: 30 of 120 fills the bar to 0.25.
    if (xpbar && m->TargetExperienceLevel > 0)
        xpbar->SetFillAmount(static_cast<float>(m->Totalxp()) / static_cast<float>(m->TargetExperienceLevel));
}

// Expects CurrentExperienceLevel to be raised already, since the text announces that level as
// reached. The popup only displays the reward; no coins or gems are credited here.
void StoreScreenManager::levelUP() {
    CurrencyController* m = meta::Money();
    if (!m) return;
    meta::Show(levelUpPopup.get(), true);
    const int level = m->CurrentExperienceLevel;
    meta::SetText(
        experience_No.get(),
        meta::Localized("You Have Reached Experience Level ", experience_No.get()) + std::to_string(level));
    // The popup shows what the level-up paid: the rule's amounts for the level before the step.
    const int before = std::max(0, level - 1);
    // For a reached level of 5 the counters run to LevelUpCoins(4) and LevelUpGems(4). The max
    // above keeps a level of 0 from asking for the amounts of level -1.
    StartCoroutine(textcounter(0, CurrencyController::LevelUpCoins(before), LevelupCoins));
    StartCoroutine(textcounter(0, CurrencyController::LevelUpGems(before), LevelupGem));
    if (SoundController* s = SoundController::_SoundController) s->PlayXpLevelUP();
}

// Counts up by one a frame for about a second at most, then writes the end value, so a large
// reward doesn't hold the display up. At 60 frames a second a count of 20 is done after 20 frames,
// while 500 gets to about 60 and then jumps to 500. A count of zero or less skips the loop. The
// Ref is taken by value because the coroutine outlives the call that started it.
Routine StoreScreenManager::textcounter(int start, int count, Ref<engine::Text> text) {
    const int end = start + count;
    float elapsed = 0;
    int shown = start;
    while (shown < end && elapsed < 1.f) {
        shown += 1;
        meta::SetText(text.get(), shown);
        co_await NextFrame();
        elapsed += Time::deltaTime;
    }
    meta::SetText(text.get(), end);
}

// Start schedules this while SelectionTutorialDone is still 0. SetLevel relies on that flag to
// pick level 1 without a pressed button, so it has to run before loadscene, which sets the flag to
// 1.
void StoreScreenManager::LoadSceneFirstTime() {
    _LevelManager* levels = engine::FindObjectOfType<_LevelManager>();
    if (!levels) {
        LogError(path() + ": no level list in the scene to start level 1");
        return;
    }
    levels->SetLevel(0);
    levels->show_target();
    // The first visit plays the city's own level 1 (a development start may open any city's store first).
    const std::string world = MyConstants::CurrentWorld;
    // Any other name, "City1" and an empty one included, ends at the burger game.
    levels->loadscene(world == "City2"   ? "SportsGamePlay"
                      : world == "City3" ? "BakeryGamePlay"
                      : world == "City4" ? "GourmetGamePlay"
                                         : "BurgerGamePlay");
}

void StoreScreenManager::Onclick() {
    if (Settings::GetInt(Keys::StoreTutorial) != 1) return;  // the globe waits for the first upgrade
    // Sent before the load, so the event carries the name of the store scene that is being left.
    engine::Analytics::Event(SceneManager::GetActiveScene().name + " Completed: Globe Clicked");
    SceneManager::LoadScene("Selection");
}

// Ignores the tap until the interior tutorial is saved as done, so the player can't leave the
// guided steps by way of the store icon.
void StoreScreenManager::OnCLickStoreIcon() {
    if (Settings::GetInt(Keys::StoreInteriorTutorial) != 1) return;
    // In City3 the lookup is skipped and no kitchen popup is hidden.
    if (MyConstants::CurrentWorld != "City3") meta::SetShown(Popup("KitchenInteriorPopup"), false);
    meta::PlayButtonTap();
    if (store) {
        store->SetActive(true);
        meta::SetShown(store.get(), true);
        // Later siblings draw over earlier ones, so this puts the store in front of the popups
        // that share its parent.
        store->transform()->SetAsLastSibling();
    }
    meta::Show(storebtn.get(), false);
    // The way back to the kitchen view: the interior icon that the view's own icon hid.
    meta::Show(interiorbutton.get(), true);
}

// Opens the kitchen view in place of the store. While the interior tutorial is pending, the tap
// also drives it: UpdateCount is called once here and a second time at the end of
// InteriorTutorial, about 2.5 seconds later.
void StoreScreenManager::OnCLickInteriorIcon() {
    if (Settings::GetInt(Keys::StoreInteriorTutorial) == 0) {
        meta::Show(storeInteriorTutorial.get(), true);
        if (storeInteriorTutorial) storeInteriorTutorial->UpdateCount();
        StartCoroutine(InteriorTutorial());
    }
    meta::PlayButtonTap();
    meta::SetShown(store.get(), false);
    if (GameObject* kitchen = Popup("KitchenInteriorPopup")) {
        kitchen->transform()->SetAsLastSibling();
        meta::SetShown(kitchen, true);
    }
    // The mirror image of OnCLickStoreIcon: only the icon that leads to the other view stays
    // visible.
    meta::Show(storebtn.get(), true);
    meta::Show(interiorbutton.get(), false);
}

// Closing goes through the UI controller, unlike OnClickCloseInterior, which plays the tap and
// hides its popup itself. Both end with the two icons visible, as neither view is open any more.
void StoreScreenManager::OnClickCloseStore() {
    if (UIcontroller* ui = meta::Ui()) ui->OnClickCross(store.get());
    meta::Show(storebtn.get(), true);
    meta::Show(interiorbutton.get(), true);
}

void StoreScreenManager::OnClickCloseInterior() {
    meta::PlayButtonTap();
    meta::SetShown(Popup("KitchenInteriorPopup"), false);
    meta::Show(storebtn.get(), true);
    meta::Show(interiorbutton.get(), true);
}

// Waits a second, slides the kitchen background sideways, then moves the tutorial on. It runs
// beside the rest of the scene, so each object is tested after the wait that precedes its use.
Routine StoreScreenManager::InteriorTutorial() {
    co_await WaitForSeconds(1);
    if (BurgerInteriorBg) {
        // Only x is replaced; y and z are read after the wait so that the slide keeps the height
        // and depth the background has at that moment.
        Vector3 p = BurgerInteriorBg->transform()->localPosition;
        engine::Tweens::MoveTo(BurgerInteriorBg.get(), {-1194, p.y, p.z},
                               engine::TweenArgs::Over(1).Easing(engine::EaseType::linear).Local());
    }
    // Outlasts the one-second slide by half a second, so the tutorial advances once the background
    // rests. A longer slide needs a longer wait here.
    co_await WaitForSeconds(1.5f);
    if (storeInteriorTutorial) storeInteriorTutorial->UpdateCount();
}

// This and the next two handlers change a balance through the currency controller and then redraw
// the header themselves, so the new figure shows without waiting for a FiguresChanged notice.
void StoreScreenManager::OnclickCheat() {
    if (CurrencyController* m = meta::Money()) m->UpdateCurrency(1000);
    loadData();
}
void StoreScreenManager::OnclickCheatGems() {
    if (CurrencyController* m = meta::Money()) m->UpdateGems(10);
    loadData();
}
void StoreScreenManager::OnclickCheatxp() {
    if (CurrencyController* m = meta::Money()) m->Updatexp(50);
    loadData();
}
void StoreScreenManager::REsetCLick() {
    if (_TaskManager* tasks = _TaskManager::_taskManager.get()) tasks->reset();
    loadData();
}

void StoreScreenManager::Awake() {
    // A store scene opened directly (a development start) is its own city's: "City1Store" is City1's.
    const std::string scene = SceneManager::GetActiveScene().name;
    // A city chosen earlier is kept. The length test demands at least one character before
    // "Store", so a scene named just "Store" doesn't yield an empty city. "City1Store" has 10
    // characters, and the first 10 - 5 = 5 give "City1".
    if (MyConstants::CurrentWorld.empty() && scene.size() > 5 && scene.ends_with("Store")) {
        MyConstants::CurrentWorld = scene.substr(0, scene.size() - 5);
        LogInfo(path() + ": no city chosen; " + scene + " opens as " + MyConstants::CurrentWorld +
                "'s store");
    }
    // Published on waking: the stores and the money may ask for a header refresh in their first frame.
    _storeScreenManager = this;
    // The progress data says when the balances changed under the header (a level reached, a claim).
    CurrencyController::FiguresChanged.Listen(*this, [this] { loadData(); });
}

void StoreScreenManager::OnEnable() {
    ads::HideBanner();
}

// Checks the saved flags in a fixed order, and only the first stage still at 0 runs: the automatic
// first level, the store tutorial, then the interior tutorial. The popups are set afterwards, from
// the message that the stages or an earlier scene left.
void StoreScreenManager::Start() {
    ads::HideBanner();
    engine::Analytics::Event(SceneManager::GetActiveScene().name + " Start");
    if (Settings::GetInt(Keys::SelectionTutorialDone) == 0) {
        meta::SetShown(Popup("StorePopup"), false);
        meta::Show(tutorial.get(), true);
        // The half-second delay leaves the overlay on screen for a moment before level 1 is set up
        // and loaded.
        Invoke("LoadSceneFirstTime", 0.5f);
    } else if (Settings::GetInt(Keys::StoreTutorial) == 0) {
        // Read again further down in this same method, so the tutorial opens the store by the same
        // route as a request made before the scene loaded.
        MyConstants::message = "ShowStore";
        meta::Show(storeTutorial.get(), true);
    } else if (Settings::GetInt(Keys::StoreInteriorTutorial) == 0) {
        MyConstants::message = "ShowStore";
        meta::Show(storeInteriorTutorial.get(), true);
    }
    // With all three stages done the store starts closed; a "ShowStore" message below can still
    // open it.
    if (Settings::GetInt(Keys::SelectionTutorialDone) == 1 && Settings::GetInt(Keys::StoreTutorial) == 1 &&
        Settings::GetInt(Keys::StoreInteriorTutorial) == 1)
        if (UIcontroller* ui = meta::Ui()) ui->OnClickCross(store.get());
    // The child count is tested first because GetChild(0) needs at least one child.
    if (GameObject* levels = Popup("LevelPopup"); levels && levels->transform()->childCount() > 0)
        levels->transform()->GetChild(0)->gameObject()->SetActive(true);
    _storeScreenManager = this;
    if (MyConstants::message == "ShowStore") {
        meta::SetShown(Popup("StorePopup"), true);
        meta::Show(storebtn.get(), false);
    }
    // The request is used up here; left in place, it would open the store again on the next visit.
    MyConstants::message = "";
    // A city without a kitchen interior has no interior bonuses: none may leak in from another city.
    if (!engine::FindObjectOfType<InteriorStoreManager>()) storefiles::ResetInteriorBonuses();
    loadData();
    if (AchivementController* a = AchivementController::_achivementController.get())
        meta::SetText(AchivementnotClaimed.get(), a->nooftasktobeclaimed);
}

// ---- _LevelManager ----

void _LevelManager::Describe(TypeBuilder<_LevelManager>& t) {
    t.field("Level", &_LevelManager::Level)
        .field("levelinfo", &_LevelManager::levelinfo)
        .field("TargetPopup", &_LevelManager::TargetPopup)
        .field("levelbuttons", &_LevelManager::levelbuttons)
        .field("Canvas", &_LevelManager::Canvas)
        .field("FinalPopup", &_LevelManager::FinalPopup)
        .field("goal", &_LevelManager::goal)
        .setsText()
        .field("level", &_LevelManager::level)
        .setsText()
        .field("WorldId", &_LevelManager::WorldId)
        .field("goldenstar", &_LevelManager::goldenstar)
        .field("CurrentLevelSprite", &_LevelManager::CurrentLevelSprite)
        .field("Glow", &_LevelManager::Glow)
        .field("BSG", &_LevelManager::BSG)
        .field("BKS", &_LevelManager::BKS)
        .field("Sports", &_LevelManager::Sports)
        .field("selectionHandlerForNew", &_LevelManager::selectionHandlerForNew)
        .method("SetLevel", &_LevelManager::SetLevel)
        .method("SetLevelAfterGamePlay", &_LevelManager::SetLevelAfterGamePlay)
        .method("show_target", &_LevelManager::show_target)
        .method("OnClickNext", &_LevelManager::OnClickNext)
        .method("loadscene", &_LevelManager::loadscene);
}

// WorldId counts from 0 while the city names count from 1, so 2 stands for "City3", the bakery.
// For an id outside 0 to 3 the result is null, which Start treats as a city with one open level.
// The objects belong to their own classes, so the caller must not delete the result.
DataController* _LevelManager::CityStatistics(int worldId) {
    switch (worldId) {
        case 0:
            return FastFoodDataController::_fastFoodDataController.get();
        case 1:
            return SportsGameplayDataManager::_sportsGameManager.get();
        case 2:
            return BakeryDataManager::_BakeryDataController.get();
        case 3:
            return GourmetDataManager::gourmetDataManager.get();
        default:
            return nullptr;
    }
}

// A table given by the scene data wins over the content file. For WorldId 0 the file is that of
// "City1". A failed load is only logged and leaves the list empty: BuildButtons then sets up no
// button, and SetLevelAfterGamePlay turns down every number. It belongs in Awake because Start
// already reads the list.
void _LevelManager::Awake() {
    if (!levelinfo.empty()) return;
    try {
        levelinfo = LevelTable::Load("City" + std::to_string(WorldId + 1)).levelinfo;
    } catch (const engine::ContentError& e) {
        LogError(e.what());
    }
}

// Takes a level number that counts from 1, so level 3 reads entry 2. The targets go into the
// static MyConstants values, where they outlast this scene. A number outside the table changes
// nothing, and the earlier choice stays in force.
void _LevelManager::SetLevelAfterGamePlay(int n) {
    if (n < 1 || n > static_cast<int>(levelinfo.size())) {
        LogWarn(path() + ": no level " + std::to_string(n) + " in the level list");
        return;
    }
    const LevelInfo& info = levelinfo[static_cast<size_t>(n - 1)];
    Level = n;
    MyConstants::TargetCoins = info.TargetCoins;
    MyConstants::TargetCustomers = info.TargetCustomers;
    MyConstants::TargetTime = info.TargetTime;
    MyConstants::CurrentLevel = n;
}

// The argument is ignored; the level comes from the button that was pressed. Index 4 in the button
// list means level 5. Before the first visit is done no button has been pressed, so level 1 is
// used.
void _LevelManager::SetLevel(int) {
    int n = 1;
    if (Settings::GetInt(Keys::SelectionTutorialDone) != 0) {
        n = meta::PressedIndexIn(levelbuttons.get(), 0) + 1;  // the pressed level button's own level
    }
    SetLevelAfterGamePlay(n);
}

// Shows the coin target and level number from MyConstants, not from the table, so SetLevel or
// SetLevelAfterGamePlay has to run first or the popup shows the previous choice.
void _LevelManager::show_target() {
    if (selectionHandlerForNew) selectionHandlerForNew->CanSwipe = false;
    if (TargetPopup) {
        TargetPopup->SetActive(true);
        TargetPopup->transform()->SetAsLastSibling();
    }
    meta::SetText(goal.get(), MyConstants::TargetCoins);
    meta::SetText(level.get(),
                  meta::Localized("Level", level.get()) + " " + std::to_string(MyConstants::CurrentLevel));
}

// Works from the level count that Start stored, which is also the number of the newest open level.
// A count above kLevels means the last level is behind the player, so the final popup takes the
// place of a level that doesn't exist.
void _LevelManager::OnClickNext(const std::string&) {
    if (MyConstants::currentWorldLEevelCount > DataController::kLevels) {
        meta::Show(FinalPopup.get(), true);
        return;
    }
    SetLevelAfterGamePlay(MyConstants::currentWorldLEevelCount);
    show_target();
}

void _LevelManager::loadscene(const std::string& name) {
    // Leaving for a level ends the first visit: the next Start of the store finds 1 here and goes
    // on to the store tutorial.
    if (Settings::GetInt(Keys::SelectionTutorialDone) == 0) Settings::SetInt(Keys::SelectionTutorialDone, 1);
    if (name == "BurgerGamePlay") ads::ShowBanner(Placement::MainMenu);
    // Both events name the scene being left, so the name is taken before the UI controller is
    // asked to load the next one.
    const std::string scene = SceneManager::GetActiveScene().name;
    engine::Analytics::Event("Level Selection End " + scene);
    engine::Analytics::Event("LevelProgression", "Completed", scene);
    LogInfo("level selection: playing " + name + " level " + std::to_string(MyConstants::CurrentLevel));
    if (UIcontroller* ui = meta::Ui()) ui->Loadingon(name);
}

// levelCount says how many levels are open, the newest being the last of them. With a count of 3,
// buttons 0 to 2 open, button 2 can be marked as newest, and button 3 onward stay locked. The loop
// ends at the shorter of the table and the button list, so neither is read past its end.
void _LevelManager::BuildButtons(int levelCount, const std::vector<int>& stars) {
    if (!levelbuttons) return;
    Transform* list = levelbuttons->transform();
    // These three references serve only as a switch here: one of them set in the scene data is
    // enough to have the newest button marked.
    const bool markNewest = BSG || BKS || Sports;
    for (int i = 0; i < static_cast<int>(levelinfo.size()) && i < list->childCount(); ++i) {
        Transform* b = list->GetChild(i);
        // Gives null for a part the button lacks, so GetChild isn't asked for an index past the
        // end.
        auto child = [b](int k) -> GameObject* {
            return k < b->childCount() ? b->GetChild(k)->gameObject() : nullptr;
        };
        auto* button = b->gameObject()->GetComponent<engine::Button>();
        // With 3 open levels the first locked index is 3, which is level 4. Child 2 is shown and
        // child 3, the plate with the number, is hidden; open buttons get the reverse below.
        if (i > levelCount - 1) {
            if (button) button->interactable = false;
            meta::Show(child(2), true);
            meta::Show(child(3), false);
            continue;
        }
        levelinfo[static_cast<size_t>(i)].isUnlock = true;
        if (button) button->interactable = true;
        // Once the count exceeds the number of buttons, no index matches and none is marked.
        if (i + 1 == levelCount && markNewest) {
            engine::Tweens::PunchScale(b->gameObject(), {0.1f, 0.1f, 0.1f},
                                       engine::TweenArgs::Over(1)
                                           .Easing(engine::EaseType::linear)
                                           .Looping(engine::LoopType::pingPong)
                                           .Local());
            if (auto* face = b->gameObject()->GetComponent<engine::Image>())
                face->sprite = CurrentLevelSprite;
            meta::Show(child(4), true);
        }
        if (GameObject* starRow = child(1)) {
            // A level without a saved entry counts as 0 stars. With 2 stars, images 0 and 1 turn
            // golden and the others keep the sprite they had; stars beyond the row's images are
            // dropped.
            const int got = i < static_cast<int>(stars.size()) ? stars[static_cast<size_t>(i)] : 0;
            for (int s = 0; s < got && s < starRow->transform()->childCount(); ++s)
                if (auto* img =
                        starRow->transform()->GetChild(s)->gameObject()->GetComponent<engine::Image>())
                    img->sprite = goldenstar;
        }
        meta::Show(child(2), false);
        meta::Show(child(3), true);
        if (GameObject* plate = child(3))
            if (auto* text = plate->GetComponentInChildren<engine::Text>(true))
                text->text = std::to_string(i + 1);
    }
}

void _LevelManager::Start() {
    // The statistics must be the saved ones before the list reads them.
    DataController* stats = CityStatistics(WorldId);
    // Without statistics the scene still works: the error is logged, and the count below falls
    // back to 1, which leaves level 1 open with no stars.
    if (stats)
        stats->LoadDetails();
    else
        LogError(path() + ": no statistics of city " + std::to_string(WorldId + 1) + " in the scene");
    const int levelCount = stats ? stats->levelCount : 1;
    BuildButtons(levelCount, stats ? stats->Levelstars : std::vector<int>{});
    // After a level (its Next cleared the flag) the newest level's target shows once; the first return of
    // all and a visit from the hub show none.
    if (!_SelectionManager::FromSelection && Settings::GetInt(Keys::SelecionTarget) > 1) {
        // A count past kLevels has no entry to show as a target, so the final popup appears, as in
        // OnClickNext.
        if (levelCount > DataController::kLevels) {
            meta::Show(FinalPopup.get(), true);
        } else {
            SetLevelAfterGamePlay(levelCount);
            show_target();
        }
        // Setting the flag is what limits the popup to one showing: a later Start skips this block
        // until the flag is cleared again.
        _SelectionManager::FromSelection = true;
    }
    // Kept for OnClickNext, which takes its level number from here.
    MyConstants::currentWorldLEevelCount = levelCount;
}
