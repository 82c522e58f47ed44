/*
 * Builds small scene and prefab files in a temporary directory, loads them through SceneManager
 * and checks the live objects or the error text that results. Holder and Level supply one field of
 * each kind the loader has to fill, and the tests read those fields back after loading, cloning or
 * switching scenes. Two ways of loading are used: LoadNow acts at once and throws on bad content,
 * while LoadScene and LoadSceneAsync take effect as frames are stepped. Files must therefore be
 * written before the load, and frames run before the result of a requested switch is checked.
 */
#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "platform/core/published.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A plain record, not a component: it exists as an element of Holder's levels, and errors inside
// it are reported with the index, as in levels[0].x.
struct Level {
    TM_RECORD(Level)
    int target = 0;
    std::vector<int> orders;
    static void Describe(TypeBuilder<Level>& t) {
        t.field("target", &Level::target).field("orders", &Level::orders);
    }
};
TM_REGISTER(Level)

class Holder : public Behaviour {
    TM_OBJECT(Holder, Behaviour)
    int count = 0;
    float speed = 0;
    std::string label;
    Vector3 offset;
    std::vector<Level> levels;
    // The Ref fields take paths in JSON. They cover an object, a component, a template and a
    // transform, which the loader has to resolve in different ways.
    Ref<GameObject> popup;
    Ref<Holder> peer;
    Ref<GameObject> coinTemplate;
    Ref<Transform> slot;
    int runtimeOnly = 0;  // not described: starts fresh in clones
    // Records whether peer was already resolved when Awake ran. With peerExpected false the result
    // is true in any case, so a value still false afterwards means that Awake did not run, which
    // the published-instance test relies on.
    void Awake() override { awakeSawPeer = static_cast<bool>(peer) || !peerExpected; }
    bool awakeSawPeer = false;
    bool peerExpected = false;
    void Ping() {}
    // The names given here are the keys that scene JSON may use and the values a clone copies. A
    // key that is not listed, such as cnt, is a load error, so a new field needs an entry here
    // before a scene can set it.
    static void Describe(TypeBuilder<Holder>& t) {
        t.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("label", &Holder::label)
            .field("offset", &Holder::offset)
            .field("levels", &Holder::levels)
            .field("popup", &Holder::popup)
            .field("peer", &Holder::peer)
            .field("coinTemplate", &Holder::coinTemplate)
            .field("slot", &Holder::slot)
            .field("peerExpected", &Holder::peerExpected)
            .method("Ping", &Holder::Ping);
    }
};
TM_REGISTER(Holder)

class SceneTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Process id and test name together keep test processes running at the same time out of
        // each other's files.
        dir = fs::temp_directory_path() / ("tm_scene_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same name may have left, so that no stale scene is
        // found.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        // Content's settings are static and outlive a test, so each test points them at its own
        // directory and drops extra scene directories.
        Content::dir = dir.string();
        Content::sceneDirs.clear();
    }
    void TearDown() override {
        CoreTest::TearDown();
        fs::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed before Write returns and can be
    // loaded straight away. An existing file is overwritten; the folder must already exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Catches ContentError alone, so an exception of another type still fails the test. If the
    // load succeeds, the returned text holds none of the expected messages and the caller's search
    // fails.
    std::string LoadError(const std::string& scene) {
        try {
            SceneManager::LoadNow(scene);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

// Both references start at the prefab's own root: popup names its inactive child, and peer names
// the coin itself. A copy must therefore end up pointing into itself and not back at the template.
const char* kCoin = R"({"objects": [{"name": "coin", "components": [
    {"type": "Holder", "count": 5, "popup": "coin/shine", "peer": "coin"}],
    "children": [{"name": "shine", "active": false}]}]})";

