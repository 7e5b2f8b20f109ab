#pragma once
// A quicker box-box pair for the physics world's dispatcher.

class btCollisionDispatcher;

namespace nf::physics_detail {

// Box pairs whose boxes lie apart skip Bullet's box-box test (box_pairs.cpp).
void use_quick_box_pairs(btCollisionDispatcher& dispatcher);

}  // namespace nf::physics_detail
