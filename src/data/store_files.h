#pragma once
// The two store save files. "StoreData.dat" keeps the upgrade level of every store item per restaurant; a
// kitchen interior file keeps the timed interior upgrades and the bonuses they add up to. The store scene's
// stores own them (src/meta); a level reads them at its start and writes back an upgrade it has shown,
// with no store in its scene, so both forms live here.
#include <optional>
#include <string>
#include <vector>

namespace storefiles {

inline constexpr const char* kStoreDataFile = "StoreData.dat";
// Store item ids are keys of both MyConstants::IngredientCount and DirtyIngredients.
inline constexpr int kMaxStoreItems = 26;

// One `Ingredient` record of a restaurant's element, by position: the first record is item id 1.
struct UpgradeRecord {
    int level = 0;
    bool seen = false;
    bool dirty = false;
};

// The records of ELEMENT in file order; nullopt when the file or the element is missing (a damaged file is
// set aside by the loader). A value that does not parse keeps its default, logged with the file and field.
std::optional<std::vector<UpgradeRecord>> ReadUpgrades(const std::string& path, const std::string& element);

// Rewrites ELEMENT whole: records 1 to n with `ID`, `Seen`, `UpgradeCount` and `IsDirty`.
bool WriteUpgrades(const std::string& path, const std::string& element,
                   const std::vector<UpgradeRecord>& records);

// Writes record ID (1-based): `UpgradeCount`, `IsDirty`, and `Seen` when WRITESEEN. When the file, the
// element or the record is missing, the element is rewritten whole from KNOWN (records 1 to n, with ID's
// own values set), so the write in hand is never lost and positions stay in order.
bool WriteUpgrade(const std::string& path, const std::string& element, int id, const UpgradeRecord& record,
                  bool writeSeen, std::vector<UpgradeRecord> known);

// For a level scene: fills MyConstants::IngredientCount and DirtyIngredients from the restaurant's
// element (every key back to 0 and false first; negative levels read 0). With no element to read (the
// store was never opened) they stay as they are: 0 in a new game.
void LoadUpgradeLevels(const std::string& element);
// For a level scene: an upgrade of item ID was seen; clears its dirty flag in MyConstants and writes its
// record, leaving its `Seen` as the file has it.
void MarkUpgradeSeen(const std::string& element, int id);

// ---- kitchen interior file ----

struct InteriorRecord {
    int id = 0;  // written as `ID`; the reader goes by position
    int level = 0;
    bool dirty = false;
};
struct InteriorTotals {
    int tips = 0;
    int waitingTime = 0;
    int extraClient = 0;
    float tipTime = 0;
    int totalUpgrades = 0;
};
struct InteriorElement {
    std::vector<InteriorRecord> items;  // the `Items` children in order
    std::optional<InteriorTotals> totals;
};

// Levels run from 0 to this.
inline constexpr int kInteriorLevels = 3;

std::optional<InteriorElement> ReadInterior(const std::string& path, const std::string& element);
// Rewrites ELEMENT whole: one `Items` per record, then `OverAllDetails`.
bool WriteInterior(const std::string& path, const std::string& element,
                   const std::vector<InteriorRecord>& items, const InteriorTotals& totals);

// For a level scene: the interior bonuses of MyConstants from the restaurant's totals in FILE; with none
// to read they stay as they are.
void LoadInteriorBonuses(const std::string& file, const std::string& element);
// A kitchen without an interior store: the bonuses another restaurant's interior set go back to 0.
void ResetInteriorBonuses();

}  // namespace storefiles
