#pragma once
// An orderable dish: the ingredients that make it, its price and experience points, and the serving test.
#include <string>
#include <vector>

#include "data/game.h"
#include "kitchen/ingredient_detail.h"

namespace engine {
class Image;
}

class _ProductManager : public Behaviour {
    TM_OBJECT(_ProductManager, Behaviour)
    enum class ProductType { Drink = 0, Other = 1 };

    bool NotSetNetiveSize = false;
    int xp = 0;
    std::vector<Ref<_IngredientDetail>> Ingredients;  // bubble order
    std::vector<Ref<engine::Image>> sp;               // one icon per ingredient
    ProductType productType = ProductType::Other;

    int Id() const { return ProductId; }
    void SetId(int v) { ProductId = v; }
    int Price() const { return price; }
    void SetPrice(int v) { price = v; }

    bool searchIngredient(int ingredientId) const;
    bool searchIngredient(const std::string& name) const;
    // Price from the ingredients alone (no base price).
    void SetPrice();
    // The serving test: same count, and every plate item's id is one of this product's ids.
    bool MatchFood(const std::vector<Ref<_IngredientDetail>>& plate) const;
    bool MatchFood(const _ProductManager& product) const;

    void Start() override;
    static void Describe(TypeBuilder<_ProductManager>& t);

  private:
    int ProductId = 0;
    int price = 0;  // the base price from the scene; the ingredients' values are added at start
};
