/*
 * Loads a library and looks up its functions, keeping the first error so that one check after all
 * binds covers the whole table.
 */
#include "platform/base/shared_library.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = "cannot load " + soname_ + (why ? std::string(" (") + why + ")" : std::string());
    }
}

void* SharedLibrary::Find(const char* name) {
    if (!handle_) return nullptr;
    void* p = ::dlsym(handle_, name);
    // Later missing names do not replace the first error.
    if (!p && error_.empty()) error_ = soname_ + " lacks " + name;
    return p;
}

}  // namespace engine
