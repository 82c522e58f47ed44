/*
 * Fills one table of SDL2 function pointers on first use and keeps a flag that tells, without
 * opening the library, whether that has begun.
 */
#include "platform/base/sdl_library.h"

#include <atomic>

#include "platform/base/shared_library.h"

namespace engine {
namespace {
std::atomic<bool> g_opened{false};
}  // namespace

const SdlApi& Sdl() {
    return OpenOnce<SdlApi>("libSDL2-2.0.so.0", [](SharedLibrary& lib, SdlApi& a) {
        g_opened.store(true, std::memory_order_release);
#define TM_SDL_BIND(name) TM_BIND(lib, a, name);
        // Expands to one TM_BIND for each listed function.
        TM_SDL_FUNCTIONS(TM_SDL_BIND)
#undef TM_SDL_BIND
    });
}

bool SdlOpened() {
    return g_opened.load(std::memory_order_acquire);
}

}  // namespace engine
