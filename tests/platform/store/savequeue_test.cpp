/*
 * Drives SaveQueue on a hand-moved clock, so delays are exact and no real timer runs. A request to
 * an idle queue is written at once, and one that arrives while the queue is busy waits until
 * CheckInQueue writes it, one record per call. QueueOwner supplies the two callbacks the queue
 * needs, recording each write with its time and keeping each requested delay as a due time.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/store/savedoc.h"

namespace engine {
namespace {

// Plays the owner: current record values, a game clock and the delayed calls it would make.
class QueueOwner {
  public:
    struct Written {
        double at;
        std::string id;
        int value;
        bool operator==(const Written&) const = default;
    };

    // Both callbacks capture this, so a QueueOwner must stay where it was built; a copy's queue
    // would still write into the original.
    explicit QueueOwner(float delay, bool releaseAfterWrite = false)
        : queue(
              delay,
              [this](const std::string& id) {
                  written.push_back({now, id, values[id]});
              },
              [this](float d) { due.push_back(now + d); }, releaseAfterWrite) {}

    // Advances game time, running each scheduled CheckInQueue when it falls due.
    void RunUntil(double t) {
        // The earliest due time is looked up again on each pass, because a drain may schedule
        // another one that also falls before t.
        for (;;) {
            auto next = std::min_element(due.begin(), due.end());
            if (next == due.end() || *next > t + 1e-9) break;
            // The clock moves first, so the write is stamped with its due time and the next delay
            // counts from there.
            now = *next;
            // The entry is erased before the call because CheckInQueue may append to due, which
            // can invalidate the iterator.
            due.erase(next);
            queue.CheckInQueue();
        }
        now = t;
    }

    double now = 0;
    std::map<std::string, int> values;
    std::vector<Written> written;
    std::vector<double> due;
    SaveQueue queue;
};

TEST(SaveQueue, WritesOneRecordPerDelayWithTheValuesOfThatMoment) {
    QueueOwner o(0.4f);
    o.values = {{"1", 10}, {"2", 20}, {"3", 30}};
    o.queue.Request("1");
    EXPECT_TRUE(o.queue.Busy());
    o.RunUntil(0.1);
    o.queue.Request("2");
    o.RunUntil(0.2);
    o.queue.Request("1");
    o.queue.Request("3");
    o.queue.Request("3");
    // Waiting requests are not merged: 3 was asked for twice and stays in the list twice.
    EXPECT_EQ(o.queue.Pending(), (std::vector<std::string>{"2", "1", "3", "3"}));
    o.values["2"] = 21;
    o.values["1"] = 11;
    o.RunUntil(0.5);
    o.values["3"] = 31;
    o.RunUntil(5.0);

    using W = QueueOwner::Written;
    // Values are read at the moment of writing: 2 was changed to 21 before its turn at 0.4, and 3
    // became 31 at 0.5, so both of its writes carry 31.
    const std::vector<W> want = {
        {0.0, "1", 10}, {0.4f, "2", 21}, {0.8f, "1", 11}, {1.2f, "3", 31}, {1.6f, "3", 31}};
    ASSERT_EQ(o.written.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(o.written[i].at, want[i].at, 1e-6) << i;
        EXPECT_EQ(o.written[i].id, want[i].id) << i;
        EXPECT_EQ(o.written[i].value, want[i].value) << i;
    }
    EXPECT_FALSE(o.queue.Busy());
    EXPECT_TRUE(o.queue.Pending().empty());

    o.queue.Request("2");  // idle again: written at once
    EXPECT_EQ(o.written.back().id, "2");
    EXPECT_NEAR(o.written.back().at, 5.0, 1e-9);
}

TEST(SaveQueue, ReleaseAfterWriteOnlyQueuesDuringAWrite) {
    QueueOwner o(0.5f, /*releaseAfterWrite=*/true);
    o.values = {{"1", 1}, {"2", 2}};
    o.queue.Request("1");
    // In this mode the queue is free again as soon as the write returns, so the second request is
    // also written at once, and each write asks for its own delay.
    EXPECT_FALSE(o.queue.Busy());
    o.queue.Request("2");
    EXPECT_EQ(o.written.size(), 2u);
    EXPECT_EQ(o.due.size(), 2u);

    // A request made from inside a write waits for the drain.
    bool nested = false;
    // The write callback needs the queue before it has been constructed, so it goes through a
    // pointer that is set before the first request.
    SaveQueue* q = nullptr;
    std::vector<std::string> order;
    std::vector<float> delays;
    SaveQueue inner(
        0.5f,
        [&](const std::string& id) {
            order.push_back(id);
            // The flag limits this to one nested request; without it each drained write would
            // queue another.
            if (!nested) {
                nested = true;
                q->Request("again");
            }
        },
        [&](float d) { delays.push_back(d); }, true);
    q = &inner;
    inner.Request("first");
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    EXPECT_EQ(inner.Pending(), std::vector<std::string>{"again"});
    inner.CheckInQueue();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "again"}));
    EXPECT_EQ(delays, (std::vector<float>{0.5f, 0.5f}));
}

TEST(SaveQueue, FlushWritesEverythingNowAndClearForgets) {
    QueueOwner o(1.0f);
    o.values = {{"a", 1}, {"b", 2}};
    o.queue.Request("a");
    o.queue.Request("b");
    o.queue.Request("a");
    o.queue.Request("b");
    // The first a was written on request, leaving b, a, b. Flush writes each waiting id once, in
    // order of first appearance, which gives three writes in total.
    o.queue.Flush();
    EXPECT_FALSE(o.queue.Busy());
    EXPECT_TRUE(o.queue.Pending().empty());
    ASSERT_EQ(o.written.size(), 3u);
    EXPECT_EQ(o.written[1].id, "b");
    EXPECT_EQ(o.written[2].id, "a");
    o.RunUntil(10);  // the drain that was already scheduled finds nothing to do
    EXPECT_EQ(o.written.size(), 3u);

    o.queue.Request("a");
    o.queue.Request("b");
    // The idle queue wrote a at once, as the fourth write, and b was waiting. Clear drops b, so
    // the count stays at four when the old drains run.
    o.queue.Clear();
    EXPECT_FALSE(o.queue.Busy());
    o.RunUntil(20);
    EXPECT_EQ(o.written.size(), 4u);
}

TEST(SaveQueue, AWriteThatThrowsDoesNotLockTheQueueForGood) {
    std::vector<std::string> done;
    std::vector<float> scheduled;
    SaveQueue q(
        0.4f,
        [&](const std::string& id) {
            if (id == "bad") throw std::runtime_error("missing reference");
            done.push_back(id);
        },
        [&](float d) { scheduled.push_back(d); });
    // The exception reaches the caller, but the busy state it interrupts must not outlast the next
    // drain, or later requests would wait forever.
    EXPECT_THROW(q.Request("bad"), std::runtime_error);
    q.Request("next");
    ASSERT_EQ(scheduled.size(), 1u);
    q.CheckInQueue();
    EXPECT_EQ(done, std::vector<std::string>{"next"});
}

}  // namespace
}  // namespace engine
