/*
 * Turns JSON content files into object trees, copies those trees, and replaces the active scene
 * with a newly built one. A file is built in two passes: objects and components are created first
 * and their fields are loaded afterwards, so a reference may point at an object that comes later
 * in the file. Templates go through the same builder once, are cached as originals in their own
 * scene id, and are cloned for each use. Cloning has two passes as well, so references inside the
 * tree can be moved to the copies. Queued scene loads only record a request in one shared state;
 * the hook added by Install carries it out in the SceneSwitch phase.
 */
#include "platform/core/scene.h"

#include <filesystem>
#include <set>
#include <unordered_map>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

namespace engine {

namespace fs = std::filesystem;

// ---------------- building objects from a file ----------------
namespace {

// BuildObject reports a key outside this set as an error, and an error rejects the whole file, so
// a new object key has to be added here as well as handled there.
const std::set<std::string> kObjectKeys{"name",      "active",     "tag",      "layer",
                                        "transform", "components", "children", "prefab"};

// A component whose fields wait for the second pass. `json` points into the parsed document and
// owns nothing, so the document must outlive the builder's Build call; BuildFile holds it in a
// local for that reason.
struct PendingFields {
    Component* component;
    const Json* json;
    std::string objectPath;
};

// Builds one file and gathers errors instead of stopping at the first, so one load can report many
// mistakes. The caller must look at `errors` after Build, because roots are returned even when
// some were recorded. A template met on the way is built by a builder of its own, which leaves
// this one's lists and current location untouched.
class FileBuilder : public LoadContext {
  public:
    FileBuilder(std::string file, int sceneId) : file_(std::move(file)), sceneId_(sceneId) {
        contentDir = Content::dir;
    }

    std::vector<GameObject*> Build(const Json& doc) {
        const Json* objs = nullptr;
        if (doc.is_object() && doc.contains("objects")) {
            objs = &doc["objects"];
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") Error("", "", "unknown top-level key '" + it.key() + "'");
        } else {
            Error("", "", "expected an object with \"objects\": [ ... ]");
            return {};
        }
        if (!objs->is_array()) {
            Error("", "", "\"objects\" must be a list");
            return {};
        }
        // Finishes every root and its children before any field loads; FindInFile searches
        // `roots_`, so a reference resolved earlier would miss the objects still to come.
        for (auto& o : *objs)
            if (GameObject* g = BuildObject(o, nullptr, "")) roots_.push_back(g);
        for (auto& p : pending_) LoadFields(p);
        return roots_;
    }

    // One line per message, with the lines of a failed template indented by two spaces under the
    // entry that needed it.
    std::vector<std::string> errors;

    // Finds the object a reference names. The component name is only checked to be a registered
    // type here; finding that component on the object is left to the caller, which gets the name
    // back in the RefTarget.
    RefTarget Resolve(const Json& v) override {
        std::string path, comp;
        if (v.is_string()) {
            path = v.get<std::string>();
        } else if (v.is_object() && v.contains("path") && v["path"].is_string()) {
            path = v["path"].get<std::string>();
            if (v.contains("component")) {
                if (!v["component"].is_string()) {
                    Fail("\"component\" must be a type name");
                    return {};
                }
                comp = v["component"].get<std::string>();
                if (!TypeRegistry::Find(comp)) {
                    Fail("unknown component type '" + comp + "' in reference");
                    return {};
                }
            }
        } else {
            Fail("expected a reference: an object path or {\"path\": ..., \"component\": ...}");
            return {};
        }
        GameObject* g = nullptr;
        // With "prefab:Enemy/Gun/Tip", dropping the 7 characters of the prefix leaves
        // "Enemy/Gun/Tip"; the template is "Enemy" and "Gun/Tip" is looked up below its root.
        // Without a slash the reference is to the root itself.
        if (path.rfind("prefab:", 0) == 0) {
            std::string rest = path.substr(7);
            size_t slash = rest.find('/');
            std::string name = rest.substr(0, slash);
            try {
                // The result is the cached original, not a copy, so references to the same
                // template share one object. The template is built now if it is not cached yet.
                g = Templates::Get(name);
            } catch (const ContentError& e) {
                // The first line of the template's error joins this field's message and the others
                // follow it indented, which keeps the cause next to the reference that met it.
                Fail("template '" + name + "' does not load: " + e.lines.front());
                for (size_t i = 1; i < e.lines.size(); ++i) errors.push_back("  " + e.lines[i]);
                return {};
            }
            if (g && slash != std::string::npos) {
                Transform* t = g->transform()->Find(rest.substr(slash + 1));
                g = t ? t->gameObject() : nullptr;
            }
        } else {
            g = FindInFile(path);
        }
        if (!g) {
            Fail("reference '" + path + "' not found");
            return {};
        }
        return {g, comp};
    }

