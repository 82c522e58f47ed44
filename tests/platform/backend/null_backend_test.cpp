/*
 * Exercises NullBackend, which keeps a record of draws, textures and events without producing
 * pixels. Draws are recorded between BeginFrame and EndFrame, and the next BeginFrame empties the
 * list. Texture ids must stay distinct after destruction, and queued events come out through
 * PollEvents.
 */
#include "platform/backend/null_backend.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NullBackend, RecordsDrawOrderPerFrame) {
    NullBackend b;
    const TextureId a = b.CreateTexture(IntSize{10, 20});
    const TextureId c = b.CreateTexture(IntSize{5, 5});
    b.BeginFrame(Color::black());
    b.DrawTexture(a, Quad::FromRect({0, 0, 10, 20}));
    b.FillRect({0, 0, 4, 4}, Color{1, 0, 0, 1}, IntRect{1, 2, 3, 4});
    const Vertex tri[3] = {};
    // With an empty index list the three vertices are taken in order as one triangle.
    b.DrawGeometry(c, tri, {});
    b.EndFrame();

    ASSERT_EQ(b.Draws().size(), 3u);
    EXPECT_EQ(b.Draws()[0].texture, a);
    EXPECT_EQ(b.Draws()[0].triangles, 2u);
    EXPECT_FALSE(b.Draws()[1].texture);
    EXPECT_EQ(b.Draws()[1].clip, (IntRect{1, 2, 3, 4}));
    EXPECT_EQ(b.Draws()[2].texture, c);
    EXPECT_EQ(b.Draws()[2].triangles, 1u);
    EXPECT_EQ(b.LastFrameStats().drawCalls, 3u);
    // Two triangles for each of the two rectangles and one for the geometry: 2 + 2 + 1.
    EXPECT_EQ(b.LastFrameStats().triangles, 5u);

    b.BeginFrame(Color::white());
    EXPECT_TRUE(b.Draws().empty());
    EXPECT_EQ(b.LastClearColor(), Color::white());
    b.EndFrame();
    EXPECT_EQ(b.LastFrameStats().drawCalls, 0u);
}

TEST(NullBackend, DestroyedIdsStayDeadWhenTheirSlotIsReused) {
    NullBackend b;
    const TextureId old = b.CreateTexture(IntSize{10, 10});
    b.DestroyTexture(old);
    const TextureId fresh = b.CreateTexture(IntSize{3, 4});
    // The ids must differ even when the slot is the same, otherwise the stale id would reach the
    // new texture.
    EXPECT_NE(old, fresh);
    EXPECT_EQ(b.TextureSize(old), (IntSize{}));
    EXPECT_EQ(b.TextureSize(fresh), (IntSize{3, 4}));
    b.DestroyTexture(old);  // a second destroy must not hit the new texture
    EXPECT_EQ(b.TextureSize(fresh), (IntSize{3, 4}));
    EXPECT_EQ(b.LiveTextures(), 1u);
    // A size with a zero side gives an id that tests false.
    EXPECT_FALSE(b.CreateTexture(IntSize{0, 5}));
}

TEST(NullBackend, HasNoPixelsAndSaysSo) {
    NullBackend b;
    Pixels px;
    std::string error;
    EXPECT_FALSE(b.ReadPixels(px, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(b.SavePNG("/nonexistent/shot.png", &error));
}

TEST(NullBackend, QueuedEventsAndResizeComeOutOfPollEvents) {
    NullBackend b({1280, 720});
    InputEvent down;
    down.type = EventType::PointerDown;
    down.position = {10, 20};
    b.QueueEvent(down);
    b.Resize({1000, 1000});
    std::vector<InputEvent> events;
    b.PollEvents(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::PointerDown);
    EXPECT_EQ(events[1].type, EventType::WindowResized);
    // The event carries the letterboxed screen size, 1000 * 9 / 16 cut to 562, not the window size
    // passed to Resize.
    EXPECT_EQ(events[1].size, (IntSize{1000, 562}));
    EXPECT_EQ(b.ScreenSize(), (IntSize{1000, 562}));
    events.clear();
    // The first poll must have drained the queue; clearing the vector beforehand makes sure that
    // nothing left in it is mistaken for a new event.
    b.PollEvents(events);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace engine
