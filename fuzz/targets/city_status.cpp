// "GamePlayStatus.dat" from outside: the hub's city status loads, recomputes and saves back the same.
#include "../support.h"
#include "data/selection_files_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteSave("GamePlayStatus.dat", data, size);
    GameObject* g = fuzz::Spawn("CityStatus");
    fuzz::EndFrame();  // it loads when it starts
    auto* s = g->GetComponent<SelectionFilesController>();
    FUZZ_CHECK(s->count >= 0);
    s->SaveDetails();
    fuzz::CheckStable("GamePlayStatus.dat", [s] {
        s->LoadDetails();
        s->SaveDetails();
    });
    engine::DestroyImmediate(g);
    return 0;
}
