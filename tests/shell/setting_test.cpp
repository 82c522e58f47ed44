/*
 * Checks how a volume slider ties together its knob, its bar, the stored setting and the sound
 * controller's sources. The knob runs from 0 to 716 in local units and the bar's fill is that
 * position divided by 716, so one number can be followed through all four. Tests build a slider
 * with Slider, then let it start, step it with Plus and Minus, or drag it through the main camera.
 * The type "Sound" drives the effects volume, and the other types tried here store the music
 * volume.
 */
#include "shell/setting.h"

#include "platform/input/camera.h"
#include "platform/input/input.h"
#include "sound_fixture.h"

namespace {

using engine::Camera;
using engine::Image;
using engine::Input;

// A slider at a hundredth scale (so the 716-unit bar spans a few world units), the knob at (x, 40),
// with the main camera at the origin.
class SettingTest : public soundtest::SoundControllerTest {
  protected:
    // Passing start as false skips the frame that would let the slider start, so the knob stays
    // where the test put it instead of moving to the stored volume.
    setting* Slider(const std::string& type, float knobX, bool start = true) {
        GameObject* root = GameObject::Create("slider");
        root->transform()->localScale = {0.01f, 0.01f, 1};
        root->transform()->localPosition = {0, 0, 2};
        GameObject* knob = GameObject::Create("knob");
        knob->transform()->SetParent(root->transform());
        knob->transform()->localPosition = {knobX, 40, 0};
        GameObject* barObject = GameObject::Create("bar");
        barObject->transform()->SetParent(root->transform());
        auto* s = root->AddComponent<setting>();
        s->button = knob;
        s->bar = barObject->AddComponent<Image>();
        s->Type = type;
        if (start) Frames(1);
        return s;
    }
    static float KnobX(setting* s) { return s->button->transform()->localPosition.x; }
    // DragTo depends on this camera: the tag lets Camera::main() find it, and a screen position
    // becomes a slider position through it.
    void SetUp() override {
        SoundControllerTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->localPosition = {0, 0, -10};
        cam->AddComponent<Camera>();
    }
    // Drags to a screen x, as the slider's collider hears it.
    static void DragTo(setting* s, float screenX) {
        Input::mousePosition = {screenX, 300, 0};
        s->OnMouseDrag();
    }
};

TEST_F(SettingTest, StartShowsTheStoredVolumeOfItsType) {
    Settings::SetFloat(Keys::Sound, 0.5f);
    Settings::SetFloat(Keys::Music, 0.25f);
    struct Case {
        const char* type;
        float fill, knobX;
    } cases[] = {{"Sound", 0.5f, 358}, {"Music", 0.25f, 179}, {"Other", 1.0f, 100}};
    // The knob lands at fill times 716, so 0.5 gives 358 and 0.25 gives 179. "Other" reads no
    // stored volume: its bar stays full and its knob stays at 100.
    for (const Case& c : cases) {
        setting* s = Slider(c.type, 100);
        EXPECT_FLOAT_EQ(s->bar->fillAmount(), c.fill) << c.type;
        EXPECT_FLOAT_EQ(KnobX(s), c.knobX) << c.type;
        EXPECT_EQ(s->button->transform()->localPosition.y, 40) << c.type;
    }
    // A stored 3 is held to a fill of 1, and the knob is placed from that fill, at 716 rather than
    // 2148.
    Settings::SetFloat(Keys::Sound, 3);  // the bar holds the fill, the knob follows the bar
    EXPECT_FLOAT_EQ(KnobX(Slider("Sound", 100)), 716);
}

TEST_F(SettingTest, StepsMoveTheKnobByTenWithinTheirLimits) {
    struct Case {
        const char* what;
        float from;
        bool plus;
        float to, value;
    } cases[] = {
        {"minus from full", 716, false, 706, 706 / 716.f},
        {"plus stops below 706", 706, true, 706, 706 / 716.f},
        {"plus", 700, true, 710, 710 / 716.f},
        {"minus past empty", 8, false, -2, 0},
        {"minus at 6 does not move", 6, false, 6, 6 / 716.f},
    };
    for (const Case& c : cases) {
        setting* s = Slider("Sound", c.from, false);
        // The slider has not started, so the fill is matched to the knob by hand. The last case
        // needs it: the knob does not move from 6, yet 6 / 716 is still expected in the settings,
        // where the case before left 0.
        s->bar->SetFillAmount(c.from / 716);
        c.plus ? s->Plus() : s->Minus();
        EXPECT_FLOAT_EQ(KnobX(s), c.to) << c.what;
        EXPECT_FLOAT_EQ(s->bar->fillAmount(), c.value) << c.what;
        EXPECT_FLOAT_EQ(Settings::GetFloat(Keys::Sound), c.value) << c.what;
        // The tap source belongs to the effects group, so its volume shows that the step reached
        // the controller and not just the settings.
        EXPECT_FLOAT_EQ(ctl->_tap->volume(), c.value) << c.what;
        engine::DestroyImmediate(s->gameObject());
    }
}

TEST_F(SettingTest, StepsOnAnyOtherTypeSetTheMusic) {
    setting* s = Slider("Other", 716);
    s->bar->SetFillAmount(1);
    s->Minus();
    EXPECT_FLOAT_EQ(Settings::GetFloat(Keys::Music), 706 / 716.f);
    EXPECT_FLOAT_EQ(ctl->_GpMusic->volume(), 706 / 716.f);
    EXPECT_FALSE(Settings::HasKey(Keys::Sound));
}

TEST_F(SettingTest, DragFollowsTheTouchAndOvershootsFullByThree) {
    setting* s = Slider("Music", 0);
    // The root sits at x 0 with a scale of 0.01, so world x 3.58 is local 358, the middle of the
    // bar.
    const float midX = Camera::main()->WorldToScreenPoint({3.58f, 0, 0}).x;  // knob local 358
    struct Case {
        float screenX, knobX, value;
    } cases[] = {{midX, 358, 0.5f}, {1280, 719, 1}, {0, 0, 0}};
    // A touch far to the right stops the knob at 719, three past the full 716, while the value is
    // held at 1. The touch's height of 300 must leave the knob's y at 40.
    for (const Case& c : cases) {
        DragTo(s, c.screenX);
        EXPECT_NEAR(KnobX(s), c.knobX, 0.01f) << c.screenX;
        EXPECT_NEAR(s->bar->fillAmount(), c.value, 1e-4) << c.screenX;
        EXPECT_NEAR(Settings::GetFloat(Keys::Music), c.value, 1e-4) << c.screenX;
        EXPECT_NEAR(s->button->transform()->localPosition.y, 40, 1e-3);
        EXPECT_EQ(s->button->transform()->localPosition.z, 0);
    }
}

TEST_F(SettingTest, DragOnAnOtherTypeSetsTheMusicAndItsStartKeepsTheKnob) {
    setting* s = Slider("Other", 300);
    EXPECT_FLOAT_EQ(KnobX(s), 300);
    DragTo(s, 1280);
    EXPECT_FLOAT_EQ(Settings::GetFloat(Keys::Music), 1);
    EXPECT_FALSE(Settings::HasKey(Keys::Sound));
}

}  // namespace
