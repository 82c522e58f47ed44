#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "station_fixture.h"
#include "stations/auto_fill_machine.h"

namespace stationtest {
namespace {

constexpr int kSodaMachine = 21, kSoda = 11;

// One machine object per upgrade level (RequiredUpgrade 0 and 1) over one cup holder; 4 s at level 0.
class AutoFillTest : public StationTest {
  public:
    using StationTest::tut;
    using StationTest::ui;
    template <class T = _AutoFillMachine>
    void Make(void (*more)(T&, AutoFillTest&) = nullptr) {
        Build(0, 0);
        soda = Template("Soda", kSoda);
        GameObject* stage = Stage("Drinks");
        GameObject* cup = Obj("Cup", stage);
        cup->AddComponent<engine::SpriteRenderer>();
        holder = cup->AddComponent<OrderManager>();
        holder->_gameManager = gm;
        machines.clear();
        for (int level = 0; level < 2; ++level) {
            GameObject* parent = Obj("SodaMachine" + std::to_string(level), stage);
            auto* d = parent->AddComponent<_IngredientDetail>();
            d->SetId(kSodaMachine);
            d->Timer = {4, 2};
            GameObject* filler = Obj("Filler", parent);
            T* m = filler->template AddComponent<T>();
            m->Ingredient = soda;
            m->holder = cup;
            m->RequiredUpgrade = level;
            m->Canvas = Obj("Canvas", filler);
            m->Canvas->SetActive(false);
            m->greenbar = Obj("Bar", m->Canvas.get());
            m->greenbar->template AddComponent<engine::Image>();
            m->emptyImg = {{"cup0.svg"}, {"cup1.svg"}};
            m->Pos = {0, 0.3f, 0};
            m->pref = "Soda";
            m->TutorialCount = 1;
            if (more) more(*m, *this);
            machines.push_back(m);
        }
        stage->SetActive(true);
        Frames(1);
    }
    _AutoFillMachine* Live() {
        for (auto* m : machines)
            if (m->gameObject()->activeInHierarchy()) return m;
        return nullptr;
    }
    bool HasDrink() { return holder->SearchIngredient(kSoda); }
    void OnStep(int step) {
        tut->_IsTutorialPhaseActive = true;
        tut->currentPref = "Soda";
        tut->CurrentTutorialId = 1;
        tut->Tutorials[1].SetTutotrialCount(step);
    }

