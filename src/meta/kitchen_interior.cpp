/*
 * Runs the tappable kitchen picture and the burger and sports interior stores behind it. A tapped
 * object makes itself the store's currentItem and fills the detail popup: its level comes from
 * MyConstants::InteriorIngredientCount under its Id, its prices from the store's Items at Id - 1,
 * its countdown from its timer. A finished upgrade goes through the restaurant's UpdateDone, which
 * runs the base completion before it copies the totals into the statistics and advances tasks. An
 * object's isDirty flag then lasts until the object is on screen, when the store recounts the
 * flags. The popup must stay the last child beside the objects, as the loops over them leave that
 * child out.
 */
#include "meta/kitchen_interior.h"

#include <algorithm>
#include <cmath>

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/task_manager.h"
#include "meta/meta_links.h"
#include "meta/selection.h"
#include "platform/ui/visibility.h"

TM_REGISTER(KitchenInteriorItemDetail)
TM_REGISTER(scrollClick)
TM_REGISTER(BurgerInteriorStoreManager)
TM_REGISTER(SportsInteriorStoreManager)

namespace {
// White at half opacity: the picture keeps its colours and turns half transparent, which marks an
// object still at level 0.
constexpr Color kHalf{1, 1, 1, 0.5f};
// Done means exactly 1, while other places test for exactly 0 to see that the tutorial is still
// running.
bool TutorialDone() {
    return Settings::GetInt(Keys::StoreInteriorTutorial) == 1;
}
}  // namespace

// ---- KitchenInteriorItemDetail ----

void KitchenInteriorItemDetail::Describe(TypeBuilder<KitchenInteriorItemDetail>& t) {
    t.field("Id", &KitchenInteriorItemDetail::Id)
        .field("Name", &KitchenInteriorItemDetail::Name)
        .field("UpdateImgs", &KitchenInteriorItemDetail::UpdateImgs)
        .field("detailPos", &KitchenInteriorItemDetail::detailPos)
        .field("timer", &KitchenInteriorItemDetail::timer)
        .field("isDirty", &KitchenInteriorItemDetail::isDirty)
        .field("_interiorStoreManager", &KitchenInteriorItemDetail::_interiorStoreManager)
        .field("ticks", &KitchenInteriorItemDetail::ticks)
        .field("UpdateBtn", &KitchenInteriorItemDetail::UpdateBtn)
        .field("Timerbtn", &KitchenInteriorItemDetail::Timerbtn)
        .field("detail", &KitchenInteriorItemDetail::detail)
        .field("timerText", &KitchenInteriorItemDetail::timerText)
        .setsText()
        .field("speedupText", &KitchenInteriorItemDetail::speedupText)
        .setsText()
        .field("yellowbar", &KitchenInteriorItemDetail::yellowbar)
        .field("tutorial", &KitchenInteriorItemDetail::tutorial)
        .field("check", &KitchenInteriorItemDetail::check)
        .method("SetLayOut", &KitchenInteriorItemDetail::SetLayOut);
}

// An Id without an entry is an item not yet upgraded, so it reads as level 0 and nothing is added
// to the map.
int KitchenInteriorItemDetail::Level() const {
    auto it = MyConstants::InteriorIngredientCount.find(Id);
    return it == MyConstants::InteriorIngredientCount.end() ? 0 : it->second;
}

// The scene field holds a plain Timer; the cast gives null when it is unset or of another kind, so
// callers test the result before use.
InteriorTimer* KitchenInteriorItemDetail::Timer_() const {
    return dynamic_cast<InteriorTimer*>(timer.get());
}

// Ids start at 1 and currentItem at 0: the object with Id 6 is selected when currentItem is 5.
bool KitchenInteriorItemDetail::Selected() const {
    return _interiorStoreManager && Id == _interiorStoreManager->currentItem + 1;
}

