#pragma once
// Layout groups: children placed in a grid of equal cells.
#include "platform/ui/graphic.h"

namespace engine {

struct RectOffset {
    TM_RECORD(RectOffset)
    int left = 0, right = 0, top = 0, bottom = 0;
    static void Describe(TypeBuilder<RectOffset>& t);
};

// Places its active children, in sibling order, in cells of `cellSize`. The interface system lays the
// grid out every frame before drawing; ForceRebuildLayoutImmediate does it at once.
class GridLayoutGroup : public Behaviour {
    TM_OBJECT(GridLayoutGroup, Behaviour)
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    GridLayoutGroup() { SetWantsUpdate(false); }

    RectOffset padding;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    // Places the children now.
    void SetLayout();

    static void Describe(TypeBuilder<GridLayoutGroup>& t);
};

class LayoutRebuilder {
  public:
    // Lays out every layout group at and under `root` now, and syncs the positions there.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace engine
