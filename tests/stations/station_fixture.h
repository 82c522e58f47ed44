/*
 * Gives station tests a kitchen they can drive without a screen or real input. SetUp resets the
 * world constants and lists, Build wires the objects and makes them live, and Progress adds the
 * counters when a test needs them. From then on a test places an item through the tray, lets
 * frames pass until it is cooked, taps it, and reads the result from the slots, plates, reserves
 * and game manager kept as members. Those members are filled by Build and Progress, so the helpers
 * that use them must come after.
 */
#pragma once
// A small kitchen built in code: the pause flag, a tutorial, a level manager, a stove of three slots with
// its raw-patty tray, two plates, two reserve holders, and optionally the achievement and task lists.
#include <string>
#include <vector>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/progress_fixture.h"
#include "data/task_filling.h"
#include "data/task_manager.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/order_manager.h"
#include "platform/input/events.h"
#include "platform/input/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "shell/ui_controller.h"
#include "stations/cooking_script.h"
#include "stations/raw_tray.h"
#include "stations/tap_ingredient.h"

namespace stationtest {

using progresstest::ProgressTest;

// These ids link definitions to saved state: a test sets the stove's level by writing to
// IngredientCount under kStoveId before it calls Build.
inline constexpr int kStoveId = 2;
inline constexpr int kPattyId = 3;
inline constexpr int kBunId = 4;
inline constexpr int kCheeseId = 5;

class StationTest : public ProgressTest {
  protected:
    // Tests that loop over cases call TearDown and SetUp again on the same fixture object. The
    // lists must be cleared here because Build appends to them, and slots[0] would otherwise still
    // point into the kitchen that was torn down.
    void SetUp() override {
        ProgressTest::SetUp();
        EnterScene("StationTestKitchen");
        MyConstants::CurrentWorld = "City1";
        MyConstants::CurrentLevel = 3;
        MyConstants::currentWorldLEevelCount = 3;
        slots.clear();
        locks.clear();
        locksUpdated.clear();
        plates.clear();
        reserves.clear();
    }

    // A template (never live) with an ingredient definition.
    static GameObject* Template(const std::string& name, int id, std::vector<int> coins = {5, 7}) {
        GameObject* g = engine::World::Get().NewObject(name, engine::World::kTemplateScene);
        auto* d = g->AddComponent<_IngredientDetail>();
        d->SetId(id);
        // The default's first value, 5, is what the binning tests rely on: half of it rounded down
        // is 2, which takes 20 coins to 18.
        d->CoinsGet = std::move(coins);
        g->AddComponent<engine::SpriteRenderer>();
        return g;
    }
    static GameObject* TemplateChild(const std::string& name, GameObject* parent) {
        GameObject* g = engine::World::Get().NewObject(name, engine::World::kTemplateScene);
        // Parenting inside the template scene makes the child part of the template, so
        // instantiated copies carry it along.
        g->transform()->SetParent(parent->transform());
        return g;
    }
    // The raw patty: sprites per level, a bar canvas with a green and a red bar, a warning image.
    GameObject* RawPattyTemplate() {
        GameObject* g = engine::World::Get().NewObject("RawPatty", engine::World::kTemplateScene);
        g->AddComponent<engine::SpriteRenderer>();
        g->AddComponent<engine::BoxCollider2D>();
        auto* c = g->AddComponent<_CookingScript>();
        // Reads the patty member, so the product template has to exist before this is called;
        // Build creates it first.
        c->IngredientObj = patty;
        // One sprite for each of two levels in every list, so an item at level 0 shows raw0.svg,
        // then cooked0.svg, then burnt0.svg.
        for (const char* lvl : {"0", "1"}) {
            c->Uncooked.push_back({std::string("raw") + lvl + ".svg"});
            c->CookedSprite.push_back({std::string("cooked") + lvl + ".svg"});
            c->burnSprite.push_back({std::string("burnt") + lvl + ".svg"});
        }
        GameObject* canvas = TemplateChild("Canvas", g);
        GameObject* green = TemplateChild("Green", canvas);
        green->AddComponent<engine::Image>();
        GameObject* red = TemplateChild("Red", canvas);
        auto* redImg = red->AddComponent<engine::Image>();
        // The red bar starts disabled and the warning below starts hidden, so a test that finds
        // them showing knows that cooking switched them on.
        redImg->SetEnabled(false);
        c->canvas = canvas;
        c->greenBar = green;
        c->_redBar = redImg;
        c->redImage = TemplateChild("Warning", g);
        c->redImage->SetActive(false);
        // The name must match a tutorial key in Build. With a tutorialCount of 1, finishing the
        // cooking while that tutorial stands at step 1 moves it to step 2.
        c->pref = "Patty";
        c->tutorialCount = 1;
        c->burnId = 1;
        return g;
    }

