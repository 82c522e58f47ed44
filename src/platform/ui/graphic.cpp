/*
 * Draws the images and texts of a canvas. An image builds a polygon in unit-square coordinates,
 * either the whole square or the filled part of it, then maps it onto its rectangle and sends it
 * to the backend as a triangle fan. A text is rasterized to a block at the canvas's pixel scale,
 * aligned in its rectangle and drawn as one quad. Both multiply their own colour by the tint first
 * and draw nothing when the alpha comes out at zero or less.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
Vertex MakeVertex(const UiDrawContext& ctx, Vector2 local, Vector2 uv, Color32 col) {
    return {Graphics::ToBackend(ctx.toScreen.Apply(local)), col, uv};
}

// The ray from `c` at angle `deg` to the edge of the unit square.
Vector2 HitSquare(Vector2 c, float deg) {
    float rad = deg * Mathf::Deg2Rad;
    Vector2 dir{std::cos(rad), std::sin(rad)};
    float t = 1e9f;
    // A nearly zero component is skipped, not just to avoid dividing by zero. From (0, 0) at 90
    // degrees rounding can leave a tiny negative cosine, which would give t = 0 and collapse the
    // hit onto `c`.
    if (std::fabs(dir.x) > 1e-6f) t = std::min(t, ((dir.x > 0 ? 1.f : 0.f) - c.x) / dir.x);
    if (std::fabs(dir.y) > 1e-6f) t = std::min(t, ((dir.y > 0 ? 1.f : 0.f) - c.y) / dir.y);
    return {c.x + dir.x * t, c.y + dir.y * t};
}

// The part of the unit square swept from `c` between angles a0 < a1 (degrees), as a fan around `c`.
std::vector<Vector2> Sector(Vector2 c, float a0, float a1) {
    std::vector<Vector2> pts{c, HitSquare(c, a0)};
    struct Corner {
        float angle;
        Vector2 p;
    };
    std::vector<Corner> corners;
    for (Vector2 q : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
        // A corner that coincides with the centre has no angle and is already the fan's first
        // point.
        if (Vector2::Distance(q, c) < 1e-6f) continue;
        float ang = std::atan2(q.y - c.y, q.x - c.x) * Mathf::Rad2Deg;
        while (ang < a0) ang += 360;
        while (ang >= a0 + 360) ang -= 360;
        // The angle now lies in the turn that starts at a0, so it compares directly with the
        // sweep. The margin drops corners that the two edge hits already supply.
        if (ang > a0 + 1e-4f && ang < a1 - 1e-4f) corners.push_back({ang, q});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& x, const Corner& y) { return x.angle < y.angle; });
    for (const Corner& k : corners) pts.push_back(k.p);
    pts.push_back(HitSquare(c, a1));
    return pts;
}

// The filled part of the image in unit-square coordinates (v up), as a fan from the first point.
std::vector<Vector2> FillShape(Image::FillMethod method, int origin, float f, bool clockwise) {
    using M = Image::FillMethod;
    // Wraps any integer into 0 to 3 so it can index the tables: -1 becomes 3 and 5 becomes 1. For
    // the straight fills below, every value but 1 acts as 0.
    origin = ((origin % 4) + 4) % 4;
    if (method == M::Horizontal) {
        float x0 = origin == 1 ? 1 - f : 0, x1 = origin == 1 ? 1 : f;
        return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
    }
    if (method == M::Vertical) {
        float y0 = origin == 1 ? 1 - f : 0, y1 = origin == 1 ? 1 : f;
        return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
    }
    Vector2 apex;
    float lo = 0, span = 360;
    if (method == M::Radial90) {
        static const Vector2 apexes[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // The angle at which each apex's quarter turn begins, counter-clockwise with v up. The
        // top-left apex sweeps -90 to 0, from straight down to straight right.
        static const float los[4] = {0, -90, 180, 90};
        apex = apexes[origin];
        lo = los[origin];
        span = 90;
    } else if (method == M::Radial180) {
        static const Vector2 apexes[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float los[4] = {0, -90, 180, 90};
        apex = apexes[origin];
        lo = los[origin];
        span = 180;
    } else {
        static const float starts[4] = {-90, 0, 90, 180};
        apex = {0.5f, 0.5f};
        // The fill starts at the origin's angle. A clockwise fill ends its range there and so
        // begins a full turn lower, because the code below holds the upper end fixed.
        lo = clockwise ? starts[origin] - 360 : starts[origin];
    }
    // A clockwise fill grows down from the upper end, the other one up from the lower end.
    // Radial360 from the bottom, clockwise at 0.25: lo is -450, so the sweep runs -180 to -90,
    // which is the lower-left quarter.
    float a0 = clockwise ? lo + span - f * span : lo;
    float a1 = clockwise ? lo + span : lo + f * span;
    return Sector(apex, a0, a1);
}
}  // namespace

// ---------------- Graphic ----------------

Color Graphic::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

// The tint is not described here, so scene data carries only the element's own colour.
void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

// ---------------- Image ----------------

void Image::SetFillAmount(float f) {
    fillAmount_ = Mathf::Clamp01(f);
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    IntSize s = sprite.pixelSize();
    // With the anchors together the parent adds nothing to the size, so sizeDelta is the whole
    // size. Stretched anchors would add their share of the parent's.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Image::Draw(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Color col = drawColor();
    if (col.a <= 0) return;
    Rect r = rt->rect();
    if (preserveAspect && sprite) {
        IntSize s = sprite.pixelSize();
        if (s.width > 0 && s.height > 0 && r.width > 0 && r.height > 0) {
            float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
            Vector2 c = r.center();
            // The side that is too long shrinks and the centre stays put. A square sprite in a 200
            // x 100 rectangle is drawn 100 x 100, with 50 units free on the left and right.
            if (r.width / r.height > aspect)
                r.width = r.height * aspect;
            else
                r.height = r.width / aspect;
            r.x = c.x - r.width / 2;
            r.y = c.y - r.height / 2;
        }
    }
    std::vector<Vector2> shape;
    if (imageType == Type::Filled && fillAmount_ < 1) {
        if (fillAmount_ <= 0) return;
        shape = FillShape(fillMethod, fillOrigin, fillAmount_, fillClockwise);
    } else {
        shape = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    }
    Color32 c32 = ToColor32(col);
    std::vector<Vertex> verts;
    verts.reserve(shape.size());
    // The shape has v up while texture rows run down, hence 1 - p.y. Each uv follows its point, so
    // a partial fill cuts the picture off instead of squeezing it.
    for (Vector2 p : shape)
        verts.push_back(MakeVertex(ctx, {r.x + p.x * r.width, r.y + p.y * r.height}, {p.x, 1 - p.y}, c32));
    std::vector<std::uint32_t> idx;
    // Fans out from vertex 0: four points give the triangles 0 1 2 and 0 2 3. This relies on the
    // shape being convex or seen whole from its first point.
    for (std::uint32_t i = 1; i + 1 < verts.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
    TextureId tex = sprite ? sprite.texture->texture : TextureId{};
    Graphics::backend().DrawGeometry(tex, verts, idx, ctx.clip);
}

// fillAmount goes through its setter, so a value from scene data is clamped to 0 to 1 as well.
void Image::Describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("imageType", &Image::imageType)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .property<float>(
            "fillAmount", [](const Image& i) { return i.fillAmount(); },
            [](Image& i, float f) { i.SetFillAmount(f); })
        .method("SetNativeSize", &Image::SetNativeSize);
}

// ---------------- Text ----------------

TextStyle Text::StyleAt(float pixelScale) const {
    TextStyle st;
    st.font = Graphics::Font(font);
    st.pixelSize = std::max(1, Mathf::RoundToInt(static_cast<float>(fontSize) * pixelScale));
    // The anchors are listed row by row, three to a row: MiddleRight is 5, so 5 % 3 gives column 2
    // (right) and 5 / 3 gives row 1 (middle).
    int column = static_cast<int>(alignment) % 3;
    st.align = column == 0 ? HAlign::Left : column == 1 ? HAlign::Center : HAlign::Right;
    // The block is always laid out from its top; Draw does the vertical alignment by moving the
    // whole quad.
    st.valign = VAlign::Top;
    if (horizontalOverflow == HorizontalWrapMode::Wrap)
        if (auto* rt = rectTransform())
            st.wrapWidth = std::max(1, Mathf::RoundToInt(rt->rect().width * pixelScale));
    return st;
}

void Text::Draw(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty() || ctx.pixelScale <= 0) return;
    Color col = drawColor();
    if (col.a <= 0) return;
    // Rasterized at the canvas's scale; the element's own scale and rotation stretch the quad, so a
    // scale tween costs no new rasterizing.
    const TextBlock& block = Graphics::text().Render(text, StyleAt(ctx.pixelScale));
    if (!block.texture) return;
    Rect r = rt->rect();
    // The block is measured in pixels, so dividing by the scale brings it back to canvas units;
    // the check above keeps the scale above zero.
    float bw = static_cast<float>(block.size.width) / ctx.pixelScale;
    float bh = static_cast<float>(block.size.height) / ctx.pixelScale;
    int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - bw) / 2 : r.x + r.width - bw;
    // `top` is the block's upper edge, with y up. In a rectangle from -50 to 50, a block 20 high
    // gets its top at 50, 10 or -30 for the upper, middle and lower rows.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + bh) / 2 : r.y + bh;
    Quad q;
    q.corners[0] = Graphics::ToBackend(ctx.toScreen.Apply({x, top}));
    q.corners[1] = Graphics::ToBackend(ctx.toScreen.Apply({x + bw, top}));
    q.corners[2] = Graphics::ToBackend(ctx.toScreen.Apply({x + bw, top - bh}));
    q.corners[3] = Graphics::ToBackend(ctx.toScreen.Apply({x, top - bh}));
    if (ctx.toScreen.b == 0 && ctx.toScreen.c == 0) {
        // Upright: snap to whole pixels so glyphs stay crisp.
        Vector2 snap{std::round(q.corners[0].x) - q.corners[0].x,
                     std::round(q.corners[0].y) - q.corners[0].y};
        // One offset, taken from the first corner, moves all four, so the quad keeps its size and
        // the glyphs are not stretched.
        for (Vector2& p : q.corners) p += snap;
    }
    Graphics::backend().DrawTexture(block.texture, q, {0, 0, 1, 1}, col, ctx.clip);
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("setByCode", &Text::setByCode);
}

TM_REGISTER(Graphic)
TM_REGISTER(Image)
TM_REGISTER(Text)

}  // namespace engine
