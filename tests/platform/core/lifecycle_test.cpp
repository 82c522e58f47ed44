/*
 * Checks the order and timing of component callbacks as objects are created, activated, stepped
 * and destroyed. Recorder components append lines to the shared Calls list, and tests compare it
 * after acting and running Frames. Awake and OnEnable run as soon as a component joins an active
 * object, while Start waits for a frame step and comes before the first Update. Destroy takes
 * effect at the end of a frame, DestroyImmediate at once.
 */
#include "core_fixture.h"

using namespace engine;
using coretest::Calls;

namespace {

// Records every callback as "name:Callback".
class Recorder : public Behaviour {
    TM_OBJECT(Recorder, Behaviour)
    std::string label;  // unused by the log: the object's name is
    Ref<GameObject> other;
    int updates = 0;
    bool throwInUpdate = false;
    void Awake() override { Calls().push_back(name() + ":Awake"); }
    void OnEnable() override { Calls().push_back(name() + ":OnEnable"); }
    void Start() override { Calls().push_back(name() + ":Start"); }
    void Update() override {
        // Updates are counted instead of written to Calls, and counted before the throw so that a
        // failing one still shows.
        ++updates;
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void OnDisable() override { Calls().push_back(name() + ":OnDisable"); }
    void OnDestroy() override { Calls().push_back(name() + ":OnDestroy"); }
    static void Describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .field("other", &Recorder::other)
            .field("throwInUpdate", &Recorder::throwInUpdate);
    }
};
TM_REGISTER(Recorder)

class CreatesInAwake : public Behaviour {
    TM_OBJECT(CreatesInAwake, Behaviour)
    Recorder* made = nullptr;
    void Update() override {
        // Creates a single object, on the first Update; without this check every frame would add
        // another.
        if (made) return;
        GameObject* g = GameObject::Create("made");
        made = g->AddComponent<Recorder>();
        made->label = "made";  // set after creation: Start must not have run yet
        Calls().push_back("created");
    }
};
TM_REGISTER(CreatesInAwake)

Recorder* MakeRecorder(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    // The parent is set before the component is added, so Awake and OnEnable already run in the
    // final hierarchy.
    if (parent) g->transform()->SetParent(parent->transform());
    auto* r = g->AddComponent<Recorder>();
    r->label = name;
    return r;
}

class LifecycleTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Cleared after the base SetUp, so callbacks caused by its world reset are dropped as
        // well.
        Calls().clear();
    }
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    Recorder* a = MakeRecorder("a");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    EXPECT_EQ(a->updates, 0);
    Frames(1);
    EXPECT_EQ(Calls().back(), "a:Start");
    EXPECT_EQ(a->updates, 1);
}

TEST_F(LifecycleTest, StartIsDeferredPastTheCreatingCode) {
    GameObject::Create("maker")->AddComponent<CreatesInAwake>();
    Frames(1);  // maker starts and creates "made" in its Update
    ASSERT_FALSE(Calls().empty());
    // AddComponent logs made:Awake and made:OnEnable before "created" is pushed, so "created" is
    // last only if Start did not run in this same frame.
    EXPECT_EQ(Calls().back(), "created");
    Frames(1);
    EXPECT_EQ(Calls().back(), "made:Start");  // the label set after creation is seen by Start
}

