/*
 * Checks the small components that hide, pulse, move and close popups, frame by frame. Two clocks
 * matter throughout: waits run on game time and stop with it, while tweens finish even when the
 * time scale is 0. Effects either act on an object directly or, for closing, go through the
 * scene's UIcontroller, which switches the popup off and usually clears the pause flag. Many
 * checks sit one frame before and one frame after the moment a wait should end.
 */
#include "shell/popup_effects.h"

#include "platform/core/time.h"
#include "presentation_fixture.h"
#include "shell/ui_controller.h"

using namespace engine;
using presentation::ExpectVec;

namespace {

class PopupEffectsTest : public presentation::PresentationTest {};

// ---- DisableMe ----

TEST_F(PopupEffectsTest, DisableMeHidesOrDestroysAfterItsTime) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        auto* d = Make<DisableMe>("flash", [&](DisableMe& m) {
            m.destroy = destroy;
            m.time = 1;
        });
        // A Ref turns false once its object is destroyed, so it can be tested after the wait; a
        // plain pointer would be left dangling.
        Ref<GameObject> go = d->gameObject();
        // 15/16 of the 1 s wait; the single frame stepped further down completes it.
        Seconds(0.9375);
        ASSERT_TRUE(go);
        EXPECT_TRUE(go->activeSelf());
        Frames(1, presentation::kDt);
        if (destroy) {
            EXPECT_FALSE(go);
        } else {
            ASSERT_TRUE(go);
            EXPECT_FALSE(go->activeSelf());
        }
    }
}

