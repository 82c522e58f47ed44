#pragma once
// What every fuzz target shares: a headless engine over the real content, a save folder of its own, and a
// check that stops the run when an input breaks a rule (the fuzzer then keeps that input as a crash).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/gameobject.h"

namespace fuzz {

// Once per process: the engine, the content, a fresh save folder, a fixed clock, a silent log.
void Init();
// The save folder's path of a file.
std::string SavePath(const std::string& name);
// Removes every file of the save folder and forgets what was staged.
void ClearSaves();
// The input as one save file (what a download would leave).
void WriteSave(const std::string& name, const uint8_t* data, size_t size);
// A copy of the content template NAME, awake (its owners load their files).
engine::GameObject* Spawn(const std::string& name);
// Ends a frame: what was staged is committed, destroyed objects go.
void EndFrame();
// The bytes of a save file, "" when missing.
std::string ReadSave(const std::string& name);
// Ends the frame of an owner's first save; then loading and saving again must give the same bytes.
void CheckStable(const std::string& name, const std::function<void()>& loadAndSave);

}  // namespace fuzz

// A rule every input must keep.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)
