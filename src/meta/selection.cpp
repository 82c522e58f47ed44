/*
 * Runs the city hub: fills the top bar, opens a popup for the picked city and starts loading its
 * store or a level. A pick goes through SelectionDataManager::OnClick to FillPopup, which keeps
 * currentId for Update, OnClickClaim and UnlockClicked; for a bought city LevelKholoDirectNew
 * follows shortly and hands over to _SelectionManager::OnClick. Money and city status live in
 * shared controllers, so a purchase changes and saves those before the hub redraws.
 * MyConstants::CurrentWorld must name the city before a scene is opened, because the scene's name
 * is derived from it.
 */
#include "meta/selection.h"

#include <cstdio>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/localization.h"
#include "data/my_constants.h"
#include "data/selection_files_controller.h"
#include "data/settings_keys.h"
#include "data/task_manager.h"
#include "data/timer.h"
#include "kitchen/dev_start.h"
#include "platform/services/analytics.h"
#include "services/ads_manager.h"
#include "shell/loading.h"
#include "shell/setting.h"
#include "shell/sound_controller.h"
#include "shell/tween_player.h"

TM_REGISTER(_SelectionTutorial)
TM_REGISTER(_SelectionManager)
TM_REGISTER(SelectionDataManager)

namespace {
SoundController* Sound() {
    return SoundController::_SoundController;
}
void Tap() {
    if (SoundController* s = Sound()) s->PlayButtonTap2Sound();
}
// A missing target is skipped here and in the helpers below, so a scene may leave any of these
// slots unset.
void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// Switches the whole object that carries the component, not just the component, so its children
// appear and disappear with it.
void Show(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
void Fill(engine::Image* image, float f) {
    if (image) image->SetFillAmount(f);
}
// A zero WHOLE gives an empty bar instead of a division by zero. The result is not clamped: 3 of 4
// gives 0.75, and 5 of 4 gives 1.25.
float Ratio(float part, float whole) {
    return whole != 0 ? part / whole : 0;
}
CurrencyController* Money() {
    return CurrencyController::_currencyController;
}
SelectionFilesController* Cities() {
    return SelectionFilesController::_selectionfilecontroller;
}
// The text on an object, or the first one below it.
engine::Text* TextOf(GameObject* g) {
    if (!g) return nullptr;
    if (auto* t = g->GetComponent<engine::Text>()) return t;
    return g->GetComponentInChildren<engine::Text>(true);
}
// An index with no child is ignored, so a city without an entry in a box simply shows nothing
// there.
void ShowChild(GameObject* g, int i) {
    if (g && i >= 0 && i < g->transform()->childCount())
        g->transform()->GetChild(i)->gameObject()->SetActive(true);
}
}  // namespace

// ---------------------------------------------------------------- _SelectionTutorial

void _SelectionTutorial::Describe(TypeBuilder<_SelectionTutorial>& t) {
    t.field("Tutorials", &_SelectionTutorial::Tutorials)
        .field("tutorial_count", &_SelectionTutorial::tutorial_count)
        .method("UpdateCount", &_SelectionTutorial::UpdateCount);
}

// Shows the step that tutorial_count points at. An empty list or a count out of range shows
// nothing.
void _SelectionTutorial::Start() {
    if (tutorial_count >= 0 && tutorial_count < static_cast<int>(Tutorials.size()))
        Show(Tutorials[static_cast<size_t>(tutorial_count)].get(), true);
}

// Hides the current step and shows the next one. With three steps and a count of 0, the first two
// calls show steps 1 and 2; the third raises the count to 3 and switches the whole overlay off.
void _SelectionTutorial::UpdateCount() {
    if (SoundController* s = Sound()) s->playStarSound();
    const int n = static_cast<int>(Tutorials.size());
    if (tutorial_count >= 0 && tutorial_count < n)
        Show(Tutorials[static_cast<size_t>(tutorial_count)].get(), false);
    ++tutorial_count;
    if (tutorial_count >= n) {
        gameObject()->SetActive(false);
        return;
    }
    Show(Tutorials[static_cast<size_t>(tutorial_count)].get(), true);
}

// ---------------------------------------------------------------- _SelectionManager

void _SelectionManager::Describe(TypeBuilder<_SelectionManager>& t) {
    t.field("TotalCoins", &_SelectionManager::TotalCoins)
        .setsText()
        .field("Totalxp", &_SelectionManager::Totalxp)
        .setsText()
        .field("TotalGems", &_SelectionManager::TotalGems)
        .setsText()
        .field("CurrentLevel", &_SelectionManager::CurrentLevel)
        .setsText()
        .field("targetXp", &_SelectionManager::targetXp)
        .setsText()
        .field("AchivementnotClaimed", &_SelectionManager::AchivementnotClaimed)
        .setsText()
        .field("xpbar", &_SelectionManager::xpbar)
        .field("TopBarCoinImage", &_SelectionManager::TopBarCoinImage)
        .field("Casino", &_SelectionManager::Casino)
        .field("tutorial", &_SelectionManager::tutorial)
        .field("settingpopup", &_SelectionManager::settingpopup)
        .field("setting", &_SelectionManager::setting)
        .field("setting2", &_SelectionManager::setting2)
        .field("casinobtn", &_SelectionManager::casinobtn)
        .method("loadData", &_SelectionManager::loadData)
        .method("OnClickSetMsg", &_SelectionManager::OnClickSetMsg)
        .method("OnClick", &_SelectionManager::OnClick)
        .method("OnClickCasino", &_SelectionManager::OnClickCasino)
        .method("OnClickSetting", &_SelectionManager::OnClickSetting)
        .method("OnClickRewardedGems", &_SelectionManager::OnClickRewardedGems)
        .method("RewardedVideoComplete", &_SelectionManager::RewardedVideoComplete)
        .method("RewardedGems", &_SelectionManager::RewardedGems)
        .method("DailyRewardUpDate", &_SelectionManager::DailyRewardUpDate)
        .method("OnClickPlayNewestLevel", &_SelectionManager::OnClickPlayNewestLevel);
}

// Fills the bar once by hand, then listens for FiguresChanged, so later payments made elsewhere
// redraw it without knowing this object.
void _SelectionManager::Start() {
    loadData();
    if (AchivementController* a = AchivementController::_achivementController)
        SetText(AchivementnotClaimed, std::to_string(a->NoOfTaskToBeClaimed()));
    // LevelKholoDirectNew and UnlockClicked reach the hub through this static reference when they
    // have no direct one.
    selectionManager = this;
    CurrencyController::FiguresChanged.Listen(*this, [this] { loadData(); });
    // The overlay appears until OnClickPlayNewestLevel stores the setting as 1.
    Show(tutorial.get(), Settings::GetInt(Keys::SelectionTutorialDone) == 0);
    if (setting) setting->Start();
    if (setting2) setting2->Start();
    const CurrencyController* money = Money();
    // The casino button needs experience level 4 or higher. The choice is made here and not in
    // loadData, so a redraw of the figures leaves the button as it is.
    Show(casinobtn.get(), money && money->CurrentExperienceLevel > 3);
}

// Copies the money controller's figures to the top bar. It changes no totals, so it can be called
// after any payment; without a controller the old texts stay.
void _SelectionManager::loadData() {
    CurrencyController* money = Money();
    if (!money) return;
    SetText(Totalxp, std::to_string(money->Totalxp()));
    // The coin's pop plays on each redraw, whether or not the coin total has changed.
    if (TopBarCoinImage)
        if (auto* pop = TopBarCoinImage->GetComponent<TweenPlayer>()) pop->PlayTween();
    SetText(TotalCoins, std::to_string(money->totalcurrency));
    SetText(TotalGems, std::to_string(money->totalgems));
    SetText(CurrentLevel, std::to_string(money->CurrentExperienceLevel));
    SetText(targetXp, std::to_string(money->TargetExperienceLevel));
    // TargetExperienceLevel serves here as the amount of experience that fills the bar: 150 of 200
    // gives a fill of 0.75.
    Fill(xpbar,
         Ratio(static_cast<float>(money->Totalxp()), static_cast<float>(money->TargetExperienceLevel)));
}

void _SelectionManager::OnClickSetMsg(const std::string& msg) {
    MyConstants::message = msg;
}

// Leaves the hub for the scene called CurrentWorld plus NAME: "City1" and "Store" load
// "City1Store". The city must therefore be set through SetWorld beforehand.
void _SelectionManager::OnClick(const std::string& name) {
    loadData();
    // Each city's Check and the task list's LoadDetails run before Loadingon, while this scene's
    // objects are still there.
    for (DataController* stats : engine::FindObjectsOfType<DataController>()) stats->Check();
    Tap();
    if (_TaskManager* tasks = _TaskManager::_taskManager) tasks->LoadDetails();
    engine::Analytics::Event("Selection Completed");
    if (UIcontroller* ui = UIcontroller::_uiController) ui->Loadingon(MyConstants::CurrentWorld + name);
}

void _SelectionManager::OnClickCasino() {
    Tap();
    if (!Casino) return;
    Casino->SetActive(true);
    // The scale is set to full size as well, since an active object scaled to zero would still be
    // invisible.
    Casino->transform()->localScale = Vector3::one();
}

void _SelectionManager::OnClickSetting() {
    Tap();
    if (!settingpopup) return;
    settingpopup->SetActive(true);
    // Last among its siblings, the popup is drawn over the others.
    settingpopup->transform()->SetAsLastSibling();
}

void _SelectionManager::OnClickRewardedGems() {
    // Passes this object as the listener. No gems are added here; that happens in
    // RewardedVideoComplete.
    ads::CallRewarded(this);
}

void _SelectionManager::RewardedVideoComplete() {
    RewardedGems();
}

void _SelectionManager::RewardedGems() {
    if (CurrencyController* money = Money()) money->UpdateGems(2);
    loadData();
}

void _SelectionManager::DailyRewardUpDate(int coin) {
    if (CurrencyController* money = Money()) money->UpdateCurrency(coin);
    loadData();
}

// GEMS chooses which total VALUE is added to: true for gems, false for coins.
void _SelectionManager::SpinRewardUpdate(int value, bool Gems) {
    if (CurrencyController* money = Money()) {
        if (Gems)
            money->UpdateGems(value);
        else
            money->UpdateCurrency(value);
    }
    loadData();
}

void _SelectionManager::OnClickPlayNewestLevel() {
    // A copy, so the scene, the level count and the target below are all worked out for the same
    // city.
    const std::string city = MyConstants::CurrentWorld;
    const std::string scene = LevelSceneOf(city);
    if (scene.empty()) {
        LogError(path() + ": no city chosen; no level to open");
        return;
    }
    Tap();
    // Keeps the level within 1 to kLevels: a count of 0 opens level 1, and a count above kLevels
    // opens the last level.
    const int open = std::clamp(OpenLevelCount(city), 1, DataController::kLevels);
    // These shared values describe the level to the scene about to load, so they have to be set
    // before Loadingon. The target is taken for the clamped level, not for the raw count.
    MyConstants::CurrentLevel = open;
    MyConstants::currentWorldLEevelCount = open;
    MyConstants::TargetCoins = LevelTarget(city, open);
    MyConstants::message = "Play";
    // The name is a reference to RoadFlags::FromSelection, so this write changes the flag for
    // everything that reads it there.
    FromSelection = true;
    // Stored only after a city was found; the early return above leaves the first visit
    // unfinished.
    if (Settings::GetInt(Keys::SelectionTutorialDone) == 0) Settings::SetInt(Keys::SelectionTutorialDone, 1);
    if (_TaskManager* tasks = _TaskManager::_taskManager) tasks->LoadDetails();
    if (UIcontroller* ui = UIcontroller::_uiController) ui->Loadingon(scene);
}

// ---------------------------------------------------------------- SelectionDataManager

void SelectionDataManager::Describe(TypeBuilder<SelectionDataManager>& t) {
    using S = SelectionDataManager;
    t.field("Popup", &S::Popup)
        .field("lockPopup", &S::lockPopup)
        .field("buybtn", &S::buybtn)
        .field("unclockat", &S::unclockat)
        .field("GEMSREQ", &S::GEMSREQ)
        .field("COINSREQ", &S::COINSREQ)
        .field("claimbtn", &S::claimbtn)
        .field("tutorial", &S::tutorial)
        .field("celebrityRecomendation", &S::celebrityRecomendation)
        .field("CommingSoonPopup", &S::CommingSoonPopup)
        .field("box1", &S::box1)
        .field("box2", &S::box2)
        .field("box3", &S::box3)
        .field("TotalCustomerServed", &S::TotalCustomerServed)
        .setsText()
        .field("PrevDayEarning", &S::PrevDayEarning)
        .setsText()
        .field("headerText", &S::headerText)
        .setsText()
        .field("Total3stars", &S::Total3stars)
        .setsText()
        .field("timerText", &S::timerText)
        .setsText()
        .field("Total2stars", &S::Total2stars)
        .setsText()
        .field("claimtext", &S::claimtext)
        .field("DirtyItems", &S::DirtyItems)
        .setsText()
        .field("Total1star", &S::Total1star)
        .setsText()
        .field("remaining", &S::remaining)
        .setsText()
        .field("taskPercentage", &S::taskPercentage)
        .setsText()
        .field("totalSausageServed", &S::totalSausageServed)
        .setsText()
        .field("TotalBurgerServed", &S::TotalBurgerServed)
        .setsText()
        .field("upgradeCost", &S::upgradeCost)
        .setsText()
        .field("RequiredGEms", &S::RequiredGEms)
        .setsText()
        .field("storeUpdates", &S::storeUpdates)
        .setsText()
        .field("interiorUpdates", &S::interiorUpdates)
        .setsText()
        .field("bar1", &S::bar1)
        .field("bar2", &S::bar2)
        .field("bar3", &S::bar3)
        .field("bar4", &S::bar4)
        .field("taskbar", &S::taskbar)
        .field("storebar", &S::storebar)
        .field("timeryellowbar", &S::timeryellowbar)
        .field("midBox1Bar1", &S::midBox1Bar1)
        .field("midboxbar2", &S::midboxbar2)
        .field("midboxbar3", &S::midboxbar3)
        .field("midboxbar4", &S::midboxbar4)
        .field("midboxbar5", &S::midboxbar5)
        .field("midboxbar6", &S::midboxbar6)
        .field("interiorbar", &S::interiorbar)
        .field("SelectionManager", &S::SelectionManager)
        .field("claimParticle", &S::claimParticle)
        .field("discriptions", &S::discriptions)
        .field("timer", &S::timer)
        .field("siblingIndex", &S::siblingIndex)
        .field("startTimer", &S::startTimer)
        .field("currentId", &S::currentId)
        .field("tutorialon", &S::tutorialon)
        .method("OnClick", &S::OnClick)
        .method("SetWorld", &S::SetWorld)
        .method("SetHeader", &S::SetHeader)
        .method("ForFiresTimeOnly", &S::ForFiresTimeOnly)
        .method("LevelKholoDirectNew", &S::LevelKholoDirectNew)
        .method("OnClickClaim", &S::OnClickClaim)
        .method("UnlockClicked", &S::UnlockClicked)
        .method("OnClickCross", &S::OnClickCross)
        .method("OnclickCross", &S::OnclickCross);
}

std::string SelectionDataManager::NumberText(float v) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros, which also hides the small
    // rounding errors of float arithmetic, as when 7 / 25 * 100 comes out slightly off 28.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void SelectionDataManager::Start() {
    // Looked up once and kept. It stays null if the object is missing or has no Button, so each
    // later use checks it.
    if (claimbtn) claim_btn = claimbtn->GetComponent<engine::Button>();
    // The hub's interface controller comes from a shared template that cannot name this scene's objects.
    if (UIcontroller* ui = UIcontroller::_uiController; ui && !ui->_SelectionDataManager)
        ui->_SelectionDataManager = this;
}

