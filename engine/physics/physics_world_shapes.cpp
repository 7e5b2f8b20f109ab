/*
 * Builds the Bullet collision shape for a collider, with the entry's scale multiplied into its
 * dimensions, and reports a volume beside it. Boxes, spheres and capsules come straight from the
 * shape description, while mesh colliders first look up a mesh and become either a convex hull or
 * a triangle tree. The finished shape is stored in the entry and the caller gets a plain pointer
 * to it. On a null return nothing was stored and the volume was not written.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

// A mesh set on the collider wins over the one in the object's MeshRenderer. The result can be
// null, so callers must check it.
std::shared_ptr<const Mesh> PhysicsWorld::Impl::mesh_of(const Entry& e, const ShapeDesc& d) const {
    if (d.mesh) return d.mesh;
    if (auto* r = e.object->get_component<MeshRenderer>()) return r->mesh;
    return nullptr;
}

// A Bullet shape for the collider at the entry's scale, owned by the entry; nullptr
// when the collider has nothing to collide with (a mesh collider without a mesh).
btCollisionShape* PhysicsWorld::Impl::make_shape(Entry& e, const Collider& c, bool convex_only, float& volume) {
    const ShapeDesc d = c.shape_desc();
    const glm::vec3 s = e.scale;
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
    case ShapeDesc::Kind::box: {
        // Bullet takes half extents: size 2 at scale 3 gives 3 per axis and a volume of 216. The
        // floor keeps a flat or zero-sized box from degenerating.
        const glm::vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, glm::vec3(1e-3f));
        shape = std::make_unique<btBoxShape>(bt(half));
        volume = 8.0f * half.x * half.y * half.z;
        break;
    }
    case ShapeDesc::Kind::sphere: {
        // A sphere cannot be stretched, so the largest axis scale sets its radius.
        const float r = std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 1e-3f);
        shape = std::make_unique<btSphereShape>(r);
        volume = 4.18879f * r * r * r;
        break;
    }
    case ShapeDesc::Kind::capsule: {
        const int a = d.axis == Axis::x ? 0 : d.axis == Axis::y ? 1 : 2;
        const float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
        const float r = std::max(std::abs(d.radius) * radial, 1e-3f);
        // Bullet's capsule height leaves out the caps, while the description's includes them:
        // height 2 and radius 0.5 at scale 1 leave a cylinder of 1. A height below the diameter
        // gives 0, in effect a sphere.
        const float cyl = std::max(0.0f, std::abs(d.height) * s[a] - 2.0f * r);
        if (a == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (a == 1)
            shape = std::make_unique<btCapsuleShape>(r, cyl);
        else
            shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        volume = 3.14159f * r * r * cyl + 4.18879f * r * r * r;
        break;
    }
    case ShapeDesc::Kind::mesh: {
        auto mesh = mesh_of(e, d);
        if (!mesh || mesh->positions.empty() || mesh->indices.size() < 3) {
            engine.log().error("MeshCollider on {} has no mesh: give it one or put a MeshRenderer beside it",
                               e.object->name());
            return nullptr;
        }
        glm::vec3 lo = mesh->positions[0] * s, hi = lo;
        for (auto& p : mesh->positions) {
            lo = glm::min(lo, p * s);
            hi = glm::max(hi, p * s);
        }
        // The volume of a mesh is that of its scaled bounding box, for hulls too; the floor keeps
        // a flat mesh above zero.
        const glm::vec3 ext = glm::max(hi - lo, glm::vec3(1e-3f));
        volume = ext.x * ext.y * ext.z;
        if (convex_only || d.convex) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update for each point, so recalcLocalAabb must
            // follow the loop.
            for (auto& p : mesh->positions) hull->addPoint(bt(p * s), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            shape = std::move(hull);
        } else {
            auto tm = std::make_unique<btTriangleMesh>(true, false);
            // Leftover indices are skipped: 8 indices make 2 triangles.
            for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
                tm->addTriangle(bt(mesh->positions[mesh->indices[i]] * s),
                                bt(mesh->positions[mesh->indices[i + 1]] * s),
                                bt(mesh->positions[mesh->indices[i + 2]] * s), true);
            shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
            // The Bullet shape only points at its triangle data, so the entry must keep that alive
            // as long as the shape.
            e.meshes.push_back(std::move(tm));
        }
        break;
    }
    }
    btCollisionShape* raw = shape.get();
    e.shapes.push_back(std::move(shape));
    return raw;
}

}  // namespace nf
