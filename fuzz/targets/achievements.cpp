// "Achivements.dat" from outside: the controller loads it by position, counters saturate, and a record
// update saves back the same bytes.
#include <climits>

#include "../support.h"
#include "data/achivement_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteSave("Achivements.dat", data, size);
    GameObject* g = fuzz::Spawn("AchievementCanvas");
    auto* a = g->GetComponentInChildren<AchivementController>(true);
    FUZZ_CHECK(a);
    for (const auto& [id, row] : a->achivement) {
        FUZZ_CHECK(row->currentcount >= 0);
        a->IncreaseTaskCountByGivenAmount(id, "fuzz", INT_MAX);
    }
    a->OnApplicationQuit();  // writes what waits
    fuzz::CheckStable("Achivements.dat", [a] {
        for (const auto& [id, row] : a->achivement) a->reset(id, row->currentcount);
        a->OnApplicationQuit();
    });
    engine::DestroyImmediate(g);
    return 0;
}
