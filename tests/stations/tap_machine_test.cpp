#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "station_fixture.h"
#include "stations/tap_machine.h"

namespace stationtest {
namespace {

constexpr int kMachine = 18, kPizza = 8;

// A machine of class T over three output holders; its definition gives 6 s and 3 holders at level 0.
class TapMachineTest : public StationTest {
  public:
    template <class T = _TapMachineScript>
    T* Make(std::vector<int> timer = {6, 0}, std::vector<int> dishes = {3, 2},
            void (*more)(T&, TapMachineTest&) = nullptr) {
        Build(0, 0);
        pizza = Template("Pizza", kPizza);
        GameObject* stage = Stage("Machines");
        GameObject* obj = Obj("Machine", stage);
        obj->AddComponent<engine::SpriteRenderer>();
        obj->AddComponent<engine::BoxCollider2D>();
        auto* d = obj->AddComponent<_IngredientDetail>();
        d->SetId(kMachine);
        d->Timer = std::move(timer);
        d->Dishes = std::move(dishes);
        T* m = obj->AddComponent<T>();
        holders.clear();
        for (int i = 0; i < 3; ++i) {
            GameObject* h = Obj("Holder" + std::to_string(i), stage);
            auto* om = h->AddComponent<OrderManager>();
            om->_gameManager = gm;
            holders.push_back(om);
            m->holders.push_back(h->transform());
        }
        m->prefabIngredient = pizza;
        m->pos = {0, 0.2f, 0};
        m->scale = {0.6f, 0.6f, 1};
        m->timer = Obj("Timer", obj);
        m->timer->SetActive(false);
        bar = Obj("Bar", m->timer.get())->template AddComponent<engine::Image>();
        m->greenbar = bar->gameObject();
        m->Pref = "Oven";
        m->tutorialCount = 1;
        m->TutorialID = 1;
        m->CookingSp = {{"open0.svg"}, {"open1.svg"}};
        m->stillsp = {{"shut0.svg"}, {"shut1.svg"}};
        if (more) more(*m, *this);
        machine = m;
        stage->SetActive(true);
        Frames(1);
        return m;
    }
    void Tap() {
        engine::PointerEventData e;
        machine->OnPointerDown(e);
    }
    int Made() {
        int n = 0;
        for (OrderManager* h : holders) n += h->SearchIngredient(kPizza);
        return n;
    }
    // Puts the tutorial on the machine's own step (with `pref`).
    void OnStep(const std::string& pref, int step) {
        tut->_IsTutorialPhaseActive = true;
        tut->currentPref = pref;
        tut->CurrentTutorialId = 1;
        tut->Tutorials[1].SetTutotrialCount(step);
    }

    GameObject* pizza = nullptr;
    std::vector<OrderManager*> holders;
    engine::Image* bar = nullptr;
    _TapMachineScript* machine = nullptr;
};

// A batch fills every empty holder in use after its time of unpaused play; a pause holds the bar; taps
// during the batch, while paused and after the level's end do nothing.
TEST_F(TapMachineTest, BatchAfterItsTimeFillsEveryEmptyHolder) {
    Make();
    holders[1]->AddIngredient(Template("Other", 30)->GetComponent<_IngredientDetail>());
    holders[1]->isEmpty = false;
    Tap();
    EXPECT_FALSE(machine->machineOn);
    EXPECT_TRUE(machine->timer->activeSelf());
    Seconds(3);
    ui->GamePause = true;
    Tap();
    Seconds(3);
    ui->GamePause = false;
    Tap();
    Seconds(2.9);
    EXPECT_NEAR(bar->fillAmount(), 0.98f, 0.02f);
    EXPECT_EQ(Made(), 0);
    Seconds(0.2);
    EXPECT_EQ(Made(), 2);
    EXPECT_FALSE(holders[1]->SearchIngredient(kPizza));
    auto* item = holders[0]->Ingredients[0].get();
    EXPECT_EQ(item->transform()->localPosition, Vector3(0, 0.2f, 0));
    EXPECT_EQ(item->transform()->localScale, Vector3(0.6f, 0.6f, 1));
    EXPECT_FALSE(holders[0]->isEmpty);
    EXPECT_TRUE(machine->machineOn);
    EXPECT_FALSE(machine->timer->activeSelf());

    // All full: a batch runs its time and makes nothing.
    Tap();
    Seconds(6.1);
    EXPECT_EQ(Made(), 2);
    EXPECT_TRUE(machine->machineOn);
    gm->EndGame = true;
    Tap();
    EXPECT_TRUE(machine->machineOn);
}

// The level's holders: Dishes at the machine's level; a time of 0 makes the batch in the next frame.
TEST_F(TapMachineTest, LevelGivesHoldersAndTime) {
    MyConstants::IngredientCount[kMachine] = 1;
    Make();
    EXPECT_EQ(machine->slots, 2);
    Tap();
    Frames(2);
    EXPECT_EQ(Made(), 2);
}

// During the machine's tutorial a batch fills one holder and advances once; once the step is over, the
// tutorial's sequence still being the machine's, a batch fills every empty holder again.
TEST_F(TapMachineTest, TutorialBatchFillsOneHolderOnlyDuringItsStep) {
    Make();
    machine->check = true;
    OnStep("Oven", 1);
    Tap();
    Seconds(6.1);
    EXPECT_EQ(Made(), 1);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2);
    tut->_IsTutorialPhaseActive = false;  // the sequence ended; its pref stays current
    Tap();
    Seconds(6.1);
    EXPECT_EQ(Made(), 3);

