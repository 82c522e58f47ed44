#pragma once
#include <string>

// A system library opened when the program first needs it instead of at start. The sound mixer, the
// image and font loaders and libcurl bring some sixty further libraries with them; the dynamic linker
// spent longer binding those than a headless level takes to play, and a headless run that draws
// nothing, plays nothing and downloads nothing needs none of them.
namespace engine {

class SharedLibrary {
  public:
    // Opens the library by its ABI name (e.g. "libcurl.so.4"). The library stays loaded for the rest of
    // the run: its own threads and exit handlers may outlive any owner of ours.
    explicit SharedLibrary(const char* soname);

    // Points FN at the library's function NAME; a library without it makes the whole load fail.
    template <class F>
    void Bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(Find(name));
    }

    // True when the library opened and every bound name was found; otherwise error() says what is missing.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

  private:
    void* Find(const char* name);
    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

// The table API of a library's functions, opened once on first use (thread-safe) by BIND, which binds its
// members; API has a `std::string error`, empty when every function was found.
template <class Api>
const Api& OpenOnce(const char* soname, void (*bind)(SharedLibrary&, Api&)) {
    static const Api api = [&] {
        Api a{};
        SharedLibrary lib(soname);
        bind(lib, a);
        a.error = lib.error();
        return a;
    }();
    return api;
}

}  // namespace engine

// Binds a table member named like the library function: TM_BIND(lib, api, Mix_OpenAudio).
#define TM_BIND(lib, api, name) (lib).Bind((api).name, #name)
