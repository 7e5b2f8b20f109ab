#include "scenes/kit/ground.h"

#include "engine/engine.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"

namespace kit {

nf::GameObject* build_ground(nf::Engine& engine, nf::GameObject* parent, const GroundOptions& o) {
    nf::GameObject* g = engine.create_object(o.name, parent);
    g->transform().set_local_position(o.top_centre - glm::vec3(0, o.thickness * 0.5f, 0));
    // A unit cube stretched to size: the collider and the navigation mesh scale with it.
    g->transform().set_local_scale({o.size.x, o.thickness, o.size.y});
    auto* r = g->add_component<nf::MeshRenderer>();
    r->mesh = nf::primitives::cube();
    r->set_shared_material(nf::Material::make(o.name, o.color));
    r->cast_shadow = false;
    auto* c = g->add_component<nf::BoxCollider>(glm::vec3(1.0f));
    c->set_friction(0.9f);
    if (o.walkable) g->add_component<nf::NavSurface>();
    return g;
}

}  // namespace kit
