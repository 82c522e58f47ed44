/*
 * Answers whether an element can be seen by shrinking its screen bounds to the screen and then to
 * each enabled mask above it, giving up as soon as nothing is left.
 */
#include "platform/ui/visibility.h"

#include <algorithm>

#include "platform/input/camera.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

bool Intersect(Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that miss each other give a negative size: 0..10 against 20..30 gives 10 - 20 =
    // -10. Ones that only touch give 0.
    a = {x0, y0, x1 - x0, y1 - y0};
    return a.width > 0 && a.height > 0;
}

}  // namespace

bool IsShownOnScreen(const GameObject* g) {
    if (!g || !g->activeInHierarchy()) return false;
    Rect r;
    if (!UiSystem::ScreenBounds(g, r) || r.width <= 0 || r.height <= 0) return false;
    if (!Intersect(r, {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}))
        return false;
    // Starts at the parent, so a mask on the element itself does not count. r stays shrunk between
    // rounds, so two masks that share no area hide the element even if each overlaps it.
    for (const Transform* t = g->transform()->parent(); t; t = t->parent()) {
        const GameObject* p = t->gameObject();
        auto* mask = p->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        Rect m;
        if (!UiSystem::ScreenBounds(p, m) || !Intersect(r, m)) return false;
    }
    return true;
}

}  // namespace engine
