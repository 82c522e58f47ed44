/*
 * Checks the particle system through its public interface: how many particles live at a given
 * frame, how playing, stopping and finishing change its state, how seeds repeat a run, and where
 * the quads land on screen. Most systems come from one helper that configures them while their
 * object is inactive; the tests then step the world by fixed frames and read the system again.
 * Expected values depend on exact frame numbers, so the order of setup, activation and stepping
 * matters.
 */
#include <algorithm>
#include <functional>

#include "anim_fixture.h"
#include "platform/base/random.h"
#include "platform/input/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"

using namespace engine;
using animtest::AnimTest;

namespace {

// A system that wakes playing gets no time in its first frame, so its clock reads (n - 1) * 0.1 s
// in frame n: an event at 0.5 s shows in frame 6.
constexpr double kDt = 0.1;

class ParticleTest : public AnimTest {
  protected:
    // A system set up by `configure` before it wakes (and plays, with playOnAwake).
    ParticleSystem* Make(const std::function<void(ParticleSystem&)>& configure,
                         GameObject* parent = nullptr) {
        GameObject* g = Object("Sparks" + std::to_string(made_++), parent);
        // On an active object AddComponent would wake the system before it is configured;
        // SetActive(true) below lets it wake with its settings made.
        g->SetActive(false);
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->useAutoRandomSeed = false;
        ps->randomSeed = 42;
        // Long life, long cycle and no rate: nothing is born, dies or loops unless the test asks
        // for it. configure runs after these lines, so it may override them, the seed included.
        ps->startLifetime = 100;
        ps->duration = 100;
        ps->rateOverTime = 0;
        configure(*ps);
        g->SetActive(true);
        return ps;
    }
    static Camera* MakeCamera() {
        GameObject* g = GameObject::Create("Main Camera");
        g->SetTag("MainCamera");
        g->transform()->localPosition = {0, 0, -10};
        auto* c = g->AddComponent<Camera>();
        c->backgroundColor = Color::clear();  // no fill: the draws are the things drawn
        return c;
    }
    // Horizontal centre and width, in backend pixels, of the quads of one draw.
    static std::pair<float, float> Span(const animtest::Recorder::Draw& d) {
        // The bounds start inverted, so the first vertex replaces both. A draw without vertices
        // would give a negative width.
        float lo = 1e9f, hi = -1e9f;
        for (const Vertex& v : d.triangles) lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
        return {(lo + hi) / 2, hi - lo};
    }
    int made_ = 0;
};

TEST_F(ParticleTest, CountsFollowTheRateAndTheBursts) {
    // The rate of 4 shows the carried fraction: 0.2 s * 4 = 0.8 gives none in frame 3, 0.3 s * 4 =
    // 1.2 gives one in frame 4, and 0.5 s * 4 = 2 gives two in frame 6.
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> configure;
        std::vector<std::pair<int, int>> counts;  // (frame, live particles then), frames of 0.1 s
    } cases[] = {
        {"rate: one a frame, none in the first",
         [](ParticleSystem& p) { p.rateOverTime = 10; },
         {{1, 0}, {2, 1}, {11, 10}}},
        {"fractional rate carries over",
         [](ParticleSystem& p) { p.rateOverTime = 4; },
         {{3, 0}, {4, 1}, {6, 2}, {11, 4}}},
        {"a burst at 0 comes out in the first frame",
         [](ParticleSystem& p) {
             p.bursts = {{0, 5, 1, 0.1f}};
         },
         {{1, 5}, {20, 5}}},
        {"burst cycles",
         [](ParticleSystem& p) {
             // Time, count, cycles, interval: three particles at 0.5 s and again 0.2 s later, so
             // frames 6 and 8 bring the count to 3 and 6.
             p.bursts = {{0.5f, 3, 2, 0.2f}};
         },
         {{5, 0}, {6, 3}, {7, 3}, {8, 6}, {30, 6}}},
        {"a loop repeats its bursts",
         [](ParticleSystem& p) {
             p.duration = 1;
             p.bursts = {{0, 2, 1, 0.1f}};
         },
         {{1, 2}, {10, 2}, {11, 4}, {21, 6}}},
        {"a system that does not loop stops emitting after its duration",
         [](ParticleSystem& p) {
             p.duration = 1;
             p.loop = false;
             p.rateOverTime = 10;
             p.bursts = {{1, 50, 1, 0.1f}};  // at the very end: never
         },
         {{11, 10}, {30, 10}}},
        {"maxParticles caps the count",
         [](ParticleSystem& p) {
             p.maxParticles = 7;
             // Three bursts of 5 would reach 15 by frame 3, but after the first five there is room
             // for two more.
             p.bursts = {{0, 5, 3, 0.1f}};
         },
         {{1, 5}, {3, 7}}},
        {"a start delay holds everything back",
         [](ParticleSystem& p) {
             p.startDelay = 0.3f;
             p.bursts = {{0, 4, 1, 0.1f}};
         },
         {{3, 0}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in a fresh world with the modules installed anew, so frames count from
        // zero.
        World::Reset();
        InstallModules();
        ParticleSystem* ps = Make(c.configure);
        int frame = 0;
        for (auto [at, expected] : c.counts) {
            // Frame numbers are totals, so just the difference is stepped; a case must list them
            // in rising order.
            Frames(at - frame, kDt);
            frame = at;
            EXPECT_EQ(ps->particleCount(), expected) << "at frame " << at;
        }
    }
}

TEST_F(ParticleTest, AParticleLivesItsLifetime) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.playOnAwake = false;
        p.startLifetime = 0.5f;
    });
    // Emit works on a system that is not playing. The particle ages from the very next frame: 0.4
    // s after four frames, and 0.5 s after five, which ends it.
    ps->Emit(1);
    EXPECT_EQ(ps->particleCount(), 1);
    Frames(4, kDt);
    EXPECT_EQ(ps->particleCount(), 1);
    Frames(1, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, StopEndsEmissionWhileLiveParticlesFinish) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 10;
        p.startLifetime = 1;
        p.stopAction = ParticleStopAction::Callback;
    });
    // Births fall in frames 2 to 6, one each. Living 1 s, those particles die in frames 12 to 16,
    // which is where the counts and the callback's frame below come from.
    Frames(6, kDt);
    ASSERT_EQ(ps->particleCount(), 5);
    ps->Stop();
    // With live particles left the system is in between: no longer playing or emitting, yet not
    // stopped until the last one is gone.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isStopped());
    Frames(1, kDt);
    EXPECT_EQ(ps->particleCount(), 5);  // none new, none old enough to die
    Frames(5, kDt);                     // the first, born in frame 2, dies in frame 12
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_TRUE(ProbeOf(ps->gameObject())->calls.empty());
    Frames(4, kDt);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ProbeOf(ps->gameObject())->calls, std::vector<std::string>{"Stopped@16"});
    Frames(3, kDt);
    EXPECT_EQ(ProbeOf(ps->gameObject())->calls.size(), 1u);

    // Play again starts a new cycle, burst and all.
    ps->bursts = {{0, 3, 1, 0.1f}};
    ps->Play();
    Frames(1, kDt);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, AFinishedSystemRunsItsStopAction) {
    for (ParticleStopAction action : {ParticleStopAction::Disable, ParticleStopAction::Destroy}) {
        ParticleSystem* ps = Make([&](ParticleSystem& p) {
            p.duration = 0.5f;
            p.loop = false;
            p.startLifetime = 0.3f;
            p.bursts = {{0, 2, 1, 0.1f}};
            p.stopAction = action;
        });
        // Held through a Ref because the Destroy case ends the object during the frames below; the
        // Ref then tests false.
        Ref<GameObject> g = ps->gameObject();
        Frames(5, kDt);  // the burst died at 0.3 s; emission goes on to 0.5 s
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_TRUE(ps->isPlaying());
        // The sixth frame puts the clock at 0.5 s: the cycle is over and no particle is left, so
        // the stop action runs in that same frame.
        Frames(1, kDt);
        if (action == ParticleStopAction::Disable)
            EXPECT_FALSE(g->activeSelf());
        else
            EXPECT_FALSE(g);
    }
}

