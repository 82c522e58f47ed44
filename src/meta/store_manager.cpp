/*
 * Runs a city store's upgrades: it reads item levels from the save file, draws the buttons and the
 * detail panel, takes payment and writes the raised level back. StartStore loads the levels
 * through LoadDetails and sets locks, badges and ticks; OnCLick then selects an item and FillPanel
 * draws it. UpdateClick charges for the selected item, raises its entry in
 * MyConstants::IngredientCount, saves it through UpdateCount and selects the item again to redraw.
 * Those shared maps are the working copy and the file follows them, so a map must change before
 * its record is written. Store items are indexed from 0 while ids, records and map keys start at
 * 1. The badge class at the end reports items as seen through the same save path.
 */
#include "meta/store_manager.h"

#include <algorithm>
#include <cctype>

#include "data/achivement_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/store_files.h"
#include "kitchen/game_manager.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/kitchen_behaviour.h"
#include "meta/meta_links.h"
#include "meta/selection.h"
#include "meta/store_screen_manager.h"
#include "platform/input/events.h"
#include "platform/services/analytics.h"
#include "platform/ui/visibility.h"

TM_REGISTER(StoreItem)
TM_REGISTER(StoreManager)
TM_REGISTER(NewImages)

// ---- StoreItem ----

void StoreItem::Describe(TypeBuilder<StoreItem>& t) {
    t.field("prefabObj", &StoreItem::prefabObj)
        .field("ticks", &StoreItem::ticks)
        .field("RewardedXp", &StoreItem::RewardedXp)
        .field("RequiredGems", &StoreItem::RequiredGems)
        .field("StoreImgs", &StoreItem::StoreImgs)
        .field("SequenceUpdateType", &StoreItem::SequenceUpdateType)
        .field("upgradeCost", &StoreItem::upgradeCost)
        .field("TotalUpdates", &StoreItem::TotalUpdates)
        .field("upgrade1TaskId", &StoreItem::upgrade1TaskId)
        .field("upgrade3TaskId", &StoreItem::upgrade3TaskId)
        .field("upgrade2TaskId", &StoreItem::upgrade2TaskId)
        .field("seen", &StoreItem::seen)
        .field("newImg", &StoreItem::newImg)
        .field("recommend", &StoreItem::recommend)
        .field("lockImg", &StoreItem::lockImg)
        .field("ScrollPos", &StoreItem::ScrollPos)
        .field("unlocksat", &StoreItem::unlocksat)
        .field("itemType", &StoreItem::itemType);
}