void KitchenInteriorItemDetail::Tint(GameObject* object, int level) {
    if (auto* img = object ? object->GetComponent<engine::Image>() : nullptr)
        img->color = level == 0 ? kHalf : Color::white();
}

// The tint is set before the picture is looked up, so it is right even when no picture exists for
// the level; the old sprite then stays.
void KitchenInteriorItemDetail::SetLayOut() {
    const int level = Level();
    Tint(gameObject(), level);
    auto* img = GetComponent<engine::Image>();
    // Level 3 needs four entries in UpdateImgs. An object without an Image ends here too, with the
    // same warning.
    if (!img || level < 0 || level >= static_cast<int>(UpdateImgs.size())) {
        LogWarn(path() + ": no picture for level " + std::to_string(level));
        return;
    }
    img->sprite = UpdateImgs[static_cast<size_t>(level)];
    // The picture of another level may have another size; without this it would be drawn in the
    // previous one's rectangle.
    img->SetNativeSize();
}

void KitchenInteriorItemDetail::Start() {
    if (auto* b = GetComponent<engine::Button>()) b->SetEnabled(true);
    SetLayOut();
}

// Level 3 is the last, so a tap on a finished object does nothing. ShowDetail still handles level
// 3, because the store also calls it after a completion.
void KitchenInteriorItemDetail::OnPointerDown(engine::PointerEventData&) {
    if (Level() > 2) return;
    if (!TutorialDone() && Id != 6) return;  // during the interior tutorial only object 6 answers
    // The check flag lets this object advance the tutorial once, however often it is tapped while
    // the tutorial runs.
    if (Settings::GetInt(Keys::StoreInteriorTutorial) == 0 && !check) {
        if (tutorial) tutorial->UpdateCount();
        check = true;
    }
    ShowDetail();
}

void KitchenInteriorItemDetail::ShowDetail() {
    // A second call for the same object, as after a purchase, would otherwise leave two blinks
    // fading the same mark.
    if (blink_) StopCoroutine(blink_);
    blink_ = {};
    // Must come before the blink starts: its condition asks Selected() and would end it at once.
    // The change also ends the blink of the object selected before, the next time that loop
    // checks.
    if (_interiorStoreManager) _interiorStoreManager->currentItem = Id - 1;
    for (auto& t : ticks) meta::Show(t.get(), false);
    if (yellowbar) yellowbar->SetFillAmount(0);
    // Puts the other objects back to the tint of their level, since the one tapped earlier was
    // drawn opaque. The last child is the popup and is skipped.
    if (Transform* parent = transform()->parent())
        for (int i = 0; i + 1 < parent->childCount(); ++i) {
            GameObject* other = parent->GetChild(i)->gameObject();
            if (other == gameObject()) continue;
            auto* d = other->GetComponent<KitchenInteriorItemDetail>();
            Tint(other, d ? d->Level() : 0);
        }
    // The selected object is drawn opaque even at level 0.
    Tint(gameObject(), 1);

    const int level = Level();
    InteriorTimer* t = Timer_();
    const bool running = t && t->Running();
    if (running) {
        meta::Show(UpdateBtn.get(), false);
        // The mark at index level belongs to the level being built: at level 1 ticks[0] is shown
        // steadily and ticks[1] blinks. With no such mark there is no blink, but the speed-up
        // button still appears.
        if (const Ref<GameObject>* mark = meta::At(ticks, level)) {
            started = true;
            blink_ = StartCoroutine(meta::BlinkWhile(
                *mark, [this] { return Selected() && Timer_() && Timer_()->Running(); },
                [this] { started = false; }));
        }
        meta::Show(Timerbtn.get(), true);
        // What the speed-up takes: the price truncated (free while the interior tutorial runs).
        const int price = Settings::GetInt(Keys::StoreInteriorTutorial) == 0
                              ? 0
                              : static_cast<int>(InteriorStoreManager::SpeedUpPrice(t->remainingTime));
        // With 4000 seconds left the price is 4000 / 1800 + 1 = 3.2, shown as 3; in the last half
        // hour it is 1.
        meta::SetText(speedupText.get(),
                      "-" + std::to_string(price) + " " + meta::Localized("GemsWord", speedupText.get()));
    } else {
        // A fully upgraded object has nothing left to buy: no price, no button.
        meta::Show(UpdateBtn.get(), level <= 2);
        meta::Show(Timerbtn.get(), false);
    }
    // Marks of the levels already reached: at level 2, ticks[0] and ticks[1]. All were hidden
    // above, so none is left over from an earlier state.
    for (int i = 0; i < level && i < static_cast<int>(ticks.size()); ++i)
        meta::Show(ticks[static_cast<size_t>(i)].get(), true);
    // CostAt and GemsAt take the current level, which is the index of the next purchase. Level 3
    // has none, and an Id outside 1 to the size of Items has no item to read.
    if (UpdateBtn && level <= 2 && _interiorStoreManager && Id >= 1 &&
        Id <= static_cast<int>(_interiorStoreManager->Items.size())) {
        const InteriorItem& item = _interiorStoreManager->Items[static_cast<size_t>(Id - 1)];
        // The button's layout is fixed by position: child 2 holds the coin price and child 3 the
        // gem price. A button with fewer children goes without that text.
        Transform* b = UpdateBtn->transform();
        if (b->childCount() > 2)
            meta::SetText(b->GetChild(2)->gameObject()->GetComponentInChildren<engine::Text>(true),
                          item.CostAt(level));
        if (b->childCount() > 3)
            meta::SetText(b->GetChild(3)->gameObject()->GetComponentInChildren<engine::Text>(true),
                          item.GemsAt(level));
    }
    if (detail) {
        meta::Show(detail.get(), true);
        meta::SetLocalPosition(detail->transform(), detailPos);
    }
}