    // Relies on the object and component names that LoadFields sets, so it suits errors met while
    // a field loads; errors in the object structure call Error with their own path.
    void Fail(const std::string& message) override {
        Error(curObject_, curComponent_, fieldPath() + ": " + message);
    }

  private:
    void Error(const std::string& objPath, const std::string& comp, const std::string& msg) {
        std::string where = file_;
        if (!objPath.empty()) where += ": " + objPath;
        if (!comp.empty()) where += ": " + comp;
        errors.push_back(where + ": " + msg);
    }

    // The first path segment selects a root by name and the rest is looked up below it. Roots may
    // share a name: for "A/B", if the first "A" has no "B" the search goes on to the next "A",
    // while plain "A" gives the first one.
    GameObject* FindInFile(const std::string& path) {
        size_t slash = path.find('/');
        std::string root = path.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name() != root) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    // Creates one object with its components and children, and queues their fields. Returns null,
    // without building the children, when the entry is not an object or its template cannot be
    // used; other mistakes are recorded and the build goes on, so more of them are found in one
    // load.
    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& parentPath) {
        if (!j.is_object()) {
            Error(parentPath, "", "an object entry must be a JSON object");
            return nullptr;
        }
        // A missing name ends up empty: an error for a plain object, while a template instance
        // then keeps the name of its template.
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key())) Error(path, "", "unknown key '" + it.key() + "'");
        GameObject* g = nullptr;
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) {
                Error(path, "", "\"prefab\" must be a template name");
                return nullptr;
            }
            std::string pname = j["prefab"].get<std::string>();
            try {
                // The clone already carries the template's field values; what this entry sets is
                // queued and loaded later, so it wins over them. The copy is not activated here,
                // that is left to whoever takes the finished roots.
                g = CloneTree(Templates::Get(pname), sceneId_, parent, false);
            } catch (const ContentError& e) {
                Error(path, "", "template '" + pname + "' does not load");
                for (auto& l : e.lines) errors.push_back("  " + l);
                return nullptr;
            }
            if (!name.empty()) g->SetName(name);
            // Worked out again because the name may have come from the template, and messages and
            // child paths need the final one.
            path = parentPath.empty() ? g->name() : parentPath + "/" + g->name();
            if (j.contains("components")) SetInstanceFields(g, j["components"], path, pname);
        } else {
            if (name.empty()) Error(path, "", "an object needs a \"name\"");
            const TypeInfo* ttype = nullptr;
            if (j.contains("transform")) {
                const Json& tj = j["transform"];
                if (!tj.is_object()) {
                    Error(path, "Transform", "\"transform\" must be an object");
                } else if (tj.contains("type")) {
                    std::string tn = tj["type"].is_string() ? tj["type"].get<std::string>() : "";
                    ttype = TypeRegistry::Find(tn);
                    // The type must derive from Transform and be creatable. Otherwise the error is
                    // recorded and null goes to NewObject, so the rest of the entry can still be
                    // checked.
                    if (!ttype || !ttype->IsA(Transform::StaticType()) || !ttype->create) {
                        Error(path, "", "unknown transform type '" + tn + "'");
                        ttype = nullptr;
                    }
                }
            }
            g = World::Get().NewObject(name, sceneId_, ttype);
            if (parent) g->transform()->SetParent(parent);
            if (j.contains("components")) {
                const Json& cs = j["components"];
                if (!cs.is_array()) {
                    Error(path, "", "\"components\" must be a list");
                } else {
                    for (auto& cj : cs) {
                        std::string tn = cj.is_object() && cj.contains("type") && cj["type"].is_string()
                                             ? cj["type"].get<std::string>()
                                             : "";
                        const TypeInfo* t = TypeRegistry::Find(tn);
                        if (!t || !t->isComponent) {
                            Error(path, "", "unknown component type '" + tn + "'");
                            continue;
                        }
                        // Transforms are refused because the object already got its own from
                        // NewObject; a null `create` marks a type that cannot be made, such as an
                        // abstract one.
                        if (!t->create || t->IsA(Transform::StaticType())) {
                            Error(path, "", "component type '" + tn + "' cannot be added");
                            continue;
                        }
                        Component* c = g->AddComponent(*t);
                        pending_.push_back({c, &cj, path});
                    }
                }
            }
        }
        // Runs for plain objects and template instances alike. On an instance a "type" key has no
        // effect, since the transform exists already and LoadFields skips that key.
        if (j.contains("transform") && j["transform"].is_object())
            pending_.push_back({g->transform(), &j["transform"], path});
        // This and the keys below change only what the entry gives, so an instance without them
        // keeps the values cloned from its template.
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                g->SetActive(j["active"].get<bool>());
            else
                Error(path, "", "\"active\" must be true or false");
        }
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                g->SetTag(j["tag"].get<std::string>());
            else
                Error(path, "", "\"tag\" must be a string");
        }
        if (j.contains("layer")) {
            if (j["layer"].is_number_integer())
                g->layer = j["layer"].get<int>();
            else
                Error(path, "", "\"layer\" must be an integer");
        }
        // Under a template instance these children are added to the ones cloned from the template.
        if (j.contains("children")) {
            if (!j["children"].is_array())
                Error(path, "", "\"children\" must be a list");
            else
                for (auto& c : j["children"]) BuildObject(c, g->transform(), path);
        }
        return g;
    }

    // A template instance's "components" set fields of the components its root already has (a scene wires
    // a template to its own objects this way); they never add components.
    void SetInstanceFields(GameObject* g, const Json& cs, const std::string& path, const std::string& pname) {
        if (!cs.is_array()) {
            Error(path, "", "\"components\" must be a list");
            return;
        }
        for (auto& cj : cs) {
            std::string tn = cj.is_object() && cj.contains("type") && cj["type"].is_string()
                                 ? cj["type"].get<std::string>()
                                 : "";
            const TypeInfo* t = TypeRegistry::Find(tn);
            Component* c = nullptr;
            // Takes the first component that is of the named type or derives from it, so a base
            // type name also matches. Each entry searches from the start, so two entries with the
            // same type both set the same component.
            if (t)
                for (auto& own : g->components())
                    if (own->type().IsA(*t)) {
                        c = own.get();
                        break;
                    }
            if (!c) {
                Error(path, "", "template '" + pname + "' has no component '" + tn + "' on its root to set");
                continue;
            }
            pending_.push_back({c, &cj, path});
        }
    }

    // Second pass for one component: each JSON key except "type" must name a field of its type or
    // of a base type. A bad field is reported and the loop moves on to the next.
    void LoadFields(const PendingFields& p) {
        const TypeInfo& t = p.component->type();
        curObject_ = p.objectPath;
        curComponent_ = t.name;
        for (auto it = p.json->begin(); it != p.json->end(); ++it) {
            if (it.key() == "type") continue;
            const TypeInfo* owner = nullptr;
            const FieldInfo* f = t.FindField(it.key(), &owner);
            // Assigned rather than pushed, so every key starts from a fresh path. A list codec
            // that throws inside element 2 leaves "[2]" on the stack, which lets the message below
            // name the element; this line then drops the leftover.
            fieldStack = {it.key()};
            if (!f) {
                Fail("unknown field");
                continue;
            }
            // A codec that meets a value it cannot take (a number beyond its type) names the field too.
            try {
                // The load function casts its pointer to the class that declared the field, which
                // may be a base of the component's type, so the pointer has to come from that
                // class's own `fromObject`.
                f->load(owner->fromObject(p.component), it.value(), *this);
            } catch (const Json::exception& e) {
                Fail(std::string("bad value: ") + e.what());
            }
        }
        fieldStack.clear();
        curObject_.clear();
        curComponent_.clear();
    }

    std::string file_;
    int sceneId_;
    std::vector<GameObject*> roots_;
    std::vector<PendingFields> pending_;
    std::string curObject_, curComponent_;
};

}  // namespace