    // With both counts at 0 a cooked item has nowhere to go, so a tap leaves it on its slot. Tests
    // of burning and binning use that to keep the item in place.
    void Build(int plateCount = 2, int reserveCount = 2) {
        patty = Template("Patty", kPattyId);
        raw = RawPattyTemplate();
        GameObject* stage = Stage("Kitchen");
        ui = Obj("UI", stage)->AddComponent<UIcontroller>();
        tut = Obj("Tutorial", stage)->AddComponent<_GamePlayTutorial>();
        // The order fixes the indices: Patty is 0, BurnTutorial 1 and Bun 2. Tests address the
        // sequences by index, so new keys belong at the end.
        for (const char* key : {"Patty", "BurnTutorial", "Bun"}) {
            ::Tutorials seq;
            for (int i = 0; i < 3; ++i)
                seq.tutorialSequence.push_back(Obj(std::string(key) + std::to_string(i), stage));
            for (auto& s : seq.tutorialSequence) s->SetActive(false);
            tut->Tutorials.push_back(seq);
        }
        gm = Obj("GameManager", stage)->AddComponent<_GameManager>();
        // The tutorial and the game manager need each other, so the link is set in both directions
        // before either goes live.
        gm->tutorial = tut;
        tut->gameManager = gm;

        GameObject* stove = Obj("Stove", stage);
        for (int i = 0; i < 3; ++i) {
            GameObject* slot = Obj("Slot" + std::to_string(i), stove);
            slot->AddComponent<HolderScript>();
            slot->AddComponent<engine::BoxCollider2D>();
            // Slots start inactive and nothing in this fixture activates them; opening them is
            // left to the tray, which receives the slots and both sets of locks below.
            slot->SetActive(false);
            slots.push_back(slot);
            GameObject* lock = Obj("Lock" + std::to_string(i), stove);
            locks.push_back(lock);
            GameObject* lock2 = Obj("LockBooster" + std::to_string(i), stove);
            locksUpdated.push_back(lock2);
        }
        // Only the first slot carries the stove's definition. An item on another slot has to get
        // its cooking time through the tray, which the test of the second slot depends on.
        stoveDef = slots[0]->AddComponent<_IngredientDetail>();
        stoveDef->SetId(kStoveId);
        // Indexed by the stove's level: 10 s at level 0 and 6 s at level 1.
        stoveDef->Timer = {10, 6};
        stoveDef->Dishes = {2, 3};

        for (int i = 0; i < plateCount; ++i) {
            GameObject* p = Obj("Plate" + std::to_string(i), stage);
            plates.push_back(p->AddComponent<OrderManager>());
            plates.back()->_gameManager = gm;
            plates.back()->tutorial = tut;
        }
        for (int i = 0; i < reserveCount; ++i) {
            GameObject* r = Obj("Reserve" + std::to_string(i), stage);
            reserves.push_back(r->AddComponent<HolderScript>());
            auto* light = Obj("Light", r)->AddComponent<engine::SpriteRenderer>();
            // Starts dark, so that a lit holder shows an item has parked there.
            light->SetEnabled(false);
            reserves.back()->Light = light;
        }

        GameObject* trayObj = Obj("PattyTray", stage);
        trayObj->AddComponent<engine::BoxCollider2D>()->SetEnabled(false);
        tray = trayObj->AddComponent<_TapIngredientsRaw>();
        for (GameObject* s : slots) tray->holders.push_back(s->transform());
        for (GameObject* l : locks) tray->locks.push_back(l);
        for (GameObject* l : locksUpdated) tray->locksUpdated.push_back(l);
        tray->haslockImg = true;
        tray->HolderParent = stove;
        unlock = Obj("PattyUnlock", stage)->AddComponent<_IngredientDetail>();
        unlock->SetId(kPattyId);
        // Lies below the 3 that SetUp gives both the current level and the open level count, so
        // the patty counts as unlocked.
        unlock->UnlockAt = 1;
        tray->RefrenceObj = unlock->gameObject();
        tray->Ingredient = raw;
        // The order is the order of preference: a tapped item tries Plate0 before Plate1, and the
        // reserves below are tried in the same way.
        for (OrderManager* p : plates) tray->bins_For_prefabObj.push_back(p);
        for (HolderScript* r : reserves) tray->otherbins_For_prefab.push_back(r);
        tray->pref = "PattyTray";
        tray->tutorialCount = 0;
        // The stage goes live last, when every link is set, so no component starts with a missing
        // reference.
        stage->SetActive(true);
        Frames(1);  // the tray starts
    }