    GameObject* soda = nullptr;
    OrderManager* holder = nullptr;
    std::vector<_AutoFillMachine*> machines;
    engine::AnimatorController teaController;
};

// Only the machine object of the level stays; it fills the empty cup after its time, the drink popping
// in and joining the cup's contents 0.1 s after it appears; a served cup is filled again.
TEST_F(AutoFillTest, FillsTheEmptyCupAfterItsTime) {
    Make();
    EXPECT_EQ(Live(), machines[0]);
    EXPECT_FALSE(machines[1]->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(holder->GetComponent<engine::SpriteRenderer>()->sprite.path, "cup0.svg");
    EXPECT_TRUE(machines[0]->machineOn);
    Seconds(3.9);
    EXPECT_FALSE(HasDrink());
    Seconds(0.15);
    EXPECT_FALSE(holder->isEmpty);
    ASSERT_EQ(holder->transform()->childCount(), 1);
    EXPECT_FALSE(HasDrink()) << "it joins 0.1 s after it appears";
    Seconds(0.1);
    EXPECT_TRUE(HasDrink());
    Seconds(0.3);
    EXPECT_EQ(holder->Ingredients[0]->transform()->localScale, Vector3(1, 1, 1));
    EXPECT_EQ(holder->Ingredients[0]->transform()->localPosition, Vector3(0, 0.3f, 0));

    // Emptied after the level's end, the cup is filled again.
    gm->EndGame = true;
    holder->EmptyList();
    Seconds(4.4);
    EXPECT_TRUE(HasDrink());
}

TEST_F(AutoFillTest, LevelPicksTheMachineAndItsTime) {
    MyConstants::IngredientCount[kSodaMachine] = 1;
    Make();
    EXPECT_EQ(Live(), machines[1]);
    EXPECT_FLOAT_EQ(machines[1]->totalfillingTime, 2);
    Seconds(2.3);
    EXPECT_TRUE(HasDrink());
}

// A popup's pause starts no pour, but one under way completes.
TEST_F(AutoFillTest, PauseStopsNewPoursOnly) {
    Make<_AutoFillMachine>([](_AutoFillMachine&, AutoFillTest& f) { f.ui->GamePause = true; });
    Seconds(5);
    EXPECT_FALSE(machines[0]->machineOn);
    ui->GamePause = false;
    Frames(1);
    EXPECT_TRUE(machines[0]->machineOn);
    ui->GamePause = true;
    Seconds(4.3);
    EXPECT_TRUE(HasDrink());
}

// During a tutorial phase the machine waits for its step (TutorialCount + 1), then pours five times faster
// and advances the tutorial when the drink is in.
TEST_F(AutoFillTest, TutorialArmsAFasterPour) {
    Make<_AutoFillMachine>([](_AutoFillMachine& m, AutoFillTest& f) {
        m.TutorialCount = 0;
        f.OnStep(0);
    });
    auto* m = machines[0];
    Seconds(1);
    EXPECT_FALSE(m->machineOn) << "not its step yet";
    OnStep(1);
    Frames(1);
    EXPECT_TRUE(m->startmaking);
    Frames(1);
    EXPECT_TRUE(m->machineOn);
    Seconds(0.7);
    EXPECT_EQ(holder->transform()->childCount(), 0);
    Seconds(0.15);
    EXPECT_EQ(holder->transform()->childCount(), 1) << "4 s / 5";
    EXPECT_EQ(tut->GetCurrentSequenceCount(), 2);
    EXPECT_TRUE(tut->_IsTutorialPhaseActive);
}

// The almond shake waits for its drink to be in the kitchen and lights up while pouring.
TEST_F(AutoFillTest, AlmondShake) {
    Make<AlmondShake>([](AlmondShake& m, AutoFillTest& f) {
        m.redLight = f.Obj("Red", m.gameObject());
        m.GreenLight = f.Obj("Green", m.gameObject());
        m.emptyGlass = f.Obj("Glass", m.gameObject());
        m.emptyGlass->SetActive(false);
    });
    auto* shake = static_cast<AlmondShake*>(machines[0]);
    EXPECT_TRUE(shake->emptyGlass->activeSelf());
    EXPECT_FALSE(shake->redLight->activeSelf());
    Seconds(4.2);
    EXPECT_FALSE(shake->emptyGlass->activeSelf());
    EXPECT_TRUE(shake->redLight->activeSelf());

    TearDown();
    SetUp();
    MyConstants::currentWorldLEevelCount = 1;
    Make<AlmondShake>(
        [](AlmondShake& m, AutoFillTest&) { m.Ingredient->GetComponent<_IngredientDetail>()->UnlockAt = 2; });
    EXPECT_FALSE(machines[0]->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(machines[1]->transform()->parent()->gameObject()->activeSelf());
}

// The tea machine's trigger and speed follow the drink's level; past the table the speed is kept.
TEST_F(AutoFillTest, GourmetTeaAnimation) {
    struct Case {
        int level;
        const char* trigger;
        float speed;
    };
    for (const Case& c : {Case{2, "TEA2", 1.55f}, Case{4, "TEA4", 7}}) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        MyConstants::IngredientCount[kSoda] = c.level;
        Make<GourmetTea>([](GourmetTea& m, AutoFillTest& f) {
            m.emptyImg = {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}};
            auto* a = f.Obj("Anim", m.gameObject())->AddComponent<engine::Animator>();
            f.teaController.parameters = {{"TEA2", engine::AnimatorParameterType::Trigger},
                                          {"TEA4", engine::AnimatorParameterType::Trigger},
                                          {"colaSpeed", engine::AnimatorParameterType::Float, 7}};
            f.teaController.states = {{"Idle"}};
            a->SetController(&f.teaController);
            m.clip = a;
        });
        auto* tea = static_cast<GourmetTea*>(machines[0]);
        EXPECT_EQ(tea->upgradecount, c.level);
        EXPECT_TRUE(tea->clip->GetTrigger(c.trigger)) << "it started pouring for the empty cup";
        EXPECT_FLOAT_EQ(tea->clip->GetFloat("colaSpeed"), c.speed);
    }
}

}  // namespace
}  // namespace stationtest
