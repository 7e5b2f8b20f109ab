#pragma once
// Marks an object as ground for the navigation mesh (or, with walkable = false, as an
// obstacle standing on it). Its triangles come from, in this order: `mesh`, the mesh of
// the MeshRenderer on the same object, or the box of the BoxCollider on the same object;
// all in world space (the object's transform, scale included, at build time).

#include <memory>

#include "engine/scene/game_object.h"

namespace nf {

struct Mesh;

class NavSurface final : public Component {
public:
    NF_CLONEABLE(NavSurface)
    std::shared_ptr<const Mesh> mesh;  // optional; see above
    bool walkable = true;              // false: an obstacle, carved out of the ground

    void on_enable() override;
    void on_disable() override;
};

}  // namespace nf
