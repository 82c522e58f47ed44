/*
 * Checks method calls described in scene JSON, each a target object, a method name and an optional
 * argument, which become MethodBinding values on a component. Load writes a two-object scene
 * around the given calls, loads it through SceneManager and returns the ContentError text, or an
 * empty string on success. Bad bindings must fail at load, before anything is invoked.
 */
#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "platform/core/binding.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Target : public Behaviour {
    TM_OBJECT(Target, Behaviour)
    int got = 0;
    Target* peer = nullptr;
    GameObject* obj = nullptr;
    void SetGot(int v) { got = v; }
    void TakePeer(Target* t) { peer = t; }
    void TakeObject(GameObject* g) { obj = g; }
    static void Describe(TypeBuilder<Target>& t) {
        // These names are what a binding can ask for; one that is not registered, such as 'Nope'
        // below, fails the load.
        t.method("SetGot", &Target::SetGot)
            .method("TakePeer", &Target::TakePeer)
            .method("TakeObject", &Target::TakeObject);
    }
};
TM_REGISTER(Target)

class Caller : public Behaviour {
    TM_OBJECT(Caller, Behaviour)
    std::vector<MethodBinding> calls;
    static void Describe(TypeBuilder<Caller>& t) { t.field("calls", &Caller::calls); }
};
TM_REGISTER(Caller)

class BindingTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("tm_binding_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        // Scenes are found below this folder, so LoadNow("B") reads the scenes/B.json that Load
        // writes.
        Content::dir = dir.string();
    }
    void TearDown() override {
        CoreTest::TearDown();
        fs::remove_all(dir);
    }
    std::string Load(const std::string& calls) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before LoadNow reads it.
        std::ofstream(dir / "scenes/B.json")
            << R"({"objects": [{"name": "T", "components": [{"type": "Target"}]},
            {"name": "C", "components": [{"type": "Caller", "calls": )" +
                   calls + "}]}]}";
        try {
            SceneManager::LoadNow("B");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

TEST_F(BindingTest, ArgumentsReachTheMethod) {
    ASSERT_EQ(Load(R"([{"target": "T", "method": "SetGot", "arg": 4},
                        {"target": "T", "method": "TakePeer", "arg": {"ref": "T"}},
                        {"target": "T", "method": "TakeObject", "arg": {"ref": "C"}}])"),
              "");
    auto* c = GameObject::Find("C")->GetComponent<Caller>();
    for (auto& b : c->calls) EXPECT_TRUE(b.Invoke());
    auto* t = GameObject::Find("T")->GetComponent<Target>();
    EXPECT_EQ(t->got, 4);
    EXPECT_EQ(t->peer, t);  // an object reference becomes the component the method takes
    EXPECT_EQ(t->obj, GameObject::Find("C"));
}

TEST_F(BindingTest, LoadErrorsTable) {
    struct Case {
        const char* calls;
        const char* expect;
    };
    // Each expected text is only a fragment of the message. In the third case the reference to C
    // does resolve, but C carries a Caller and no Target, so there is no component to pass to
    // TakePeer.
    for (auto& k : std::vector<Case>{
             {R"([{"target": "T", "method": "Nope"}])", "has method 'Nope'"},
             {R"([{"target": "T", "method": "SetGot", "arg": "x"}])", "takes a different argument"},
             {R"([{"target": "T", "method": "TakePeer", "arg": {"ref": "C"}}])",
              "is not what method 'TakePeer' takes"},
             {R"([{"target": "Missing", "method": "SetGot"}])", "reference 'Missing' not found"},
             {R"([{"target": "T", "method": "SetGot", "extra": 1}])", "unknown key 'extra'"}}) {
        std::string err = Load(k.calls);
        EXPECT_NE(err.find(k.expect), std::string::npos) << "wanted " << k.expect << "\ngot " << err;
    }
}

}  // namespace
