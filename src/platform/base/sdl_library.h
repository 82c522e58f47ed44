#pragma once
// SDL2 itself, opened when the program first needs it. It brings some fifty libraries (X11, Wayland,
// PulseAudio, ALSA and their own) that the dynamic linker maps and binds at every start, and a headless
// run that draws, plays and opens nothing needs none of them. Windows, the sound device, pictures and
// texts call through this table; each first use checks `error` and fails like what it stands for.
#include <SDL.h>

#include <string>

namespace engine {

#define TM_SDL_FUNCTIONS(X)               \
    X(SDL_ConvertPixels)                  \
    X(SDL_ConvertSurfaceFormat)           \
    X(SDL_CreateRGBSurfaceWithFormat)     \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_CreateRenderer)                 \
    X(SDL_CreateTextureFromSurface)       \
    X(SDL_CreateThread)                   \
    X(SDL_CreateWindow)                   \
    X(SDL_DestroyRenderer)                \
    X(SDL_DestroyTexture)                 \
    X(SDL_DestroyWindow)                  \
    X(SDL_FreeSurface)                    \
    X(SDL_GetCurrentAudioDriver)          \
    X(SDL_GetCurrentDisplayMode)          \
    X(SDL_GetCurrentVideoDriver)          \
    X(SDL_GetError)                       \
    X(SDL_GetKeyName)                     \
    X(SDL_GetRendererInfo)                \
    X(SDL_GetRendererOutputSize)          \
    X(SDL_GetWindowDisplayMode)           \
    X(SDL_GetWindowFlags)                 \
    X(SDL_GetWindowSize)                  \
    X(SDL_InitSubSystem)                  \
    X(SDL_OpenURL)                        \
    X(SDL_PollEvent)                      \
    X(SDL_PremultiplyAlpha)               \
    X(SDL_QuitSubSystem)                  \
    X(SDL_RWFromConstMem)                 \
    X(SDL_RWFromFile)                     \
    X(SDL_RWclose)                        \
    X(SDL_RWseek)                         \
    X(SDL_RenderClear)                    \
    X(SDL_RenderFillRect)                 \
    X(SDL_RenderGeometryRaw)              \
    X(SDL_RenderPresent)                  \
    X(SDL_RenderReadPixels)               \
    X(SDL_RenderSetClipRect)              \
    X(SDL_RenderSetViewport)              \
    X(SDL_SetHint)                        \
    X(SDL_SetRenderDrawBlendMode)         \
    X(SDL_SetRenderDrawColor)             \
    X(SDL_SetTextureBlendMode)            \
    X(SDL_SetWindowFullscreen)            \
    X(SDL_StartTextInput)                 \
    X(SDL_StopTextInput)                  \
    X(SDL_WaitThread)                     \
    X(SDL_WasInit)                        \
    X(SDL_getenv)                         \
    X(SDL_setenv)

struct SdlApi {
#define TM_SDL_FIELD(name) decltype(&::name) name = nullptr;
    TM_SDL_FUNCTIONS(TM_SDL_FIELD)
#undef TM_SDL_FIELD
    std::string error;  // empty when the library opened with every function
};

// The table, opening the library at the first call (thread-safe).
const SdlApi& Sdl();
// Whether SDL2 is in the process: what never opened it has nothing to ask it or to shut down.
bool SdlOpened();

}  // namespace engine