TEST_F(SceneTest, LoadsFieldsRecordsAndReferences) {
    Write("prefabs/coin.json", kCoin);
    Write("scenes/Level.json", R"({
      // comments are allowed
      "objects": [
        {"name": "Canvas", "children": [{"name": "WonPopup", "active": false}]},
        {"name": "Manager", "transform": {"localPosition": [1, 2]}, "components": [
          {"type": "Holder", "count": 3, "speed": 1.5, "label": "x", "offset": [0, 1, 2],
           "levels": [{"target": 100, "orders": [1, 2]}, {"target": 150}],
           "popup": "Canvas/WonPopup", "peer": {"path": "Other", "component": "Holder"},
           "coinTemplate": "prefab:coin", "slot": "Canvas", "peerExpected": true}]},
        {"name": "Other", "components": [{"type": "Holder", "enabled": false}]}
      ]})");
    SceneManager::LoadNow("Level");
    Holder* h = GameObject::Find("Manager")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 1.5f);
    EXPECT_EQ(h->offset, Vector3(0, 1, 2));
    // The scene gives two numbers for localPosition, and z stays 0.
    EXPECT_EQ(h->transform()->localPosition, Vector3(1, 2, 0));
    ASSERT_EQ(h->levels.size(), 2u);
    EXPECT_EQ(h->levels[0].orders, (std::vector<int>{1, 2}));
    EXPECT_EQ(h->levels[1].target, 150);
    EXPECT_EQ(h->popup->name(), "WonPopup");
    // Inactive objects and disabled components can still be the target of a reference; loading
    // leaves their state as written.
    EXPECT_FALSE(h->popup->activeSelf());
    EXPECT_FALSE(h->peer->enabled());
    // The prefab: prefix makes the reference point at a template and not at an object of the
    // scene.
    EXPECT_TRUE(h->coinTemplate->isTemplate());
    // slot is a Transform reference, yet the JSON names just the object; the loader picks the
    // transform from it.
    EXPECT_EQ(h->slot->gameObject()->name(), "Canvas");
    // Other comes after Manager in the file, so this holds only if references are resolved in a
    // step of their own before the Awake calls.
    EXPECT_TRUE(h->awakeSawPeer);  // every field is set before any Awake
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
}

TEST_F(SceneTest, ErrorsNameFileObjectAndField) {
    struct Case {
        const char* scene;
        const char* expect;
    };
    // Each message must lead from the object through the component to the field. The numeric cases
    // fail at different stages: 1e309 is beyond a double, so the parser refuses it; 3000000000
    // parses but exceeds the int limit of 2147483647; -1e300 fits a double but not a float. The
    // case with the extra top-level key also has an unresolvable peer, and the key must still be
    // reported.
    std::vector<Case> cases = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "A: unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cnt": 1}]}]})",
         "A: Holder: cnt: unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "x"}]}]})",
         "A: Holder: count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "popup": "B/C"}]}]})",
         "A: Holder: popup: reference 'B/C' not found"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "levels": [{"target": 1, "x": 2}]}]}]})",
         "A: Holder: levels[0].x: unknown field of Level"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "A/B"}]}], "x": 1})",
         "unknown top-level key 'x'"},
        {R"({"objects": [{"name": "A", "bogus": 1}]})", "A: unknown key 'bogus'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "coinTemplate": "prefab:missing"}]}]})",
         "template 'missing' does not load"},
        {R"({"objects": [ )", "not valid JSON"},
        {R"({"objects": [{"name": "A", "transform": {"localPosition": [1e309, 0, 0]}}]})", "not valid JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 3000000000}]}]})",
         "A: Holder: count: integer out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": -1e300}]}]})",
         "A: Holder: speed: number out of range"},
        {R"({"objects": [{"name": "A", "children": [{"prefab": "loopA"}]}]})",
         "template 'loopA' includes itself: loopA -> loopB -> loopA"},
        {R"({"objects": [{"name": "A", "children": [{"prefab": "../prefabs/coin"}]}]})",
         "template '../prefabs/coin': refused, a name must be a plain file name"},
    };
    // The coin file exists, so the case with ../prefabs/coin is refused for the form of its name
    // and not because nothing is there.
    Write("prefabs/coin.json", kCoin);
    // The two prefabs include each other. The loader has to notice the cycle and print the whole
    // chain instead of recursing without end.
    Write("prefabs/loopA.json", R"({"objects": [{"name": "LA", "children": [{"prefab": "loopB"}]}]})");
    Write("prefabs/loopB.json", R"({"objects": [{"name": "LB", "children": [{"prefab": "loopA"}]}]})");
    for (auto& k : cases) {
        // The same file is rewritten for each case, so a load must read it again and not reuse an
        // earlier result.
        Write("scenes/Bad.json", k.scene);
        std::string err = LoadError("Bad");
        EXPECT_NE(err.find("Bad.json"), std::string::npos) << err;
        EXPECT_NE(err.find(k.expect), std::string::npos) << "wanted: " << k.expect << "\ngot: " << err;
    }
    EXPECT_EQ(World::Get().Roots(World::Get().activeSceneId).size(), 0u);  // nothing half-built is left
}

// A scene that does not load is refused: the one playing stays, and the error is kept for the program.
TEST_F(SceneTest, ASceneThatDoesNotLoadIsRefusedAtTheSwitch) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Still"}]})");
    Write("scenes/Bad.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 1e999}]}]})");
    SceneManager::LoadNow("Good");
    // Emptied first, so that text found after the step can only come from this switch.
    SceneManager::loadError.clear();
    // Only asks for the switch. The bad number is met during the step below, where the error goes
    // into loadError and is not thrown to the caller as LoadNow would do.
    SceneManager::LoadScene("Bad");
    World::Get().Step(1.0 / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    EXPECT_TRUE(GameObject::Find("Still"));
    EXPECT_NE(SceneManager::loadError.find("Bad.json"), std::string::npos) << SceneManager::loadError;
    SceneManager::loadError.clear();
}

