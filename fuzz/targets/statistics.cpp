// "GamePlayData.dat" from outside: every restaurant's statistics load into range, a win records, and the
// file saves back to the same bytes.
#include "../support.h"
#include "data/data_controller.h"
#include "data/my_constants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteSave("GamePlayData.dat", data, size);
    GameObject* g = fuzz::Spawn("BurgerData");
    auto* d = g->GetComponent<DataController>();
    d->LoadDetails();
    FUZZ_CHECK(d->levelCount >= 1 && d->levelCount <= DataController::kLevels + 1);
    for (int s : d->Levelstars) FUZZ_CHECK(s >= 0 && s <= 3);
    MyConstants::CurrentLevel = 1;
    d->UpdateDetail(3);
    fuzz::CheckStable("GamePlayData.dat", [d] {
        d->LoadDetails();
        d->SaveDetails();
    });
    engine::DestroyImmediate(g);
    return 0;
}