void SelectionDataManager::SetWorld(const std::string& name) {
    MyConstants::CurrentWorld = name;
}

void SelectionDataManager::SetHeader(const std::string& name) {
    if (!headerText) return;
    LocalizationManager* texts = LocalizationManager::instance;
    // Without a localization manager the key itself becomes the header.
    headerText->text = texts ? texts->GetLocalizedValue(name, headerText.get(), true) : name;
}

// Acts as if city 0 had been picked. SetWorld may come after OnClick because the departure is
// delayed and LevelKholoDirectNew reads CurrentWorld only when it runs.
void SelectionDataManager::ForFiresTimeOnly() {
    OnClick(0);
    SetWorld("City1");
    SetHeader("BurgerGamePlay");
}

void SelectionDataManager::ShowComingSoon() {
    if (!CommingSoonPopup) return;
    CommingSoonPopup->SetActive(true);
    CommingSoonPopup->transform()->SetAsLastSibling();
}

// Handles a tap on a city: moves the tutorial on, clears the previous city's entries from the
// boxes, then fills the popup. A city that is not available, or whose data throws while being
// read, gets the "coming soon" popup instead.
void SelectionDataManager::OnClick(int id) {
    Tap();
    // While the first visit is unfinished, each pick counts as one tutorial step, including the
    // repeated pick made by UnlockClicked.
    if (Settings::GetInt(Keys::SelectionTutorialDone) == 0 && tutorial)
        if (auto* steps = tutorial->GetComponent<_SelectionTutorial>()) steps->UpdateCount();
    // The number of children of box1 sets how far the loop runs; the check inside keeps it from
    // reading past the end of a box with fewer children.
    if (box1)
        for (int i = 0; i < box1->transform()->childCount(); ++i)
            for (GameObject* box : {box1.get(), box2.get(), box3.get()})
                if (box && i < box->transform()->childCount())
                    box->transform()->GetChild(i)->gameObject()->SetActive(false);
    SelectionFilesController* cities = Cities();
    // Gameplays and status are parallel lists indexed by city id, so ID must fit both, and the
    // city's entry must not be null. FillPopup relies on this and does not check again.
    const bool known = cities && id >= 0 && id < static_cast<int>(cities->Gameplays.size()) &&
                       id < static_cast<int>(cities->status.size()) &&
                       cities->Gameplays[static_cast<size_t>(id)];
    if (!known) {
        ShowComingSoon();
        return;
    }
    try {
        FillPopup(id);
    } catch (const std::exception& e) {
        LogError(path() + ": city " + std::to_string(id) + ": " + e.what());
        ShowComingSoon();
    }
}

