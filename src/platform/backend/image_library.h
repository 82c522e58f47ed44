#pragma once
#include <SDL_image.h>

#include <string>

namespace engine {

// SDL_image, opened by the first picture read or written: a headless run reads sprite sizes from the SVG
// text itself and never needs it.
struct ImageApi {
    decltype(&::IMG_LoadSVG_RW) IMG_LoadSVG_RW;
    decltype(&::IMG_LoadSizedSVG_RW) IMG_LoadSizedSVG_RW;
    decltype(&::IMG_LoadPNG_RW) IMG_LoadPNG_RW;
    decltype(&::IMG_SavePNG) IMG_SavePNG;
    std::string error;  // empty when every function was found
};
const ImageApi& Images();

}  // namespace engine