namespace {

// The cast to unsigned char matters: toupper is undefined for negative values, which a plain char
// can hold for bytes above 127. FillPanel uses the result as a localization key.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// An item without an ingredient gets id 0, which no valid item has, so StartStore reports it and
// ResetAll skips it.
int StoreItem::Id() const {
    return prefabObj ? prefabObj->Id() : 0;
}
int StoreItem::CostAt(int level) const {
    const int* v = meta::At(upgradeCost, level);
    return v ? *v : 0;
}
// Falls back to -1 rather than 0, because the two differ: -1 hides the gem tag in FillPanel, while
// 0 shows it with a zero. Neither spends gems in UpdateClick.
int StoreItem::GemsAt(int level) const {
    const int* v = meta::At(RequiredGems, level);
    return v ? *v : -1;
}
int StoreItem::XpAt(int level) const {
    const int* v = meta::At(RewardedXp, level);
    return v ? *v : 0;
}
// With no entry for the level, the panel treats the upgrade as a dish upgrade and shows only the
// dish tag.
StoreItem::SequenceType StoreItem::SequenceAt(int level) const {
    const SequenceType* v = meta::At(SequenceUpdateType, level);
    return v ? *v : SequenceType::Dish;
}
const engine::Sprite* StoreItem::ImageAt(int level) const {
    return meta::At(StoreImgs, level);
}

std::vector<std::string> StoreItem::Problems() const {
    std::vector<std::string> out;
    // Returns at once because the checks further down read arrays through prefabObj.
    if (!prefabObj) {
        out.push_back("prefabObj: no ingredient");
        return out;
    }
    if (TotalUpdates < 0) out.push_back("TotalUpdates is below 0");
    // The size is cast to int so that a negative TotalUpdates compares correctly: 3 entries
    // against -1 is no shortage, whereas an unsigned comparison would turn -1 into a huge number
    // and report one.
    auto need = [&](const char* field, size_t have, int n) {
        if (static_cast<int>(have) < n)
            out.push_back(std::string(field) + " has " + std::to_string(have) + " entries, needs " +
                          std::to_string(n));
    };
    need("ticks", ticks.size(), TotalUpdates);
    need("RewardedXp", RewardedXp.size(), TotalUpdates);
    need("RequiredGems", RequiredGems.size(), TotalUpdates);
    need("SequenceUpdateType", SequenceUpdateType.size(), TotalUpdates);
    need("upgradeCost", upgradeCost.size(), TotalUpdates);
    // Pictures belong to levels, not to purchases, so there is one more of them: with TotalUpdates
    // 3 an item can stand at level 0, 1, 2 or 3 and needs four. The ingredient's arrays below
    // follow the same rule, since the panel shows the value before and after a purchase.
    need("StoreImgs", StoreImgs.size(), TotalUpdates + 1);
    // The second bound keeps the loop inside SequenceUpdateType when it is too short; that
    // shortage has already been reported above.
    for (int i = 0; i < TotalUpdates && i < static_cast<int>(SequenceUpdateType.size()); ++i) {
        const SequenceType s = SequenceUpdateType[static_cast<size_t>(i)];
        const bool time = s == SequenceType::Time || s == SequenceType::DishTime;
        const bool coins = s == SequenceType::Coins || s == SequenceType::CoinDish;
        const bool dish =
            s == SequenceType::Dish || s == SequenceType::DishTime || s == SequenceType::CoinDish;
        if (time) need("prefabObj.Timer", prefabObj->Timer.size(), TotalUpdates + 1);
        if (coins) need("prefabObj.CoinsGet", prefabObj->CoinsGet.size(), TotalUpdates + 1);
        if (dish) need("prefabObj.Dishes", prefabObj->Dishes.size(), TotalUpdates + 1);
    }
    for (int c : upgradeCost)
        if (c < 0) out.push_back("upgradeCost holds a price below 0");
    for (int g : RequiredGems)
        if (g < -1) out.push_back("RequiredGems holds a value below -1");
    // Several levels of the same type add the same message again, and unique removes only
    // neighbours, so the list is sorted first. The messages therefore come out in alphabetical
    // order, not in the order of the checks.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- StoreManager ----

StoreManager::StoreManager() = default;

// UpdateCount and UpdateClick pass "CheckInQueue" and "DestroyClone" to Invoke as strings, so
// renaming either method means changing the string there as well as the entry here.
void StoreManager::Describe(TypeBuilder<StoreManager>& t) {
    t.field("sp", &StoreManager::sp)
        .field("CoinsBefore", &StoreManager::CoinsBefore)
        .setsText()
        .field("CoinsUpdated", &StoreManager::CoinsUpdated)
        .setsText()
        .field("xpEarned", &StoreManager::xpEarned)
        .setsText()
        .field("namee", &StoreManager::namee)
        .setsText()
        .field("timeBefore", &StoreManager::timeBefore)
        .setsText()
        .field("timeUpdated", &StoreManager::timeUpdated)
        .setsText()
        .field("DishBefore", &StoreManager::DishBefore)
        .setsText()
        .field("DishUpdated", &StoreManager::DishUpdated)
        .setsText()
        .field("UpgradeCost", &StoreManager::UpgradeCost)
        .setsText()
        .field("Alldone", &StoreManager::Alldone)
        .field("RequiredGemsText", &StoreManager::RequiredGemsText)
        .setsText()
        .field("currentCupcakeCount", &StoreManager::currentCupcakeCount)
        .setsText()
        .field("timeTag", &StoreManager::timeTag)
        .field("interiortag", &StoreManager::interiortag)
        .field("storetag", &StoreManager::storetag)
        .field("kitchnScroller", &StoreManager::kitchnScroller)
        .field("interiorScroller", &StoreManager::interiorScroller)
        .field("scroller", &StoreManager::scroller)
        .field("coinsTag", &StoreManager::coinsTag)
        .field("DishTag", &StoreManager::DishTag)
        .field("xptrail", &StoreManager::xptrail)
        .field("outOfCoins", &StoreManager::outOfCoins)
        .field("nocoin", &StoreManager::nocoin)
        .field("nogem", &StoreManager::nogem)
        .field("nocoin_gem", &StoreManager::nocoin_gem)
        .field("specialTag", &StoreManager::specialTag)
        .field("spEnableBtn", &StoreManager::spEnableBtn)
        .field("reqgem", &StoreManager::reqgem)
        .field("storeItems", &StoreManager::storeItems)
        .field("itemTextDefaultColor", &StoreManager::itemTextDefaultColor)
        .field("itemTextSelectedColor", &StoreManager::itemTextSelectedColor)
        .field("Recomend", &StoreManager::Recomend)
        .field("updatedone", &StoreManager::updatedone)
        .field("UpgradeBtn", &StoreManager::UpgradeBtn)
        .field("refillButon", &StoreManager::refillButon)
        .field("buttons", &StoreManager::buttons)
        .field("xpAnim", &StoreManager::xpAnim)
        .field("xpAnimParent", &StoreManager::xpAnimParent)
        .field("Filename", &StoreManager::Filename)
        .field("pressed", &StoreManager::pressed)
        .field("normal", &StoreManager::normal)
        .field("_storescreenManager", &StoreManager::_storescreenManager)
        .field("updates", &StoreManager::updates)
        .field("currentItem", &StoreManager::currentItem)
        .field("ElementName", &StoreManager::ElementName)
        .field("inProgress", &StoreManager::inProgress)
        .field("tutorial", &StoreManager::tutorial)
        .field("updateClick", &StoreManager::updateClick)
        .field("recomendedList", &StoreManager::recomendedList)
        .field("NOT_FROM_BUTTON", &StoreManager::NOT_FROM_BUTTON)
        .field("levelno", &StoreManager::levelno)
        .field("totalbutton", &StoreManager::totalbutton)
        .method("OnClickRefill", &StoreManager::OnClickRefill)
        .method("OnClickExtraWork", &StoreManager::OnClickExtraWork)
        .method("UpdateExtraWork", &StoreManager::UpdateExtraWork)
        .method("ResetExtraWork", &StoreManager::ResetExtraWork)
        .method("OnClickSpecialMachine", &StoreManager::OnClickSpecialMachine)
        .method("OnClickTab", &StoreManager::OnClickTab)
        .method("LoadDetails", &StoreManager::LoadDetails)
        .method("Savetask", &StoreManager::Savetask)
        .method("UpdateCount", &StoreManager::UpdateCount)
        .method("CheckInQueue", &StoreManager::CheckInQueue)
        .method("OnCLick", &StoreManager::OnCLick)
        .method("UpdateClick", &StoreManager::UpdateClick)
        .method("ResetAll", &StoreManager::ResetAll)
        .method("Show_Food", &StoreManager::Show_Food)
        .method("Show_Appliances", &StoreManager::Show_Appliances)
        .method("Show_other", &StoreManager::Show_other)
        .method("OnClick_interiorTab", &StoreManager::OnClick_interiorTab)
        .method("Show_All", &StoreManager::Show_All)
        .method("reset_item", &StoreManager::reset_item)
        .method("DestroyClone", &StoreManager::DestroyClone);
}

// Id 1 gives storeItems[0]; id 0, which a badge without a parent asks for, gives null. The pointer
// refers into the vector and does not survive a change of its size.
StoreItem* StoreManager::ItemById(int id) {
    return id >= 1 && id <= static_cast<int>(storeItems.size()) ? &storeItems[static_cast<size_t>(id - 1)]
                                                                : nullptr;
}

// The smallest of the three limits keeps later indexing in range: with 12 buttons and 10 items, at
// most 10 records are handled. It depends on totalbutton, which StartStore sets before it loads.
int StoreManager::RecordCount() const {
    return std::min({totalbutton, static_cast<int>(storeItems.size()), storefiles::kMaxStoreItems});
}

// Children of `buttons` are matched to storeItems by position, so their order in the scene must be
// the order of the items.
GameObject* StoreManager::ButtonOf(int i) const {
    if (!buttons || i < 0 || i >= buttons->transform()->childCount()) return nullptr;
    return buttons->transform()->GetChild(i)->gameObject();
}

engine::Text* StoreManager::LabelOf(int i) const {
    GameObject* b = ButtonOf(i);
    if (!b || b->transform()->childCount() < 1) return nullptr;
    return b->transform()->GetChild(0)->gameObject()->GetComponentInChildren<engine::Text>(true);
}

// Relies on the button's layout: child 0 holds the label and child 1 the picture. The label is
// hidden even when there is no second child, and a level without a picture leaves the former
// sprite in place.
void StoreManager::ShowButtonPicture(int i, int level) {
    GameObject* b = ButtonOf(i);
    if (!b) return;
    if (engine::Text* label = LabelOf(i)) label->SetEnabled(false);
    if (b->transform()->childCount() < 2) return;
    auto* pic = b->transform()->GetChild(1)->gameObject()->GetComponent<engine::Image>();
    const StoreItem* item = meta::At(storeItems, i);
    if (!pic || !item) return;
    pic->preserveAspect = true;
    if (const engine::Sprite* s = item->ImageAt(level)) pic->sprite = *s;
}

void StoreManager::MoveButtons(float y) {
    if (!buttons) return;
    meta::SetLocalAxis(buttons->transform(), 1, y);
}

// ---- the file ----

bool StoreManager::ReadBack() {
    std::optional<std::vector<storefiles::UpgradeRecord>> records =
        storefiles::ReadUpgrades(xmlFilePath, ElementName);
    // Leaves before memory is touched, so after a failed read the maps still hold their former
    // values; LoadDetails deals with that case.
    if (!records) return false;
    // The maps hold the current restaurant only: nothing of another may stay behind.
    for (auto& [k, level] : MyConstants::IngredientCount) level = 0;
    for (auto& [k, dirty] : MyConstants::DirtyIngredients) dirty = false;
    const int n = RecordCount();
    if (static_cast<int>(records->size()) > n)
        LogWarn(xmlFilePath + ": " + ElementName + ": " + std::to_string(records->size()) + " records for " +
                std::to_string(n) + " items; the rest are ignored");
    // Covers a mismatch in both directions. With 8 records for 10 items, 8 are read and items 9
    // and 10 stay at the level 0 set above; with 12 records for 10 items, the last two are
    // dropped.
    const int read = std::min(n, static_cast<int>(records->size()));
    for (int k = 1; k <= read; ++k) {
        const storefiles::UpgradeRecord& r = (*records)[static_cast<size_t>(k - 1)];
        StoreItem& item = storeItems[static_cast<size_t>(k - 1)];
        // The inner max keeps the upper bound from falling below 0, as clamp is undefined when its
        // bounds are reversed. A stored level 7 with TotalUpdates 5 is read as 5, so later lookups
        // stay within the item's range.
        const int level = std::clamp(r.level, 0, std::max(0, item.TotalUpdates));
        if (level != r.level)
            LogWarn(xmlFilePath + ": " + ElementName + ": item " + std::to_string(k) + " at level " +
                    std::to_string(r.level) + ", read as " + std::to_string(level));
        MyConstants::IngredientCount[k] = level;
        MyConstants::DirtyIngredients[k] = r.dirty;
        item.seen = r.seen;
    }
    // Items the element lacks (a store that gained items) get their records now.
    if (read < n) WriteElement(false);
    return true;
}

// The seen flag is taken from the items in both modes, so a fresh element resets levels and dirty
// marks but does not bring back badges that were already seen.
void StoreManager::WriteElement(bool fresh) {
    std::vector<storefiles::UpgradeRecord> records;
    for (int k = 1; k <= RecordCount(); ++k) {
        const bool seen = storeItems[static_cast<size_t>(k - 1)].seen;
        if (fresh)
            records.push_back({0, seen, false});
        else
            records.push_back({MyConstants::IngredientCount[k], seen, MyConstants::DirtyIngredients[k]});
    }
    storefiles::WriteUpgrades(xmlFilePath, ElementName, records);
}

void StoreManager::LoadDetails() {
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    // The first attempt succeeds when the element exists. Otherwise a fresh one is written and
    // read back, so that memory is filled by the same path in both cases.
    if (ReadBack()) return;
    WriteElement(true);
    if (!ReadBack()) {
        // ReadBack gave up before clearing the maps, so without this the levels of another
        // restaurant could stay in them.
        for (auto& [k, level] : MyConstants::IngredientCount) level = 0;
        for (auto& [k, dirty] : MyConstants::DirtyIngredients) dirty = false;
        LogError(xmlFilePath + ": " + ElementName + " could not be written; every level reads 0");
    }
}

void StoreManager::Savetask() {
    if (xmlFilePath.empty()) xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    // An element that cannot be read is created at level 0; an existing one is rewritten from the
    // maps. LoadDetails then reads the result back, so in the first case the levels in memory
    // become 0 too.
    WriteElement(!storefiles::ReadUpgrades(xmlFilePath, ElementName).has_value());
    LoadDetails();
}

void StoreManager::WriteRecord(int id) {
    // The id is used as an index below, after subtracting 1, so 0 and ids past the record count
    // must stop here.
    if (id < 1 || id > RecordCount()) {
        LogWarn(path() + ": no store item " + std::to_string(id) + " to write");
        return;
    }
    std::vector<storefiles::UpgradeRecord> known;
    for (int k = 1; k <= RecordCount(); ++k)
        known.push_back({MyConstants::IngredientCount[k], storeItems[static_cast<size_t>(k - 1)].seen,
                         MyConstants::DirtyIngredients[k]});
    // Copied out before the call: `known` is moved in the same argument list, whose evaluation
    // order is not fixed, so indexing it there could read an emptied vector.
    const storefiles::UpgradeRecord mine = known[static_cast<size_t>(id - 1)];
    // The flag turns false while MyConstants::message holds the text that NewImages::seen stores
    // in it, so saves made after a sparkle in a level take the other setting.
    storefiles::WriteUpgrade(xmlFilePath, ElementName, id, mine, MyConstants::message != "From GamePlay",
                             std::move(known));
}

void StoreManager::UpdateCount(int id) {
    // A request that arrives while a write is running is only remembered. The queue holds ids, not
    // values, so the eventual write uses whatever the maps contain at that time.
    if (inProgress) {
        readyQueue.push_back(id);
        return;
    }
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    inProgress = true;
    // Cleared on every path: a write left marked as running would only queue every later one.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{inProgress};
    WriteRecord(id);
    // Scheduled even when the queue is empty. Because CheckInQueue calls back into this method, a
    // queue of three ids drains one at a time, half a second apart, and the chain ends when
    // nothing is left.
    Invoke("CheckInQueue", 0.5f);
}

void StoreManager::CheckInQueue() {
    if (readyQueue.empty()) return;
    const int id = readyQueue.front();
    // The id leaves the queue before its write starts, so a request for the same id made during
    // that write is added anew instead of being removed with this one.
    readyQueue.erase(readyQueue.begin());
    UpdateCount(id);
}

// Nothing queued may wait past a pause, the end of the app or the end of the scene.
void StoreManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    std::vector<int> ids;
    // Emptying the queue first means that a CheckInQueue still scheduled finds nothing to do.
    // Repeated ids are dropped because a record is written from the current state: a queue of 3,
    // 1, 3 needs only items 1 and 3.
    ids.swap(readyQueue);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) WriteRecord(id);
}
// Passes true to take the flushing path. Quitting and then being destroyed does no double work,
// since the first call leaves the queue empty.
void StoreManager::OnApplicationQuit() {
    OnApplicationPause(true);
}
void StoreManager::OnDestroy() {
    OnApplicationPause(true);
}

