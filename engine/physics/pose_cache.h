#pragma once
// World poses of game objects as the physics world reads them every fixed step: one
// walk down from the root (pose_of), or many of one hierarchy sharing their walk
// (PoseCache).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/game_object.h"

namespace nf::physics_detail {

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

// World position, rotation and lossy scale in one walk down from the root (the same
// arithmetic as Transform's matrices, applied to one point), since every fixed step
// reads the pose of every physical object.
inline Pose pose_of(const GameObject& g) {
    const GameObject* chain[64];
    int n = 0;
    for (const GameObject* p = &g; p && n < 64; p = p->parent()) chain[n++] = p;
    Pose out{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f)};
    for (int i = n - 1; i >= 0; --i) {
        const Transform& t = chain[i]->transform();
        out.position += out.rotation * (out.scale * t.local_position());
        out.rotation = out.rotation * t.local_rotation();
        out.scale *= t.local_scale();
    }
    out.scale = glm::abs(out.scale);
    return out;
}

// pose_of for many objects of one hierarchy at once: the poses of the ancestors walked
// through are kept (until the next clear()), so the bones of a figure share the walk down
// to it. The same arithmetic in the same order as pose_of, so the results are the same.
// An open-addressed table stamped with a generation, so clearing costs nothing and a
// lookup no allocation.
class PoseCache {
public:
    // Forgets every pose; room for about `objects` of them without probing far.
    void clear(std::size_t objects) {
        std::size_t want = 64;
        while (want < objects * 4) want *= 2;
        if (m_slots.size() < want) {
            m_slots.assign(want, Slot{});
            m_generation = 0;
        }
        ++m_generation;
        m_used = 0;
    }
    Pose operator()(const GameObject& g) {
        Pose out = signed_pose(g);
        out.scale = glm::abs(out.scale);
        return out;
    }
    // The pose with the signed scale that children go on from (kept like the others).
    Pose signed_pose(const GameObject& g) {
        const GameObject* chain[64];
        int n = 0;
        Pose out{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f)};
        for (const GameObject* p = &g; p && n < 64; p = p->parent()) {
            if (const Pose* known = find(p)) {
                out = *known;
                break;
            }
            chain[n++] = p;
        }
        for (int i = n - 1; i >= 0; --i) {
            const Transform& t = chain[i]->transform();
            out.position += out.rotation * (out.scale * t.local_position());
            out.rotation = out.rotation * t.local_rotation();
            out.scale *= t.local_scale();
            keep(chain[i], out);  // signed scale: children go on from it
        }
        return out;
    }
    // The signed pose of `g` from its parent's signed pose (as signed_pose gives it): the
    // last step of signed_pose's walk down, so the result is the same.
    Pose below(const GameObject& g, const Pose& parent) {
        Pose out = parent;
        const Transform& t = g.transform();
        out.position += out.rotation * (out.scale * t.local_position());
        out.rotation = out.rotation * t.local_rotation();
        out.scale *= t.local_scale();
        keep(&g, out);
        return out;
    }

private:
    struct Slot {
        const GameObject* key = nullptr;
        std::uint64_t generation = 0;
        Pose pose;
    };
    std::size_t home(const GameObject* g) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(g) >> 4) * 0x9E3779B97F4A7C15ull) &
               (m_slots.size() - 1);
    }
    const Pose* find(const GameObject* g) const {
        if (m_slots.empty()) return nullptr;
        for (std::size_t i = home(g);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& s = m_slots[i];
            if (s.generation != m_generation) return nullptr;
            if (s.key == g) return &s.pose;
        }
    }
    void keep(const GameObject* g, const Pose& p) {
        if (m_used * 2 >= m_slots.size()) return;  // full enough: walk instead of probing long
        for (std::size_t i = home(g);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& s = m_slots[i];
            if (s.generation != m_generation) {
                s = {g, m_generation, p};
                ++m_used;
                return;
            }
            if (s.key == g) return;
        }
    }
    std::vector<Slot> m_slots;
    std::uint64_t m_generation = 0;
    std::size_t m_used = 0;
};

}  // namespace nf::physics_detail