void KitchenInteriorItemDetail::Update() {
    // The interior view is an interface picture: an object counts as seen once it is on screen.
    const bool shown = engine::IsShownOnScreen(gameObject());
    // Comparing with the last frame makes this fire once each time the object comes into view, not
    // on every frame it stays there.
    if (shown && !shown_) OnBecameVisible();
    shown_ = shown;

    InteriorTimer* t = Timer_();
    // Unselected objects write nothing, so objects that share a countdown text or bar do not
    // overwrite each other's.
    if (!t || !t->Running() || !Selected()) return;
    meta::SetText(timerText.get(), t->r);
    if (yellowbar) yellowbar->SetFillAmount(t->Progress());
}

void KitchenInteriorItemDetail::OnBecameVisible() {
    if (!isDirty) return;
    LogInfo("seen");
    // Cleared before the store is told, because the store counts the flags again: with two unseen
    // upgrades, seeing one must save 1, not 2.
    isDirty = false;
    if (_interiorStoreManager) {
        _interiorStoreManager->OnSeenDisrtyITem();
        _interiorStoreManager->Savetask();
    }
    if (transform()->childCount() > 0)
        if (auto* p = transform()->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>())
            p->Play();
}

// ---- scrollClick ----

void scrollClick::Describe(TypeBuilder<scrollClick>& t) {
    t.field("detailPopup", &scrollClick::detailPopup);
}

// The first child of the content holds the objects, with the popup as the last of them: of 9
// children, 0 to 7 are tinted and 8 is hidden. This also takes back the opaque tint ShowDetail
// gave to a selected level 0 object.
void scrollClick::Settle() {
    if (!content || content->childCount() == 0) return;
    Transform* objects = content->GetChild(0);
    const int n = objects->childCount();
    for (int i = 0; i + 1 < n; ++i) {
        GameObject* g = objects->GetChild(i)->gameObject();
        auto* d = g->GetComponent<KitchenInteriorItemDetail>();
        KitchenInteriorItemDetail::Tint(g, d ? d->Level() : 0);
    }
    if (n > 0) {
        detailPopup = objects->GetChild(n - 1)->gameObject();
        detailPopup->SetActive(false);
    }
}