// Expects an ID that OnClick has already checked. It sets up the chest first, then either the
// statistics of a bought city or the lock and price view of any other.
void SelectionDataManager::FillPopup(int id) {
    SelectionFilesController* cities = Cities();
    DataController* city = cities->Gameplays[static_cast<size_t>(id)];
    const std::string& status = cities->status[static_cast<size_t>(id)];
    // This scene's own timer is preferred, and the city's is used only when ID lies beyond the
    // list. A null entry in the list does not fall back: the chest then counts as not ready.
    Timer* chest =
        id < static_cast<int>(timer.size()) ? timer[static_cast<size_t>(id)].get() : city->timer.get();
    const bool ready = chest && chest->readyToClaim;
    if (claim_btn) claim_btn->interactable = ready;
    Show(timerText.get(), !ready);
    Show(claimtext.get(), ready);
    // Lets Update run the countdown. No method here sets the flag back to false, so once started
    // it follows whichever city currentId names.
    if (!ready) startTimer = true;

    // Update, OnClickClaim and UnlockClicked work on this id. A pick that ends in "coming soon"
    // before reaching this point leaves the previous city selected.
    currentId = id;
    for (GameObject* box : {box1.get(), box2.get(), box3.get()}) ShowChild(box, id);

    if (status == SelectionFilesController::kBought) {
        SetText(PrevDayEarning, std::to_string(city->PreviousDayEarning / 2));
        SetText(TotalCustomerServed, std::to_string(city->count1));
        SetText(TotalBurgerServed, std::to_string(city->count2));
        SetText(totalSausageServed, std::to_string(city->count3));
        SetText(Total1star, std::to_string(city->Total1Star));
        SetText(Total2stars, std::to_string(city->Total2Stars));
        SetText(Total3stars, std::to_string(city->Total3Stars));
        // The cast comes before the division, because whole numbers would give 0 until all tasks
        // were done. With 7 of 25 tasks the bar fills to 0.28 and the text reads "28%".
        const float tasks = static_cast<float>(city->NoOfTaskCompleted) / kTasks;
        SetText(taskPercentage, NumberText(tasks * 100) + "%");
        Fill(taskbar, tasks);
        Fill(midBox1Bar1,
             Ratio(static_cast<float>(city->coinsUpgraded), static_cast<float>(city->totalCoinsUpgrade)));
        Fill(midboxbar2, Ratio(static_cast<float>(city->currentTimeDecreased),
                               static_cast<float>(city->totalTimeDecrease)));
        // The divisors of these four bars are the values at which each is full: 3 for ExtraClient,
        // 15 for TipAmount, 18 for waitingTime and 0.9 for tiptime. One extra client fills a
        // third.
        Fill(midboxbar3, static_cast<float>(city->ExtraClient) / 3);
        Fill(midboxbar4, static_cast<float>(city->TipAmount) / 15);
        Fill(midboxbar5, city->waitingTime / 18);
        Fill(midboxbar6, city->tiptime / 0.9f);
        const float stars[3] = {static_cast<float>(city->Total1Star) / DataController::kLevels,
                                static_cast<float>(city->Total2Stars) / DataController::kLevels,
                                static_cast<float>(city->Total3Stars) / DataController::kLevels};
        engine::Image* bars[4] = {bar1.get(), bar2.get(), bar3.get(), bar4.get()};
        for (int i = 0; i < 4; ++i) {
            if (!bars[i]) continue;
            // The first three bars show each star total as a share of kLevels, and the fourth
            // takes what they leave: shares of 0.5, 0.25 and 0.125 leave 0.125.
            bars[i]->SetFillAmount(i < 3 ? stars[i] : 1 - stars[0] - stars[1] - stars[2]);
            Transform* bt = bars[i]->transform();
            // Raises the bar in step with its fill, so the fill has to be set first: 0.5 puts it
            // at a height of 40. The horizontal position is kept.
            bt->localPosition = {bt->localPosition.x, bars[i]->fillAmount() * 80, 0};
        }
        Fill(storebar, static_cast<float>(city->totalUpdates) / kStoreItems);
        Fill(interiorbar, static_cast<float>(city->TotalInteriorUpgradeCount) / kInteriorItems);
        if (DirtyItems) {
            Show(DirtyItems.get(), city->NoOfInteriorDirtyITems >= 1);
            DirtyItems->text = std::to_string(city->NoOfInteriorDirtyITems);
        }
        // The cast to int cuts the fraction off instead of rounding: 10 of 46 items is 21.7
        // percent and reads "21%". The interior percentage below works the same way.
        SetText(storeUpdates,
                std::to_string(static_cast<int>(static_cast<float>(city->totalUpdates) / kStoreItems * 100)) +
                    "%");
        SetText(interiorUpdates,
                std::to_string(static_cast<int>(static_cast<float>(city->TotalInteriorUpgradeCount) /
                                                kInteriorItems * 100)) +
                    "%");
        // The levels not yet won: the star totals count new bests, not levels.
        int notWon = 0;
        for (int s : city->Levelstars) notWon += s == 0 ? 1 : 0;
        SetText(remaining, std::to_string(notWon));
        if (Popup) {
            Popup->SetActive(true);
            Popup->transform()->SetAsLastSibling();
            siblingIndex = Popup->transform()->GetSiblingIndex();
        }
        // The string has to match the name under which Describe registers the method, so a rename
        // must change both. The short delay lets the caller finish first, including the SetWorld
        // in ForFiresTimeOnly.
        Invoke("LevelKholoDirectNew", kDeparture);
    } else {
        SetText(upgradeCost, std::to_string(city->UpgradeCost));
        SetText(RequiredGEms, std::to_string(city->RequiredGems));
        Show(lockPopup.get(), true);
        // All descriptions are hidden first, so the one from an earlier pick cannot remain beside
        // the new one. A city beyond the end of the list gets none.
        for (const Ref<GameObject>& d : discriptions) Show(d.get(), false);
        GameObject* description = id < static_cast<int>(discriptions.size())
                                      ? discriptions[static_cast<size_t>(id)].get()
                                      : nullptr;
        // A locked city names the experience level that opens it and hides the buy button. Any
        // other status that is not bought shows the price and the button.
        if (status == SelectionFilesController::kLock) {
            Show(unclockat.get(), true);
            Show(description, true);
            Show(buybtn.get(), false);
            if (unclockat && unclockat->transform()->childCount() > 0)
                if (auto* t =
                        unclockat->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()) {
                    LocalizationManager* texts = LocalizationManager::instance;
                    const std::string words = texts ? texts->GetLocalizedValue("UnlocksAtXpLevel", t, false)
                                                    : "UNLOCKS AT XP LEVEL";
                    // With UnlockAt at 5 and no localization manager this reads "UNLOCKS AT XP
                    // LEVEL 5".
                    t->text = words + " " + std::to_string(city->UnlockAt);
                }
        } else {
            SetText(TextOf(GEMSREQ.get()), std::to_string(city->RequiredGems));
            SetText(TextOf(COINSREQ.get()), std::to_string(city->UpgradeCost));
            Show(unclockat.get(), false);
            Show(buybtn.get(), true);
            Show(description, true);
        }
    }

    DataController* burger = FastFoodDataController::_fastFoodDataController;
    // Checked after any city is filled in, though the level count is the fast food city's. The
    // stored setting is written before the recommendation is shown, so it does not come up again
    // on a later visit.
    if (!tutorialon && burger && burger->levelCount >= 20 && Settings::GetInt(Keys::CelebrityTutorial) == 0) {
        tutorialon = true;
        Settings::SetInt(Keys::CelebrityTutorial, 1);
        Show(celebrityRecomendation.get(), true);
    }
}

