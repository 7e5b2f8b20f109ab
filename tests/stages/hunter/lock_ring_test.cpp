// The hunter's lock told without red: a ring that closes in on the locked target with a
// blip, then pulses under it while the lock holds, and is gone with the lock.

#include "tests/stages/hunter/hunter_test_support.h"

#include <vector>

#include "stages/hunter/lock_marker.h"

namespace hunter::testing {
namespace {

std::size_t blips(nf::Harness& h) {
    std::size_t n = 0;
    for (const auto& r : h.engine().audio().records())
        if (r.clip == "blip") ++n;
    return n;
}

TEST_F(Hunter, TheRingClosesOnTheLockedTargetWithABlipAndGoesWithTheLock) {
    start_quiet();
    nf::GameObject* ring = find_any(names::lock_ring);
    ASSERT_NE(ring, nullptr);
    h.run_frames(2);
    EXPECT_FALSE(ring->active_self()) << "a ring with nothing locked";
    h.engine().audio().clear_records();

    enemies_hunter* target = opponents().front();
    place(*target, {1.5f, 0.0f, 0.0f});  // within reach
    h.run_frames(1);
    ASSERT_EQ(me().TargetKill.get(), target);
    h.run_frames(1);
    EXPECT_EQ(blips(h), 1u);
    std::vector<float> sizes;
    const double end = now() + lock_marker::close_seconds + 1.0;
    while (now() < end) {
        ASSERT_TRUE(ring->active_self());
        const glm::vec3 at = ring->transform().position();
        EXPECT_NEAR(at.x, 1.5f, 1e-3f);
        EXPECT_NEAR(at.z, 0.0f, 1e-3f);
        sizes.push_back(ring->transform().local_scale().x);
        h.run_frames(1);
    }
    EXPECT_EQ(blips(h), 1u) << "one blip per lock, not per frame";
    // Closing: every frame smaller, from wide to tight.
    const auto closing = static_cast<std::size_t>(lock_marker::close_seconds / h.frame_time());
    ASSERT_GT(sizes.size(), closing + 30);
    EXPECT_GT(sizes.front(), 2.0f * lock_marker::tight);
    for (std::size_t i = 1; i < closing; ++i) EXPECT_LT(sizes[i], sizes[i - 1]) << "frame " << i;
    // Then pulsing round the tight size: it swells and shrinks again.
    const auto [lo, hi] = std::minmax_element(sizes.begin() + static_cast<std::ptrdiff_t>(closing) + 1, sizes.end());
    EXPECT_LT(*lo, lock_marker::tight * 0.97f);
    EXPECT_GT(*hi, lock_marker::tight * 1.03f);
    EXPECT_LT(*hi, lock_marker::tight * (1.0f + lock_marker::pulse) + 1e-4f);

    place(*target, {1.5f, 0.0f, 14.0f});  // out of reach again
    h.run_frames(2);
    EXPECT_FALSE(me().TargetKill.get());
    EXPECT_FALSE(ring->active_self());
    // A new lock closes in anew, with its own blip.
    place(*target, {0.0f, 0.0f, 1.5f});
    h.run_frames(2);
    EXPECT_EQ(blips(h), 2u);
    EXPECT_GT(ring->transform().local_scale().x, 2.0f * lock_marker::tight);
}

}  // namespace
}  // namespace hunter::testing
