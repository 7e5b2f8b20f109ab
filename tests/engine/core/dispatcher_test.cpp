// The main-loop dispatcher: work posted from any thread runs on the main loop at the
// next frame, in posting order.

#include "engine/core/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace nf {
namespace {

// Checks that work posted to an engine's dispatcher is only queued by post() and then run by
// step(), on the thread that steps the engine. The tests post from a worker that is joined first,
// from work that is itself running, and from four threads while frames go on.
TEST(DispatcherTest, WorkPostedFromAnotherThreadRunsOnTheMainLoopAtTheNextFrame) {
    Engine e;
    e.step(0.01);
    const std::thread::id main_id = std::this_thread::get_id();
    std::vector<int> order;
    std::thread::id ran_on;
    std::atomic<bool> posted{false};

    std::thread worker([&] {
        e.dispatcher().post([&] {
            ran_on = std::this_thread::get_id();
            order.push_back(1);
        });
        e.dispatcher().post([&] { order.push_back(2); });
        EXPECT_FALSE(e.dispatcher().on_main_thread());
        posted = true;
    });
    // Joined before the checks, so both posts are known to be in the queue.
    worker.join();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(order.empty()) << "never inside post";
    EXPECT_EQ(e.dispatcher().pending(), 2u);

    e.step(0.01);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(ran_on, main_id);
    EXPECT_TRUE(e.dispatcher().on_main_thread());
    EXPECT_EQ(e.dispatcher().pending(), 0u);
}

TEST(DispatcherTest, WorkPostedByPostedWorkWaitsForTheFollowingFrame) {
    Engine e;
    int frames_seen = 0;
    // Captures itself by reference so that each run can post the next one.
    std::function<void()> again = [&] {
        ++frames_seen;
        e.dispatcher().post(again);
    };
    e.dispatcher().post(again);
    e.step(0.01);
    EXPECT_EQ(frames_seen, 1);
    e.step(0.01);
    e.step(0.01);
    EXPECT_EQ(frames_seen, 3) << "once a frame, not an endless loop inside one";
}

TEST(DispatcherTest, ManyThreadsPostingAtOnceLoseNothing) {
    Engine e;
    std::atomic<int> ran{0};
    // A plain int is enough, because the posted work is meant to run on the stepping thread alone.
    int on_main = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                e.dispatcher().post([&] {
                    ++ran;
                    on_main += e.dispatcher().on_main_thread() ? 1 : 0;
                });
        });
    // The main loop keeps running frames while the workers post.
    while (ran < 2000) e.step(0.001);
    for (auto& t : threads) t.join();
    // One more frame after the 4 * 500 posts have run: work run twice would push the count past
    // 2000.
    e.step(0.001);
    EXPECT_EQ(ran, 2000);
    EXPECT_EQ(on_main, 2000);
}

}  // namespace
}  // namespace nf