// Runs shortly after a bought city's popup opens and moves on to that city's store, if the build
// contains it.
void SelectionDataManager::LevelKholoDirectNew() {
    const std::string store = MyConstants::CurrentWorld + "Store";
    if (SceneManager::BuildIndexOf(store) < 0) {
        // The city's store is not in the game yet: say so instead of loading a scene that is not there.
        LogInfo(path() + ": " + store + " is not in the build; coming soon");
        if (loading* l = loading::_loading) l->ShowPanel(false);
        ShowComingSoon();
        return;
    }
    // Prefers the hub linked in the scene and falls back to the one that registered itself in its
    // Start. With neither, the popup just stays open.
    _SelectionManager* hub =
        SelectionManager ? SelectionManager.get() : _SelectionManager::selectionManager.get();
    if (!hub) return;
    // The message is set before OnClick, because OnClick already starts the loading.
    hub->OnClickSetMsg("Play");
    hub->OnClick("Store");
}

// Keeps the chest of the selected city current: the claim button and its label follow readyToClaim
// on each update, and the countdown is redrawn from this scene's timer.
void SelectionDataManager::Update() {
    if (!startTimer) return;
    SelectionFilesController* cities = Cities();
    if (!cities || currentId < 0 || currentId >= static_cast<int>(cities->Gameplays.size())) return;
    DataController* city = cities->Gameplays[static_cast<size_t>(currentId)];
    if (!city) return;
    const bool ready = city->timer && city->timer->readyToClaim;
    if (claim_btn) claim_btn->interactable = ready;
    Show(claimtext.get(), ready);
    // Only hides the countdown text. FillPopup and OnClickClaim are what bring it back.
    if (ready) Show(timerText.get(), false);
    if (currentId < static_cast<int>(timer.size()))
        if (Timer* t = timer[static_cast<size_t>(currentId)]) {
            SetText(timerText, t->r);
            // msToWait is in milliseconds and remainingTime in seconds, hence the factor of 1000.
            // With 60000 to wait and 15 seconds left, the bar stands at 0.75.
            Fill(timeryellowbar, Ratio(t->msToWait - t->remainingTime * 1000, t->msToWait));
        }
}

