#pragma once
// The collision groups and masks the physics world files its Bullet objects under.

namespace nf::physics_detail {

// One bit per role. Bullet considers a pair when each side's group is in the other's
// mask; the masks below are symmetric. Solid pairs that can never respond (fixed against
// fixed, kinematic against kinematic) and trigger pairs with no physical side are never
// even looked at.
enum Group : int {
    g_static = 1 << 0,            // solid, no body near it
    g_static_physical = 1 << 1,   // solid, no body of its own, a body on a relative
    g_dynamic = 1 << 2,
    g_kinematic = 1 << 3,
    g_trigger = 1 << 4,           // trigger, no body near it
    g_trigger_physical = 1 << 5,
};
inline constexpr int g_all = (1 << 6) - 1;
inline constexpr int g_triggers = g_trigger | g_trigger_physical;

inline int mask_of(int group) {
    switch (group) {
    case g_static: return g_dynamic | g_trigger_physical;
    case g_static_physical: return g_dynamic | g_trigger | g_trigger_physical;
    case g_dynamic: return g_all;
    case g_kinematic: return g_dynamic | g_trigger | g_trigger_physical;
    case g_trigger: return g_dynamic | g_kinematic | g_static_physical | g_trigger_physical;
    case g_trigger_physical: return g_all;
    default: return 0;
    }
}

// A trigger that meets other triggers only (Collider::meets_only_triggers) keeps its
// group and narrows its own mask: a pair needs each side in the other's mask.
inline int mask_of(int group, bool only_triggers) {
    const int mask = mask_of(group);
    return only_triggers && (group & g_triggers) ? mask & g_triggers : mask;
}

// A fixed collider of this group and mask that a kinematic body (a held bone) can meet.
inline bool meets_bones(int group, int mask) { return (group & g_triggers) && (mask & g_kinematic); }

}  // namespace nf::physics_detail
