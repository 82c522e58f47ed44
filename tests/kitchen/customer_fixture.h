/*
 * Builds a small kitchen from bare objects, so that a test sets up just the customers, orders and
 * plates it needs. SetUp makes the root and the manager, and what the helpers create points back
 * to that one manager. Ingredients come first, since products and plates refer to them, then
 * customers and plates. Customers enter the manager's active list in the order they are made.
 */
#pragma once
// A level scene built in code: a manager, seats with bubbles, customers with orders and plates with items.
#include <algorithm>
#include <string>
#include <vector>

#include "data/data_controller.h"
#include "data/progress_fixture.h"
#include "kitchen/burger_order_manager.h"
#include "kitchen/coin_tap.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/fastfood_customers.h"
#include "kitchen/game_manager.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/product_manager.h"
#include "platform/base/random.h"
#include "platform/ui/graphic.h"

namespace kitchentest {

class KitchenTest : public progresstest::ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        EnterScene("BurgerGamePlay");
        // A fixed seed makes the random draws the same in every run.
        engine::Random::InitState(7);
        MyConstants::CurrentWorld = "City1";
        MyConstants::CurrentLevel = 1;
        root = Obj("Level");
        gm = Obj("GameManager", root)->AddComponent<_GameManager>();
        GameObject* bin = Obj("Bin", root);
        bin->transform()->localPosition = Vector3(6, -3, 0);
        gm->dustbin = bin;
    }

    _IngredientDetail* Ing(int id, int coins) {
        auto* d = Obj("Ing" + std::to_string(id), root)->AddComponent<_IngredientDetail>();
        d->SetId(id);
        // One value per upgrade level: Ing(1, 10) is worth 10, 11 and 12 at levels 0, 1 and 2, and
        // has nothing for level 3.
        d->CoinsGet = {coins, coins + 1, coins + 2};
        return d;
    }

    _ProductManager* Product(GameObject* parent, const std::vector<_IngredientDetail*>& ings,
                             _ProductManager::ProductType type = _ProductManager::ProductType::Other) {
        auto* p = Obj("Product", parent)->AddComponent<_ProductManager>();
        for (auto* i : ings) p->Ingredients.emplace_back(i);
        p->productType = type;
        return p;
    }

    // A customer already seated on a new seat, wanting one product per entry of `orders`.
    FastFoodCustomers* Seated(const std::vector<std::vector<_IngredientDetail*>>& orders,
                              float patience = 30) {
        GameObject* seat = Obj("Seat", root);
        seat->AddComponent<HolderScript>()->isFull = true;
        GameObject* bubble = Obj("Bubble", root);
        GameObject* row = Obj("Row", bubble);
        auto* c = Obj("Customer", seat)->AddComponent<FastFoodCustomers>();
        for (size_t k = 0; k < orders.size(); ++k) {
            GameObject* slot = Obj("Slot", row);
            Product(slot, orders[k]);
            // The customer is linked to the slot, and the product hangs one level below it.
            c->Orders[k] = slot->transform();
        }
        // Both counts start equal; serving lowers only remainingOrders.
        c->currentOrders = c->remainingOrders = static_cast<int>(orders.size());
        c->CustomerPatience = patience;
        c->_gameManager = gm;
        c->popUp = bubble;
        c->isOnSeat = true;
        gm->Activecustomers.emplace_back(c);
        return c;
    }

    BurgerOrderManager* Plate(const std::vector<_IngredientDetail*>& items) {
        GameObject* g = Obj("Plate", root);
        auto* p = g->AddComponent<BurgerOrderManager>();
        p->_gameManager = gm;
        for (auto* i : items) p->AddIngredient(i);
        // Set after the items are added, so the flag agrees with the list, and a plate made from
        // no items is empty.
        p->isEmpty = items.empty();
        return p;
    }

    GameObject* root = nullptr;
    _GameManager* gm = nullptr;
};

}  // namespace kitchentest
