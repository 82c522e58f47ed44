#include <functional>

#include "shell/tween_player.h"
#include "station_fixture.h"
#include "stations/topping.h"

namespace stationtest {
namespace {

constexpr int kChips = 10, kCheese = 11, kJalapeno = 12, kCream = 13, kBbq = 14, kHot = 15, kPot = 16,
              kBoiler = 17;

// Three plates, a topping on a station-art parent, the items its rules name.
class ToppingTest : public StationTest {
  public:
    void SetUp() override {
        StationTest::SetUp();
        chips = Template("Chips", kChips);
        cheese = Template("Cheese", kCheese);
        jalapeno = Template("Jalapeno", kJalapeno);
        cream = Template("Cream", kCream);
        bbq = Template("Bbq", kBbq);
        hot = Template("Hot", kHot);
    }
    static _IngredientDetail* D(GameObject* g) { return g->GetComponent<_IngredientDetail>(); }

    // A topping of `type` placing `item`, on a station-art parent with its own sprite.
    template <class T = _Topping>
    T* Make(GameObject* item, std::function<void(T&)> configure = {}, bool link = true) {
        Build(3, 0);
        GameObject* stage = Stage("Toppings");
        art = Obj("StationArt", stage);
        art->AddComponent<engine::SpriteRenderer>();
        GameObject* obj = Obj("Topping", art);
        obj->transform()->localPosition = {0.5f, 0.25f, 0};
        obj->AddComponent<engine::BoxCollider2D>();
        auto* tp = obj->AddComponent<TweenPlayer>();
        tp->callType = TweenPlayer::CallType::Manual;
        tp->tweenType = TweenPlayer::TweenType::MoveTo;
        tp->tweenValue = {0.5f, 1, 0};
        tp->time = 0.05f;
        T* t = obj->AddComponent<T>();
        t->prefabObj = item;
        t->pos = {0, 0.1f, 0};
        for (OrderManager* p : plates) t->bin.push_back(p);
        t->UpgradeImages = {{"art0.svg"}, {"art1.svg"}};
        t->Pref = "Topping";
        t->tutorialId = 1;
        t->TutorialCount = 2;
        if (!link) {
            t->_gameManager = nullptr;
            t->tutorial = nullptr;
        }
        if (configure) configure(*t);
        topping = t;
        stage->SetActive(true);
        Frames(1);
        return t;
    }
    void Tap(_Topping* t) {
        engine::PointerEventData e;
        t->OnPointerDown(e);
    }
    void Put(int plate, std::initializer_list<GameObject*> items) {
        for (GameObject* i : items) plates[static_cast<size_t>(plate)]->AddIngredient(D(i));
    }
    bool Holds(int plate, int id) { return plates[static_cast<size_t>(plate)]->SearchIngredient(id); }
    int CountOf(int plate, int id) {
        int n = 0;
        for (auto& i : plates[static_cast<size_t>(plate)]->Ingredients) n += i && i->Id() == id;
        return n;
    }
    // The plate the last tap served, or -1.
    int Served(int id) {
        for (int i = 0; i < 3; ++i)
            if (Holds(i, id)) return i;
        return -1;
    }

