// The memory components live in: reused after a free, aligned, safe to outlive.

#include "engine/scene/component_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace nf {
namespace {

bool pool_bypassed() {
    ComponentPool probe;
    void* p = probe.allocate(32, 8);
    const bool bypassed = probe.reserved_bytes() == 0;
    probe.deallocate(p, 32, 8);
    return bypassed;
}

TEST(ComponentPoolTest, RequestsAreAlignedAndFreedMemoryIsReused) {
    if (pool_bypassed()) GTEST_SKIP() << "sanitizer build: requests go straight to operator new";
    ComponentPool pool;
    struct Case {
        std::size_t bytes, align;
    } cases[] = {
        {1, 1},       // the smallest
        {72, 8},      // a typical component with its control block
        {100, 16},    // rounded up to a size class
        {1024, 16},   // the largest pooled size
        {4096, 16},   // too large: passed through
        {64, 64},     // over-aligned: passed through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes aligned " << c.align);
        std::vector<void*> ptrs;
        for (int i = 0; i < 100; ++i) {
            void* p = pool.allocate(c.bytes, c.align);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.align, 0u);
            ptrs.push_back(p);
        }
        EXPECT_EQ(std::set<void*>(ptrs.begin(), ptrs.end()).size(), ptrs.size()) << "all distinct";
        const std::size_t reserved = pool.reserved_bytes();
        for (void* p : ptrs) pool.deallocate(p, c.bytes, c.align);
        for (int i = 0; i < 100; ++i) ptrs[static_cast<std::size_t>(i)] = pool.allocate(c.bytes, c.align);
        EXPECT_EQ(pool.reserved_bytes(), reserved) << "freed memory was used again";
        for (void* p : ptrs) pool.deallocate(p, c.bytes, c.align);
    }
}

TEST(ComponentPoolTest, ComponentsMadeInARowSitSideBySide) {
    if (pool_bypassed()) GTEST_SKIP() << "sanitizer build: requests go straight to operator new";
    struct Small final : Component {
        int value = 0;
    };
    Engine e;
    std::vector<Small*> made;
    for (int i = 0; i < 50; ++i) made.push_back(e.create_object("g")->add_component<Small>());
    // Every object brings a transform, also a component, of another size: it fills blocks
    // of its own, so these sit one control block (pointer, two counts, the pool's handle)
    // and at most one rounding step apart.
    const auto stride = reinterpret_cast<std::uintptr_t>(made[1]) - reinterpret_cast<std::uintptr_t>(made[0]);
    EXPECT_LE(stride, sizeof(Small) + 32 + ComponentPool::granule);
    int even = 0;
    for (std::size_t i = 1; i < made.size(); ++i)
        even += reinterpret_cast<std::uintptr_t>(made[i]) - reinterpret_cast<std::uintptr_t>(made[i - 1]) == stride;
    EXPECT_GE(even, 45);
}

TEST(ComponentPoolTest, AComponentMayOutliveItsEngine) {
    struct Held final : Component {
        int value = 7;
    };
    std::shared_ptr<Held> kept;
    std::weak_ptr<Held> watched;
    {
        Engine e;
        Held* h = e.create_object("g")->add_component<Held>();
        kept = h->shared_self<Held>();
        watched = kept;
    }
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(kept->value, 7);
    kept->value = 8;  // the memory is still ours
    kept.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(ComponentPoolTest, ReleasesFromOtherThreadsAreSafe) {
    struct Held final : Component {};
    Engine e;
    std::vector<std::shared_ptr<Held>> held;
    for (int i = 0; i < 200; ++i) held.push_back(e.create_object("g")->add_component<Held>()->shared_self<Held>());
    for (auto& root : e.roots()) e.destroy(root.get());
    e.step(0.01);  // the engine lets go; only `held` keeps them
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&held, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < held.size(); i += 4) held[i].reset();
        });
    // Meanwhile the main loop keeps making components.
    for (int i = 0; i < 200; ++i) e.create_object("n")->add_component<Held>();
    for (auto& th : threads) th.join();
    e.step(0.01);
    EXPECT_EQ(e.roots().size(), 200u);
}

}  // namespace
}  // namespace nf