TEST_F(SceneTest, InstantiateRemapsInternalReferencesAndKeepsOthers) {
    Write("prefabs/coin.json", kCoin);
    Write("scenes/S.json", R"({"objects": [{"name": "Bar"}]})");
    SceneManager::LoadNow("S");
    GameObject* tpl = Templates::Get("coin");
    Holder* th = tpl->GetComponent<Holder>();
    // Not a described field, so the 9 must stay behind on the template: the clone shows 0.
    th->runtimeOnly = 9;
    th->slot = GameObject::Find("Bar")->transform();  // outside the copied tree: kept
    GameObject* a = Instantiate(tpl);
    GameObject* b = Instantiate(tpl, Vector3(3, 4, 0), Vector3(), GameObject::Find("Bar")->transform());
    Holder* ha = a->GetComponent<Holder>();
    EXPECT_EQ(a->name(), "coin(Clone)");
    EXPECT_EQ(ha->count, 5);
    // In the template peer points at the template's own Holder; in the clone it must be the
    // clone's Holder. The same remapping applies to popup below.
    EXPECT_EQ(ha->peer.get(), ha);
    EXPECT_EQ(ha->popup.get(), a->transform()->Find("shine")->gameObject());
    EXPECT_EQ(ha->slot->gameObject()->name(), "Bar");
    EXPECT_EQ(ha->runtimeOnly, 0);
    EXPECT_EQ(b->transform()->parent()->gameObject()->name(), "Bar");
    EXPECT_EQ(b->transform()->position(), Vector3(3, 4, 0));
    // Templates count as inactive in the hierarchy, but a copy made from one is active.
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(tpl->activeInHierarchy());
    // A clone of a live clone copies its current values.
    ha->count = 42;
    // Given a component, Instantiate copies its object and returns the matching component of the
    // copy. The 42 was set after loading, so it cannot come from the prefab's 5.
    EXPECT_EQ(Instantiate(ha)->count, 42);
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneLoadAndRefsToTheRestReadNull) {
    Write("scenes/One.json",
          R"({"objects": [{"name": "Keep", "components": [{"type": "Holder"}]}, {"name": "Gone"}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "New"}]})");
    // The order of this list gives the build indices, counted from zero: LoadScene(1) means Two.
    Write("build.json", R"({"scenes": ["One", "Two"]})");
    SceneManager::LoadNow("One");
    GameObject* keep = GameObject::Find("Keep");
    DontDestroyOnLoad(keep);
    // Held as a Ref because the object is about to be destroyed: a Ref then reads null, while a
    // raw pointer would dangle. Keep survives, so a raw pointer will do for it.
    Ref<GameObject> gone = GameObject::Find("Gone");
    SceneManager::LoadScene(1);
    EXPECT_TRUE(gone);  // takes effect at the end of the frame
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_NE(GameObject::Find("New"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(SceneTest, AsyncLoadReportsProgressThenDone) {
    Write("scenes/A.json", R"({"objects": []})");
    Write("scenes/B.json", R"({"objects": [{"name": "b"}]})");
    SceneManager::LoadNow("A");
    auto op = SceneManager::LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone);
    // The load spans two frames. After the first there is progress but the operation is not done;
    // after the second it is done and B is the active scene.
    Frames(1);
    EXPECT_FALSE(op->isDone);
    EXPECT_GT(op->progress, 0.f);
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
}

TEST_F(SceneTest, PrefabInstanceInsideAScene) {
    Write("prefabs/coin.json", kCoin);
    // The scene renames the instance, and its own references use the new name, as in coin 2/shine.
    // References inside the prefab still say coin and must resolve within the instance despite the
    // renaming.
    Write("scenes/P.json",
          R"({"objects": [{"prefab": "coin", "name": "coin 2", "transform": {"localPosition": [5, 0]}},
        {"name": "M", "components": [{"type": "Holder", "popup": "coin 2/shine"}]}]})");
    SceneManager::LoadNow("P");
    GameObject* c = GameObject::Find("coin 2");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->localPosition, Vector3(5, 0, 0));
    EXPECT_EQ(c->GetComponent<Holder>()->peer.get(), c->GetComponent<Holder>());
    EXPECT_EQ(GameObject::Find("M")->GetComponent<Holder>()->popup->name(), "shine");
}

