#include "meta/interior_store_manager.h"

#include <algorithm>
#include <cmath>

#include "data/achivement_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/store_files.h"
#include "meta/kitchen_interior.h"
#include "meta/meta_links.h"
#include "meta/selection.h"
#include "meta/store_screen_manager.h"
#include "platform/base/textfmt.h"

TM_REGISTER(InteriorTimer)
TM_REGISTER(InteriorItem)
TM_REGISTER(InteriorStoreManager)
TM_REGISTER(InteriorItemDetails)

namespace {

constexpr Color kHalf{1, 1, 1, 0.5f};

void SetFill(engine::Image* img, float v) {
    if (img) img->SetFillAmount(std::clamp(v, 0.f, 1.f));
}
float FillOf(const Ref<engine::Image>& img) {
    return img ? img->fillAmount() : 0;
}

std::string GemsText(float price, engine::Text* field) {
    return "-" + engine::FormatFloat(price) + " " + meta::Localized("GemsWord", field);
}

}  // namespace

// ---- InteriorTimer ----

void InteriorTimer::Describe(TypeBuilder<InteriorTimer>& t) {
    t.field("CurrentItem", &InteriorTimer::CurrentItem)
        .field("upgradetime", &InteriorTimer::upgradetime)
        .field("_interiorManager", &InteriorTimer::_interiorManager);
}

namespace {
std::string RunningKey(const std::string& key) {
    return key + "2";
}
}  // namespace

void InteriorTimer::Start() {
    amountClaimed = false;
    isTimerRunning = false;
    InteriorItem* item =
        _interiorManager && CurrentItem >= 0 && CurrentItem < static_cast<int>(_interiorManager->Items.size())
            ? &_interiorManager->Items[static_cast<size_t>(CurrentItem)]
            : nullptr;
    if (!item) {
        LogError(path() + ": InteriorTimer: no interior item " + std::to_string(CurrentItem) +
                 "; the timer stays idle");
        return;
    }
    const float* wait = meta::At(upgradetime, item->Level());
    if (wait) msToWait = *wait;
    if (Settings::GetInt(RunningKey(KEY)) != 1) return;
    // An upgrade was being built when the app or the scene was left: it goes on from its stored start.
    if (!wait || !ResumeFromKey()) {
        LogError(path() + ": the running upgrade of \"" + KEY + "\" cannot be resumed; the timer stays idle");
        amountClaimed = false;
        readyToClaim = false;
        return;
    }
    isTimerRunning = true;
}

void InteriorTimer::ChestClick() {
    Timer::ChestClick();
    Settings::SetInt(RunningKey(KEY), 1);
}

void InteriorTimer::Update() {
    if (!amountClaimed) return;
    if (IsTimerReady()) {
        Settings::SetInt(RunningKey(KEY), 0);
        if (_interiorManager) _interiorManager->UpdateDone(CurrentItem);
        return;
    }
    RefreshCountdown();
}

float InteriorTimer::Progress() const {
    if (msToWait <= 0) return 1;
    return std::clamp((msToWait - remainingTime * 1000.f) / msToWait, 0.f, 1.f);
}

// ---- InteriorItem ----

void InteriorItem::Describe(TypeBuilder<InteriorItem>& t) {
    t.field("prefabObj", &InteriorItem::prefabObj)
        .field("RewardedXp", &InteriorItem::RewardedXp)
        .field("RequiredGems", &InteriorItem::RequiredGems)
        .field("StoreImgs", &InteriorItem::StoreImgs)
        .field("increaseTime", &InteriorItem::increaseTime)
        .field("increaseTip", &InteriorItem::increaseTip)
        .field("increaseClient", &InteriorItem::increaseClient)
        .field("IncreaseTipTime", &InteriorItem::IncreaseTipTime)
        .field("tipAmount", &InteriorItem::tipAmount)
        .field("TimeAmount", &InteriorItem::TimeAmount)
        .field("tipTime", &InteriorItem::tipTime)
        .field("tick", &InteriorItem::tick)
        .field("upgradeCost", &InteriorItem::upgradeCost)
        .field("TotalUpdates", &InteriorItem::TotalUpdates)
        .field("upgrade1TaskId", &InteriorItem::upgrade1TaskId)
        .field("upgrade3TaskId", &InteriorItem::upgrade3TaskId)
        .field("upgrade2TaskId", &InteriorItem::upgrade2TaskId)
        .field("timer", &InteriorItem::timer);
}

