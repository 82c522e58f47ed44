/*
 * Reads and writes upgrade records and kitchen interior records, which sit under named elements of
 * save documents. LoadUpgradeLevels and LoadInteriorBonuses copy what they read into the statics
 * of MyConstants, and MarkUpgradeSeen carries one change from those statics back to the file.
 * Upgrade records are read by position, so the first belongs to id 1, the second to id 2 and so
 * on, and writers must keep that order without gaps. When the element cannot be read, both loaders
 * return before touching the statics, which keep their earlier values.
 */
#include "data/store_files.h"

#include <algorithm>
#include <pugixml.hpp>

#include "data/my_constants.h"
#include "data/save_values.h"
#include "platform/base/log.h"
#include "platform/base/textfmt.h"
#include "platform/store/savedoc.h"

namespace storefiles {
namespace {

// The node put in out is a handle into the returned document, so the caller must keep that
// document alive while using it. A file that does not load and a missing element give the same
// empty result.
std::optional<pugi::xml_document> LoadElementDoc(const std::string& path, const std::string& element,
                                                 pugi::xml_node& out) {
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(path);
    if (!doc) return std::nullopt;
    out = doc->document_element().child(element.c_str());
    if (!out) return std::nullopt;
    return doc;
}

// Overwrites the attribute in place if the record has it, so a second one of the same name is not
// added.
void SetBool(pugi::xml_node n, const char* attr, bool v) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) a = n.append_attribute(attr);
    a.set_value(engine::FormatBool(v).c_str());
}

void SetInt(pugi::xml_node n, const char* attr, int v) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) a = n.append_attribute(attr);
    a.set_value(engine::FormatInt(v).c_str());
}

// The ID is written although ReadUpgrades goes by position: WriteUpgrade compares the two before
// it edits a record in place.
void AppendUpgrade(pugi::xml_node element, int id, const UpgradeRecord& r) {
    pugi::xml_node n = element.append_child("Ingredient");
    savevalues::AddAttr(n, "ID", id);
    savevalues::AddAttr(n, "Seen", engine::FormatBool(r.seen));
    savevalues::AddAttr(n, "UpgradeCount", r.level);
    savevalues::AddAttr(n, "IsDirty", engine::FormatBool(r.dirty));
}

}  // namespace

std::optional<std::vector<UpgradeRecord>> ReadUpgrades(const std::string& path, const std::string& element) {
    pugi::xml_node el;
    std::optional<pugi::xml_document> doc = LoadElementDoc(path, element, el);
    if (!doc) return std::nullopt;
    std::vector<UpgradeRecord> out;
    for (pugi::xml_node n : el.children()) {
        // Only elements may take up a position; any other node counted here would shift the ids of
        // the records after it.
        if (n.type() != pugi::node_element) continue;
        UpgradeRecord r;
        savevalues::ReadInt(n, "UpgradeCount", r.level, path);
        savevalues::ReadBool(n, "Seen", r.seen, path);
        savevalues::ReadBool(n, "IsDirty", r.dirty, path);
        // Added even if some fields were missing or unreadable. Those keep the defaults of
        // UpgradeRecord, and the record still holds its place for the ids that follow.
        out.push_back(r);
    }
    return out;
}

bool WriteUpgrades(const std::string& path, const std::string& element,
                   const std::vector<UpgradeRecord>& records) {
    return engine::ReplaceElement(path, element, [&](pugi::xml_node el) {
        // The index gives the id, so records[0] is written with ID 1.
        for (size_t i = 0; i < records.size(); ++i) AppendUpgrade(el, static_cast<int>(i) + 1, records[i]);
    });
}

