// Events: listeners in order, each ending with its owner.
#include "platform/core/event.h"
#include "core_fixture.h"

using namespace engine;

namespace {

class EventTest : public coretest::CoreTest {};

TEST_F(EventTest, ListenersHearInOrderUntilTheirOwnerIsDestroyed) {
    Event<int> changed;
    std::vector<std::string> heard;
    GameObject* store = GameObject::Create("Store");
    GameObject* hub = GameObject::Create("Hub");
    // The first argument is the owner, which decides how long the listener stays.
    changed.Listen(*store, [&](int v) { heard.push_back("store " + std::to_string(v)); });
    changed.Listen(*hub, [&](int v) {
        heard.push_back("hub " + std::to_string(v));
        // Listening while raised: heard from the next raise on.
        changed.Listen(*hub, [&](int w) { heard.push_back("late " + std::to_string(w)); });
    });
    changed.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"store 1", "hub 1"}));

    heard.clear();
    // The hub owns two listeners by now, its first one and the "late" one added during raise 1.
    // Both must go with it, so raise 2 reaches only the store.
    DestroyImmediate(hub);
    changed.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"store 2"}));
}

TEST_F(EventTest, AListenerDestroyedByAnEarlierOneIsNotCalled) {
    Event<> ended;
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    int calls = 0;
    ended.Listen(*first, [&] {
        ++calls;
        // The second listener is already registered when the raise begins, so Raise has to notice
        // the destroyed owner on the way, not just at the start.
        DestroyImmediate(second);
    });
    ended.Listen(*second, [&] { ++calls; });
    ended.Raise();
    // A count of 2 would mean the destroyed owner's listener still ran.
    EXPECT_EQ(calls, 1);
}

}  // namespace