// ---- start ----

void StoreManager::StartStore(int restaurantLevelCount, const StartOptions& options) {
    // Must come before LoadDetails, because RecordCount is limited by this number and with 0 no
    // record would be read or written.
    totalbutton = buttons ? buttons->transform()->childCount() : 0;
    // Remembers the experience level at the start, so that UpdateClick can tell when a purchase
    // has raised it.
    if (CurrencyController* m = meta::Money()) levelno = m->CurrentExperienceLevel;
    xmlFilePath = MyConstants::pathForDocumentsFile(Filename);
    if (totalbutton != static_cast<int>(storeItems.size()))
        LogError(path() + ": " + std::to_string(totalbutton) + " item buttons for " +
                 std::to_string(storeItems.size()) + " store items");
    for (size_t i = 0; i < storeItems.size(); ++i) {
        // Records are stored by position but levels are looked up by ingredient id, so the two
        // must agree: storeItems[4] needs id 5. A mismatch is only logged and the store still
        // starts.
        if (storeItems[i].Id() != static_cast<int>(i) + 1)
            LogError(path() + ": storeItems[" + std::to_string(i) + "]: prefabObj id " +
                     std::to_string(storeItems[i].Id()) + ", must be " + std::to_string(i + 1));
        for (const std::string& p : storeItems[i].Problems())
            LogError(path() + ": storeItems[" + std::to_string(i) + "]: " + p);
    }
    // The levels and seen flags used in the loop below come from this call, so it has to run
    // first.
    LoadDetails();

    for (int i = 0; i < static_cast<int>(storeItems.size()); ++i) {
        StoreItem& item = storeItems[static_cast<size_t>(i)];
        const int level = _IngredientDetail::LevelOf(item.Id());
        // The number on the lock is the second child of the lock image. When it exists, it
        // replaces the reference set in the scene.
        if (item.lockImg && item.lockImg->transform()->childCount() > 1)
            item.unlocksat =
                item.lockImg->transform()->GetChild(1)->gameObject()->GetComponent<engine::Text>();
        GameObject* b = ButtonOf(i);
        if (options.layOutButtons) {
            meta::Show(b, true);
            ShowButtonPicture(i, level);
        }
        auto* button = b ? b->GetComponent<engine::Button>() : nullptr;
        const int unlockAt = item.prefabObj ? item.prefabObj->UnlockAt : 0;
        // An item with UnlockAt 5 is locked at count 4 and open at 5. The continue leaves the lock
        // and the ticks as the scene has them.
        if (restaurantLevelCount < unlockAt) {
            if (button) button->interactable = false;
            meta::Show(item.newImg.get(), false);
            meta::SetText(item.unlocksat.get(), unlockAt);
            continue;
        }
        if (button) button->interactable = true;
        if (!item.seen) {
            meta::Show(item.newImg.get(), true);
            // Only the first open unseen item moves the list, because posSet is then true for the
            // ones after it. The flag belongs to the caller, and if it arrives as true nothing is
            // scrolled.
            if (options.scrollObj && options.posSet && !*options.posSet) {
                *options.posSet = true;
                meta::SetLocalAxis(options.scrollObj->transform(), 1, static_cast<float>(item.ScrollPos));
            }
        }
        meta::Show(item.lockImg.get(), false);
        // Tick t stands for the purchase of level t + 1, so level 2 lights ticks 0 and 1.
        for (int t = 0; t < static_cast<int>(item.ticks.size()); ++t)
            meta::Show(item.ticks[static_cast<size_t>(t)].get(), t < level);
    }

    // Below 3 nothing is recommended here. The list's order is the priority: the first item that
    // is open and still at level 0 wins, and the break keeps it to one.
    if (restaurantLevelCount > 2)
        for (int index : recomendedList) {
            StoreItem* item = meta::At(storeItems, index) ? &storeItems[static_cast<size_t>(index)] : nullptr;
            if (!item || !item->prefabObj) continue;
            if (_IngredientDetail::LevelOf(item->Id()) == 0 &&
                item->prefabObj->UnlockAt <= restaurantLevelCount) {
                meta::Enable(item->recommend.get(), true);
                break;
            }
        }
    // UpdateClick sets this setting to 1. From then on the first selection after a start takes the
    // index it is given and opens no info popup.
    if (Settings::GetInt(Keys::StoreTutorial) == 1) NOT_FROM_BUTTON = true;
}