void scrollClick::OnBeginDrag(engine::PointerEventData& e) {
    // Reset on every new drag, so one refused during the tutorial stays refused until the finger
    // lifts, even if the tutorial ends meanwhile.
    dragStarted_ = false;
    if (!TutorialDone()) return;  // the kitchen stays put during the interior tutorial
    dragStarted_ = true;
    ScrollRect::OnBeginDrag(e);
    Settle();
}

void scrollClick::OnDrag(engine::PointerEventData& e) {
    if (dragStarted_) ScrollRect::OnDrag(e);
}

// The base class gets the press during the tutorial too; just the re-tinting and closing wait, so
// a popup opened by the tutorial stays open.
void scrollClick::OnPointerDown(engine::PointerEventData& e) {
    ScrollRect::OnPointerDown(e);
    if (TutorialDone()) Settle();
}

// ---- BurgerInteriorStoreManager ----

void BurgerInteriorStoreManager::Describe(TypeBuilder<BurgerInteriorStoreManager>&) {}

namespace {
FastFoodDataController* BurgerStats() {
    return FastFoodDataController::_fastFoodDataController.get();
}

// The items whose finished upgrade has not been seen yet: the statistics follow the flags themselves.
int DirtyCount(const InteriorStoreManager& store) {
    int n = 0;
    for (const InteriorItem& item : store.Items)
        if (item.prefabObj && item.prefabObj->isDirty) ++n;
    return n;
}

// A finished upgrade's totals copied into the restaurant's statistics, saved and read back.
void RecordInteriorTotals(const InteriorStoreManager& store, DataController& s) {
    // The count grows by one with each call, so call this once per finished upgrade. The other
    // values are overwritten with the store's running totals, which must already include the new
    // level.
    s.TotalInteriorUpgradeCount += 1;
    s.TipAmount = store.Tip();
    s.ExtraClient = store.ExtraClient();
    s.waitingTime = static_cast<float>(store.WaitingTime());
    s.tiptime = store.TipTime();
    s.NoOfInteriorDirtyITems = DirtyCount(store);
    s.SaveDetails();
    s.LoadDetails();
}
}  // namespace

// Loaded on waking, so the upgrade timers know each item's level when they start.
void BurgerInteriorStoreManager::Awake() {
    LoadRestaurant("BurgerStore");
    // Published after the load, so whoever reaches the store through this reference finds it
    // loaded.
    _burgerInteriorStoreManager = this;
}

void BurgerInteriorStoreManager::Start() {
    if (CurrencyController* m = meta::Money()) levelno = m->CurrentExperienceLevel;
    // Selects in advance the one object that answers taps during the tutorial, and switches off
    // the kitchen's scroll view.
    if (Settings::GetInt(Keys::StoreInteriorTutorial) == 0) {
        currentItem = 5;  // the object with Id 6
        if (transform()->childCount() > 0)
            if (auto* view =
                    transform()->GetChild(0)->gameObject()->GetComponentInChildren<scrollClick>(true))
                view->SetEnabled(false);
    }
    SetButtons();
}

void BurgerInteriorStoreManager::Update() {
    if (interiorStore) ShowRunningTimer();
}

void BurgerInteriorStoreManager::OnSeenDisrtyITem() {
    if (FastFoodDataController* s = BurgerStats()) {
        // Counted afresh from the flags instead of lowered by one, so a repeated call cannot make
        // the number drift.
        s->NoOfInteriorDirtyITems = DirtyCount(*this);
        s->SaveDetails();
    }
}

// Clears the upgrade count and bonuses in the statistics. The store's own totals and the number of
// unseen items are left alone.
void BurgerInteriorStoreManager::ResetExtraWork() {
    if (FastFoodDataController* s = BurgerStats()) {
        s->TotalInteriorUpgradeCount = 0;
        s->TipAmount = 0;
        s->ExtraClient = 0;
        s->waitingTime = 0;
        s->tiptime = 0;
        s->SaveDetails();
    }
}