void InteriorItem::SetLayout() {
    if (prefabObj) prefabObj->SetLayOut();
}
int InteriorItem::Level() const {
    return prefabObj ? prefabObj->Level() : 0;
}
int InteriorItem::CostAt(int level) const {
    const int* v = meta::At(upgradeCost, level);
    return v ? *v : 0;
}
int InteriorItem::GemsAt(int level) const {
    const int* v = meta::At(RequiredGems, level);
    return v ? *v : 0;
}
int InteriorItem::XpAt(int level) const {
    const int* v = meta::At(RewardedXp, level);
    return v ? *v : 0;
}
const engine::Sprite* InteriorItem::ImageAt(int level) const {
    return meta::At(StoreImgs, level);
}

std::vector<std::string> InteriorItem::Problems() const {
    std::vector<std::string> out;
    auto need = [&](const char* field, size_t have, size_t n) {
        if (have < n)
            out.push_back(std::string(field) + " has " + std::to_string(have) + " entries, needs " +
                          std::to_string(n));
    };
    if (!prefabObj) out.push_back("prefabObj: no kitchen object");
    if (!timer) out.push_back("timer: no upgrade timer");
    const size_t levels = storefiles::kInteriorLevels;
    need("upgradeCost", upgradeCost.size(), levels);
    need("RequiredGems", RequiredGems.size(), levels);
    need("RewardedXp", RewardedXp.size(), levels);
    need("StoreImgs", StoreImgs.size(), levels + 1);
    if (timer) need("timer.upgradetime", timer->upgradetime.size(), levels);
    if (prefabObj) need("prefabObj.UpdateImgs", prefabObj->UpdateImgs.size(), levels + 1);
    for (int v : upgradeCost)
        if (v < 0) out.push_back("upgradeCost holds a price below 0");
    for (int v : RequiredGems)
        if (v < 0) out.push_back("RequiredGems holds a value below 0");
    return out;
}

// ---- InteriorStoreManager ----

