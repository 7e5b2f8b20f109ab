/*
 * Casts rays through Bullet's world and turns the nearest hit into engine terms. The screen and
 * main camera variants only build a ray and end in raycast. A cast is not a pure read: it first
 * brings bodies and poses up to date and returns parked ragdolls to the world.
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/physics_world_internal.h"

namespace nf {

using namespace physics_detail;

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool hit_triggers)
        : ClosestRayResultCallback(from, to), triggers(hit_triggers) {}
    // Replaces Bullet's group and mask test, so only contact response filters here: objects
    // without it are skipped unless triggers are wanted.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return triggers || o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        // Bullet reports a hit only if it is nearer than the last, so the part kept at the end
        // belongs to the closest one.
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
    bool triggers;
    int part = -1;
};
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, bool hit_triggers) {
    if (max_distance <= 0.0f || glm::length(ray.direction) < 1e-9f) return std::nullopt;
    // Builds come first because unpark_all may regroup the ragdolls, which skips entries not yet
    // built.
    m->sync_builds();
    m->unpark_all();  // a ray sees every body; the next step parks them again
    m->sync_transforms(true);
    // Unit length keeps max_distance in world units: direction (0, 0, 2) with a limit of 10 ends
    // 10 away, not 20.
    const glm::vec3 dir = glm::normalize(ray.direction);
    const btVector3 from = bt(ray.origin), to = bt(ray.origin + dir * max_distance);
    RayCallback cb(from, to, hit_triggers);
    m->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = m->collider_of(cb.m_collisionObject, cb.part);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    hit.object = &c->game_object();
    hit.rigid_body = c->attached_rigid_body();
    hit.point = to_glm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(to_glm(cb.m_hitNormalWorld));
    // The fraction runs along the whole ray: 0.25 of 40 gives 10.
    hit.distance = cb.m_closestHitFraction * max_distance;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::raycast_from_screen(const Camera& camera, glm::vec2 screen_px,
                                                            float max_distance, bool hit_triggers) {
    return raycast(camera.screen_point_to_ray(screen_px, m_engine.input().screen_size()), max_distance, hit_triggers);
}

std::optional<RaycastHit> PhysicsWorld::raycast_from_main_camera(glm::vec2 screen_px, float max_distance,
                                                                 bool hit_triggers) {
    Camera* cam = Camera::main(m_engine);
    if (!cam) return std::nullopt;
    return raycast_from_screen(*cam, screen_px, max_distance, hit_triggers);
}

}  // namespace nf