    // Achievements 2, 12, 19 and 27 and the City1 task "Task1", to see what a burn counts.
    void Progress(int burnTaskTotal = 3) {
        GameObject* canvasObj = Stage("Progress");
        canvasObj->AddComponent<CurrencyController>();
        ach = Obj("Achievements", canvasObj)->AddComponent<AchivementController>();
        ach->canvas = canvasObj;
        ach->TaskPopup = Obj("Popup", canvasObj);
        ach->TaskPopup->SetActive(false);
        ach->contents = Obj("contents", ach->TaskPopup);
        ach->topbarParent = Obj("Banners", canvasObj);
        ach->topbar = Obj("Banner", canvasObj);
        Obj("Label", ach->topbar)->AddComponent<engine::Text>();
        ach->topbar->SetActive(false);
        for (int id : {2, 12, 19, 27}) {
            AddAchievementRow(ach->contents, id, 10);
        }
        auto* fill = canvasObj->AddComponent<TAskFilling>();
        Category city;
        // Must equal the CurrentWorld value from SetUp for a burn to count; a test that switches
        // to City2 expects this task to stay at 0.
        city.GamePlayName = "City1";
        ::Task burn;
        burn.id = "Task1";
        burn.Detail = "TaskDetail_Task1";
        burn.TotalCount = burnTaskTotal;
        city.Tasks.push_back(burn);
        fill->gameplays.push_back(city);
        tasks = AddTaskList(canvasObj, fill);
        AddTaskRow(tasks, "TaskRow");
        canvasObj->SetActive(true);
        // Runs after the rows and the city's task are in place and the canvas is live; TaskCount
        // depends on the list being ready.
        tasks->LoadDetails();
        Frames(1);
    }
    // Works only after Progress, and for the four ids it adds; at() throws for any other id
    // instead of adding an empty entry.
    int AchievementCount(int id) { return ach->achivement.at(id)->currentcount; }
    int TaskCount(const std::string& id) { return tasks->task.at(id)->curentcount; }

    // The item on slot i, or null.
    _CookingScript* ItemOn(int i) {
        Transform* s = slots[static_cast<size_t>(i)]->transform();
        for (int k = 0; k < s->childCount(); ++k)
            if (auto* c = s->GetChild(k)->gameObject()->GetComponent<_CookingScript>()) return c;
        return nullptr;
    }
    // Places a raw item on the first free slot and lets it start.
    _CookingScript* PlaceItem() {
        // The tray picks the slot itself, so the new item is found by comparing the slots before
        // and after the press. If nothing was placed, for example because the open slots are full,
        // the result is null. The frame that starts the item also passes on its clock, so exact
        // timings must allow for 1/60 s.
        std::vector<_CookingScript*> before;
        for (int i = 0; i < 3; ++i) before.push_back(ItemOn(i));
        tray->MouseDownHoya();
        Frames(1);
        for (int i = 0; i < 3; ++i)
            if (auto* c = ItemOn(i); c && c != before[static_cast<size_t>(i)]) return c;
        return nullptr;
    }
    // Calls the handler directly, so a disabled collider does not stop this tap. Tests check the
    // collider separately.
    static void Tap(_CookingScript* item) {
        engine::PointerEventData e;
        item->OnPointerUp(e);
    }
    // Runs frames until the item is cooked (at most `limit` seconds).
    void CookFully(_CookingScript* item, double limit = 30) {
        // Stops on the first cooked frame, so the burning clock has barely begun. The default
        // limit is 30 × 60 = 1800 frames, and reaching it reports no failure, so the caller must
        // check isCooked if that matters.
        for (int i = 0; i < static_cast<int>(limit * 60) && !item->isCooked; ++i) Frames(1);
    }
    // A missing collider and a disabled one both give false.
    bool Collider(GameObject* g) {
        auto* c = g->GetComponent<engine::Collider2D>();
        return c && c->enabled();
    }

    // None of these pointers own their objects, and after TearDown they are stale until Build runs
    // again. Where a tap may destroy an item, tests hold it in a Ref instead.
    UIcontroller* ui = nullptr;
    _GamePlayTutorial* tut = nullptr;
    _GameManager* gm = nullptr;
    _IngredientDetail* stoveDef = nullptr;
    _IngredientDetail* unlock = nullptr;
    _TapIngredientsRaw* tray = nullptr;
    GameObject* patty = nullptr;
    GameObject* raw = nullptr;
    std::vector<GameObject*> slots, locks, locksUpdated;
    std::vector<OrderManager*> plates;
    std::vector<HolderScript*> reserves;
    AchivementController* ach = nullptr;
    _TaskManager* tasks = nullptr;
};

}  // namespace stationtest