void InteriorStoreManager::Describe(TypeBuilder<InteriorStoreManager>& t) {
    t.field("Filename", &InteriorStoreManager::Filename)
        .field("Items", &InteriorStoreManager::Items)
        .field("ticks", &InteriorStoreManager::ticks)
        .field("popUp", &InteriorStoreManager::popUp)
        .field("timerButton", &InteriorStoreManager::timerButton)
        .field("tipbar", &InteriorStoreManager::tipbar)
        .field("waitingTimebar", &InteriorStoreManager::waitingTimebar)
        .field("extraClientBar", &InteriorStoreManager::extraClientBar)
        .field("percentageBar", &InteriorStoreManager::percentageBar)
        .field("TipTimeBar", &InteriorStoreManager::TipTimeBar)
        .field("timeryellowbar", &InteriorStoreManager::timeryellowbar)
        .field("WTgreenbar", &InteriorStoreManager::WTgreenbar)
        .field("TAgreenbar", &InteriorStoreManager::TAgreenbar)
        .field("ECgreenbar", &InteriorStoreManager::ECgreenbar)
        .field("nameText", &InteriorStoreManager::nameText)
        .setsText()
        .field("percentageText", &InteriorStoreManager::percentageText)
        .setsText()
        .field("timerText", &InteriorStoreManager::timerText)
        .setsText()
        .field("speedupText", &InteriorStoreManager::speedupText)
        .setsText()
        .field("ItemPopImage", &InteriorStoreManager::ItemPopImage)
        .field("UpgradeBtn", &InteriorStoreManager::UpgradeBtn)
        .field("SpeedUpBtn", &InteriorStoreManager::SpeedUpBtn)
        .field("upgradeCost", &InteriorStoreManager::upgradeCost)
        .setsText()
        .field("upgradeCostGem", &InteriorStoreManager::upgradeCostGem)
        .setsText()
        .field("upgradeParticlesStore", &InteriorStoreManager::upgradeParticlesStore)
        .field("TaskTutorial", &InteriorStoreManager::TaskTutorial)
        .field("tutorial", &InteriorStoreManager::tutorial)
        .field("detail", &InteriorStoreManager::detail)
        .field("BoxImageStore", &InteriorStoreManager::BoxImageStore)
        .field("normal", &InteriorStoreManager::normal)
        .field("pressed", &InteriorStoreManager::pressed)
        .field("NameStore", &InteriorStoreManager::NameStore)
        .setsText()
        .field("TipTimeTAgStore", &InteriorStoreManager::TipTimeTAgStore)
        .field("buttons", &InteriorStoreManager::buttons)
        .field("TipAmTagStore", &InteriorStoreManager::TipAmTagStore)
        .field("CustomerWTTagStore", &InteriorStoreManager::CustomerWTTagStore)
        .field("ExtraClientTagStore", &InteriorStoreManager::ExtraClientTagStore)
        .field("TipTimeTExtStore", &InteriorStoreManager::TipTimeTExtStore)
        .setsText()
        .field("TipAmountTextStore", &InteriorStoreManager::TipAmountTextStore)
        .setsText()
        .field("ExtraClientTextStore", &InteriorStoreManager::ExtraClientTextStore)
        .setsText()
        .field("CustomerWtTextStore", &InteriorStoreManager::CustomerWtTextStore)
        .setsText()
        .field("CostCoinStore", &InteriorStoreManager::CostCoinStore)
        .setsText()
        .field("CostGemStore", &InteriorStoreManager::CostGemStore)
        .setsText()
        .field("XpGAinStore", &InteriorStoreManager::XpGAinStore)
        .setsText()
        .field("TimerStore", &InteriorStoreManager::TimerStore)
        .field("TimerTextStore", &InteriorStoreManager::TimerTextStore)
        .setsText()
        .field("UpgradeButtonStore", &InteriorStoreManager::UpgradeButtonStore)
        .field("interiorStore", &InteriorStoreManager::interiorStore)
        .field("NotFromButtons", &InteriorStoreManager::NotFromButtons)
        .field("xpAnim", &InteriorStoreManager::xpAnim)
        .field("xpAnimParent", &InteriorStoreManager::xpAnimParent)
        .field("speedupBtnStore", &InteriorStoreManager::speedupBtnStore)
        .field("MaxTipTime", &InteriorStoreManager::MaxTipTime)
        .field("MaxWaitingTime", &InteriorStoreManager::MaxWaitingTime)
        .field("MaxExtraClient", &InteriorStoreManager::MaxExtraClient)
        .field("MaxTipAmount", &InteriorStoreManager::MaxTipAmount)
        .field("MaxUpgradeCount", &InteriorStoreManager::MaxUpgradeCount)
        .field("currentItem", &InteriorStoreManager::currentItem)
        .field("Clicked", &InteriorStoreManager::Clicked)
        .field("levelno", &InteriorStoreManager::levelno)
        .field("ElementName", &InteriorStoreManager::ElementName)
        .property<int>(
            "Tip", [](const InteriorStoreManager& m) { return m.Tip(); },
            [](InteriorStoreManager& m, int v) { m.SetTip(v); })
        .property<int>(
            "WaitingTime", [](const InteriorStoreManager& m) { return m.WaitingTime(); },
            [](InteriorStoreManager& m, int v) { m.SetWaitingTime(v); })
        .property<int>(
            "ExtraClient", [](const InteriorStoreManager& m) { return m.ExtraClient(); },
            [](InteriorStoreManager& m, int v) { m.SetExtraClient(v); })
        .property<int>(
            "TotalUpgradeCount", [](const InteriorStoreManager& m) { return m.TotalUpgradeCount(); },
            [](InteriorStoreManager& m, int v) { m.SetTotalUpgradeCount(v); })
        .property<float>(
            "TipTime", [](const InteriorStoreManager& m) { return m.TipTime(); },
            [](InteriorStoreManager& m, float v) { m.SetTipTime(v); })
        .property<float>(
            "Percentage", [](const InteriorStoreManager& m) { return m.Percentage(); },
            [](InteriorStoreManager& m, float v) { m.SetPercentage(v); })
        .method("ResetExtraWork", &InteriorStoreManager::ResetExtraWork)
        .method("OnSeenDisrtyITem", &InteriorStoreManager::OnSeenDisrtyITem)
        .method("UpdateClick",
                static_cast<void (InteriorStoreManager::*)()>(&InteriorStoreManager::UpdateClick))
        .method("UpdateDone", &InteriorStoreManager::UpdateDone)
        .method("Savetask", &InteriorStoreManager::Savetask)
        .method("LoadDetails", &InteriorStoreManager::LoadDetails)
        .method("OnClickStoreInterior", &InteriorStoreManager::OnClickStoreInterior)
        .method("SetButtons", &InteriorStoreManager::SetButtons)
        .method("PopOpen", &InteriorStoreManager::PopOpen)
        .method("PopUpClose", &InteriorStoreManager::PopUpClose)
        .method("SpeedUpClicked", &InteriorStoreManager::SpeedUpClicked)
        .method("ResetAll", &InteriorStoreManager::ResetAll);
}