// ---- selecting ----

void StoreManager::OnCLick(int id) {
    if (Settings::GetInt(Keys::StoreTutorial) == 0 && tutorial) tutorial->UpdateCount();
    int index = id;
    if (!NOT_FROM_BUTTON) {
        // The tapped button says which item it is, whatever the binding passed.
        index = meta::PressedIndexIn(buttons.get(), id);
        LogInfo("StoreManager-OnClick-id: " + std::to_string(index));
        ShowInfoPopup();
    }
    // The flag counts for one call only. It is cleared before the range check so that a rejected
    // index uses it up as well and the next tap is read as a tap.
    NOT_FROM_BUTTON = false;
    if (index < 0 || index >= static_cast<int>(storeItems.size())) {
        LogWarn(path() + ": no store item at " + std::to_string(index));
        return;
    }
    // Runs before currentItem changes, so an override still finds the previous selection there and
    // must use its argument for the new one.
    OnClickExtraWork(index);
    currentItem = index;
    meta::PlayTap();
    meta::Show(Alldone.get(), false);
    const int count = buttons ? buttons->transform()->childCount() : 0;
    // The loop resets the buttons including the selected one, so the lines that mark the selection
    // must stay after it.
    for (int i = 0; i < count; ++i) {
        if (const StoreItem* item = meta::At(storeItems, i)) meta::Show(item->recommend.get(), true);
        if (engine::Text* label = LabelOf(i)) label->color = itemTextDefaultColor;
    }
    meta::Show(storeItems[static_cast<size_t>(index)].recommend.get(), false);
    if (engine::Text* label = LabelOf(index)) label->color = itemTextSelectedColor;
    FillPanel(index);
}