    GameObject *chips = nullptr, *cheese = nullptr, *jalapeno = nullptr, *cream = nullptr, *bbq = nullptr,
               *hot = nullptr, *art = nullptr;
    _Topping* topping = nullptr;
};

// Each rule against what a plate holds: the topping goes to the first plate that its rules allow.
TEST_F(ToppingTest, RulesChooseThePlate) {
    struct Case {
        const char* name;
        void (*rules)(_Topping&, ToppingTest&);
        std::vector<std::vector<int>> plates;  // 0 chips, 1 cheese, 2 jalapeno, 3 cream, 4 bbq
        int served;
    };
    auto items = [](ToppingTest& f) {
        return std::vector<GameObject*>{f.chips, f.cheese, f.jalapeno, f.cream, f.bbq};
    };
    const Case cases[] = {
        {"none: the first plate", [](_Topping&, ToppingTest&) {}, {{}, {}, {}}, 0},
        {"it holds the item already", [](_Topping&, ToppingTest&) {}, {{3}, {}, {}}, 1},
        {"needs chips",
         [](_Topping& t, ToppingTest& f) {
             t.hasCompulsaryItem = true;
             t.compulsaryItem = D(f.chips);
         },
         {{1}, {0}, {0}},
         1},
        {"needs chips and cheese",
         [](_Topping& t, ToppingTest& f) {
             t.hasCompulsaryItem_2 = true;
             t.compulsaryItem = D(f.chips);
             t.compulsaryItem_2 = D(f.cheese);
         },
         {{0}, {1}, {0, 1}},
         2},
        {"refused by its enemy",
         [](_Topping& t, ToppingTest& f) {
             t.hasEnemyItem = true;
             t.EnemyItem = D(f.bbq);
         },
         {{4}, {0}, {}},
         1},
        {"enemy list only with BakeryCakesEnemy",
         [](_Topping& t, ToppingTest& f) {
             t.hasEnemyItem = true;
             t.EnemyItem = D(f.bbq);
             t.EnemyItems = {D(f.jalapeno)};
         },
         {{2}, {}, {}},
         0},
        {"enemy list with BakeryCakesEnemy",
         [](_Topping& t, ToppingTest& f) {
             t.hasEnemyItem = true;
             t.BakeryCakesEnemy = true;
             t.EnemyItem = D(f.bbq);
             t.EnemyItems = {D(f.jalapeno)};
         },
         {{2}, {4}, {}},
         2},
        {"cream: chips and a cream item",
         [](_Topping& t, ToppingTest& f) {
             t.This_Is_Has_Careem = true;
             t.compulsaryItem = D(f.chips);
             t.CareemOne = D(f.bbq);
             t.CareemTwo = D(f.jalapeno);
         },
         {{0}, {2}, {0, 2}},
         2},
        {"no plate passes",
         [](_Topping& t, ToppingTest&) { t.hasCompulsaryItem = true; },
         {{0}, {1}, {}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Make(cream);
        c.rules(*topping, *this);
        for (int p = 0; p < 3; ++p)
            for (int i : c.plates[static_cast<size_t>(p)]) Put(p, {items(*this)[static_cast<size_t>(i)]});
        int before[3];
        for (int p = 0; p < 3; ++p) before[p] = CountOf(p, kCream);
        Tap(topping);
        int served = -1;
        for (int p = 0; p < 3; ++p)
            if (CountOf(p, kCream) > before[p]) served = p;
        EXPECT_EQ(served, c.served);
        EXPECT_FALSE(topping->ontap);
    }
}

// A placed copy sits at `pos` with its scale; the topping goes back to its place; the plate's tween plays.
TEST_F(ToppingTest, PlacesACopyAndGoesBack) {
    Make<_Topping>(cheese, [](_Topping& t) { t.scaleObj = {0.5f, 0.5f, 1}; });
    auto* plateTween = plates[0]->gameObject()->AddComponent<TweenPlayer>();
    plateTween->callType = TweenPlayer::CallType::Manual;
    plateTween->tweenType = TweenPlayer::TweenType::MoveTo;
    plateTween->tweenValue = {0, 2, 0};
    plateTween->time = 0.05f;
    topping->transform()->localPosition = {3, 3, 0};  // moved by a tween
    Tap(topping);
    ASSERT_EQ(plates[0]->Ingredients.size(), 1u);
    GameObject* copy = plates[0]->Ingredients[0]->gameObject();
    EXPECT_EQ(copy->transform()->parent(), plates[0]->transform());
    EXPECT_EQ(copy->transform()->localPosition, Vector3(0, 0.1f, 0));
    EXPECT_EQ(copy->transform()->localScale, Vector3(0.5f, 0.5f, 1));
    EXPECT_EQ(topping->transform()->localPosition, Vector3(0.5f, 0.25f, 0));
    Seconds(0.1);
    EXPECT_EQ(plates[0]->transform()->localPosition, Vector3(0, 2, 0));
}

// Start: the station art is the item's, by its level; locked items switch the station off.
TEST_F(ToppingTest, StartSetsTheStationArtAndTheUnlockRule) {
    MyConstants::IngredientCount[kCheese] = 1;
    D(cheese)->UnlockAt = 3;
    Make(cheese);
    EXPECT_TRUE(art->activeSelf());
    EXPECT_EQ(art->GetComponent<engine::SpriteRenderer>()->sprite.path, "art1.svg");
    EXPECT_EQ(topping->upgradeCount, 1);

    TearDown();
    SetUp();
    D(cheese)->UnlockAt = 4;
    Make(cheese);
    EXPECT_FALSE(art->activeSelf());
}

// Arming in the level that first has the item; taps refused while another station's step is on screen,
// though the tween still answers; its own step places and advances.
TEST_F(ToppingTest, TutorialArmingAndGate) {
    D(cheese)->UnlockAt = 3;
    MyConstants::CurrentLevel = 3;
    Make<_Topping>(cheese, [](_Topping& t) { t.CanSendTutorialCall = true; });
    EXPECT_TRUE(tut->_IsTutorialPhaseActive);
    EXPECT_EQ(tut->ArmedPref(), "Topping");

    tut->currentPref = "Bun";
    tut->CurrentTutorialId = 1;
    tut->Tutorials[1].SetTutotrialCount(2);
    const Vector3 before = topping->transform()->localPosition;
    Tap(topping);
    EXPECT_FALSE(Holds(0, kCheese));
    Seconds(0.1);
    EXPECT_NE(topping->transform()->localPosition, before) << "the tween answers a refused tap";

    tut->currentPref = "Topping";
    Tap(topping);
    EXPECT_TRUE(Holds(0, kCheese));
    EXPECT_FALSE(tut->_IsTutorialPhaseActive) << "its step was the sequence's last";

    // Another level than the item's first arms nothing.
    TearDown();
    SetUp();
    D(cheese)->UnlockAt = 2;
    Make<_Topping>(cheese, [](_Topping& t) { t.CanSendTutorialCall = true; });
    EXPECT_FALSE(tut->_IsTutorialPhaseActive);
}

TEST_F(ToppingTest, RefusedWhilePausedOrOver) {
    Make(cheese);
    ui->GamePause = true;
    Tap(topping);
    ui->GamePause = false;
    gm->EndGame = true;
    Tap(topping);
    gm->EndGame = false;
    topping->endtap = true;
    Tap(topping);
    EXPECT_EQ(Served(kCheese), -1);
}

// A topping with no start of its own finds the level and the tutorial at its first tap, and remembers
// where it stands.
TEST_F(ToppingTest, FruitToppingLinksAtFirstUse) {
    auto* fruit = Make<FruitToppings>(cheese, {}, false);
    EXPECT_FALSE(fruit->_gameManager);
    EXPECT_EQ(art->GetComponent<engine::SpriteRenderer>()->sprite.path, "") << "no start: art untouched";
    gm->EndGame = true;
    Tap(fruit);
    EXPECT_EQ(fruit->_gameManager.get(), gm);
    EXPECT_EQ(fruit->tutorial.get(), tut);
    EXPECT_EQ(Served(kCheese), -1) << "the level's end is seen at the first tap";

    gm->EndGame = false;
    fruit->transform()->localPosition = {2, 2, 0};
    Tap(fruit);
    EXPECT_EQ(Served(kCheese), 0);
    EXPECT_EQ(fruit->transform()->localPosition, Vector3(0.5f, 0.25f, 0));
}

// ---- the serving container and its boiler ----

class ContainerTest : public ToppingTest {
  protected:
    _Container* MakeContainer(int stock, int capacityLevel = 0, bool listDrop = false) {
        pot = Template("Pot", kPot);
        D(pot)->Dishes = {3, 5};
        MyConstants::IngredientCount[kPot] = capacityLevel;
        Build(3, 0);
        GameObject* stage = Stage("Sauce");
        art = Obj("PotArt", stage);
        GameObject* obj = Obj("Container", art);
        noodles = Obj("Content", obj)->AddComponent<engine::SpriteRenderer>();
        c = obj->AddComponent<_Container>();
        c->prefabObj = hot;
        c->RefIng = D(pot);
        c->CurrentStorage = stock;
        c->Noodles = noodles;
        c->stages = {{"s1.svg"}, {"s2.svg"}, {"s3.svg"}, {"s4.svg"}, {"s5.svg"}};
        for (OrderManager* p : plates) c->bin.push_back(p);
        if (listDrop) {
            c->MORE_THAN_ONE_ENEMY = true;
            c->hasEnemyItem = true;
            c->EnemyItems = {D(bbq)};
        }
        GameObject* b = Obj("Boiler", stage);
        b->AddComponent<engine::BoxCollider2D>();
        auto* bd = b->AddComponent<_IngredientDetail>();
        bd->SetId(kBoiler);
        bd->Timer = {5, 0};
        boilerTimer = Obj("Timer", b);
        boilerTimer->SetActive(false);
        bar = Obj("Bar", boilerTimer)->AddComponent<engine::Image>();
        boiler = b->AddComponent<_Boiler>();
        boiler->Container = c;
        boiler->timer = boilerTimer;
        boiler->greenBar = bar->gameObject();
        boiler->Pref = "Boiler";
        topping = c;
        stage->SetActive(true);
        Frames(1);
        return c;
    }
    std::string Shown() { return noodles->sprite.path; }

    GameObject* pot = nullptr;
    GameObject* boilerTimer = nullptr;
    engine::SpriteRenderer* noodles = nullptr;
    engine::Image* bar = nullptr;
    _Container* c = nullptr;
    _Boiler* boiler = nullptr;
};

// Three servings serve three plates and show one stage less each time; a fourth tap does nothing; a
// refill shows the full stage; a full container refuses a refill.
TEST_F(ContainerTest, ServingsRunOutAndRefill) {
    MakeContainer(3);
    EXPECT_EQ(c->Capacity, 3);
    EXPECT_EQ(Shown(), "s3.svg");
    const char* shown[] = {"s2.svg", "s1.svg", ""};
    for (int i = 0; i < 3; ++i) {
        Tap(c);
        Frames(1);
        EXPECT_TRUE(Holds(i, kHot));
        EXPECT_EQ(Shown(), shown[i]);
    }
    EXPECT_EQ(c->CurrentStorage, 0);
    plates[0]->EmptyList();
    Tap(c);
    EXPECT_FALSE(Holds(0, kHot)) << "an empty container takes no tap";
    EXPECT_TRUE(c->Add());
    EXPECT_EQ(Shown(), "s3.svg");
    EXPECT_FALSE(c->Add());
}

// A serving is used only when an item was placed, also on the list drop.
TEST_F(ContainerTest, ListDropUsesAServing) {
    MakeContainer(2, 0, true);
    Put(0, {bbq});
    Tap(c);
    EXPECT_EQ(Served(kHot), 1);
    EXPECT_EQ(c->CurrentStorage, 1);
    Put(2, {bbq});
    Frames(1);
    Tap(c);
    EXPECT_EQ(c->CurrentStorage, 1) << "no plate took it: nothing used";
}

// One press reaches both tap handlers: it is one tap.
TEST_F(ContainerTest, OnePressOneServing) {
    MakeContainer(3);
    engine::PointerEventData e;
    c->OnMouseDown();
    c->OnPointerDown(e);
    EXPECT_EQ(c->CurrentStorage, 2);
    EXPECT_FALSE(Holds(1, kHot));
}

// A 5 s boil paused for 2 s ends after 7 s, fills the container and goes; a second tap while boiling
// does nothing.
TEST_F(ContainerTest, BoilerFillsAndGoes) {
    MakeContainer(0);
    boiler->OnMouseDown();
    EXPECT_TRUE(boilerTimer->activeSelf());
    Seconds(2);
    ui->GamePause = true;
    Seconds(2);
    ui->GamePause = false;
    boiler->OnMouseDown();
    Seconds(2.9);
    EXPECT_TRUE(boiler);
    EXPECT_NEAR(bar->fillAmount(), 0.98f, 0.02f);
    EXPECT_EQ(c->CurrentStorage, 0);
    Seconds(0.2);
    EXPECT_EQ(c->CurrentStorage, 3);
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find("Sauce/Boiler"), nullptr);
}

// A boil that ends while the container is full waits, bar full, and fills it once a serving is used.
TEST_F(ContainerTest, BoilerWaitsForAFullContainer) {
    MyConstants::IngredientCount[kBoiler] = 1;  // a time of 0: it completes in the next frame
    MakeContainer(3);
    boiler->OnMouseDown();
    Frames(3);
    EXPECT_TRUE(boiler->IsBoiling());
    EXPECT_TRUE(boilerTimer->activeSelf());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
    Tap(c);
    EXPECT_EQ(c->CurrentStorage, 2);
    Frames(2);
    EXPECT_EQ(c->CurrentStorage, 3);
    EXPECT_EQ(engine::GameObject::Find("Sauce/Boiler"), nullptr);
}

TEST_F(ContainerTest, BoilerRefusedWhilePausedOverOrLocked) {
    MakeContainer(0);
    ui->GamePause = true;
    boiler->OnMouseDown();
    ui->GamePause = false;
    gm->EndGame = true;
    boiler->OnMouseDown();
    EXPECT_FALSE(boiler->IsBoiling());

    TearDown();
    SetUp();
    MyConstants::currentWorldLEevelCount = 0;
    GameObject* b = Obj("LockedBoiler");
    b->SetActive(false);
    b->AddComponent<_IngredientDetail>()->UnlockAt = 1;
    b->AddComponent<_Boiler>();
    b->SetActive(true);
    Frames(1);
    EXPECT_FALSE(b->activeSelf());
}

}  // namespace
}  // namespace stationtest