void InteriorStoreManager::SetTip(int v) {
    tip = v;
    SetFill(tipbar.get(), static_cast<float>(v) / 15.f);
    MyConstants::TipAmount = v;
}
void InteriorStoreManager::SetWaitingTime(int v) {
    waitingtime = v;
    SetFill(waitingTimebar.get(), static_cast<float>(v) / 18.f);
    MyConstants::customerPatience = static_cast<float>(v);
}
void InteriorStoreManager::SetExtraClient(int v) {
    extraClient = v;
    SetFill(extraClientBar.get(), static_cast<float>(v) / 3.f);
    MyConstants::ExtraClient = v;
}
void InteriorStoreManager::SetTotalUpgradeCount(int v) {
    totalupgradeCount = v;
    SetPercentage(static_cast<float>(v) / 24.f * 100.f);
}
void InteriorStoreManager::SetTipTime(float v) {
    tiptime = v;
    MyConstants::TipTime = v;
    SetFill(TipTimeBar.get(), v / 0.9f);
}
void InteriorStoreManager::SetPercentage(float v) {
    percentage = v;
    meta::SetText(percentageText.get(), std::to_string(static_cast<int>(v)) + "%");
    SetFill(percentageBar.get(), v / 100.f);
}

InteriorItem* InteriorStoreManager::Selected() {
    return currentItem >= 0 && currentItem < static_cast<int>(Items.size())
               ? &Items[static_cast<size_t>(currentItem)]
               : nullptr;
}

// ---- the file ----

void InteriorStoreManager::LoadRestaurant(const std::string& element) {
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    ElementName = element;
    for (size_t i = 0; i < Items.size(); ++i) {
        const InteriorItem& item = Items[i];
        if (item.prefabObj && item.prefabObj->Id != static_cast<int>(i) + 1)
            LogError(path() + ": Items[" + std::to_string(i) + "]: prefabObj.Id " +
                     std::to_string(item.prefabObj->Id) + ", must be " + std::to_string(i + 1));
        for (const std::string& p : item.Problems())
            LogError(path() + ": Items[" + std::to_string(i) + "]: " + p);
    }
    if (Items.size() > MyConstants::InteriorIngredientCount.size())
        LogError(path() + ": " + std::to_string(Items.size()) + " interior items, at most " +
                 std::to_string(MyConstants::InteriorIngredientCount.size()));
    LoadDetails();
}

void InteriorStoreManager::LoadDetails() {
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    std::optional<storefiles::InteriorElement> e = storefiles::ReadInterior(xmlFilePath, ElementName);
    if (!e) {
        Savetask();
        e = storefiles::ReadInterior(xmlFilePath, ElementName);
        if (!e) {
            LogError(xmlFilePath + ": " + ElementName + " could not be written; the interior reads empty");
            e = storefiles::InteriorElement{};
        }
    }
    if (e->totals) {
        SetTip(e->totals->tips);
        SetWaitingTime(e->totals->waitingTime);
        SetExtraClient(e->totals->extraClient);
        SetTipTime(e->totals->tipTime);
        totalupgradeCount = e->totals->totalUpgrades;
        SetPercentage(static_cast<float>(totalupgradeCount) / 24.f * 100.f);
    }
    if (e->items.size() > Items.size())
        LogWarn(xmlFilePath + ": " + ElementName + ": " + std::to_string(e->items.size()) + " records for " +
                std::to_string(Items.size()) + " interior items; the rest are ignored");
    for (size_t i = 0; i < Items.size() && i < e->items.size(); ++i) {
        InteriorItem& item = Items[i];
        if (!item.prefabObj) continue;
        const int raw = e->items[i].level;
        const int level = std::clamp(raw, 0, storefiles::kInteriorLevels);
        if (level != raw)
            LogWarn(xmlFilePath + ": " + ElementName + ": item " + std::to_string(i + 1) + " at level " +
                    std::to_string(raw) + ", read as " + std::to_string(level));
        if (MyConstants::InteriorIngredientCount.count(item.prefabObj->Id))
            MyConstants::InteriorIngredientCount[item.prefabObj->Id] = level;
        item.prefabObj->isDirty = e->items[i].dirty;
        item.prefabObj->SetLayOut();
    }
}

void InteriorStoreManager::Savetask() {
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    const bool exists = storefiles::ReadInterior(xmlFilePath, ElementName).has_value();
    std::vector<storefiles::InteriorRecord> records;
    for (const InteriorItem& item : Items) {
        const int id = item.prefabObj ? item.prefabObj->Id : 0;
        if (exists)
            records.push_back({id, item.Level(), item.prefabObj && item.prefabObj->isDirty});
        else
            records.push_back({id, 0, false});
    }
    storefiles::WriteInterior(xmlFilePath, ElementName, records,
                              {tip, waitingtime, extraClient, tiptime, totalupgradeCount});
}

// ---- the list panel ----

