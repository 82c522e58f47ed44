/*
 * Decides whether a plate or another product has the ingredients of this dish, and prepares the
 * dish's price, experience points and icons. Start adds the ingredients' values at their current
 * levels to the base price, while the matching tests compare ids only, in any order.
 */
#include "kitchen/product_manager.h"

#include "platform/ui/graphic.h"

bool _ProductManager::searchIngredient(int ingredientId) const {
    for (auto& i : Ingredients)
        if (i && i->Id() == ingredientId) return true;
    return false;
}

bool _ProductManager::searchIngredient(const std::string& name) const {
    for (auto& i : Ingredients)
        if (i && i->Name == name) return true;
    return false;
}

// Replaces the price, base included: with a base of 10 and values 5 and 7, Start reaches 22 but
// this gives 12.
void _ProductManager::SetPrice() {
    price = 0;
    for (auto& i : Ingredients)
        if (i) price += i->Coins();
}

bool _ProductManager::MatchFood(const std::vector<Ref<_IngredientDetail>>& plate) const {
    // Equal counts plus membership mean equal contents only while ids do not repeat; FirstPlateFor
    // skips plates that already hold the id.
    if (plate.size() != Ingredients.size()) return false;
    for (auto& p : plate)
        if (!p || !searchIngredient(p->Id())) return false;
    return true;
}

bool _ProductManager::MatchFood(const _ProductManager& product) const {
    if (product.Ingredients.size() != Ingredients.size()) return false;
    for (auto& i : Ingredients)
        if (!i || !product.searchIngredient(i->Id())) return false;
    return true;
}

void _ProductManager::Start() {
    xp = 0;
    for (size_t k = 0; k < Ingredients.size(); ++k) {
        _IngredientDetail* ing = Ingredients[k].get();
        if (!ing) {
            LogWarn(path() + ": Ingredients[" + std::to_string(k) + "] is missing");
            // A missing ingredient adds no price or xp, but k still advances, so later icons stay
            // paired with their ingredients.
            continue;
        }
        int level = ing->Level();
        price += ing->CoinsAt(level);
        if (k < sp.size() && sp[k]) {
            engine::Sprite s = ing->ImageAt(level);
            // With no image for the level, the icon keeps the sprite it had.
            if (s) sp[k]->sprite = s;
            if (!NotSetNetiveSize) sp[k]->SetNativeSize();
        } else {
            LogWarn(path() + ": no icon in sp for ingredient " + std::to_string(k));
        }
        xp += 1;
    }
}

void _ProductManager::Describe(TypeBuilder<_ProductManager>& t) {
    t.property<int>(
         "ProductId", [](const _ProductManager& p) { return p.ProductId; },
         [](_ProductManager& p, int v) { p.ProductId = v; })
        .field("NotSetNetiveSize", &_ProductManager::NotSetNetiveSize)
        .property<int>(
            "price", [](const _ProductManager& p) { return p.price; },
            [](_ProductManager& p, int v) { p.price = v; })
        .field("xp", &_ProductManager::xp)
        .field("Ingredients", &_ProductManager::Ingredients)
        .field("sp", &_ProductManager::sp)
        .field("productType", &_ProductManager::productType);
}
TM_REGISTER(_ProductManager)