TEST_F(ParticleTest, PlayReachesTheSystemsBelow) {
    ParticleSystem* top = Make([](ParticleSystem& p) { p.playOnAwake = false; });
    ParticleSystem* below = Make([](ParticleSystem& p) { p.playOnAwake = false; }, top->gameObject());
    top->Play(false);
    EXPECT_FALSE(below->isPlaying());
    // top already plays here, yet the call still starts the child.
    top->Play();
    EXPECT_TRUE(below->isPlaying());
    EXPECT_TRUE(top->IsAlive());
    top->Stop();
    EXPECT_FALSE(below->isPlaying());
    EXPECT_FALSE(top->IsAlive());

    // By name too, as the scene's bindings call them.
    top->CallMethod("Play");
    EXPECT_TRUE(below->isPlaying());
    EXPECT_EQ(top->type().FindField("isPlaying")->text(top), "true");
}

TEST_F(ParticleTest, PlayOnAPlayingSystemChangesNothing) {
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.duration = 1;
        p.bursts = {{0, 1, 1, 0.1f}};
    });
    // The clock is at 0.4 s after five frames. A restart would put it back to 0 and fire the burst
    // again, giving two particles instead of one.
    Frames(5, kDt);
    ps->Play();
    Frames(1, kDt);
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->time(), 0.5, 1e-5);
}