void InteriorStoreManager::OnClickStoreInterior(int id) {
    meta::PlayTap();
    int index = id;
    if (!NotFromButtons) index = meta::PressedIndexIn(buttons.get(), id);
    NotFromButtons = false;
    if (index < 0 || index >= static_cast<int>(Items.size())) {
        LogWarn(path() + ": no interior item at " + std::to_string(index));
        return;
    }
    currentItem = index;
    InteriorItem& item = Items[static_cast<size_t>(index)];
    const int L = item.Level();
    if (item.prefabObj)
        meta::SetText(NameStore.get(), meta::Localized(item.prefabObj->Name, NameStore.get()));

    const int count = buttons ? buttons->transform()->childCount() : 0;
    for (int i = 0; i < count; ++i) {
        Transform* b = buttons->transform()->GetChild(i);
        auto* label =
            b->childCount() > 2 ? b->GetChild(2)->gameObject()->GetComponent<engine::Text>() : nullptr;
        if (label) {
            label->color = i == index ? Color{1, 0.8784314f, 0.42745098f, 1}
                                      : Color{0.8980392f, 0.8980392f, 0.8980392f, 1};
            label->SetEnabled(false);
        }
        auto* pic =
            b->childCount() > 3 ? b->GetChild(3)->gameObject()->GetComponent<engine::Image>() : nullptr;
        const InteriorItem* other = meta::At(Items, i);
        if (pic && other) {
            pic->preserveAspect = true;
            if (const engine::Sprite* s = other->ImageAt(other->Level())) pic->sprite = *s;
        }
    }
    if (BoxImageStore) {
        if (const engine::Sprite* s = item.ImageAt(L)) BoxImageStore->sprite = *s;
        BoxImageStore->color = L == 0 ? kHalf : Color::white();
    }
    meta::Show(TipTimeTAgStore.get(), false);
    meta::Show(TipAmTagStore.get(), false);
    meta::Show(CustomerWTTagStore.get(), false);
    meta::Show(ExtraClientTagStore.get(), false);
    if (L > 2) {
        meta::Show(UpgradeButtonStore.get(), false);
        meta::Show(TimerStore.get(), false);
        meta::SetText(CostCoinStore.get(), "0");
        meta::SetText(CostGemStore.get(), "0");
        meta::SetText(XpGAinStore.get(), "0");
        return;
    }
    if (BoxImageStore) BoxImageStore->SetNativeSize();
    meta::SetText(CostCoinStore.get(), item.CostAt(L));
    if (CostGemStore)
        meta::Show(
            CostGemStore->transform()->parent() ? CostGemStore->transform()->parent()->gameObject() : nullptr,
            true);
    meta::SetText(CostGemStore.get(), item.GemsAt(L));
    meta::SetText(XpGAinStore.get(), item.XpAt(L));
    if (item.increaseClient) {
        meta::Show(ExtraClientTagStore.get(), true);
        meta::SetText(ExtraClientTextStore.get(), "+1");
    }
    if (item.increaseTip) {
        meta::Show(TipAmTagStore.get(), true);
        meta::SetText(TipAmountTextStore.get(), "+" + std::to_string(item.tipAmount));
    }
    if (item.IncreaseTipTime) {
        meta::Show(TipTimeTAgStore.get(), true);
        meta::SetText(TipTimeTExtStore.get(), "+" + engine::FormatFloat(item.tipTime));
    }
    if (item.increaseTime) {
        meta::Show(CustomerWTTagStore.get(), true);
        meta::SetText(CustomerWtTextStore.get(), "+" + std::to_string(item.TimeAmount));
    }
    meta::Show(TimerStore.get(), item.Running());
    meta::Show(UpgradeButtonStore.get(), !item.Running());
}

void InteriorStoreManager::SetButtons() {
    if (!buttons) return;
    const int count = buttons->transform()->childCount();
    for (int i = 0; i < static_cast<int>(Items.size()) && i < count; ++i) {
        InteriorItem& item = Items[static_cast<size_t>(i)];
        Transform* b = buttons->transform()->GetChild(i);
        if (b->childCount() > 0 && item.prefabObj)
            if (auto* label = b->GetChild(0)->gameObject()->GetComponentInChildren<engine::Text>(true))
                label->text = meta::Localized(item.prefabObj->Name, label);
        if (auto* button = b->gameObject()->GetComponent<engine::Button>()) button->interactable = true;
        const int L = item.Level();
        for (int t = 0; t < static_cast<int>(item.tick.size()); ++t)
            meta::Show(item.tick[static_cast<size_t>(t)].get(), t < L);
        if (item.Running()) StartListBlink(i);
    }
    InteriorItem* sel = Selected();
    if (!sel) return;
    const int L = sel->Level();
    if (BoxImageStore) {
        if (const engine::Sprite* s = sel->ImageAt(L)) BoxImageStore->sprite = *s;
        BoxImageStore->color = L == 0 ? kHalf : Color::white();
    }
    if (sel->Running()) {
        meta::Show(TimerStore.get(), true);
        meta::Show(UpgradeButtonStore.get(), false);
        return;
    }
    meta::Show(TimerStore.get(), false);
    if (L > 2) {
        meta::Show(UpgradeButtonStore.get(), false);
        meta::SetText(CostCoinStore.get(), "0");
        meta::SetText(CostGemStore.get(), "0");
        meta::SetText(XpGAinStore.get(), "0");
    } else {
        meta::Show(UpgradeButtonStore.get(), true);
    }
}