// All or nothing: either every root is returned, not yet activated, or the roots are destroyed and
// ContentError carries all the messages.
std::vector<GameObject*> BuildFile(const std::string& filePath, int sceneId) {
    const Json doc = ReadContentJson(filePath);
    FileBuilder b(filePath, sceneId);
    std::vector<GameObject*> roots = b.Build(doc);
    if (!b.errors.empty()) {
        for (GameObject* r : roots)
            if (r->alive()) World::Get().DestroyImmediate(r);
        throw ContentError(b.errors);
    }
    return roots;
}

// ---------------- templates ----------------
namespace {
// Maps a template name to its original. An entry whose reference tests false no longer counts, and
// Get builds the template again.
std::unordered_map<std::string, Ref<GameObject>>& TemplateCache() {
    static std::unordered_map<std::string, Ref<GameObject>> m;
    return m;
}
// The templates being built, outermost first: a name met again closes a loop.
std::vector<std::string>& Loading() {
    static std::vector<std::string> s;
    return s;
}
}  // namespace

// Returns the shared original, building it on first use, and throws ContentError when that fails.
// Callers that want an object in a scene clone the result.
GameObject* Templates::Get(const std::string& name) {
    auto& cache = TemplateCache();
    auto it = cache.find(name);
    if (it != cache.end() && it->second) return it->second.get();
    std::string path = Content::PrefabPath(name);
    if (path.empty()) throw ContentError({Content::WhyNoFile("template", name, "prefabs")});
    std::vector<std::string>& loading = Loading();
    // A template enters the cache only once it is complete, so one still being built has to be
    // caught here, before the recursion runs without end. With A, B and C loading and B asked for
    // again, the message shows "B -> C -> B"; A is left out as it is not part of the loop.
    if (auto at = std::find(loading.begin(), loading.end(), name); at != loading.end()) {
        std::string loop;
        for (auto step = at; step != loading.end(); ++step) loop += *step + " -> ";
        throw ContentError({path + ": template '" + name + "' includes itself: " + loop + name});
    }
    loading.push_back(name);
    std::vector<GameObject*> roots;
    try {
        roots = BuildFile(path, World::kTemplateScene);
    } catch (...) {
        // Without this a failed template would stay on the list, and the next request for it would
        // be reported as a loop.
        loading.pop_back();
        throw;
    }
    loading.pop_back();
    if (roots.size() != 1) {
        for (GameObject* r : roots) World::Get().DestroyImmediate(r);
        throw ContentError({path + ": a template file holds exactly one root object"});
    }
    // Looked up by name again because building may have added other templates to the map, which
    // can invalidate the iterator found at the top.
    cache[name] = roots[0];
    return roots[0];
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> r;
    std::error_code ec;
    // The error code makes a folder that cannot be opened give an empty list instead of an
    // exception. The names are sorted below because directory order is unspecified.
    for (auto& e : fs::directory_iterator(Content::dir + "/prefabs", ec))
        if (e.path().extension() == ".json") r.push_back(e.path().stem().string());
    std::sort(r.begin(), r.end());
    return r;
}