// The base completion has to run first: the totals recorded and the level used for the tasks below
// are its results.
void BurgerInteriorStoreManager::UpdateDone(int currentt) {
    CompleteLevel(currentt);
    Savetask();
    LoadDetails();
    // An index outside Items gets no statistics and no task progress.
    if (currentt < 0 || currentt >= static_cast<int>(Items.size())) return;
    InteriorItem& item = Items[static_cast<size_t>(currentt)];
    // Every finished upgrade counts towards the interior task (one id for its test and its raise).
    _TaskManager::Count("Task15");
    FastFoodDataController* s = BurgerStats();
    if (s) RecordInteriorTotals(*this, *s);
    // The level just reached picks the task list: at level 2 the ids of upgrade2TaskId are raised,
    // and if two of them complete, TaskCountUpdate runs twice. Missing statistics skip that call,
    // not the tasks.
    const int done = meta::AdvanceUpgradeTasks(item.upgrade1TaskId, item.upgrade2TaskId, item.upgrade3TaskId,
                                               item.Level());
    for (int i = 0; i < done && s; ++i) s->TaskCountUpdate();
    if (item.increaseTip) {
        _TaskManager::Count("Task15");
        _TaskManager::CountBy("Task20", item.tipAmount);
    }
    // Task21 grows by the item's TimeAmount, whereas Task22 grows by one step per upgrade,
    // whatever the number of clients.
    if (item.increaseTime) _TaskManager::CountBy("Task21", item.TimeAmount);
    if (item.increaseClient) _TaskManager::Count("Task22");
    _TaskManager* tasks = _TaskManager::_taskManager.get();
    // Checked after the tasks above were counted. The setting written here keeps the task tutorial
    // from being opened again by later upgrades.
    if (TaskTutorial && Settings::GetInt(Keys::TaskTutorial) == 0 && tasks &&
        tasks->nooftasktobeclaimed > 0) {
        TaskTutorial->SetActive(true);
        Settings::SetInt(Keys::TaskTutorial, 1);
    }
}

// ---- SportsInteriorStoreManager ----

void SportsInteriorStoreManager::Describe(TypeBuilder<SportsInteriorStoreManager>&) {}

void SportsInteriorStoreManager::Awake() {
    LoadRestaurant("SportsStore");
    _sportsInteriorStore = this;
}

// There is no tutorial branch here, unlike in the burger store: the selection and the scroll view
// stay as they are.
void SportsInteriorStoreManager::Start() {
    if (CurrencyController* m = meta::Money()) levelno = m->CurrentExperienceLevel;
    SetButtons();
}

void SportsInteriorStoreManager::Update() {
    ShowRunningTimer();
}

void SportsInteriorStoreManager::OnSeenDisrtyITem() {
    if (SportsGameplayDataManager* s = SportsGameplayDataManager::_sportsGameManager.get()) {
        s->NoOfInteriorDirtyITems = DirtyCount(*this);
        s->SaveDetails();
    }
}

// Follows the burger store's order, but raises just the item's own upgrade tasks, none of the
// shared ones. Without the statistics object it stops after the completion, save and reload.
void SportsInteriorStoreManager::UpdateDone(int currentt) {
    CompleteLevel(currentt);
    Savetask();
    LoadDetails();
    if (currentt < 0 || currentt >= static_cast<int>(Items.size())) return;
    SportsGameplayDataManager* s = SportsGameplayDataManager::_sportsGameManager.get();
    if (!s) return;
    RecordInteriorTotals(*this, *s);
    const InteriorItem& item = Items[static_cast<size_t>(currentt)];
    const int done = meta::AdvanceUpgradeTasks(item.upgrade1TaskId, item.upgrade2TaskId, item.upgrade3TaskId,
                                               item.Level());
    for (int i = 0; i < done; ++i) s->TaskCountUpdate();
}
