/*
 * Sets an object's scale or position from the main camera's view. RefitOnR calls the virtual Fit
 * at start and again when R goes down, so a Fit has to give the right result when repeated. The
 * two sprite fitters measure the sprite through BoundsAtUnitScale and divide the view's size by
 * that; MySetAnchor turns its anchor into a viewport point and moves there.
 */
#include "shell/screen_fit.h"

#include "platform/input/camera.h"
#include "platform/input/input.h"
#include "shell/enum_names.h"

TM_REGISTER(ResizeMe)
TM_REGISTER(RefitOnR)
TM_REGISTER(ScaleWidthToScreenWidth_Ostrel)
TM_REGISTER(BgScaleToScreenSize)
TM_REGISTER(MySetAnchor)

namespace {
// Listed in the order of MyAnchorPoint's values, as kPoints in ViewportPoint is; a new anchor
// needs its entry at the same index in both.
constexpr std::array<const char*, 9> kAnchorNames = {"LeftBottom", "RightBottom",  "TopLeft",
                                                     "TopRight",   "CenterBottom", "CenterTop",
                                                     "CenterLeft", "CenterRight",  "Center"};
}

void engine::FieldCodec<MySetAnchor::MyAnchorPoint>::Load(MySetAnchor::MyAnchorPoint& v, const Json& j,
                                                          LoadContext& c) {
    shell_enums::Load(v, j, c, kAnchorNames, "anchor point");
}
std::string engine::FieldCodec<MySetAnchor::MyAnchorPoint>::Text(const MySetAnchor::MyAnchorPoint& v) {
    return shell_enums::Text(v, kAnchorNames);
}

void ResizeMe::Describe(TypeBuilder<ResizeMe>& t) {
    t.field("Size", &ResizeMe::Size);
}

void ResizeMe::Start() {
    transform()->localScale = Size;
}

void RefitOnR::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) Fit();
}

float RefitOnR::VisibleHeight() {
    const engine::Camera* cam = engine::Camera::main();
    return 2 * (cam ? cam->orthographicSize : 5.0f);
}

// With orthographic size 5 on a 1920 by 1080 screen this is 10 / 1080 * 1920, about 17.8 units. A
// screen height of 0 gives 0 instead of a division by zero.
float RefitOnR::VisibleWidth() {
    const float h = static_cast<float>(engine::Screen::height);
    return h > 0 ? VisibleHeight() / h * static_cast<float>(engine::Screen::width) : 0;
}

namespace {
// The sprite's world rectangle at scale 1, or false when there is nothing to fit.
bool BoundsAtUnitScale(GameObject* g, Ref<engine::SpriteRenderer>& sr, engine::Rect& r) {
    sr = g->GetComponent<engine::SpriteRenderer>();
    if (!sr) return false;
    // Undoes the last fit before measuring. A sprite 5 wide in a view 20 wide gets scale 4;
    // measured at that scale, the next R would compute 20 / 20 and shrink it back to 1.
    g->transform()->localScale = Vector3::one();
    return sr->WorldBounds(r) && r.width > 0 && r.height > 0;
}
}  // namespace

void ScaleWidthToScreenWidth_Ostrel::Describe(TypeBuilder<ScaleWidthToScreenWidth_Ostrel>& t) {
    t.field("diff", &ScaleWidthToScreenWidth_Ostrel::diff);
}

void ScaleWidthToScreenWidth_Ostrel::Fit() {
    engine::Rect r;
    if (!BoundsAtUnitScale(gameObject(), sr, r)) return;
    const float s = VisibleWidth() / r.width;
    transform()->localScale = {s, s, 0};
}

void BgScaleToScreenSize::Describe(TypeBuilder<BgScaleToScreenSize>&) {}

void BgScaleToScreenSize::Fit() {
    engine::Rect r;
    if (!BoundsAtUnitScale(gameObject(), sr, r)) return;
    transform()->localScale = {VisibleWidth() / r.width, VisibleHeight() / r.height, 1};
}

void MySetAnchor::Describe(TypeBuilder<MySetAnchor>& t) {
    t.field("_MyAnchorPoint", &MySetAnchor::_MyAnchorPoint);
}

bool MySetAnchor::ViewportPoint(MyAnchorPoint a, Vector2& out) {
    static constexpr Vector2 kPoints[] = {{0, 0},    {1, 0},    {0, 1},    {1, 1},      {0.5f, 0},
                                          {0.5f, 1}, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
    const int i = static_cast<int>(a);
    // A number outside the table leaves `out` as it was, and Fit then leaves the object where it
    // is.
    if (i < 0 || i >= static_cast<int>(std::size(kPoints))) return false;
    out = kPoints[i];
    return true;
}

void MySetAnchor::Fit() {
    Vector2 p;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam || !ViewportPoint(_MyAnchorPoint, p)) return;
    transform()->SetPosition(cam->ViewportToWorldPoint({p.x, p.y, 10}));
}
