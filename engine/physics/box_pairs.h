#pragma once
// Quicker box-box and convex pairs for the physics world's dispatcher.

class btCollisionDispatcher;

namespace nf::physics_detail {

// Box pairs whose boxes lie apart skip Bullet's box-box test (box_pairs.cpp).
void use_quick_box_pairs(btCollisionDispatcher& dispatcher);
// Pairs of other convex shapes (capsules, spheres, hulls, boxes against those) whose
// bounds lie apart skip Bullet's distance test, once the pair has its manifold.
void use_quick_convex_pairs(btCollisionDispatcher& dispatcher);

}  // namespace nf::physics_detail