void InteriorStoreManager::StartListBlink(int index) {
    if (index < 0 || index >= static_cast<int>(Items.size())) return;
    if (listBlinking_.size() < Items.size()) listBlinking_.resize(Items.size(), false);
    if (listBlinking_[static_cast<size_t>(index)]) return;
    const InteriorItem& item = Items[static_cast<size_t>(index)];
    const int L = item.Level();
    if (!meta::At(item.tick, L) || !item.tick[static_cast<size_t>(L)]) return;
    listBlinking_[static_cast<size_t>(index)] = true;
    StartCoroutine(meta::BlinkWhile(
        item.tick[static_cast<size_t>(L)],
        [this, index] { return Items[static_cast<size_t>(index)].Running(); },
        [this, index] { listBlinking_[static_cast<size_t>(index)] = false; }));
}

// ---- the popup ----

void InteriorStoreManager::PopOpen() {
    if (Settings::GetInt(Keys::StoreInteriorTutorial) != 1) return;
    if (popupBlink_) StopCoroutine(popupBlink_);
    popupBlink_ = {};
    meta::Show(detail.get(), false);
    InteriorItem* item = Selected();
    if (!item) return;
    const int L = item->Level();
    Clicked = true;
    for (auto& t : ticks) meta::Enable(t.get(), false);
    meta::Show(popUp.get(), true);
    if (item->prefabObj)
        meta::SetText(nameText.get(), meta::Localized(item->prefabObj->Name, nameText.get()));
    for (int t = 0; t < L && t < static_cast<int>(ticks.size()); ++t)
        meta::Enable(ticks[static_cast<size_t>(t)].get(), true);
    if (ItemPopImage)
        if (const engine::Sprite* s = item->ImageAt(L)) {
            ItemPopImage->sprite = *s;
            ItemPopImage->SetNativeSize();
        }
    auto setPreview = [&](float tipAdd, float waitAdd, float clientAdd) {
        if (item->increaseTip) SetFill(TAgreenbar.get(), FillOf(tipbar) + tipAdd);
        if (item->increaseTime) SetFill(WTgreenbar.get(), FillOf(waitingTimebar) + waitAdd);
        if (item->increaseClient) SetFill(ECgreenbar.get(), FillOf(extraClientBar) + clientAdd);
    };
    if (L > 2) {
        // Fully upgraded: nothing more to buy, so no price is shown.
        meta::SetText(upgradeCost.get(), "");
        meta::SetText(upgradeCostGem.get(), "");
        meta::Show(UpgradeBtn.get(), false);
        meta::Show(SpeedUpBtn.get(), false);
        meta::Show(timerButton.get(), false);
        setPreview(0, 0, 0);
        return;
    }
    meta::SetText(upgradeCost.get(), item->CostAt(L));
    meta::SetText(upgradeCostGem.get(), item->GemsAt(L));
    if (item->Running() || !Affordable(*item, L, false)) {
        meta::Show(UpgradeBtn.get(), false);
        setPreview(0, 0, 0);
    } else {
        meta::Show(UpgradeBtn.get(), true);
        if (UpgradeBtn) UpgradeBtn->interactable = true;
        meta::Show(SpeedUpBtn.get(), false);
        setPreview(static_cast<float>(item->tipAmount) / 12.f, static_cast<float>(item->TimeAmount) / 18.f,
                   0.333f);
    }
    if (item->Running()) {
        meta::Show(UpgradeBtn.get(), false);
        meta::Show(timerButton.get(), true);
        // The speed-up is offered whenever an upgrade runs; its price says what it takes.
        meta::Show(SpeedUpBtn.get(), true);
        const float price = Settings::GetInt(Keys::StoreInteriorTutorial) == 0
                                ? 0.f
                                : SpeedUpPrice(item->timer->remainingTime);
        meta::SetText(speedupText.get(), GemsText(std::floor(price), speedupText.get()));
        if (engine::Image* mark = meta::At(ticks, L) ? ticks[static_cast<size_t>(L)].get() : nullptr) {
            mark->SetEnabled(true);
            const int selected = currentItem;
            popupBlink_ = StartCoroutine(meta::BlinkWhile(mark->gameObject(), [this, selected] {
                return currentItem == selected && Selected() && Selected()->Running();
            }));
        }
    } else {
        meta::Show(timerButton.get(), false);
    }
}