TEST_F(ParticleTest, ASeedRepeatsARun) {
    auto config = [](ParticleSystem& p) {
        p.bursts = {{0, 20, 1, 0.1f}};
        p.startSpeed = FloatRange(1, 3);
        p.startSize = FloatRange(0.5f, 2);
        p.shape = ParticleShape::Circle;
    };
    auto positions = [](const ParticleSystem& ps) {
        std::vector<float> r;
        for (const Particle& p : ps.particles()) r.insert(r.end(), {p.position.x, p.position.y, p.size});
        return r;
    };
    ParticleSystem* a = Make(config);
    ParticleSystem* b = Make(config);
    Frames(3, kDt);
    EXPECT_EQ(positions(*a), positions(*b));

    // With the engine's Random seeded, automatically seeded systems repeat too.
    std::vector<float> runs[2];
    for (auto& run : runs) {
        // Seeded before Make, so that both runs start drawing from the same state.
        Random::InitState(7);
        ParticleSystem* c = Make([&](ParticleSystem& p) {
            config(p);
            p.useAutoRandomSeed = true;
        });
        Frames(3, kDt);
        run = positions(*c);
        Destroy(c->gameObject());
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0], positions(*a));
}

TEST_F(ParticleTest, ParticlesMoveWithSpeedAndGravity) {
    auto straightUp = [](ParticleSystem& p) {
        p.startSpeed = 2;
        p.shapeRadius = 0;
        p.shapeAngle = 0;
        p.bursts = {{0, 1, 1, 0.1f}};
    };
    ParticleSystem* free = Make(straightUp);
    ParticleSystem* heavy = Make([&](ParticleSystem& p) {
        straightUp(p);
        p.gravityModifier = 1;
    });
    ParticleSystem* back = Make([&](ParticleSystem& p) {
        straightUp(p);
        p.speedModifier = -1;
    });
    // The particle is born in frame 1 and is 1 s old in frame 11: speed 2 takes it to y = 2, and a
    // speed modifier of -1 to y = -2.
    Frames(11, kDt);
    EXPECT_NEAR(free->particles()[0].position.y, 2, 1e-4);
    EXPECT_NEAR(free->particles()[0].position.x, 0, 1e-6);
    EXPECT_LT(heavy->particles()[0].position.y, 0);
    EXPECT_LT(heavy->particles()[0].velocity.y, 0);
    EXPECT_NEAR(back->particles()[0].position.y, -2, 1e-4);
}

