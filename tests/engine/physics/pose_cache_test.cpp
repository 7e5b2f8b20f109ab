#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/pose_cache.h"
#include "engine/testing/harness.h"

namespace nf::test {
namespace {

// The fixed step reads every physical object's world pose through the cache; it must
// give exactly what the plain walk from the root gives, for every object of a deep,
// rotated and scaled (also mirrored) hierarchy, and forget everything on clear().
TEST(PoseCache, GivesExactlyThePosesOfThePlainWalk) {
    Harness h;
    Engine& e = h.engine();
    std::vector<GameObject*> objects;
    GameObject* parent = nullptr;
    for (int i = 0; i < 10; ++i) {
        GameObject* g = e.create_object("Node" + std::to_string(i), parent);
        g->transform().set_local_position({0.3f * static_cast<float>(i), 1.0f, -0.2f});
        g->transform().set_local_euler_angles({10.0f * static_cast<float>(i), 25.0f, -5.0f});
        g->transform().set_local_scale({i == 4 ? -1.0f : 1.1f, 0.9f, 1.0f});
        objects.push_back(g);
        // A side branch on every other node, so siblings share their ancestors.
        if (i % 2 == 0) {
            GameObject* leaf = e.create_object("Leaf" + std::to_string(i), g);
            leaf->transform().set_local_position({0, 0, 0.5f});
            objects.push_back(leaf);
        }
        parent = g;
    }
    physics_detail::PoseCache cache;
    auto expect_same = [&] {
        cache.clear(objects.size());
        // Deepest first, then the rest: later lookups start from poses kept by earlier ones.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            const physics_detail::Pose a = cache(**it), b = physics_detail::pose_of(**it);
            SCOPED_TRACE((*it)->name());
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(a.position[k], b.position[k]);
                EXPECT_EQ(a.scale[k], b.scale[k]);
            }
            for (int k = 0; k < 4; ++k) EXPECT_EQ(a.rotation[k], b.rotation[k]);
        }
    };
    expect_same();
    // A node half-way up moves: after clear() its descendants follow it.
    objects[5]->transform().set_local_position({4, -2, 1});
    expect_same();
    const physics_detail::Pose moved = cache(*objects.back());
    cache.clear(objects.size());
    EXPECT_EQ(cache(*objects.back()).position, moved.position);
}

}  // namespace
}  // namespace nf::test