// Edits one record in place when its position and ID agree, and otherwise rebuilds the element
// from known, which is taken by value because it is completed here first. With writeSeen false the
// seen flag inside record is ignored on both paths. Ids start at 1, and a lower one is refused
// before the file is opened.
bool WriteUpgrade(const std::string& path, const std::string& element, int id, const UpgradeRecord& record,
                  bool writeSeen, std::vector<UpgradeRecord> known) {
    if (id < 1) return false;
    pugi::xml_node el;
    std::optional<pugi::xml_document> doc = LoadElementDoc(path, element, el);
    const std::string idText = engine::FormatInt(id);
    pugi::xml_node rec;
    if (doc) {
        // By position, as the reader goes; its `ID` must agree, or positions and ids have drifted apart.
        int k = 0;
        // For id 3 only the third Ingredient is examined. If its ID says 5, rec stays null and the
        // whole element is rewritten, so another item's record is not overwritten.
        for (pugi::xml_node n : el.children("Ingredient"))
            if (++k == id) {
                if (std::string_view(n.attribute("ID").value()) == idText) rec = n;
                break;
            }
    }
    if (rec) {
        SetInt(rec, "UpgradeCount", record.level);
        if (writeSeen) SetBool(rec, "Seen", record.seen);
        SetBool(rec, "IsDirty", record.dirty);
        return engine::SaveSaveDocument(path, *doc);
    }
    // The record is missing: keep what the file still holds, then what memory knows, in id order.
    engine::LogWarn(path + ": " + element + ": no record " + idText + "; the element is written whole");
    if (doc) {
        int k = 0;
        for (pugi::xml_node n : el.children("Ingredient")) {
            if (k >= static_cast<int>(known.size())) break;
            UpgradeRecord& r = known[static_cast<size_t>(k++)];
            // Seen is the one field taken from the file here; levels and dirty flags come from
            // known. When the caller supplies Seen itself, the file is not consulted.
            if (!writeSeen) savevalues::ReadBool(n, "Seen", r.seen, path);
        }
    }
    // Fills the gap with default records: with 2 known and id 5, entries 3 and 4 are added as
    // well, so that the new record lands at the fifth position.
    if (static_cast<int>(known.size()) < id) known.resize(static_cast<size_t>(id));
    UpgradeRecord& mine = known[static_cast<size_t>(id - 1)];
    // Picked up before the assignment below replaces the entire record, flag included.
    const bool keptSeen = mine.seen;
    mine = record;
    if (!writeSeen) mine.seen = keptSeen;
    return WriteUpgrades(path, element, known);
}

void LoadUpgradeLevels(const std::string& element) {
    const std::string path = MyConstants::pathForDocumentsFile(kStoreDataFile);
    std::optional<std::vector<UpgradeRecord>> records = ReadUpgrades(path, element);
    if (!records) return;
    // Cleared first because the element may hold fewer records than the maps have ids; those past
    // its end would otherwise keep values from an earlier load.
    for (auto& [id, level] : MyConstants::IngredientCount) level = 0;
    for (auto& [id, dirty] : MyConstants::DirtyIngredients) dirty = false;
    const int n = std::min(static_cast<int>(records->size()), kMaxStoreItems);
    if (static_cast<int>(records->size()) > n)
        engine::LogWarn(path + ": " + element + ": " + std::to_string(records->size()) + " records, only " +
                        std::to_string(n) + " read");
    for (int k = 1; k <= n; ++k) {
        const UpgradeRecord& r = (*records)[static_cast<size_t>(k - 1)];
        // A negative level in the file counts as 0. The map keys start at 1 while the vector
        // starts at 0, hence the k - 1 above.
        MyConstants::IngredientCount[k] = std::max(0, r.level);
        MyConstants::DirtyIngredients[k] = r.dirty;
    }
}

// The level written comes from IngredientCount, so LoadUpgradeLevels should have run for the same
// element before; otherwise another element's levels would reach the file.
void MarkUpgradeSeen(const std::string& element, int id) {
    if (id < 1 || id > kMaxStoreItems) {
        engine::LogWarn("an upgrade seen in the level has no store item id (" + std::to_string(id) + ")");
        return;
    }
    // Cleared before the records are built from the maps, so the entry for this id is written with
    // IsDirty false.
    MyConstants::DirtyIngredients[id] = false;
    // Sized to reach id, whose entry is the last one and doubles as the record to write. The
    // statics hold no Seen flag, so false is filled in and writeSeen is passed as false to keep it
    // from replacing the stored one.
    std::vector<UpgradeRecord> known(static_cast<size_t>(id));
    for (int k = 1; k <= id; ++k)
        known[static_cast<size_t>(k - 1)] = {MyConstants::IngredientCount[k], false,
                                             MyConstants::DirtyIngredients[k]};
    WriteUpgrade(MyConstants::pathForDocumentsFile(kStoreDataFile), element, id,
                 known[static_cast<size_t>(id - 1)], false, known);
}