void StoreManager::FillPanel(int index) {
    // Not range-checked here: the caller must pass a valid index, as OnCLick does.
    StoreItem& item = storeItems[static_cast<size_t>(index)];
    _IngredientDetail* ing = item.prefabObj.get();
    updates = _IngredientDetail::LevelOf(item.Id());
    if (UpgradeBtn) UpgradeBtn->interactable = true;
    LogInfo("StoreManager-OnClick-id 1: " + std::to_string(index));
    if (sp)
        if (const engine::Sprite* s = item.ImageAt(updates)) {
            // The sprite is assigned before SetNativeSize because the size is taken from the
            // current sprite.
            sp->sprite = *s;
            sp->SetNativeSize();
        }
    ShowButtonPicture(index, updates);
    meta::Show(spEnableBtn.get(), false);
    const std::string nameKey = ing ? Upper(ing->Name) : "";

    // The per-level arrays are read at the current level, which describes the next purchase. At
    // level 1 of 3 the panel shows upgradeCost[1], with the ingredient's value at 1 as "before"
    // and at 2 as "updated".
    if (updates < item.TotalUpdates) {
        meta::SetText(namee.get(), meta::Localized(nameKey, namee.get()));
        meta::SetText(xpEarned.get(), "+" + std::to_string(item.XpAt(updates)));
        meta::SetText(UpgradeCost.get(), item.CostAt(updates));
        const int gems = item.GemsAt(updates);
        meta::Show(reqgem.get(), gems != -1);
        if (gems != -1) meta::SetText(RequiredGemsText.get(), gems);
        const StoreItem::SequenceType type = item.SequenceAt(updates);
        using S = StoreItem::SequenceType;
        // The combined types set two flags: DishTime shows the time and dish tags together,
        // CoinDish the coins and dish tags. Special sets none of the three and shows only its own
        // tag.
        const bool time = type == S::Time || type == S::DishTime;
        const bool coins = type == S::Coins || type == S::CoinDish;
        const bool dish = type == S::Dish || type == S::DishTime || type == S::CoinDish;
        meta::Show(timeTag.get(), time);
        meta::Show(coinsTag.get(), coins);
        meta::Show(DishTag.get(), dish);
        meta::Show(specialTag.get(), type == S::Special);
        if (ing) {
            if (time) {
                meta::SetText(timeBefore.get(), ing->TimerAt(updates));
                meta::SetText(timeUpdated.get(), ing->TimerAt(updates + 1));
            }
            if (coins) {
                meta::SetText(CoinsBefore.get(), ing->CoinsAt(updates));
                meta::SetText(CoinsUpdated.get(), ing->CoinsAt(updates + 1));
            }
            if (dish) {
                meta::SetText(DishBefore.get(), ing->DishesAt(updates));
                meta::SetText(DishUpdated.get(), ing->DishesAt(updates + 1));
            }
        }
        engine::Analytics::CustomEvent("SpecialMachinedTapped");
        engine::Analytics::Event("SpecialMachinedTapped " + MyConstants::CurrentWorld + "-Store");
    } else {
        meta::Show(coinsTag.get(), false);
        meta::Show(timeTag.get(), false);
        meta::Show(DishTag.get(), false);
        const bool special = ing && ing->isspecial;
        meta::Show(specialTag.get(), special);
        // An item with TotalUpdates 0 reaches this branch without having been bought; the test on
        // the level keeps its enable button hidden.
        if (special && updates != 0) meta::Show(spEnableBtn.get(), true);
        LogInfo("StoreManager-OnClick-id 2: " + std::to_string(index));
        // Shown localized like every other state of the panel, and with its "fully upgraded" line.
        meta::SetText(namee.get(), meta::Localized(nameKey, namee.get()));
        meta::SetText(UpgradeCost.get(), "0");
        meta::SetText(RequiredGemsText.get(), "0");
        meta::SetText(xpEarned.get(), "0");
        meta::Show(Alldone.get(), true);
        // Undone by the next FillPanel call, which switches the button on again before it looks at
        // the level.
        if (UpgradeBtn) UpgradeBtn->interactable = false;
    }
    for (int t = 0; t < static_cast<int>(item.ticks.size()); ++t)
        meta::Show(item.ticks[static_cast<size_t>(t)].get(), t < updates);
}

