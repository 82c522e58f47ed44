/*
 * Arranges the active children of a grid in equal cells. The layout first settles how many columns
 * and rows there are, then how large the occupied block is, and from that where the block starts
 * inside the padding. Each child then gets its anchors, size and anchored position, and is synced
 * at once against the grid's own rectangle. A forced rebuild is handed to the interface system.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

void RectOffset::Describe(TypeBuilder<RectOffset>& t) {
    t.field("left", &RectOffset::left)
        .field("right", &RectOffset::right)
        .field("top", &RectOffset::top)
        .field("bottom", &RectOffset::bottom);
}

void GridLayoutGroup::SetLayout() {
    auto* self = detail::ComponentAs<RectTransform>(transform());
    if (!self) return;
    std::vector<RectTransform*> kids;
    for (Transform* c : self->children())
        if (c->gameObject()->activeSelf())
            if (auto* r = detail::ComponentAs<RectTransform>(c)) kids.push_back(r);
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    Rect r = self->rect();
    float padH = static_cast<float>(padding.left + padding.right),
          padV = static_cast<float>(padding.top + padding.bottom);
    // n cells need n * cell + (n - 1) * gap, so adding one gap to the space lets a plain division
    // count them: 320 units with cells of 100 and gaps of 10 give 330 / 110 = 3. The small
    // addition keeps rounding from making that 2. At least one cell is counted, even where none
    // fits.
    auto fit = [](float space, float cell, float gap) {
        return std::max(1,
                        static_cast<int>(std::floor((space + gap + 0.001f) / std::max(1e-3f, cell + gap))));
    };
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Rounds up so a partly filled row counts: 7 children in 3 columns take (7 + 2) / 3 = 3
        // rows.
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else {
        cols = fit(r.width - padH, cellSize.x, spacing.x);
        rows = fit(r.height - padV, cellSize.y, spacing.y);
    }
    // How many children go along the start axis before the next line begins. The counts after it
    // cover occupied cells only, so two children in a grid with room for five are aligned as a
    // block of two.
    int perMain = startAxis == Axis::Horizontal ? cols : rows;
    int countX = startAxis == Axis::Horizontal ? std::min(cols, n) : (n + perMain - 1) / perMain;
    int countY = startAxis == Axis::Horizontal ? (n + perMain - 1) / perMain : std::min(rows, n);
    float needX = static_cast<float>(countX) * cellSize.x + static_cast<float>(countX - 1) * spacing.x;
    float needY = static_cast<float>(countY) * cellSize.y + static_cast<float>(countY - 1) * spacing.y;
    int column = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
    // Column 0, 1 or 2 takes none, half or all of the free width. If the block is wider than the
    // space, the free width is negative and a centred block spills over both sides equally.
    float startX =
        static_cast<float>(padding.left) + (r.width - padH - needX) * (static_cast<float>(column) / 2);
    float startY =
        static_cast<float>(padding.top) + (r.height - padV - needY) * (static_cast<float>(row) / 2);
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int px = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors the index within the occupied block, so the first child lands in the chosen
        // corner.
        if (fromRight) px = countX - 1 - px;
        if (fromBottom) py = countY - 1 - py;
        RectTransform* k = kids[static_cast<size_t>(i)];
        float left = startX + (cellSize.x + spacing.x) * static_cast<float>(px);
        float top = startY + (cellSize.y + spacing.y) * static_cast<float>(py);
        // Anchored to the upper-left corner, so the cell keeps its place when the grid changes size.
        k->anchorMin = k->anchorMax = {0, 1};
        k->sizeDelta = cellSize;
        // `left` and `top` count right and down from the upper-left corner, while the anchored
        // position is the pivot's, with y up. A first cell of 100 x 100 with a centred pivot and
        // no offset gets (50, -50).
        k->anchored_ = {left + cellSize.x * k->pivot.x, -(top + cellSize.y * (1 - k->pivot.y))};
        // Without this flag the sync could take a changed localPosition as the newer value and
        // overwrite the cell's position.
        k->anchoredWins_ = true;
        k->SyncUnder(&r);
    }
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
    t.field("padding", &GridLayoutGroup::padding)
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startCorner", &GridLayoutGroup::startCorner)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("childAlignment", &GridLayoutGroup::childAlignment)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount)
        .method("SetLayout", &GridLayoutGroup::SetLayout);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    UiSystem::LayoutNow(root);
}

TM_REGISTER(RectOffset)
TM_REGISTER(GridLayoutGroup)

}  // namespace engine