TEST_F(LifecycleTest, ActivationOrderTable) {
    struct Case {
        const char* name;
        std::function<void(Recorder*, Recorder*)> act;
        std::vector<std::string> expected;
    };
    // Each action gets the parent and the child. Where both are affected the parent hears first,
    // and destruction disables the whole tree before the first OnDestroy.
    std::vector<Case> cases = {
        {"deactivate parent",
         [](Recorder* p, Recorder*) { p->gameObject()->SetActive(false); },
         {"p:OnDisable", "c:OnDisable"}},
        {"deactivate then reactivate",
         [](Recorder* p, Recorder*) {
             p->gameObject()->SetActive(false);
             p->gameObject()->SetActive(true);
         },
         {"p:OnDisable", "c:OnDisable", "p:OnEnable", "c:OnEnable"}},
        {"disable component only", [](Recorder*, Recorder* c) { c->SetEnabled(false); }, {"c:OnDisable"}},
        {"destroy parent",
         [](Recorder* p, Recorder*) { DestroyImmediate(p->gameObject()); },
         {"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}},
    };
    for (auto& k : cases) {
        // Earlier cases leave objects inactive or destroyed, so each one starts from a new world.
        World::Reset();
        SceneManager::Install();
        Recorder* p = MakeRecorder("p");
        Recorder* c = MakeRecorder("c", p->gameObject());
        Frames(1);
        // Drops the creation and Start lines, leaving only what the action causes.
        Calls().clear();
        k.act(p, c);
        EXPECT_EQ(Calls(), k.expected) << k.name;
    }
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* g = GameObject::Create("g");
    g->SetActive(false);
    auto* r = g->AddComponent<Recorder>();
    r->label = "r";
    Frames(2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(r->updates, 0);
    g->SetActive(true);
    Frames(1);
    // The lines begin with the object's name g, not the label r. Awake had been held back along
    // with the rest while the object was inactive.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"g:Awake", "g:OnEnable", "g:Start"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
    Recorder* r = MakeRecorder("r");
    Ref<Recorder> ref = r;
    Ref<GameObject> gref = r->gameObject();
    Destroy(r->gameObject());
    EXPECT_TRUE(ref);  // still readable in this frame
    EXPECT_EQ(GameObject::Find("r"), r->gameObject());
    Frames(1);
    // From here on only the Refs are asked, because they report a destroyed object while the raw
    // pointer r cannot.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(gref);
    EXPECT_EQ(GameObject::Find("r"), nullptr);
    EXPECT_THROW((void)ref->label.size(), MissingReference);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    Recorder* r = MakeRecorder("r");
    Ref<Recorder> ref = r;
    Destroy(r->gameObject(), 0.5f);
    // 29 frames of 1/60 s make about 0.483 s, short of the 0.5 s delay, and two more make about
    // 0.517 s. The test avoids checking at frame 30, where rounding would decide.
    Frames(29);
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ExceptionInOneUpdateDoesNotStopOthers) {
    Recorder* a = MakeRecorder("a");
    a->throwInUpdate = true;
    Recorder* b = MakeRecorder("b");
    Frames(3);
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(b->updates, 3);
    // Three frames give three lines: a throwing component is logged each time and keeps being
    // updated.
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NE(logs[0].find("a:Recorder Update: boom"), std::string::npos) << logs[0];
}

TEST_F(LifecycleTest, MissingReferenceNamesTheFieldAndIsContained) {
    Recorder* a = MakeRecorder("a");
    // The reference itself stays null; the name set here is what the error text must contain.
    a->other.setFieldName("other");
    std::string msg;
    try {
        (void)a->other->name();
    } catch (const MissingReference& e) {
        msg = e.what();
    }
    EXPECT_NE(msg.find("other"), std::string::npos);
}

TEST_F(LifecycleTest, FindFamily) {
    Recorder* p = MakeRecorder("Canvas");
    Recorder* c = MakeRecorder("WonPopup", p->gameObject());
    // A slash walks from parent to child, while a bare name also finds an object that has a
    // parent.
    EXPECT_EQ(GameObject::Find("Canvas/WonPopup"), c->gameObject());
    EXPECT_EQ(GameObject::Find("WonPopup"), c->gameObject());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    // The searches through children and parents begin with the object itself, so p and c each find
    // their own Recorder.
    EXPECT_EQ(p->GetComponentInChildren<Recorder>(), p);
    EXPECT_EQ(c->GetComponentInParent<Recorder>(), c);
    EXPECT_EQ(p->GetComponentsInChildren<Recorder>().size(), 2u);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(GameObject::Find("Canvas/WonPopup"), nullptr);  // active objects only
    // Passing true includes inactive objects, so the count stays at 2.
    EXPECT_EQ(p->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // With c inactive, p is the only possible answer.
    EXPECT_EQ(FindObjectOfType<Recorder>(), p);
}

}  // namespace

namespace {

// Destroys another object from inside Start, at a moment when that object's own Start may still be
// waiting.
class KillsInStart : public Behaviour {
    TM_OBJECT(KillsInStart, Behaviour)
    Ref<GameObject> victim;
    void Start() override {
        if (victim) DestroyImmediate(victim.get());
    }
};
TM_REGISTER(KillsInStart)

TEST_F(LifecycleTest, DestroyImmediateFromStartSkipsTheVictimsPendingStart) {
    GameObject* a = GameObject::Create("a");
    auto* k = a->AddComponent<KillsInStart>();
    Recorder* v = MakeRecorder("v");
    // Setting the victim after AddComponent is early enough, because Start waits for the first
    // frame.
    k->victim = v->gameObject();
    // Both Starts are due in the first frame. The victim's must be dropped once its object is
    // gone, and the second frame shows that it does not turn up late.
    Frames(2);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "v:Start"), 0);
    EXPECT_EQ(GameObject::Find("v"), nullptr);
}

}  // namespace

namespace {

// Destroys its own object in Awake, while the engine is still inside AddComponent or SetActive for
// that object.
class SelfDestructs : public Behaviour {
    TM_OBJECT(SelfDestructs, Behaviour)
    void Awake() override { DestroyImmediate(gameObject()); }
};
TM_REGISTER(SelfDestructs)

TEST_F(LifecycleTest, AwakeMayDestroyItsOwnObjectAtOnce) {
    GameObject* g = GameObject::Create("doomed");
    Ref<GameObject> ref = g;
    g->AddComponent<SelfDestructs>();  // must not touch the freed component afterwards
    EXPECT_FALSE(ref);
    // A frame afterwards would run into the destroyed component if it were still queued for Start
    // or Update.
    Frames(1);
    // The same on activation, with another component after it.
    GameObject* h = GameObject::Create("doomed too");
    h->SetActive(false);
    h->AddComponent<SelfDestructs>();
    h->AddComponent<Recorder>();
    Ref<GameObject> href = h;
    // Awake of the first component destroys the object while the Recorder is still to be woken, so
    // the activation has to stop there instead of going on through the object's components.
    h->SetActive(true);
    EXPECT_FALSE(href);
    Frames(1);
}

}  // namespace