void InteriorStoreManager::PopUpClose() {
    meta::Show(popUp.get(), false);
}

// ---- buying ----

bool InteriorStoreManager::Affordable(const InteriorItem& item, int level, bool showPopup) const {
    CurrencyController* money = meta::Money();
    const int cost = item.CostAt(level), gems = item.GemsAt(level);
    const bool ok = money && money->totalcurrency >= cost && money->totalgems >= gems;
    if (!ok && showPopup)
        if (UIcontroller* ui = meta::Ui()) ui->NoMoney_Popup(cost, gems);
    return ok;
}

void InteriorStoreManager::Purchase(InteriorItem& item, int level) {
    CurrencyController* money = meta::Money();
    const int cost = item.CostAt(level), gems = item.GemsAt(level);
    item.timer->ChestClick();
    item.timer->isTimerRunning = true;
    if (const float* wait = meta::At(item.timer->upgradetime, level)) item.timer->msToWait = *wait;
    money->totalcurrency -= cost;
    if (gems > 0) money->SpendGems(gems);
}

void InteriorStoreManager::UpdateClick() {
    InteriorItem* item = Selected();
    if (!item) return;
    LogInfo("current id is:" + std::to_string(currentItem) +
            " Name:" + (item->prefabObj ? item->prefabObj->Name : std::string()));
    if (Settings::GetInt(Keys::StoreInteriorTutorial) == 0 && tutorial) tutorial->UpdateCount();
    const int L = item->Level();
    // A level is built one at a time: a tap while its timer runs would charge a second time.
    if (L > 2 || !item->timer || item->Running()) return;
    if (!Affordable(*item, L, true)) return;
    CurrencyController* money = meta::Money();
    Purchase(*item, L);
    money->SetTotalxp(money->Totalxp() + item->XpAt(L));
    if (UIcontroller* ui = meta::Ui()) {
        ui->PlayGemsDedudtion();
        ui->PlayCoinDedudtion();
    }
    if (xpAnim && xpAnimParent) {
        xpAnimClone = engine::Instantiate(xpAnim.get(), xpAnimParent->transform());
        if (xpAnimClone) xpAnimClone->transform()->localScale = Vector3::one();
    }
    money->SaveDetails();
    StoreScreenManager* screen = StoreScreenManager::_storeScreenManager.get();
    if (screen) screen->loadData();
    if (levelno < money->CurrentExperienceLevel) {
        if (screen) screen->levelUP();
        levelno = money->CurrentExperienceLevel;
        if (xpAnimClone) engine::DestroyImmediate(xpAnimClone.get());
    }
    RefreshObject(currentItem);
    if (meta::IsShown(interiorStore.get()) && item->Running()) {
        meta::Show(TimerStore.get(), true);
        meta::Show(UpgradeButtonStore.get(), false);
        StartListBlink(currentItem);
    }
    meta::PlayUpgrade();
    const int cost = item->CostAt(L);
    AchivementController::CountBy(7, cost);
    AchivementController::CountBy(22, cost);
}

void InteriorStoreManager::UpdateClick(int id) {
    if (id < 0 || id >= static_cast<int>(Items.size())) return;
    currentItem = id;
    InteriorItem& item = Items[static_cast<size_t>(id)];
    const int L = item.Level();
    if (L > 2 || !item.timer || item.Running()) return;
    if (!Affordable(item, L, true)) return;
    Purchase(item, L);
    meta::Money()->SaveDetails();
    if (item.prefabObj) {
        meta::Show(item.prefabObj->UpdateBtn.get(), false);
        meta::Show(item.prefabObj->Timerbtn.get(), true);
    }
    meta::Show(TimerStore.get(), true);
    meta::Show(UpgradeButtonStore.get(), false);
    if (StoreScreenManager* screen = StoreScreenManager::_storeScreenManager.get()) screen->loadData();
    const int cost = item.CostAt(L);
    AchivementController::CountBy(7, cost);
    AchivementController::CountBy(22, cost);
}

