// "Currency.dat" from outside: the controller loads it into range, sums at the edge saturate, and what it
// saves loads back to the same bytes.
#include <climits>

#include "../support.h"
#include "data/currency_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteSave("Currency.dat", data, size);
    GameObject* g = fuzz::Spawn("CurrencyController");
    auto* c = g->GetComponent<CurrencyController>();
    FUZZ_CHECK(c->totalcurrency >= 0 && c->totalgems >= 0 && c->totalxp >= 0);
    FUZZ_CHECK(c->CurrentExperienceLevel >= 0 &&
               c->TargetExperienceLevel >= CurrencyController::kStartTarget);
    c->UpdateCoinxP(INT_MAX / 2, 40);  // below any target: a level-up would carry on at the next load
    c->UpdateCurrency(INT_MAX);
    c->SpendGems(3);
    fuzz::CheckStable("Currency.dat", [c] {
        c->LoadDetails();
        c->SaveDetails();
    });
    engine::DestroyImmediate(g);
    return 0;
}
