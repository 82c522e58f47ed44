/*
 * Holds the process-wide drawing state and builds it on demand. Init ties a texture cache and a
 * text renderer to a backend, and the accessors fall back to a NullBackend when none was set.
 * Fonts are resolved at the first request for one, from defaults that the content folder's
 * project.json may replace. Install hooks the frame's drawing into the world, where the registered
 * passes run in ascending order after the backend has begun the frame.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <vector>

#include "platform/backend/null_backend.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace engine {

Color Graphics::clearColor{0.18f, 0.14f, 0.12f, 1};

namespace {
struct State {
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextRenderer> text;
    std::filesystem::path contentDir;
    FontId fonts[3];
    bool fontsLoaded = false;
    std::vector<std::pair<int, std::function<void()>>> passes;
};
// Never destroyed at exit: a display that goes away ends the program from inside Xlib (exit), and a
// window destroyed then waits on the dead connection forever. The normal end shuts it down first.
State& S() {
    static State& s = *new State;
    return s;
}

// Lets the accessors be used without a prior Init. A later Init replaces this backend and the
// caches built on it.
void EnsureInit() {
    State& s = S();
    if (!s.backend) Graphics::Init(std::make_unique<NullBackend>(), Content::dir);
}

void LoadFonts() {
    State& s = S();
    // Set before the work, so that a missing font is logged once per Init and not again at each
    // call of Font.
    s.fontsLoaded = true;
    // content/project.json: {"fonts": {"normal": "DejaVuSans.ttf", "header": ..., "chinese": ...}}
    std::string names[3] = {std::string(kDejaVuSans), std::string(kDejaVuSansBold),
                            std::string(kWenQuanYiMicroHei)};
    const std::string project = (s.contentDir / "project.json").string();
    if (FileExists(project)) try {
            const Json j = ReadContentJson(project);
            if (j.contains("fonts")) {
                const Json& fj = j["fonts"];
                const char* keys[3] = {"normal", "header", "chinese"};
                for (int i = 0; i < 3; ++i) {
                    // An absent key keeps its default: with only "header" given, the normal and
                    // Chinese fonts stay as they were.
                    if (!fj.is_object() || !fj.contains(keys[i])) continue;
                    if (fj[keys[i]].is_string())
                        names[i] = fj[keys[i]].get<std::string>();
                    else
                        LogError(project + ": fonts." + keys[i] + ": expected a font file name");
                }
            }
        } catch (const ContentError& e) {
            LogError(e.what());
        }
    for (int i = 0; i < 3; ++i) {
        std::filesystem::path p = names[i];
        // A relative name is looked for in the content folder's fonts first and among the system's
        // fonts second; an absolute path is used as it stands.
        if (!p.is_absolute()) {
            std::filesystem::path inContent = s.contentDir / "fonts" / p;
            p = std::filesystem::exists(inContent) ? inContent : FindSystemFont(names[i]);
        }
        std::string err;
        // A font that cannot be found or loaded leaves an empty FontId in its slot, and the other
        // slots are still filled.
        s.fonts[i] = p.empty() ? FontId{} : s.text->LoadFont(p, &err);
        if (!s.fonts[i]) LogError("font '" + names[i] + "' not found" + (err.empty() ? "" : ": " + err));
    }
    // Latin fonts fall back to the Chinese one for glyphs they lack, and the other way round.
    if (s.fonts[2]) {
        if (s.fonts[0]) s.text->SetFallback(s.fonts[0], s.fonts[2]);
        if (s.fonts[1]) s.text->SetFallback(s.fonts[1], s.fonts[2]);
    }
}
}  // namespace

// A file of 250 by 100 pixels measures 2.5 by 1 units; a sprite without a texture measures 0 by 0.
Vector2 Sprite::worldSize() const {
    IntSize p = pixelSize();
    return {static_cast<float>(p.width) / Graphics::kPixelsPerUnit,
            static_cast<float>(p.height) / Graphics::kPixelsPerUnit};
}

Sprite Sprite::Load(const std::string& path, std::string* error) {
    Sprite s;
    // An empty path is a valid "no sprite" and leaves `error` untouched.
    if (path.empty()) return s;
    const SpriteTexture& t = Graphics::textures().Load(path);
    if (!t.ok()) {
        if (error) *error = t.error;
        return s;
    }
    // Path and texture are set together and only on success, so a failed load returns a sprite
    // equal to the empty one.
    s.path = path;
    s.texture = &t;
    return s;
}

void FieldCodec<Sprite>::Load(Sprite& s, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        s = Sprite{};
        return;
    }
    if (!j.is_string()) return c.Fail("expected a sprite file name (under content/sprites) or null");
    std::string err;
    s = Sprite::Load(j.get<std::string>(), &err);
    // An empty string in the JSON ends up here too, with the fallback message, because it loads as
    // no sprite without an error; null is the way to write none.
    if (!s) c.Fail(err.empty() ? "sprite '" + j.get<std::string>() + "' does not load" : err);
}

void Graphics::Init(std::unique_ptr<RenderBackend> backend, const std::filesystem::path& contentDir) {
    State& s = S();
    // The text renderer and the texture cache were built on a reference to the old backend, so
    // they have to go before the assignment below destroys it.
    s.text.reset();
    s.textures.reset();
    s.backend = std::move(backend);
    s.contentDir = contentDir;
    s.textures = std::make_unique<TextureCache>(*s.backend, contentDir / "sprites");
    s.text = std::make_unique<TextRenderer>(*s.backend);
    // The stored FontIds came from the previous text renderer, so the next call of Font must load
    // them anew.
    s.fontsLoaded = false;
}

bool Graphics::initialised() {
    return static_cast<bool>(S().backend);
}

RenderBackend& Graphics::backend() {
    EnsureInit();
    return *S().backend;
}

TextureCache& Graphics::textures() {
    EnsureInit();
    return *S().textures;
}

TextRenderer& Graphics::text() {
    EnsureInit();
    return *S().text;
}

FontId Graphics::Font(FontKind kind) {
    EnsureInit();
    if (!S().fontsLoaded) LoadFonts();
    return S().fonts[static_cast<int>(kind)];
}

void Graphics::AddPass(int order, std::function<void()> draw) {
    auto& p = S().passes;
    p.emplace_back(order, std::move(draw));
    // Stable, so passes of equal order run as they were added: 100, 0, 100 becomes 0, then the
    // first 100, then the second.
    std::stable_sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void Graphics::Install() {
    // Passes must be added after this call. The hook reads the list anew each frame, so later
    // additions are drawn without installing again.
    S().passes.clear();
    World::Get().AddHook(Phase::Draw, [] {
        RenderBackend& b = backend();
        b.BeginFrame(clearColor);
        for (size_t i = 0; i < S().passes.size(); ++i) {
            // With paint off and passes at 0, 100 and 10000, only the one at 0 runs.
            if (!paint && S().passes[i].first > 0) break;  // sorted: the rest only paint
            World::Guard(nullptr, "drawing", S().passes[i].second);
        }
    });
}

// Flips the vertical axis: on a screen 720 high, y = 700 becomes 20. x is unchanged.
Vector2 Graphics::ToBackend(Vector2 screen) {
    return {screen.x, static_cast<float>(backend().ScreenSize().height) - screen.y};
}

// Tears down in dependency order, the backend last. The state object itself remains, so a later
// accessor would start over with a NullBackend.
void Graphics::Shutdown() {
    State& s = S();
    s.passes.clear();
    s.text.reset();
    s.textures.reset();
    s.backend.reset();
}

}  // namespace engine