// ---------------- cloning ----------------
namespace {
// First pass of a clone: creates the objects and components, and records every original with its
// copy in `ctx.map` and `pairs`. Fields are not copied yet. The suffix reaches only the root, as
// the recursion passes false.
GameObject* CloneNode(const GameObject* src, int sceneId, Transform* parent, bool suffix, CloneContext& ctx,
                      std::vector<std::pair<Component*, const Component*>>& pairs) {
    World& w = World::Get();
    GameObject* g = w.NewObject(src->name() + (suffix ? "(Clone)" : ""), sceneId, &src->transform()->type());
    g->SetTag(src->tag());
    g->layer = src->layer;
    g->SetActive(src->activeSelf());
    ctx.map[src] = g;
    // The object and its transform are mapped separately, since a reference field may hold either.
    ctx.map[src->transform()] = g->transform();
    pairs.emplace_back(g->transform(), src->transform());
    // Starts at 1 because the transform holds slot 0 and was already made by NewObject with the
    // original's transform type.
    for (size_t i = 1; i < src->components().size(); ++i) {
        const Component* sc = src->components()[i].get();
        Component* dc = g->AddComponent(sc->type());
        if (!dc) continue;
        ctx.map[sc] = dc;
        pairs.emplace_back(dc, sc);
    }
    if (parent) g->transform()->SetParent(parent);
    for (Transform* c : src->transform()->children())
        CloneNode(c->gameObject(), sceneId, g->transform(), false, ctx, pairs);
    return g;
}
}  // namespace

