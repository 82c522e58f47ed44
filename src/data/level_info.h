#pragma once
// A city's level table, content/levels/CITY.json: one LevelInfo per level, level n at index n - 1.
#include <string>
#include <vector>

#include "data/game.h"

struct LevelInfo {
    TM_RECORD(LevelInfo)
    int TargetCoins = 0;
    int TargetCustomers = 0;
    int TargetTime = 0;
    bool isUnlock = false;
    static void Describe(TypeBuilder<LevelInfo>& t);
};

struct LevelTable {
    TM_RECORD(LevelTable)
    std::vector<LevelInfo> levelinfo;
    static void Describe(TypeBuilder<LevelTable>& t);

    // The table of CITY ("City1" ...). Throws engine::ContentError naming the file and the field.
    static LevelTable Load(const std::string& city);
};
