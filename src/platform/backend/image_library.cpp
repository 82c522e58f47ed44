/*
 * Fills ImageApi with four SDL_image functions looked up in the shared library at run time;
 * callers check its error first.
 */
#include "platform/backend/image_library.h"

#include "platform/base/shared_library.h"

namespace engine {

const ImageApi& Images() {
    return OpenOnce<ImageApi>("libSDL2_image-2.0.so.0", [](SharedLibrary& lib, ImageApi& a) {
        TM_BIND(lib, a, IMG_LoadSVG_RW);
        TM_BIND(lib, a, IMG_LoadSizedSVG_RW);
        TM_BIND(lib, a, IMG_LoadPNG_RW);
        TM_BIND(lib, a, IMG_SavePNG);
    });
}

}  // namespace engine
