// "Task.dat" from outside: the file builder completes it, the task list loads it, counters saturate, and
// a record update saves back the same bytes.
#include <climits>

#include "../support.h"
#include "data/task_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteSave("Task.dat", data, size);
    GameObject* g = fuzz::Spawn("TaskList");
    auto* m = g->GetComponent<_TaskManager>();
    m->LoadDetails();
    for (const auto& [id, row] : m->task) {
        FUZZ_CHECK(row->curentcount >= 0 && row->coinsearned >= 0 && row->xpearned >= 0);
        m->IncreaseTaskCountByAmount(id, "fuzz", INT_MAX);
    }
    m->LoadDetails();  // writes what waits first
    fuzz::CheckStable("Task.dat", [m] {
        m->LoadDetails();
        for (const auto& [id, row] : m->task) m->reset(id, row->curentcount);
        m->LoadDetails();
    });
    engine::DestroyImmediate(g);
    return 0;
}