// ---- kitchen interior file ----

std::optional<InteriorElement> ReadInterior(const std::string& path, const std::string& element) {
    pugi::xml_node el;
    std::optional<pugi::xml_document> doc = LoadElementDoc(path, element, el);
    if (!doc) return std::nullopt;
    InteriorElement out;
    for (pugi::xml_node n : el.children()) {
        const std::string_view name = n.name();
        if (name == "Items") {
            // Unlike upgrades, interior items are told apart by their own ID, and their position
            // has no meaning here.
            InteriorRecord r;
            savevalues::ReadInt(n, "ID", r.id, path);
            savevalues::ReadInt(n, "UpgradeCount", r.level, path);
            savevalues::ReadBool(n, "isDirty", r.dirty, path);
            out.items.push_back(r);
        } else if (name == "OverAllDetails") {
            InteriorTotals t;
            savevalues::ReadInt(n, "Tips", t.tips, path);
            savevalues::ReadInt(n, "WaitingTime", t.waitingTime, path);
            savevalues::ReadInt(n, "ExtraClient", t.extraClient, path);
            // Has no explicit bounds, so the defaults of ReadFloat apply and the value is held
            // between 0 and 1000000. The integer totals accept the full int range.
            savevalues::ReadFloat(n, "TipTime", t.tipTime, path);
            savevalues::ReadInt(n, "TotalUpgrades", t.totalUpgrades, path);
            // If the element has several OverAllDetails, the last one wins. With none, totals
            // stays empty, which LoadInteriorBonuses treats as nothing to apply.
            out.totals = t;
        }
    }
    return out;
}

bool WriteInterior(const std::string& path, const std::string& element,
                   const std::vector<InteriorRecord>& items, const InteriorTotals& totals) {
    return engine::ReplaceElement(path, element, [&](pugi::xml_node el) {
        for (const InteriorRecord& r : items) {
            pugi::xml_node n = el.append_child("Items");
            savevalues::AddAttr(n, "ID", r.id);
            savevalues::AddAttr(n, "UpgradeCount", r.level);
            // Spelled isDirty here but IsDirty in upgrade records. XML names are case-sensitive,
            // so this must match the name ReadInterior asks for.
            savevalues::AddAttr(n, "isDirty", engine::FormatBool(r.dirty));
        }
        pugi::xml_node o = el.append_child("OverAllDetails");
        savevalues::AddAttr(o, "Tips", totals.tips);
        savevalues::AddAttr(o, "WaitingTime", totals.waitingTime);
        savevalues::AddAttr(o, "ExtraClient", totals.extraClient);
        // Formatted by hand because AddAttr takes only text or an int: a float passed directly
        // would convert to int, and 2.5 would be stored as 2.
        savevalues::AddAttr(o, "TipTime", engine::FormatFloat(totals.tipTime));
        savevalues::AddAttr(o, "TotalUpgrades", totals.totalUpgrades);
    });
}

void LoadInteriorBonuses(const std::string& file, const std::string& element) {
    std::optional<InteriorElement> e = ReadInterior(MyConstants::pathForDocumentsFile(file), element);
    // Without totals the four bonuses keep what they held; ResetInteriorBonuses is what clears
    // them.
    if (!e || !e->totals) return;
    const InteriorTotals& t = *e->totals;
    MyConstants::TipAmount = t.tips;
    MyConstants::customerPatience = static_cast<float>(t.waitingTime);
    MyConstants::ExtraClient = t.extraClient;
    MyConstants::TipTime = t.tipTime;
}

// Covers the same four statics that LoadInteriorBonuses sets. A bonus added there has to be added
// here too, or it would outlast the reset.
void ResetInteriorBonuses() {
    MyConstants::TipAmount = 0;
    MyConstants::customerPatience = 0;
    MyConstants::ExtraClient = 0;
    MyConstants::TipTime = 0;
}

}  // namespace storefiles