    // With BakeryShakeMachine every empty holder is filled, each advancing the tutorial.
    TearDown();
    SetUp();
    Make<_TapMachineScript>({6}, {3},
                            [](_TapMachineScript& m, TapMachineTest&) { m.BakeryShakeMachine = true; });
    machine->check = true;
    OnStep("Oven", 0);
    machine->tutorialCount = 0;
    Tap();
    Seconds(6.1);
    EXPECT_EQ(Made(), 3);
}

// The level's first accepted tap advances the tutorial once; a tap at another step is refused.
TEST_F(TapMachineTest, FirstTapTellsTheTutorial) {
    Make();
    OnStep("Bun", 1);
    Tap();
    EXPECT_TRUE(machine->machineOn) << "another station's step";
    OnStep("Oven", 1);
    Tap();
    EXPECT_FALSE(machine->machineOn);
    EXPECT_TRUE(machine->check);
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2);
}

TEST_F(TapMachineTest, LockedMachineIsOff) {
    MyConstants::currentWorldLEevelCount = 0;
    Make<_TapMachineScript>({6}, {3}, [](_TapMachineScript& m, TapMachineTest&) {
        m.GetComponent<_IngredientDetail>()->UnlockAt = 1;
    });
    EXPECT_FALSE(machine->gameObject()->activeSelf());
}

// The oven: door and lights while baking and after; the yellow light pulses the same in every batch;
// its holders in use are switched on.
TEST_F(TapMachineTest, OvenLooks) {
    auto* oven = Make<OvenMachine>({4}, {2}, [](OvenMachine& m, TapMachineTest& f) {
        m.door = f.Obj("Door", m.gameObject());
        m.door->AddComponent<engine::SpriteRenderer>();
        for (auto* l : {&m.redLight, &m.GreenLight, &m.YellowLight}) *l = f.Obj("Light", m.gameObject());
        m.YellowLight->AddComponent<engine::SpriteRenderer>();
        for (OrderManager* h : f.holders) h->gameObject()->SetActive(false);
    });
    Frames(1);
    EXPECT_TRUE(holders[0]->gameObject()->activeSelf());
    EXPECT_TRUE(holders[1]->gameObject()->activeSelf());
    auto* door = oven->door->GetComponent<engine::SpriteRenderer>();
    auto* yellow = oven->YellowLight->GetComponent<engine::SpriteRenderer>();
    for (int batch = 0; batch < 3; ++batch) {
        SCOPED_TRACE(batch);
        Tap();
        EXPECT_EQ(door->sprite.path, "open0.svg");
        EXPECT_FALSE(oven->redLight->activeSelf());
        EXPECT_TRUE(oven->GreenLight->activeSelf());
        Seconds(0.7);
        EXPECT_LT(yellow->color.a, 0.05f);
        Seconds(1);
        EXPECT_GT(yellow->color.a, 0.3f);
        Seconds(2.4);
        EXPECT_EQ(door->sprite.path, "shut0.svg");
        EXPECT_TRUE(oven->redLight->activeSelf());
        EXPECT_FALSE(oven->YellowLight->activeSelf());
        for (OrderManager* h : holders) h->EmptyList();
    }
}

