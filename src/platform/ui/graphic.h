#pragma once
// The interface's drawn elements: images and texts.
#include <string>

#include "platform/core/colored.h"
#include "platform/render/graphics.h"
#include "platform/render/sprite_target.h"
#include "platform/ui/canvas.h"

namespace engine {

// Base of everything a canvas draws. `color` is the element's own colour (fades change it); the tint is
// the controls' state colour (pressed, disabled) multiplied on top, kept apart so a fade and a press do
// not overwrite each other.
class Graphic : public Behaviour, public IColored {
    TM_OBJECT(Graphic, Behaviour)
    Graphic() { SetWantsUpdate(false); }

    Color color = Color::white();
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    // color × tint, as drawn.
    Color drawColor() const;
    RectTransform* rectTransform() const { return detail::ComponentAs<RectTransform>(transform()); }

    virtual void Draw(const UiDrawContext& ctx) = 0;

    static void Describe(TypeBuilder<Graphic>& t);

  private:
    Color tint_ = Color::white();
};

class Image : public Graphic, public ISpriteTarget {
    TM_OBJECT(Image, Graphic)
    enum class Type { Simple = 0, Filled = 1 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom-left,
    // 1 top-left, 2 top-right, 3 bottom-right; Radial180 0 bottom, 1 left, 2 top, 3 right; Radial360 0
    // bottom, 1 right, 2 top, 3 left.

    Sprite sprite;
    Type imageType = Type::Simple;  // "type" names the component in scene data
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Held within 0 to 1.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    // The element takes the sprite's size in pixels.
    void SetNativeSize();
    void SetSprite(const Sprite& s) override { sprite = s; }
    const Sprite& GetSprite() const override { return sprite; }

    void Draw(const UiDrawContext& ctx) override;

    static void Describe(TypeBuilder<Image>& t);

  private:
    float fillAmount_ = 1;
};

// Where a text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

class Text : public Graphic {
    TM_OBJECT(Text, Graphic)
    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    std::string text;
    FontKind font = FontKind::Normal;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Scene data's note that code writes this text (through a component field described with
    // setsText()), so a literal `text` is only a preview; the content checker holds it to that.
    bool setByCode = false;

    void SetFont(FontKind kind) { font = kind; }
    // The text's rasterizing style at a given pixel scale (fontSize × scale pixels).
    TextStyle StyleAt(float pixelScale) const;

    void Draw(const UiDrawContext& ctx) override;

    static void Describe(TypeBuilder<Text>& t);
};

}  // namespace engine