// Puts the popup back into its waiting state, then passes the claim to the city and to this
// scene's timer.
void SelectionDataManager::OnClickClaim() {
    Show(timerText.get(), true);
    if (SoundController* s = Sound()) s->PlayCoinCollect();
    SetText(PrevDayEarning, "0");
    if (claimParticle) claimParticle->Play();
    startTimer = true;
    // Stops a second tap at once. Update enables the button again when the city's timer reports
    // readyToClaim.
    if (claim_btn) claim_btn->interactable = false;
    SelectionFilesController* cities = Cities();
    if (!cities || currentId < 0 || currentId >= static_cast<int>(cities->Gameplays.size())) return;
    if (DataController* city = cities->Gameplays[static_cast<size_t>(currentId)]) city->OnClickChest();
    if (currentId < static_cast<int>(timer.size()))
        if (Timer* t = timer[static_cast<size_t>(currentId)]) t->ChestClick();
}

// Buys the selected city. Both prices are compared before either is taken, so a player short of
// one currency loses nothing of the other.
void SelectionDataManager::UnlockClicked() {
    SelectionFilesController* cities = Cities();
    CurrencyController* money = Money();
    if (!cities || !money || currentId < 0 || currentId >= static_cast<int>(cities->Gameplays.size())) return;
    DataController* city = cities->Gameplays[static_cast<size_t>(currentId)];
    if (!city) return;
    // Having exactly the price is enough: 500 coins and 10 gems buy a city costing 500 and 10 and
    // leave zero of each.
    if (money->totalcurrency >= city->UpgradeCost && money->totalgems >= city->RequiredGems) {
        money->totalcurrency -= city->UpgradeCost;
        money->totalgems -= city->RequiredGems;
        cities->status[static_cast<size_t>(currentId)] = SelectionFilesController::kBought;
        // The new status and the reduced totals are already in memory here, so they are what gets
        // saved before each LoadDetails call.
        cities->SaveDetails();
        cities->LoadDetails();
        money->SaveDetails();
        money->LoadDetails();
        // The totals were changed directly rather than through UpdateCurrency or UpdateGems, so
        // the top bar is redrawn by hand.
        if (_SelectionManager* hub = _SelectionManager::selectionManager) hub->loadData();
        Show(lockPopup.get(), false);
        // Picking the city again refills the popup, now as bought, and so leads on to its store.
        OnClick(currentId);
    } else if (UIcontroller* ui = UIcontroller::_uiController) {
        // Passes the full prices, not the amounts still missing.
        ui->NoMoney_Popup(city->UpgradeCost, city->RequiredGems);
    }
}

// Closes the lock popup. OnclickCross below differs only in the case of one letter but closes the
// statistics popup, and Describe registers both, so the two names must not be mixed up.
void SelectionDataManager::OnClickCross() {
    Show(lockPopup.get(), false);
    Tap();
}

void SelectionDataManager::OnclickCross() {
    Show(Popup.get(), false);
    Tap();
    if (Popup) Popup->transform()->SetSiblingIndex(siblingIndex);
}