// ---- buying ----

void StoreManager::UpdateClick() {
    // reset_item sets currentItem to -1 when a tab drops the selection, which would otherwise be
    // used as an index below.
    if (currentItem < 0 || currentItem >= static_cast<int>(storeItems.size())) {
        // Nothing selected: nothing to buy.
        if (UpgradeBtn) UpgradeBtn->interactable = false;
        return;
    }
    if (Settings::GetInt(Keys::StoreTutorial) == 0) {
        // Set on the first click with an item selected, even if the money then falls short. The
        // OnCLick at the end of a purchase therefore finds it at 1 and does not advance the
        // tutorial a second time.
        Settings::SetInt(Keys::StoreTutorial, 1);
        if (tutorial) tutorial->UpdateCount();
    }
    engine::Analytics::CustomEvent("UpdateClicked");
    engine::Analytics::Event("UpdateClicked " + MyConstants::CurrentWorld + "-StoreUpdate");
    StoreItem& item = storeItems[static_cast<size_t>(currentItem)];
    CurrencyController* money = meta::Money();
    if (updateClick || !money) return;
    // Taken once, before the level is raised. Price, experience and the final check all refer to
    // this old level, so it must not be read again further down.
    const int L = _IngredientDetail::LevelOf(item.Id());
    if (L >= item.TotalUpdates) return;  // fully upgraded: its button is off
    const int cost = item.CostAt(L);
    const int gems = item.GemsAt(L);
    // Both currencies are checked before either is touched, so a purchase is never half paid: with
    // 500 coins and 1 gem, a price of 300 coins and 2 gems only opens the popup. A gem value of -1
    // passes for a balance of 0 or more.
    if (money->totalcurrency < cost || money->totalgems < gems) {
        if (UIcontroller* ui = meta::Ui()) ui->NoMoney_Popup(cost, gems);
        return;
    }

    // Set only after the checks, so their early returns cannot leave it on. There is no return
    // between here and the line that clears it; one added there would block later purchases.
    updateClick = true;
    meta::Show(item.newImg.get(), false);
    GameObject* b = ButtonOf(currentItem);
    auto* button = b ? b->GetComponent<engine::Button>() : nullptr;
    if (button) button->interactable = false;

    money->totalcurrency -= cost;
    money->SetTotalxp(money->Totalxp() + item.XpAt(L));
    if (UIcontroller* ui = meta::Ui()) ui->PlayCoinDedudtion();
    meta::PlayUpgrade();
    if (xpAnim && xpAnimParent) {
        xpAnimClone = engine::Instantiate(xpAnim.get(), xpAnimParent->transform());
        if (xpAnimClone) xpAnimClone->transform()->localScale = Vector3::one();
    }
    // Both 0 and -1 mean that no gems are taken, so neither reaches SpendGems.
    if (gems > 0) {
        money->SpendGems(gems);
        if (UIcontroller* ui = meta::Ui()) ui->PlayGemsDedudtion();
    }
    // The new balance is saved before the reload, and the experience level is compared only after
    // both.
    money->SaveDetails();
    money->LoadDetails();
    // Storing the new level makes one rise trigger levelUP once; a jump of two levels also
    // triggers it once. The experience animation is removed right away in that case instead of a
    // second later.
    if (levelno < money->CurrentExperienceLevel) {
        if (_storescreenManager) _storescreenManager->levelUP();
        levelno = money->CurrentExperienceLevel;
        if (xpAnimClone) engine::DestroyImmediate(xpAnimClone.get());
    }
    AchivementController::Count(26);
    AchivementController::CountBy(7, cost);
    AchivementController::CountBy(22, cost);
    if (_storescreenManager) _storescreenManager->loadData();

    const int id = item.Id();
    // Both maps change before UpdateCount because the record is built from them. The dirty mark is
    // what later lets NewImages play the sparkle on this ingredient in a level.
    MyConstants::IngredientCount[id] += 1;
    MyConstants::DirtyIngredients[id] = true;
    UpdateCount(id);
    if (updatedone) updatedone->Play();
    UpdateExtraWork(currentItem);

    // The button just pressed is the upgrade button, not an item. The flag makes OnCLick use
    // currentItem and skip the popup, and the panel is redrawn for the raised level.
    NOT_FROM_BUTTON = true;
    OnCLick(currentItem);
    // L is still the old level, so with TotalUpdates 3 this holds for the purchase made at level
    // 2, and ticks 0 to 2 are lit.
    if (L + 1 == item.TotalUpdates) {
        meta::Show(Alldone.get(), true);
        if (UpgradeBtn) UpgradeBtn->interactable = false;
        for (int t = 0; t <= L && t < static_cast<int>(item.ticks.size()); ++t)
            meta::Show(item.ticks[static_cast<size_t>(t)].get(), true);
    }
    meta::Enable(item.recommend.get(), false);
    if (button) button->interactable = true;
    updateClick = false;
    Invoke("DestroyClone", 1);
}

