/*
 * Gives level tests a small kitchen they can shape before it goes live. SetUp resets the shared
 * level constants, a test may then change them, and Build creates the objects, wires them together
 * and activates them as its last step. After that a test lets time pass and reads the outcome
 * through the pointers and the small helpers, which work only once Build has run.
 */
#pragma once
// A small burger level built in code: seats with bubbles and bars, ordinary and special customer
// templates, a level list, the tutorial and the interface controller holding the pause flag.
#include <string>
#include <vector>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/progress_fixture.h"
#include "kitchen/burger_game_manager.h"
#include "kitchen/coin_tap.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "platform/ui/graphic.h"
#include "shell/ui_controller.h"

namespace leveltest {

class LevelTest : public progresstest::ProgressTest {
  protected:
    // MyConstants outlives a single test, so the values set here undo what an earlier test left in
    // them. A test that needs another level or target sets it after this and before Build.
    void SetUp() override {
        ProgressTest::SetUp();
        EnterScene("LevelTestKitchen");  // not the real level scene: the level is built in code
        MyConstants::CurrentWorld = "City1";
        MyConstants::CurrentLevel = 1;
        MyConstants::TargetCoins = 100;
        MyConstants::currentWorldLEevelCount = 1;
    }

    // A template (never live) carrying a customer, optionally special.
    static GameObject* CustomerTemplate(const std::string& name, int id, bool special = false,
                                        int unlockAt = 0, int tutorialId = 0) {
        GameObject* g = engine::World::Get().NewObject(name, engine::World::kTemplateScene);
        auto* c = g->AddComponent<_CustomerOrderController>();
        c->id = id;
        c->isSpecial = special;
        c->UnlockAt = unlockAt;
        c->TutorialId = tutorialId;
        return g;
    }

    // Builds the level with `seats` seats and levels of `perLevel` customers each (difficulty per level).
    void Build(int seats, std::vector<int> perLevel, std::vector<LevelDetail::Difficulty> pace = {}) {
        // The parts are created under one stage object that is activated at the end, so the
        // references and delays are in place by then.
        GameObject* stage = Stage("Level");
        ui = Obj("UI", stage)->AddComponent<UIcontroller>();
        tut = Obj("Tutorial", stage)->AddComponent<_GamePlayTutorial>();
        list = Obj("Levels", stage)->AddComponent<customerOrderArray>();
        list->tutorial = tut;
        for (size_t i = 0; i < perLevel.size(); ++i) {
            LevelDetail l;
            l.customers.resize(static_cast<size_t>(perLevel[i]));
            l.bonus = 50;
            // `pace` may be shorter than `perLevel`; levels beyond its end get Normal. The
            // customer records keep their default values until a test edits them.
            l.difficulty = i < pace.size() ? pace[i] : LevelDetail::Difficulty::Normal;
            list->levels.push_back(l);
        }
        gm = Obj("GameManager", stage)->AddComponent<BurgerGameManager>();
        // The manager has two separate tutorial fields, and both must point to the same object.
        gm->tutorial = tut;
        gm->Tutorial = tut;
        tut->gameManager = gm;
        tut->isGamePlay = true;
        gm->EasyDelay = 7;
        gm->MiddumDelay = 5;
        gm->HardDelay = 3;
        // Seats, bubbles and bars are matched by position, so index i must mean the same seat in
        // all three lists.
        for (int i = 0; i < seats; ++i) {
            GameObject* seat = Obj("Seat" + std::to_string(i), stage);
            seat->AddComponent<HolderScript>();
            gm->Holders.push_back(seat->transform());
            GameObject* bubble = Obj("Bubble" + std::to_string(i), stage);
            GameObject* slotsRoot = Obj("Orders", bubble);
            for (int k = 0; k < 3; ++k) Obj("Slot" + std::to_string(k), slotsRoot);
            Obj("Cupcake", bubble);
            gm->popups.push_back(bubble);
            GameObject* bar = Obj("Bar" + std::to_string(i), stage);
            bar->AddComponent<engine::Image>();
            gm->bars.push_back(bar);
        }
        // There is one template more than there are seats: 4 seats give Guest0 to Guest4, with ids
        // 0 to 4.
        for (int i = 0; i < seats + 1; ++i)
            gm->CustomersPrefab.push_back(CustomerTemplate("Guest" + std::to_string(i), i));
        coins = Obj("Coins", stage)->AddComponent<engine::Text>();
        gm->totalCoinsText = coins;
        stage->SetActive(true);
    }

    HolderScript* SeatAt(int i) { return gm->Holders[static_cast<size_t>(i)]->GetComponent<HolderScript>(); }
    // Counts whatever is parented to the seats, so a coin pile placed under a holder counts as
    // well as a customer.
    int Seated() {
        int n = 0;
        for (auto& h : gm->Holders) n += h->childCount();
        return n;
    }
    bool Paused() const { return ui->GamePause; }

    // These point into objects of the scene and are not owned here. They are null until Build has
    // run.
    UIcontroller* ui = nullptr;
    _GamePlayTutorial* tut = nullptr;
    customerOrderArray* list = nullptr;
    BurgerGameManager* gm = nullptr;
    engine::Text* coins = nullptr;
};

}  // namespace leveltest