TEST_F(SceneTest, PrefabInstanceSetsFieldsOfItsRootToObjectsOfTheScene) {
    Write("prefabs/coin.json", kCoin);
    // A components entry on a prefab instance sets fields of the component the root already has.
    // It can name objects of the scene, such as M, which the prefab itself could not know.
    Write("scenes/P.json", R"({"objects": [{"name": "M"},
        {"prefab": "coin", "name": "coin 2", "components": [{"type": "Holder", "count": 7, "slot": "M"}]}]})");
    SceneManager::LoadNow("P");
    auto* h = GameObject::Find("coin 2")->GetComponent<Holder>();
    EXPECT_EQ(h->count, 7);
    EXPECT_EQ(h->slot->name(), "M");
    EXPECT_EQ(h->popup->name(), "shine") << "fields the scene does not set keep the template's values";
    // A second Holder would make this three.
    EXPECT_EQ(h->gameObject()->components().size(), 2u) << "no component is added";

    struct Case {
        const char* components;
        const char* expect;
    };
    // These entries give no name of their own, so the messages call the object coin, after the
    // template's root. The missing-component case names a registered record, Level, that the coin
    // does not carry.
    for (const Case& k : std::vector<Case>{
             {R"([{"type": "Level"}])", "coin: template 'coin' has no component 'Level' on its root to set"},
             {R"([{"type": "Holder", "cnt": 1}])", "coin: Holder: cnt: unknown field"},
             {R"([{"type": "Holder", "slot": "Nowhere"}])", "reference 'Nowhere' not found"}}) {
        Write("scenes/Bad.json",
              std::string(R"({"objects": [{"prefab": "coin", "components": )") + k.components + "}]}");
        std::string err = LoadError("Bad");
        EXPECT_NE(err.find(k.expect), std::string::npos) << "wanted: " << k.expect << "\ngot: " << err;
    }
}

// Published instances: one for the whole run, or one per scene.
class RunWide : public Behaviour {
    TM_OBJECT(RunWide, Behaviour)
    static inline Ref<RunWide> published;
    bool woke = false;
    // PublishFirst returns true for the instance that took the slot and false for one that came
    // later, so woke tells the two apart.
    void Awake() override { woke = PublishFirst(published, this, Lifetime::Run); }
};
TM_REGISTER(RunWide)
class PerScene : public Behaviour {
    TM_OBJECT(PerScene, Behaviour)
    static inline Ref<PerScene> published;
    void Awake() override { PublishFirst(published, this, Lifetime::Scene); }
};
TM_REGISTER(PerScene)

TEST_F(SceneTest, TheFirstPublishedInstanceStaysAndALaterCopyNeverWakes) {
    // Both scenes hold the same objects, so loading the second brings in a rival for each slot.
    const char* scene =
        R"({"objects": [{"name": "Run", "components": [{"type": "RunWide"}, {"type": "Holder"}]},
                                       {"name": "Scene", "components": [{"type": "PerScene"}]}]})";
    Write("scenes/One.json", scene);
    Write("scenes/Two.json", scene);
    // The slot is static and not part of a scene, so it is emptied before the first Awake can look
    // at it.
    RunWide::published = nullptr;
    SceneManager::LoadNow("One");
    RunWide* first = RunWide::published.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->woke);
    // A copy of the Ref keeps following the first instance when published moves on to the second
    // scene's one.
    Ref<PerScene> firstScene = PerScene::published;
    ASSERT_TRUE(firstScene);

    SceneManager::LoadScene("Two");
    Frames(1);
    EXPECT_EQ(RunWide::published.get(), first);  // it outlived its scene
    EXPECT_FALSE(firstScene);
    ASSERT_TRUE(PerScene::published);  // the new scene's own
    // Passing true includes inactive objects; the copy has been switched off by now and would
    // otherwise be left out.
    std::vector<RunWide*> all = FindObjectsOfType<RunWide>(true);
    ASSERT_EQ(all.size(), 2u);
    // The search order is not relied on, so the copy is whichever of the two is not the first.
    RunWide* copy = all[0] == first ? all[1] : all[0];
    // Taken now as a Ref, since the copy is destroyed during the next frame and the raw pointer
    // must not be used after that.
    Ref<GameObject> copyObject = copy->gameObject();
    EXPECT_FALSE(copy->woke);
    EXPECT_FALSE(copyObject->activeSelf());  // off at once: the rest of it never wakes
    // This Holder expects no peer, so its Awake would have set the flag to true.
    EXPECT_FALSE(copyObject->GetComponent<Holder>()->awakeSawPeer);
    Frames(1);
    EXPECT_FALSE(copyObject);
    EXPECT_EQ(RunWide::published.get(), first);
}

}  // namespace
