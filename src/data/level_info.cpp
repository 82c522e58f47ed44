/*
 * Reads a city's JSON level file into a LevelTable, using the field names given in the two
 * Describe methods.
 */
#include "data/level_info.h"

#include "platform/core/content.h"

TM_REGISTER(LevelInfo)
TM_REGISTER(LevelTable)

void LevelInfo::Describe(TypeBuilder<LevelInfo>& t) {
    t.field("TargetCoins", &LevelInfo::TargetCoins)
        .field("TargetCustomers", &LevelInfo::TargetCustomers)
        .field("TargetTime", &LevelInfo::TargetTime)
        .field("isUnlock", &LevelInfo::isUnlock);
}

void LevelTable::Describe(TypeBuilder<LevelTable>& t) {
    t.field("levelinfo", &LevelTable::levelinfo);
}

// The city name goes into the path unchanged: "City1" reads levels/City1.json.
LevelTable LevelTable::Load(const std::string& city) {
    return engine::LoadContentRecordIn<LevelTable>("levels/" + city + ".json");
}