// Copies fields only once the whole tree is mapped. A reference from the root to a grandchild then
// lands on the copied grandchild, while one to an object outside the tree has no map entry and
// keeps pointing there. The copy is returned without being activated.
GameObject* CloneTree(const GameObject* original, int sceneId, Transform* parent, bool cloneSuffix) {
    CloneContext ctx;
    std::vector<std::pair<Component*, const Component*>> pairs;
    GameObject* root = CloneNode(original, sceneId, parent, cloneSuffix, ctx, pairs);
    for (auto& [dst, src] : pairs) {
        Object* s = const_cast<Component*>(src);
        // A TypeInfo lists only the fields its own class described, so the base chain is walked to
        // reach inherited ones. At each step both pointers are converted for that class, as its
        // copy functions expect.
        for (const TypeInfo* t = &dst->type(); t; t = t->base)
            for (auto& f : t->fields) f.copy(t->fromObject(dst), t->fromObject(s), ctx);
    }
    return root;
}

namespace {
// Clones `original` under `parent` (or into the active scene), places it, then wakes it.
GameObject* InstantiatePlaced(const GameObject* original, Transform* parent, const Vector3* position,
                              const Vector3* euler) {
    if (!original || !original->alive()) {
        LogError("Instantiate: the original is missing");
        return nullptr;
    }
    World& w = World::Get();
    int sid = parent ? parent->gameObject()->sceneId() : w.activeSceneId;
    // A parent that sits inside a template would put the copy in the template scene; it is given
    // the active scene's id instead.
    if (sid == World::kTemplateScene) sid = w.activeSceneId;
    GameObject* g = CloneTree(original, sid, parent, true);
    // Placed before Activate, so code that runs on waking already sees the final position and
    // rotation.
    if (position) g->transform()->SetPosition(*position);
    if (euler) g->transform()->SetEulerAngles(*euler);
    w.Activate(g);
    return g;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return InstantiatePlaced(original, parent, nullptr, nullptr);
}

// Both values are applied even when zero, replacing the position and rotation copied from the
// original; the overload above keeps them.
GameObject* Instantiate(const GameObject* original, Vector3 position, Vector3 euler, Transform* parent) {
    return InstantiatePlaced(original, parent, &position, &euler);
}

// ---------------- scene manager ----------------
namespace {
struct SceneState {
    SceneManager::Scene active;
    // Name of the requested scene; empty means no request.
    std::string pending;
    // Set only for an asynchronous request, and `pendingFrames` counts only while it is set.
    std::shared_ptr<AsyncOperation> pendingOp;
    int pendingFrames = 0;
    // Raised before use, so the first scene built gets 3. A scene that fails to build still uses
    // up its id.
    int nextSceneId = 2;
    std::vector<std::string> buildList;
    std::string buildDir;  // the content folder the list was read from
};
SceneState& S() {
    static SceneState s;
    return s;
}

// Replaces the active scene at once, or throws ContentError and leaves it as it was.
void SwitchNow(const std::string& name) {
    World& w = World::Get();
    std::string path = Content::ScenePath(name);
    if (path.empty()) throw ContentError({Content::WhyNoFile("scene", name, "scenes")});
    // Built whole before the current scene goes, so a scene that does not load is refused and the
    // current one stays.
    int id = ++S().nextSceneId;
    // Old and new objects exist side by side from here until DestroyScene, told apart only by
    // scene id, which is why each build needs a fresh one.
    std::vector<GameObject*> roots = BuildFile(path, id);
    w.DestroyScene(w.activeSceneId);
    // Set before the roots are activated, so that whatever they instantiate without a parent while
    // waking goes into the new scene.
    w.activeSceneId = id;
    S().active = {name, SceneManager::BuildIndexOf(name)};
    // Waking one root may destroy another, so each is checked just before its turn.
    for (GameObject* r : roots)
        if (r->alive()) w.Activate(r);
}
}  // namespace

// Reads build.json once per content folder and again when the folder changes. The folder is noted
// before reading, so a faulty file is logged once and then counts as an empty list rather than
// being read at every call.
const std::vector<std::string>& SceneManager::BuildList() {
    SceneState& s = S();
    if (s.buildDir != Content::dir) {
        s.buildDir = Content::dir;
        s.buildList.clear();
        // No build list at all is a content folder of scenes only (tests, tools).
        if (FileExists(Content::dir + "/build.json")) try {
                const Json j = ReadContentJson(Content::dir + "/build.json");
                if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
                    throw ContentError(
                        {Content::dir + "/build.json: scenes: expected a list of scene names"});
                for (size_t i = 0; i < j["scenes"].size(); ++i) {
                    const Json& n = j["scenes"][i];
                    if (!n.is_string())
                        throw ContentError({Content::dir + "/build.json: scenes[" + std::to_string(i) +
                                            "]: expected a scene name"});
                    s.buildList.push_back(n.get<std::string>());
                }
            } catch (const ContentError& e) {
                // Drops the names read before the bad entry; a partial list would still hand out
                // build indices.
                s.buildList.clear();
                LogError(e.what());
            }
    }
    return s.buildList;
}

// Gives the first match, or -1 for a scene outside the list; such a scene can still be loaded by
// name.
int SceneManager::BuildIndexOf(const std::string& name) {
    auto& l = BuildList();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    return -1;
}

// Only records the request, so the caller's scene lives on until the SceneSwitch phase; a later
// request before then replaces this one. Clearing the operation makes the hook switch without the
// extra frame.
void SceneManager::LoadScene(const std::string& name) {
    S().pending = name;
    S().pendingOp = nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
    auto& l = BuildList();
    // A list of 3 scenes accepts 0 to 2; any other index is logged and leaves an earlier request
    // in place.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(l.size())) {
        LogError("LoadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(l[static_cast<size_t>(buildIndex)]);
}

// The first run of the hook lowers `pendingFrames` from 1 to 0 and sets progress to 0.5; the
// second does the switch, then sets progress to 1 and `isDone`.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    S().pending = name;
    S().pendingOp = op;
    S().pendingFrames = 1;  // loads "in the background" for one frame, then switches
    return op;
}

// Switches inside the call instead of waiting for the phase, dropping any queued request. A
// ContentError goes to the caller, unlike in the hook, which catches it.
void SceneManager::LoadNow(const std::string& name) {
    S().pending.clear();
    SwitchNow(name);
}

SceneManager::Scene SceneManager::GetActiveScene() {
    return S().active;
}

// Clears the request and the active scene, then adds the hook that serves queued loads; until it
// has run, LoadScene only stores a name.
void SceneManager::Install() {
    S().pending.clear();
    S().pendingOp = nullptr;
    S().active = {};
    World::Get().AddHook(Phase::SceneSwitch, [] {
        SceneState& s = S();
        if (s.pending.empty()) return;
        if (s.pendingOp && s.pendingFrames > 0) {
            --s.pendingFrames;
            s.pendingOp->progress = 0.5f;
            return;
        }
        // The request is copied out and cleared before switching, because objects woken by
        // SwitchNow may ask for another scene; clearing afterwards would erase that new request.
        std::string name = s.pending;
        auto op = s.pendingOp;
        s.pending.clear();
        s.pendingOp = nullptr;
        try {
            SwitchNow(name);
        } catch (const ContentError& e) {
            loadError = e.what();
            LogError(e.what());
        }
        // The operation is completed after a failed load too, so code waiting on it goes on; the
        // failure itself is kept in `loadError`.
        if (op) {
            op->progress = 1;
            op->isDone = true;
        }
    });
}

}  // namespace engine