void InteriorStoreManager::SpeedUpClicked() {
    InteriorItem* item = Selected();
    if (item && item->Running()) {
        const float price = SpeedUpPrice(item->timer->remainingTime);
        CurrencyController* money = meta::Money();
        if (Settings::GetInt(Keys::StoreInteriorTutorial) == 0) {
            // The tutorial's speed-up is free, as the detail popup says.
            item->timer->msToWait = 0;
        } else if (money && price < static_cast<float>(money->totalgems)) {
            money->totalgems -= static_cast<int>(price);
            if (StoreScreenManager* screen = StoreScreenManager::_storeScreenManager.get())
                screen->loadData();
            item->timer->msToWait = 0;
            money->SaveDetails();
        } else if (UIcontroller* ui = meta::Ui()) {
            ui->NoMoney_Popup(0, static_cast<int>(price));
        }
    }
    SetButtons();
}

void InteriorStoreManager::RefreshObject(int index) {
    if (const InteriorItem* item = meta::At(Items, index); item && item->prefabObj)
        item->prefabObj->ShowDetail();
}

// ---- completing ----

void InteriorStoreManager::UpdateDone(int currentt) {
    CompleteLevel(currentt);
}

void InteriorStoreManager::CompleteLevel(int currentt) {
    if (currentt < 0 || currentt >= static_cast<int>(Items.size())) return;
    if (Settings::GetInt(Keys::StoreInteriorTutorial) == 0) {
        Settings::SetInt(Keys::StoreInteriorTutorial, 1);
        if (tutorial) tutorial->UpdateCount();
        if (transform()->childCount() > 0)
            if (auto* view =
                    transform()->GetChild(0)->gameObject()->GetComponentInChildren<scrollClick>(true))
                view->SetEnabled(true);
    }
    InteriorItem& item = Items[static_cast<size_t>(currentt)];
    if (item.increaseTip) SetTip(tip + 1);
    if (item.increaseTime) SetWaitingTime(waitingtime + item.TimeAmount);
    if (item.increaseClient) SetExtraClient(extraClient + 1);
    if (item.IncreaseTipTime) SetTipTime(tiptime + item.tipTime);
    if (item.prefabObj) {
        auto it = MyConstants::InteriorIngredientCount.find(item.prefabObj->Id);
        if (it != MyConstants::InteriorIngredientCount.end())
            it->second = std::min(it->second + 1, storefiles::kInteriorLevels);
        item.prefabObj->isDirty = true;
    }
    Savetask();
    if (currentt == currentItem) {
        meta::PlayUpgrade();
        if (item.prefabObj && item.prefabObj->transform()->childCount() > 0)
            if (auto* p = item.prefabObj->transform()
                              ->GetChild(0)
                              ->gameObject()
                              ->GetComponent<engine::ParticleSystem>())
                p->Play();
        if (meta::IsShown(interiorStore.get()) && upgradeParticlesStore) upgradeParticlesStore->Play();
        meta::Show(detail.get(), false);
        RefreshObject(currentt);
    }
    SetTotalUpgradeCount(totalupgradeCount + 1);
    item.SetLayout();
    SetButtons();
}

void InteriorStoreManager::ResetAll() {
    for (size_t i = 0; i + 1 < Items.size(); ++i)
        if (Items[i].prefabObj) {
            auto it = MyConstants::InteriorIngredientCount.find(Items[i].prefabObj->Id);
            if (it != MyConstants::InteriorIngredientCount.end()) it->second = 0;
        }
    ResetExtraWork();
    Savetask();
}

void InteriorStoreManager::ShowRunningTimer() {
    InteriorItem* item = Selected();
    if (!item) return;
    if (popUp && popUp->activeInHierarchy()) {
        if (!item->Running()) {
            meta::Show(timerButton.get(), false);
            return;
        }
        if (UpgradeBtn) UpgradeBtn->interactable = false;
        meta::Show(timerButton.get(), true);
        meta::SetText(timerText.get(), item->timer->r);
        SetFill(timeryellowbar.get(), item->timer->Progress());
    } else if (meta::IsShown(interiorStore.get()) && item->Running()) {
        meta::SetText(TimerTextStore.get(), item->timer->r);
    }
}

// ---- InteriorItemDetails ----

void InteriorItemDetails::Describe(TypeBuilder<InteriorItemDetails>& t) {
    t.field("Upgradeimgs", &InteriorItemDetails::Upgradeimgs)
        .field("tip", &InteriorItemDetails::tip)
        .field("WaitingTime", &InteriorItemDetails::WaitingTime)
        .field("extraClient", &InteriorItemDetails::extraClient);
}

void InteriorStoreManager::ReloadSaveFile() {
    LoadDetails();
}