TEST_F(ParticleTest, WorldParticlesDrawAfterTheSpritesWhereTheyAre) {
    MakeCamera();  // 72 pixels a unit, the world's origin at (640, 360)
    GameObject* sg = GameObject::Create("Floor");
    sg->AddComponent<SpriteRenderer>()->SetSprite("a.svg");
    auto still = [](ParticleSystem& p) {
        p.startSpeed = 0;
        p.shapeRadius = 0;
        p.startSize = 1;
        p.bursts = {{0, 1, 1, 0.1f}};
    };
    ParticleSystem* local = Make(still);
    ParticleSystem* world = Make([&](ParticleSystem& p) {
        still(p);
        p.simulationSpace = ParticleSimulationSpace::World;
        p.sortingOrder = -1;  // drawn first of the two
    });
    local->transform()->localPosition = {1, 0, 0};
    world->transform()->localPosition = {1, 0, 0};
    Frames(1, kDt);
    // Index 0 is the sprite, though the world system sorts at -1: sortingOrder here ranks the two
    // systems between themselves. So 1 is the world system and 2 the local one.
    ASSERT_EQ(recorder->draws.size(), 3u);
    EXPECT_EQ(recorder->draws[0].triangles.size(), 6u);  // the sprite
    for (int i : {1, 2}) {
        auto [centre, width] = Span(recorder->draws[i]);
        EXPECT_NEAR(centre, 640 + 72, 0.01);
        EXPECT_NEAR(width, 72, 0.01);
    }
    // The emitter moves on: local particles go along, world ones stay.
    local->transform()->localPosition = {2, 0, 0};
    world->transform()->localPosition = {2, 0, 0};
    Frames(1, kDt);
    ASSERT_EQ(recorder->draws.size(), 3u);
    // 712 is the birthplace at x = 1; the local particle follows its emitter to x = 2, that is 640
    // + 2 * 72 = 784.
    EXPECT_NEAR(Span(recorder->draws[1]).first, 640 + 72, 0.01);
    EXPECT_NEAR(Span(recorder->draws[2]).first, 640 + 144, 0.01);
}

TEST_F(ParticleTest, ColourOverLifeFades) {
    MakeCamera();
    ParticleSystem* ps = Make([](ParticleSystem& p) {
        p.startLifetime = 1;
        p.startColor = {1, 0, 0, 1};
        p.colorOverLifetimeEnd = {1, 1, 1, 0};
        p.sizeOverLifetimeEnd = 0;
        p.bursts = {{0, 1, 1, 0.1f}};
        p.sprite = Sprite::Load("wide.svg");
    });
    Frames(6, kDt);  // half its life
    ASSERT_EQ(recorder->draws.size(), 1u);
    const auto& d = recorder->draws[0];
    EXPECT_EQ(d.texture, ps->sprite.texture->texture);
    EXPECT_EQ(d.triangles[0].color.r, 255);
    // Alpha runs from 1 to 0; at half life it is 0.5, and 0.5 * 255 = 127.5 rounds to 128.
    EXPECT_EQ(d.triangles[0].color.a, 128);
    float top = 1e9f, bottom = -1e9f;
    for (const Vertex& v : d.triangles)
        top = std::min(top, v.position.y), bottom = std::max(bottom, v.position.y);
    EXPECT_NEAR(Span(d).second, 36, 0.01);  // half size
    EXPECT_NEAR(bottom - top, 18, 0.01);    // the sprite's 2:1 shape
}

TEST_F(ParticleTest, CanvasParticlesDrawInTheirCanvasOverItsElements) {
    World& w = World::Get();
    GameObject* canvas = w.NewObject("Canvas", w.activeSceneId, &RectTransform::StaticType());
    w.Activate(canvas);
    canvas->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* panel = w.NewObject("Panel", w.activeSceneId, &RectTransform::StaticType());
    panel->transform()->SetParent(canvas->transform());
    w.Activate(panel);
    panel->AddComponent<Image>();
    GameObject* coins = w.NewObject("Coins", w.activeSceneId, &RectTransform::StaticType());
    coins->transform()->SetParent(canvas->transform());
    // Inactive until the settings are made, as in Make, which cannot be used here because the
    // object needs a RectTransform.
    coins->SetActive(false);
    w.Activate(coins);
    auto* ps = coins->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->startSize = 60;  // canvas units: 40 pixels on a 1280x720 screen
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1, 1, 0.1f}};
    coins->SetActive(true);
    EXPECT_EQ(ParticleDrawing::CanvasPassOf(*ps), 105);
    Frames(1, kDt);
    // One draw each for the panel and the particle. The canvas scales by 2/3 on this screen, so 60
    // units become 40 pixels and the panel's 100 become 66.7.
    ASSERT_EQ(recorder->draws.size(), 2u);
    auto [centre, width] = Span(recorder->draws[1]);
    EXPECT_NEAR(centre, 640, 0.01);
    EXPECT_NEAR(width, 40, 0.01);
    // The panel's own draw came first.
    EXPECT_NEAR(Span(recorder->draws[0]).second, 100 * 2.0 / 3, 0.01);
}

}  // namespace
