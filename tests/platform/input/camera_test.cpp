/*
 * Checks the camera's conversions between screen pixels, viewport fractions, world points and rays
 * against figures worked out by hand. The tests set screen size, camera position, rotation and
 * projection, then compare single points and round trips through ExpectNear. The fixture puts the
 * camera at z = -10, so a depth of 10 lands on z = 0 throughout. The last tests cover the choice
 * of the main camera and the order of the sorting layers.
 */
#include <cmath>

#include "input_fixture.h"

using namespace engine;

namespace {

// Compares each axis on its own, so a failure shows which coordinate is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public inputtest::InputTest {};

TEST_F(CameraTest, OrthographicMappingAtScreenSizes) {
    struct Case {
        int w, h;
        Vector3 camPos;
        float zRot;
        float size;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, -10}, 0, 5},  {1920, 1080, {0, 0, -10}, 0, 5}, {1920, 1080, {3, -2, -10}, 0, 7.5f},
        {1080, 1920, {0, 0, -10}, 0, 5}, {1280, 720, {1, 1, -10}, 90, 5}, {1920, 1080, {0, 0, -10}, 30, 5},
    };
    Camera* cam = MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " rot " << c.zRot);
        // Screen size is global and read by the conversions, so it is set before them; the
        // fixture's teardown puts 1280x720 back.
        Screen::width = c.w;
        Screen::height = c.h;
        cam->transform()->localPosition = c.camPos;
        cam->transform()->localEulerAngles = {0, 0, c.zRot};
        cam->orthographicSize = c.size;
        // orthographicSize is half the visible height, and the width follows from the aspect
        // ratio: 5 * 1280 / 720 is about 8.89, while the portrait screen gives 2.8125.
        float halfW = c.size * static_cast<float>(c.w) / static_cast<float>(c.h);

        // The centre of the screen is the camera's position; depth z lands at camera z + z.
        ExpectNear(cam->ScreenToWorldPoint({c.w / 2.f, c.h / 2.f, 10}),
                   {c.camPos.x, c.camPos.y, c.camPos.z + 10});
        // These corner figures hold for an upright camera only. Pixel (0, 0) is the bottom left
        // corner, so it maps to the smallest x and y.
        if (c.zRot == 0) {
            ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {c.camPos.x - halfW, c.camPos.y - c.size, 0});
            ExpectNear(cam->ScreenToWorldPoint({float(c.w), float(c.h), 10}),
                       {c.camPos.x + halfW, c.camPos.y + c.size, 0});
            ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {c.camPos.x + halfW, c.camPos.y + c.size, 0});
        }
        // Round trips both ways.
        for (Vector3 s : {Vector3{0, 0, 10}, Vector3{123, 456, 10}, Vector3{float(c.w), 17, 3}}) {
            // The tolerance is in pixels here and so is wider: at size 5 on a screen 1080 high one
            // world unit is 108 pixels, which magnifies rounding errors by as much.
            ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-2f);
            Vector3 v = cam->ScreenToViewportPoint(s);
            ExpectNear(cam->WorldToViewportPoint(cam->ViewportToWorldPoint(v)), v);
        }
        Vector3 world{2.5f, -1.25f, 0};
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world);
    }
}

TEST_F(CameraTest, RotatedCameraTurnsTheView) {
    Camera* cam = MakeCamera();
    cam->transform()->localEulerAngles = {0, 0, 90};
    // Rotated a quarter turn anticlockwise, the screen's right edge points up the world's y.
    Vector3 right = cam->ViewportToWorldPoint({1, 0.5f, 10});
    // Half the view's width, 5 * 16 / 9 or about 8.89, now measured along y.
    ExpectNear(right, {0, 5 * 16.f / 9.f, 0});
}

TEST_F(CameraTest, PerspectiveRoundTripAndWidening) {
    Camera* cam = MakeCamera();
    cam->orthographic = false;
    cam->fieldOfView = 60;
    // fieldOfView is the full vertical angle, so half of it, 30 degrees, gives the top edge: 10 *
    // tan(30) is about 5.77 at depth 10 and twice that at depth 20.
    float half = 10 * std::tan(30 * Mathf::Deg2Rad);
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 10}), {0, half, 0});
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 20}), {0, 2 * half, 10});
    Vector3 world{1.5f, -2, 4};
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world);
    // The ray through a pixel must point from the camera to the world point that the same pixel
    // maps to.
    Ray r = cam->ScreenPointToRay({1280, 720, 0});
    Vector3 through = cam->ScreenToWorldPoint({1280, 720, 10});
    Vector3 dir = (through - cam->transform()->position()).normalized();
    ExpectNear(r.direction, dir);
}

TEST_F(CameraTest, OrthographicRayStartsAtTheNearPlaneAndLooksAlongZ) {
    Camera* cam = MakeCamera();
    Ray r = cam->ScreenPointToRay({1280, 0, 0});
    ExpectNear(r.direction, {0, 0, 1});
    // The bottom right pixel lies at x = 8.89, y = -5. The ray starts on the near plane and not at
    // the camera, which is why the distance to the ground at z = 0 is 10 less nearClipPlane.
    ExpectNear(r.origin, {5 * 16.f / 9.f, -5, -10 + cam->nearClipPlane});
    Plane ground({0, 0, -1}, {0, 0, 0});
    float enter = 0;
    ASSERT_TRUE(ground.Raycast(r, enter));
    EXPECT_NEAR(enter, 10 - cam->nearClipPlane, 1e-4f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 0, -10}, {1, 0, 0}), enter));   // parallel
    EXPECT_FALSE(ground.Raycast(Ray({0, 0, -10}, {0, 0, -1}), enter));  // behind
}

TEST_F(CameraTest, ScreenFittingFiguresOnAPortraitScreen) {
    Screen::width = 1080;
    Screen::height = 1920;
    Camera* cam = MakeCamera();
    // 2 * 5 / 1920 * 1080 = 5.625 units across, so 2.8125 to each side.
    float visibleWidth =
        2 * cam->orthographicSize / static_cast<float>(Screen::height) * static_cast<float>(Screen::width);
    EXPECT_FLOAT_EQ(visibleWidth / 2, 2.8125f);
    // The top-right corner of the view, ten units in front of the camera.
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {2.8125f, 5, 0});
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = MakeCamera("plain", false);
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera("tagged", true);
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    // Enabled again first, so that the inactive object alone is what rules the camera out in the
    // next check.
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{plain});
    // Takes effect without a frame. The tagged camera still exists but is inactive, so no main
    // camera remains.
    DestroyImmediate(plain->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, SortingLayerOrder) {
    EXPECT_EQ(SortingLayers::IndexOf("Default"), 0);
    EXPECT_EQ(SortingLayers::IndexOf("L0"), 1);
    EXPECT_EQ(SortingLayers::IndexOf("particle"), 7);
    EXPECT_EQ(SortingLayers::IndexOf("Top"), 9);
    // Lookup is case-sensitive: Top is known, top is not. Unknown names give -1.
    EXPECT_EQ(SortingLayers::IndexOf("top"), -1);
    EXPECT_EQ(SortingLayers::IndexOf("Foreground"), -1);
}

}  // namespace