// The fryer: particles and its own sprite follow the making.
TEST_F(TapMachineTest, FryerLooks) {
    auto* fryer = Make<EmpanadaMachine>({2}, {3}, [](EmpanadaMachine& m, TapMachineTest& f) {
        m.cookingParticles = f.Obj("Oil", m.gameObject())->AddComponent<engine::ParticleSystem>();
        m.cookingParticles->playOnAwake = false;
        m.GetComponent<engine::Collider2D>()->SetEnabled(false);
    });
    EXPECT_TRUE(fryer->GetComponent<engine::Collider2D>()->enabled());
    Tap();
    EXPECT_TRUE(fryer->cookingParticles->isPlaying());
    EXPECT_EQ(fryer->GetComponent<engine::SpriteRenderer>()->sprite.path, "open0.svg");
    Seconds(2.1);
    EXPECT_FALSE(fryer->cookingParticles->isPlaying());
    EXPECT_EQ(fryer->GetComponent<engine::SpriteRenderer>()->sprite.path, "shut0.svg");
}

// The ice-cream machine starts by itself for an empty holder, animates its level's model, orders the
// first items 6, 7, 8, and goes on after the level's end.
TEST_F(TapMachineTest, GrinderStartsByItself) {
    auto* g = Make<GrinderJuicer>({1}, {3}, [](GrinderJuicer& m, TapMachineTest& f) {
        m.SportsBar = true;
        for (int i = 0; i < 2; ++i) {
            GameObject* model = f.Obj("Model" + std::to_string(i), m.gameObject());
            model->SetActive(false);
            model->AddComponent<engine::Animator>()->SetEnabled(false);
            m.IceCreamMachineAnimator.push_back(model);
        }
    });
    EXPECT_TRUE(g->IceCreamMachineAnimator[0]->activeSelf());
    EXPECT_FALSE(g->IceCreamMachineAnimator[1]->activeSelf());
    EXPECT_FALSE(g->machineOn) << "empty holders: it started at once";
    EXPECT_TRUE(g->IceCreamMachineAnimator[0]->GetComponent<engine::Animator>()->enabled());
    Seconds(1.1);
    EXPECT_EQ(Made(), 3);
    EXPECT_FALSE(g->IceCreamMachineAnimator[0]->GetComponent<engine::Animator>()->enabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(holders[static_cast<size_t>(i)]
                      ->Ingredients[0]
                      ->GetComponent<engine::SpriteRenderer>()
                      ->sortingOrder,
                  6 + i);
    gm->EndGame = true;
    holders[2]->EmptyList();
    Frames(1);
    EXPECT_FALSE(g->machineOn) << "it keeps filling after the level's end";
    ui->GamePause = true;
    Seconds(1.1);
    EXPECT_EQ(Made(), 2) << "paused: the batch stands still";
    ui->GamePause = false;
    Seconds(1.1);
    EXPECT_EQ(Made(), 3);
}

// The shake mixer: the model of its level, "play" on a tap with the grinder sound, "exit" at the end.
TEST_F(TapMachineTest, ShakeMixerModelAndTriggers) {
    auto* mixer = Make<ShakeMixer>({1}, {3}, [](ShakeMixer& m, TapMachineTest& f) {
        for (int i = 0; i < 2; ++i) {
            GameObject* model = f.Obj("Model" + std::to_string(i), m.gameObject());
            model->SetActive(false);
            model->AddComponent<engine::Animator>();
            m.machines.push_back(model);
        }
    });
    EXPECT_TRUE(mixer->machines[0]->activeSelf());
    EXPECT_EQ(mixer->anim.get(), mixer->machines[0]->GetComponent<engine::Animator>());
    Tap();
    EXPECT_FALSE(mixer->machineOn);
    Seconds(1.1);
    EXPECT_EQ(Made(), 3);
    EXPECT_TRUE(mixer->machineOn);

    // A level without its model is said, and the mixer still works.
    TearDown();
    SetUp();
    MyConstants::IngredientCount[kMachine] = 5;
    Make<ShakeMixer>({1, 1, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 3});
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("machines has no entry 5") != std::string::npos;
    }));
    Tap();
    Seconds(1.1);
    EXPECT_EQ(Made(), 3);
}

}  // namespace
}  // namespace stationtest