TEST_F(PopupEffectsTest, DisableMeStartsItsWaitAfreshOnEachShowing) {
    auto* d = Make<DisableMe>("flash", [](DisableMe& m) { m.time = 1; });
    GameObject* go = d->gameObject();
    Seconds(0.5);
    // Half the wait has passed. If it merely carried on after the object is shown again, the
    // object would be hidden within another 0.5 s, well before the 0.9375 s checked next.
    go->SetActive(false);
    Seconds(0.25);
    go->SetActive(true);
    Seconds(0.9375);
    EXPECT_TRUE(go->activeSelf());
    Frames(1, presentation::kDt);
    EXPECT_FALSE(go->activeSelf());
    // Shown again later: hidden again a full `time` after.
    go->SetActive(true);
    Seconds(0.9375);
    EXPECT_TRUE(go->activeSelf());
    Seconds(0.125);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(PopupEffectsTest, DisableMeWaitsInGameTime) {
    auto* d = Make<DisableMe>("flash", [](DisableMe& m) { m.time = 0.5f; });
    Time::timeScale = 0;
    // Four times the wait, all with time stopped, so none of it may count.
    Seconds(2);
    EXPECT_TRUE(d->gameObject()->activeSelf());
    Time::timeScale = 1;
    Seconds(0.5625);
    EXPECT_FALSE(d->gameObject()->activeSelf());
}

// ---- popAnim ----

class PopAnimTest : public PopupEffectsTest {
  protected:
    popAnim* Pulsing(Vector3 scale) {
        // The pulsing object is separate from the one that carries the component, which reaches it
        // through play.
        target = GameObject::Create("button");
        target->transform()->localScale = scale;
        return Make<popAnim>("pulse", [&](popAnim& p) {
            p.startdelay = 0.5f;
            p.delay = 3;
            p.play = target;
        });
    }
    // Seconds of game time since the first frame began.
    void Until(double t) {
        // Turns an absolute time into the frames still to run. Calls must therefore go forward in
        // time; an earlier t gives a negative number of frames.
        Frames(static_cast<int>(std::lround(t / presentation::kDt)) - Time::frameCount, presentation::kDt);
    }
    float x() const { return target->transform()->localScale.x; }
    GameObject* target = nullptr;
};

TEST_F(PopAnimTest, PulsesTwiceAfterTheStartDelayThenEveryDelay) {
    Pulsing({1, 1, 1});
    // The first pulse is asked for at 0.5625 s (Start runs in the first frame); each step's tween moves
    // from the next frame for 0.3 s while the routine waits 0.3 s.
    const struct {
        // Steps follow each other 0.3125 s apart, which is 0.3 s rounded up to whole frames:
        // 0.5625 + 0.3125 = 0.875 is the first peak, then 1.1875, 1.5 and 1.8125. The next round
        // comes 3 s after the first, at 3.875, so the delay is measured from pulse to pulse and
        // not from the end of one.
        double at;
        float x;
    } samples[] = {
        {0.5, 1},       {0.875, 1.05f}, {1.1875, 1},  {1.5, 1.05f}, {1.8125, 1}, {3.5, 1},
        {3.875, 1.05f}, {4.1875, 1},    {4.5, 1.05f}, {4.8125, 1},  {6.5, 1},    {6.875, 1.05f},
    };
    for (const auto& s : samples) {
        Until(s.at);
        // Less than a quarter of the 0.05 swing, so rest and peak cannot be mistaken for each
        // other.
        EXPECT_NEAR(x(), s.x, 0.011) << "at " << s.at;
        EXPECT_EQ(target->transform()->localScale.y, 1.f) << "at " << s.at;
    }
}

TEST_F(PopAnimTest, ScalesAreAbsoluteNotRelative) {
    Pulsing({2, 2, 2});
    Until(0.5);
    EXPECT_EQ(target->transform()->localScale, Vector3(2, 2, 2));
    // By 2 s the first round is over and has left the target at 1 on all axes, not at its own 2. A
    // target meant to pulse around its own size must therefore rest at scale 1.
    Until(2);
    EXPECT_EQ(target->transform()->localScale, Vector3(1, 1, 1));
}

TEST_F(PopAnimTest, OnlyTheTweensRunWhilePaused) {
    Pulsing({1, 1, 1});
    Until(0.625);  // the first step is under way
    Time::timeScale = 0;
    // Ten times the length of a step: enough for the tween to finish, and for the routine to go on
    // to the next step if its wait ignored the stopped clock.
    Seconds(3);
    EXPECT_NEAR(x(), 1.05f, 1e-4);  // its tween finished; the wait for the next step stands still
    Time::timeScale = 1;
    // Covers what is left of the 0.3 s wait and the first frames of the step back down.
    Seconds(0.375);
    EXPECT_LT(x(), 1.05f);
}

// ---- EffectMe_UI ----

TEST_F(PopupEffectsTest, PlayTweenPostionTakesTheAxesFromTheValues) {
    const struct {
        int axis;
        Vector3 end;
    } cases[] = {
        {0, {7, 2, 9}},   // X: x and z from the values
        {1, {11, 8, 3}},  // Y: only y
        {2, {7, 8, 9}},   // XY: all three
        {3, {11, 2, 3}},  // anything else: no move
    };
    GameObject* parent = GameObject::Create("panel");
    // The offset separates world from local positions. The moved object starts at 10 + 1 = 11 in
    // world x, and an end of 7 is right only if the values are world coordinates; taken as local
    // ones they would give 17.
    parent->transform()->localPosition = {10, 0, 0};
    auto* fx = Make<EffectMe_UI>("fx", [](EffectMe_UI& e) {
        e.PostionValuse = {7, 8, 9};
        e.Postion_Move_Time = 0.5f;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        GameObject* moved = GameObject::Create("moved");
        moved->transform()->SetParent(parent->transform());
        moved->transform()->localPosition = {1, 2, 3};
        // The cast also lets 3 through, a value outside the three that cause a move.
        fx->Axis_Type = static_cast<EffectMe_UI::X_OR_Y>(c.axis);
        // Called by its name, so the spelling of the method is part of what is tested.
        EXPECT_TRUE(fx->CallMethod("PlayTweenPostion", moved));
        EXPECT_EQ(Tweens::Count(moved), c.axis <= 2 ? 1 : 0);
        // Halfway through the 0.5 s move: the object must have left its start, which a jump at the
        // very end would not satisfy.
        Seconds(0.25);
        if (c.axis <= 2) {
            EXPECT_NE(moved->transform()->position(), Vector3(11, 2, 3));
        }
        Seconds(0.5);
        ExpectVec(moved->transform()->position(), c.end);
        DestroyImmediate(moved);
    }
}

TEST_F(PopupEffectsTest, PingPongEnablesTheScaleTweenWhichPlaysIt) {
    GameObject* popup = GameObject::Create("popup");
    auto* scale = popup->AddComponent<ScaleTweenUI>();
    // Off to begin with, because being enabled is what makes the scale tween play.
    scale->SetEnabled(false);
    scale->from = {0, 0, 0};
    scale->to = {1, 1, 1};
    scale->duration = 0.5f;
    scale->ease = ScaleTweenUI::Ease::Linear;
    // Starts at full size, so any smaller scale at 0.25 s proves that the tween has begun again
    // from zero.
    popup->transform()->localScale = {1, 1, 1};
    auto* fx = Make<EffectMe_UI>("fx", [](EffectMe_UI&) {});
    EXPECT_TRUE(fx->CallMethod("PingPong", scale));
    EXPECT_EQ(fx->tweenScale_parent.get(), scale);
    EXPECT_TRUE(scale->enabled());
    Seconds(0.25);
    EXPECT_LT(popup->transform()->localScale.x, 1.f);
    EXPECT_FALSE(fx->IsInvoking("CLosePanal"));  // CloseButton is off
    Seconds(0.5);
    EXPECT_EQ(popup->transform()->localScale, Vector3(1, 1, 1));
}

class PopupCloseTest : public PopupEffectsTest {
  protected:
    void SetUp() override {
        PopupEffectsTest::SetUp();
        // Popups are closed through this controller, so it has to exist before an effect is asked
        // to close one.
        ui = GameObject::Create("Canvas")->AddComponent<UIcontroller>();
    }
    GameObject* Popup(const std::string& name) {
        GameObject* p = GameObject::Create(name);
        p->transform()->SetParent(ui->transform());
        return p;
    }
    // closeButton decides whether a scale effect also closes the popup when it ends;
    // CloseingObject is the popup to close.
    EffectMe_UI* Effect(GameObject* popup, bool closeButton) {
        return Make<EffectMe_UI>("fx", [&](EffectMe_UI& e) {
            e.CloseButton = closeButton;
            e.CloseingObject = popup;
        });
    }
    UIcontroller* ui = nullptr;
};

TEST_F(PopupCloseTest, ScaleEffectWithCloseButtonClosesWhenTheScaleEnds) {
    const struct {
        const char* popup;
        bool pausedAfter;  // the settings popup leaves the pause flag alone
    } cases[] = {{"WonPopup", false}, {"Setting", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup);
        GameObject* popup = Popup(c.popup);
        auto* scale = popup->AddComponent<ScaleTweenUI>();
        scale->SetEnabled(false);
        scale->duration = 0.5f;
        EffectMe_UI* fx = Effect(popup, true);
        // Set by hand so that closing has something to clear: the "WonPopup" row expects false
        // afterwards, the "Setting" row expects it untouched.
        ui->GamePause = true;
        fx->PingPong(scale);
        // One frame short of the 0.5 s scale; popup and tween must both still be on.
        Seconds(0.4375);
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_TRUE(scale->enabled());
        Frames(1, presentation::kDt);
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_FALSE(scale->enabled());  // ready to play again when the popup next opens
        EXPECT_EQ(ui->GamePause, c.pausedAfter);
    }
}

TEST_F(PopupCloseTest, CloseAnimationThenCloseHalfASecondLater) {
    GameObject* popup = Popup("DailyReward");
    auto* animator = popup->AddComponent<Animator>();
    // The smallest controller that can react: a "Close" trigger leading from "Open" to "Shut".
    auto controller = AnimatorController::FromJson(Json::parse(R"({
        "parameters": [{"name": "Close", "type": "trigger"}],
        "states": [{"name": "Open"}, {"name": "Shut"}],
        "transitions": [{"from": "Open", "to": "Shut", "conditions": [{"parameter": "Close"}]}]})"),
                                                   "popup", "popup.json");
    // The animator is handed a plain pointer, so the local variable keeps the controller alive
    // until the test ends.
    animator->SetController(controller.get());
    EffectMe_UI* fx = Effect(popup, false);
    ui->GamePause = true;
    EXPECT_TRUE(fx->CallMethod("PlayAnimation", animator));
    // Looked at before another frame runs, so it shows just what the call itself did.
    EXPECT_TRUE(animator->GetTrigger("Close"));
    // The close comes 0.5 s after the call: the popup is still open one frame before and shut on
    // the frame itself.
    Seconds(0.4375);
    EXPECT_TRUE(popup->activeSelf());
    Frames(1, presentation::kDt);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(ui->GamePause);
}

TEST_F(PopupCloseTest, CloseCallsReachTheController) {
    GameObject* popup = Popup("Store");
    EffectMe_UI* fx = Effect(popup, false);
    EXPECT_TRUE(fx->CallMethod("CLosePanal"));  // no scale effect played yet: just closes
    EXPECT_FALSE(popup->activeSelf());
    // Opened again so that the second method has something to close.
    popup->SetActive(true);
    EXPECT_TRUE(fx->CallMethod("ClosePopUp"));
    EXPECT_FALSE(popup->activeSelf());
    // A scene without an interface controller closes nothing.
    DestroyImmediate(ui->gameObject());
    // Must stay on: closing runs through the controller, and with that destroyed the call has to
    // return without touching the object.
    GameObject* other = GameObject::Create("Other");
    fx->CloseingObject = other;
    fx->ClosePopUp();
    EXPECT_TRUE(other->activeSelf());
}

}  // namespace
