#pragma once
// Components that fit a sprite or an object to the screen when the scene starts and again on R (a window
// that changed shape): a fixed scale, the screen's width with the sprite's proportions, the whole view
// stretched, or a corner or edge of the view.
#include "data/game.h"
#include "platform/render/sprite_renderer.h"

class ResizeMe : public Behaviour {
    TM_OBJECT(ResizeMe, Behaviour)
    ResizeMe() { SetWantsUpdate(false); }
    Vector3 Size{1, 1, 1};

    void Start() override;

    static void Describe(TypeBuilder<ResizeMe>& t);
};

// Base of the fitters that run again on R.
class RefitOnR : public Behaviour {
    TM_OBJECT(RefitOnR, Behaviour)
    void Start() override { Fit(); }
    void Update() override;
    virtual void Fit() {}

    // The main camera's view in world units: 2 × orthographic size high, as wide as the screen's shape.
    static float VisibleHeight();
    static float VisibleWidth();
};

class ScaleWidthToScreenWidth_Ostrel : public RefitOnR {
    TM_OBJECT(ScaleWidthToScreenWidth_Ostrel, RefitOnR)
    float diff = 0;
    void Fit() override;
    static void Describe(TypeBuilder<ScaleWidthToScreenWidth_Ostrel>& t);

  private:
    Ref<engine::SpriteRenderer> sr;
};

class BgScaleToScreenSize : public RefitOnR {
    TM_OBJECT(BgScaleToScreenSize, RefitOnR)
    void Fit() override;
    static void Describe(TypeBuilder<BgScaleToScreenSize>& t);

  private:
    Ref<engine::SpriteRenderer> sr;
};

class MySetAnchor : public RefitOnR {
    TM_OBJECT(MySetAnchor, RefitOnR)
    enum class MyAnchorPoint {
        LeftBottom = 0,
        RightBottom = 1,
        TopLeft = 2,
        TopRight = 3,
        CenterBottom = 4,
        CenterTop = 5,
        CenterLeft = 6,
        CenterRight = 7,
        Center = 8
    };
    MyAnchorPoint _MyAnchorPoint = MyAnchorPoint::Center;

    void Fit() override;
    // The viewport point of an anchor; false for a value outside the table.
    static bool ViewportPoint(MyAnchorPoint a, Vector2& out);

    static void Describe(TypeBuilder<MySetAnchor>& t);
};

template <>
struct engine::FieldCodec<MySetAnchor::MyAnchorPoint> {
    static void Load(MySetAnchor::MyAnchorPoint& v, const Json& j, LoadContext& c);
    static void Copy(MySetAnchor::MyAnchorPoint& d, const MySetAnchor::MyAnchorPoint& s, CloneContext&) {
        d = s;
    }
    static std::string Text(const MySetAnchor::MyAnchorPoint& v);
};