void StoreManager::DestroyClone() {
    // The test covers purchases for which no clone was made because the animation or its parent is
    // not set.
    if (xpAnimClone) engine::Destroy(xpAnimClone.get());
}

void StoreManager::reset_item() {
    // With -1, UpdateClick buys nothing and switches the upgrade button off until an item is
    // selected again.
    currentItem = -1;
    meta::SetText(namee.get(), "");
}

void StoreManager::ResetAll() {
    // Items without an ingredient are skipped, so no entry for id 0 gets into the map. Seen flags
    // and dirty marks are kept. The levels and the restaurant's extra work are reset before
    // Savetask writes and reloads.
    for (StoreItem& item : storeItems)
        if (item.Id() >= 1) MyConstants::IngredientCount[item.Id()] = 0;
    ResetExtraWork();
    Savetask();
}

// ---- tabs ----

void StoreManager::ShowTab(StoreItem::ItemType type) {
    for (int i = 0; i < static_cast<int>(storeItems.size()); ++i)
        meta::Show(ButtonOf(i), storeItems[static_cast<size_t>(i)].itemType == type);
}

void StoreManager::ShowKitchenTab(const std::string& tab, StoreItem::ItemType type) {
    meta::Show(kitchnScroller.get(), true);
    meta::Show(storetag.get(), true);
    // A store without an interior tag leaves the interior scroller untouched as well.
    if (interiortag) {
        meta::Show(interiortag.get(), false);
        meta::Show(interiorScroller.get(), false);
    }
    OnClickTab(tab);
    ShowTab(type);
}

