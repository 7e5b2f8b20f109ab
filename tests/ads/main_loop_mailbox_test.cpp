// The mailbox from the advertising network's threads into the main loop, under load: many
// threads post at once while the main loop drains (the thread sanitizer build runs this
// suite), and a close raced with the posters drops exactly what it refused.

#include "ads/main_loop_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace game {
namespace {

constexpr int posters = 8;
constexpr int posts_each = 12'500;  // 100,000 callbacks in all

TEST(MainLoopMailbox, EveryCallbackFromEveryThreadRunsOnceOnTheMainLoopInItsThreadsOrder) {
    nf::MainLoopDispatcher dispatcher;
    MainLoopMailbox mailbox(dispatcher);
    std::vector<int> next(posters, 0);  // touched only on the main loop
    int out_of_order = 0, off_main = 0, ran = 0;
    std::atomic<int> started{0}, finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < posters; ++t) {
        threads.emplace_back([&, t] {
            ++started;
            while (started < posters) std::this_thread::yield();  // all post at once
            for (int i = 0; i < posts_each; ++i) {
                EXPECT_TRUE(mailbox.post([&, t, i] {
                    if (!dispatcher.on_main_thread()) ++off_main;
                    if (next[t] != i) ++out_of_order;
                    next[t] = i + 1;
                    ++ran;
                }));
            }
            ++finished;
        });
    }
    // The main loop drains while they post, as frames would.
    while (finished < posters) dispatcher.run_pending();
    for (auto& t : threads) t.join();
    dispatcher.run_pending();
    EXPECT_EQ(dispatcher.run_pending(), 0u);
    EXPECT_EQ(ran, posters * posts_each);
    EXPECT_EQ(out_of_order, 0);
    EXPECT_EQ(off_main, 0);
}

TEST(MainLoopMailbox, AClosedMailboxRunsNothingItRefused) {
    nf::MainLoopDispatcher dispatcher;
    MainLoopMailbox mailbox(dispatcher);
    std::atomic<int> accepted{0}, started{0};
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < posters; ++t) {
        threads.emplace_back([&] {
            ++started;
            for (int i = 0; i < posts_each; ++i)
                if (mailbox.post([&] { ++ran; })) ++accepted;
        });
    }
    // Close while the posters are in full flow (the ad manager going away mid-show).
    while (started < posters) std::this_thread::yield();
    dispatcher.run_pending();
    mailbox.close();
    for (auto& t : threads) t.join();
    dispatcher.run_pending();
    EXPECT_EQ(ran, accepted.load());
    EXPECT_FALSE(mailbox.post([&] { ++ran; }));
    EXPECT_EQ(dispatcher.run_pending(), 0u);
}

}  // namespace
}  // namespace game