void StoreManager::Show_Food() {
    ShowKitchenTab("food", StoreItem::ItemType::Food);
}

void StoreManager::Show_Appliances() {
    ShowKitchenTab("appliances", StoreItem::ItemType::Appliances);
}

void StoreManager::Show_other() {
    meta::Show(kitchnScroller.get(), true);
    meta::Show(storetag.get(), true);
    // Unlike the food and appliances tabs, this one drops the selection, so an item must be tapped
    // before anything can be bought.
    reset_item();
    OnClickTab("other");
    if (interiortag) {
        meta::Show(interiortag.get(), false);
        meta::Show(interiorScroller.get(), false);
    }
    ShowTab(StoreItem::ItemType::other);
}

void StoreManager::OnClick_interiorTab() {
    reset_item();
    meta::Show(kitchnScroller.get(), false);
    OnClickTab("interior");
    meta::Show(storetag.get(), false);
    meta::Show(interiortag.get(), true);
    meta::Show(interiorScroller.get(), true);
    meta::PlayTap();
}

// ---- NewImages ----

void NewImages::Describe(TypeBuilder<NewImages>& t) {
    t.field("_storemanager", &NewImages::_storemanager)
        .field("id", &NewImages::id)
        .field("IsGp", &NewImages::IsGp)
        .field("_refRenceIng", &NewImages::_refRenceIng)
        .field("_gameMAnager", &NewImages::_gameMAnager)
        .field("_updateSeen", &NewImages::_updateSeen)
        .method("seen", &NewImages::seen);
}

// A store badge is an interface image: it counts as seen once it is on screen.
void NewImages::Update() {
    if (IsGp) return;
    const bool shown = engine::IsShownOnScreen(gameObject());
    // Acts only on the change from hidden to shown, not in each frame. shown_ starts as false, so
    // a badge already on screen at the first update counts too.
    if (shown && !shown_) OnBecameVisible();
    shown_ = shown;
}

void NewImages::OnBecameVisible() {
    if (!IsGp) {
        if (!_storemanager) return;
        Transform* parent = transform()->parent();
        // The badge must be a direct child of its item button, whose position gives the item: the
        // third button has index 2 and id 3. Without a parent the index is -1, id 0 is looked up
        // and nothing happens.
        const int index = parent ? parent->GetSiblingIndex() : -1;
        id = index;
        StoreItem* item = _storemanager->ItemById(index + 1);
        if (item && !item->seen) {
            // Set before UpdateCount, which writes the record from this flag. The test above keeps
            // a badge that is shown again from causing another write.
            item->seen = true;
            _storemanager->UpdateCount(index + 1);
        }
        return;
    }
    if (!_refRenceIng) return;
    auto dirty = MyConstants::DirtyIngredients.find(_refRenceIng->Id());
    // Uses find so that a mere check adds no entry for the ingredient. Only an upgrade still
    // marked dirty starts the delayed sparkle.
    if (dirty != MyConstants::DirtyIngredients.end() && dirty->second) Invoke("seen", 2);
}

void NewImages::seen() {
    // Without a particle system the method stops before the dirty mark is cleared, so the upgrade
    // stays marked.
    if (!_updateSeen) return;
    try {
        const int ingredient = _refRenceIng ? _refRenceIng->Id() : 0;
        if (auto dirty = MyConstants::DirtyIngredients.find(ingredient);
            dirty != MyConstants::DirtyIngredients.end())
            dirty->second = false;
        _updateSeen->Play();
        // Set before the level is told, because WriteRecord reads this text when it saves.
        MyConstants::message = "From GamePlay";
        // A sparkle that comes in a station template cannot point into the scene: it finds the level.
        _GameManager* level = _gameMAnager ? _gameMAnager.get() : KitchenBehaviour::SceneLevelManager();
        if (level) level->OnVisibleDirtyItems(ingredient);
    } catch (const std::exception&) {
        // The exception goes no further, but steps already taken stay: the dirty mark may be
        // cleared although the level was not told.
        LogInfo("ignore");
    }
}

void StoreManager::ReloadSaveFile() {
    readyQueue.clear();  // queued records hold the old state
    // Refreshes the maps and seen flags only. Buttons and panel keep their old look until
    // StartStore or a new selection draws them again.
    LoadDetails();
}
