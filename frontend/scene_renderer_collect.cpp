/*
 * Walks the object tree once a frame and turns its enabled components into flat lists for the draw
 * passes. collect first fills in the camera, frustum and tints, because walk culls and picks
 * detail levels from them. walk then carries each world matrix down the tree, sorting meshes into
 * opaque batches or the transparent list and gathering shadows, particles, texts and lights.
 * Nothing is drawn here, but visible meshes are uploaded on the way.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "frontend/scene_renderer_internal.h"

namespace nf::frontend {

namespace {

// Screen radius (pixels) above which a curved primitive keeps each detail level, from
// all its segments down; below the last, the coarsest.
constexpr float lod_pixels[] = {16.0f, 6.0f, 3.0f};

// A tint of unit brightness from a sky colour, softened towards white.
glm::vec3 tint(glm::vec3 c, float toward_white) {
    // Scales the largest channel to 1, with a floor that keeps black from dividing by zero. (0.2,
    // 0.4, 0.8) becomes (0.25, 0.5, 1), and half way to white (0.625, 0.75, 1).
    const float m = std::max({c.r, c.g, c.b, 1e-3f});
    return glm::mix(c / m, glm::vec3(1.0f), toward_white);
}

// Planes of the view frustum (Gribb and Hartmann), normalised, inside positive.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
    // glm stores columns, so after the transpose t[i] is row i. A point is inside when -w <= x <=
    // w, which makes row 3 plus row 0 one side plane and row 3 minus row 0 its opposite; y and z
    // follow alike.
    const glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With unit normals, the plane equation yields a distance in world units that can be compared
    // with a radius.
    for (auto& plane : p) plane /= glm::length(glm::vec3(plane));
    return p;
}

}  // namespace

// Visits an object and then its children, with `parent` the product of all matrices above it. An
// inactive or dying object ends the descent, so its whole subtree is skipped.
void SceneRenderer::walk(GameObject& object, const glm::mat4& parent, Frame& frame) {
    if (!object.active_in_hierarchy() || object.destroy_requested()) return;
    const glm::mat4 world = parent * object.transform().local_matrix();
    bool ui = false;
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (!c->enabled()) continue;
        if (auto* mr = component_cast<MeshRenderer>(c)) {
            if (!mr->mesh || mr->mesh->indices.empty()) continue;
            const Mesh& mesh = *mr->mesh;
            // Cull by the bounding sphere of the mesh's box.
            const glm::vec3 centre = glm::vec3(world * glm::vec4((mesh.bounds_min + mesh.bounds_max) * 0.5f, 1.0f));
            // The largest axis scale is applied to the whole sphere, so a mesh stretched along one
            // axis is not culled by its shorter ones.
            const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                          glm::length(glm::vec3(world[2]))});
            // Half the box diagonal: a unit cube at scale 2 gives 0.866 * 2 = 1.732, plus a small
            // margin.
            const float radius = glm::length(mesh.bounds_max - mesh.bounds_min) * 0.5f * scale + 1e-3f;
            bool visible = true;
            // Being wholly behind one plane is enough to cull; a sphere that straddles a plane is
            // kept. Culling comes before upload, so unseen meshes cost no GPU work.
            for (const glm::vec4& p : frame.planes)
                if (glm::dot(glm::vec3(p), centre) + p.w < -radius) visible = false;
            if (!visible) {
                ++m_stats.culled;
                continue;
            }
            const glm::mat3 m3(world);
            const float det = glm::determinant(m3);
            // A matrix this flat has no usable inverse, and the normal matrix below needs one.
            if (std::abs(det) < 1e-12f) continue;  // flattened to nothing
            GpuMesh* gpu = upload(mr->mesh);
            const float depth = glm::dot(centre - frame.eye, frame.forward);
            if (const auto& lods = m_lods[static_cast<std::size_t>(mesh.kind)]; lods[0].get() == &mesh) {
                // A shared curved primitive: the fewest segments whose silhouette still
                // reads smooth at its size on screen. The curvature that matters is the
                // cross-section's, so a capsule stretched along Y is judged by X and Z.
                const float sx = glm::length(glm::vec3(world[0])), sy = glm::length(glm::vec3(world[1])),
                            sz = glm::length(glm::vec3(world[2]));
                // Half the scale is the world radius of a primitive one unit across.
                const float round =
                    0.5f * (mesh.kind == PrimitiveKind::sphere ? std::max({sx, sy, sz}) : std::max(sx, sz));
                // At or behind the eye the division would blow up or change sign, so the size
                // counts as huge and full detail stays.
                const float px = depth > 1e-3f ? round * frame.pixels_per_unit / depth : 1e9f;
                // A radius of 0.5 at 600 pixels per unit and depth 60 covers 5 pixels: under 16
                // and 6 but not 3, so level 2.
                int level = 0;
                while (level < 3 && px <= lod_pixels[level]) ++level;
                if (level > 0) {
                    // The full mesh uploaded above remains the fallback if the coarser one has
                    // nothing to draw.
                    if (GpuMesh* low = upload(lods[static_cast<std::size_t>(level)])) gpu = low;
                    ++m_stats.reduced;
                }
            }
            if (!gpu) continue;
            const Material* mat = mr->shared_material().get();
            static const Material plain;
            if (!mat) mat = &plain;
            if (mat->color.a <= 0.001f) continue;  // fully transparent: nothing to blend
            const glm::mat3 nm = glm::transpose(glm::inverse(m3));
            Instance inst;
            for (int k = 0; k < 4; ++k) inst.model[k] = world[k];
            for (int k = 0; k < 3; ++k) inst.normal[k] = glm::vec4(nm[k], 0.0f);
            inst.color = mat->color;
            inst.emission = glm::vec4(mat->emission, mat->unlit ? 1.0f : 0.0f);
            const bool mirrored = det < 0.0f;
            // Transparent objects stay single because blending depends on their order, while
            // opaque ones can be merged by mesh.
            if (mat->color.a < 0.999f) {
                m_transparent.push_back({gpu, mirrored, glm::length(centre - frame.eye), inst});
            } else {
                // Compared by address, so only the shared cube and plane count, whose bounds
                // describe their shape.
                if ((mesh.kind == PrimitiveKind::cube || mesh.kind == PrimitiveKind::plane) &&
                    &mesh == primitives::get(mesh.kind).get()) {
                    // Large on screen (or around the eye), it may hide much of the sky.
                    const float px = depth > radius ? radius * frame.pixels_per_unit / depth : 1e9f;
                    // On a drawable 1000 pixels high, the radius must exceed 50 pixels.
                    if (px > 0.05f * static_cast<float>(frame.drawable.y))
                        m_occluders.push_back({world, nm, mesh.kind == PrimitiveKind::cube, mesh.bounds_min,
                                               mesh.bounds_max, px});
                }
                // Doubling the address frees the lowest bit for the mirrored flag, so one mesh can
                // own two batches with different front faces.
                const std::uint64_t key = reinterpret_cast<std::uintptr_t>(gpu) * 2u + (mirrored ? 1u : 0u);
                auto [it, fresh] = m_batch_index.try_emplace(key, m_batch_count);
                if (fresh) {
                    if (m_batches.size() <= m_batch_count) m_batches.emplace_back();
                    Batch& b = m_batches[m_batch_count++];
                    // The slot may hold an earlier frame's batch, so every field is set again;
                    // clear keeps the vectors' capacity.
                    b.mesh = gpu;
                    b.mirrored = mirrored;
                    b.instances.clear();
                    b.depths.clear();
                    b.nearest = depth;
                }
                // Looked up by index, as emplace_back may have moved the batches. instances and
                // depths must grow together, since entry i of one belongs to entry i of the other.
                Batch& b = m_batches[it->second];
                b.instances.push_back(inst);
                b.depths.push_back(depth);
                b.nearest = std::min(b.nearest, depth);
            }
        } else if (auto* bs = component_cast<BlobShadow>(c)) {
            const glm::vec3 p(world[3]);
            // Lifted well above its ground (a jump, a fall) the shadow fades and spreads.
            const float height = std::max(0.0f, p.y - bs->ground_y - 2.0f);
            // An object 5 units above its ground has height 3: strength falls to 1 / 2.05, about
            // 0.49, and the radius grows by 1.24.
            const float fade = 1.0f / (1.0f + 0.35f * height);
            // Raised slightly so the disc does not fight the ground for the same depth.
            m_shadows.push_back({glm::vec4(p.x, bs->ground_y + 0.015f, p.z, bs->radius * (1.0f + 0.08f * height)),
                                 bs->strength * fade});
        } else if (auto* ps = component_cast<ParticleSystem>(c)) {
            const glm::vec4 c0 = ps->color_start, c1 = ps->color_end;
            for (const Particle& p : ps->particles()) {
                // Age 1 of lifetime 4 gives 0.25 of the way to the end colour; a lifetime of zero
                // goes straight to it.
                const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
                m_sprites.push_back({glm::vec4(p.position, p.size), glm::mix(c0, c1, t)});
            }
        } else if (auto* tx = component_cast<Text3D>(c)) {
            if (!tx->text.empty()) {
                const glm::vec3 right = tx->billboard ? frame.right : glm::normalize(glm::vec3(world[0]));
                const glm::vec3 up = tx->billboard ? frame.up : glm::normalize(glm::vec3(world[1]));
                // Keeps a borrowed pointer to the component, valid only while the scene stays
                // unchanged during this frame.
                frame.texts.push_back({tx, glm::vec3(world[3]), right, up});
            }
        } else if (auto* light = component_cast<Light>(c)) {
            // The first four lights in tree order are used and later ones ignored.
            if (frame.light_count < max_lights) {
                // The zero w drops the translation, leaving the object's local +Z turned into
                // world space. A matrix that collapses it falls back to straight down.
                const glm::vec3 dir = glm::vec3(world * glm::vec4(0, 0, 1, 0));
                frame.light_dir[frame.light_count] = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0, -1, 0);
                frame.light_color[frame.light_count] = light->color * light->intensity * 0.85f;
                ++frame.light_count;
            }
        } else if (component_cast<UiCanvas>(c)) {
            // Only noted here, so the canvas object's remaining components are still gathered
            // before its children are skipped.
            ui = true;
        }
    }
    if (ui) return;  // a UI tree holds nothing the 3D pass draws
    for (std::size_t i = 0; i < object.child_count(); ++i) walk(*object.child(i), world, frame);
}

void SceneRenderer::collect(Engine& engine, const Camera& camera, glm::ivec2 drawable, Frame& frame) {
    const float aspect = drawable.y > 0 ? static_cast<float>(drawable.x) / static_cast<float>(drawable.y) : 1.0f;
    frame.view = camera.view();
    frame.proj = camera.projection(aspect);
    frame.view_proj = frame.proj * frame.view;
    frame.eye = camera.transform().position();
    frame.right = camera.transform().right();
    frame.up = camera.transform().up();
    frame.forward = camera.transform().forward();
    // With a 90 degree vertical view proj[1][1] is 1, so 1000 pixels of height give 500 per unit
    // at depth 1 and 50 at depth 10.
    frame.pixels_per_unit = frame.proj[1][1] * 0.5f * static_cast<float>(drawable.y);
    frame.drawable = drawable;
    // Taken from view times projection, the planes lie in world space, where walk tests its
    // spheres.
    frame.planes = frustum_planes(frame.view_proj);
    const RenderSettings& rs = engine.render_settings();
    frame.ambient = rs.ambient;
    frame.fog_color = rs.fog_color;
    frame.fog = {rs.fog_start, rs.fog_end};
    if (rs.sky) {
        frame.sky_tint = tint(rs.sky->top, 0.55f) * 1.1f;
        frame.ground_tint = tint(rs.sky->bottom, 0.5f) * 0.75f;
    } else {
        // The same weights as above, applied to plain white.
        frame.sky_tint = glm::vec3(1.1f);
        frame.ground_tint = glm::vec3(0.75f);
    }
    for (const auto& root : engine.roots()) walk(*root, glm::mat4(1.0f), frame);
    if (frame.light_count == 0) {
        // No light in the scene: a default sun from the upper right, behind the camera.
        frame.light_dir[0] = glm::normalize(glm::vec3(-0.45f, -0.8f, 0.4f));
        frame.light_color[0] = glm::vec3(1.0f, 0.97f, 0.9f) * 0.85f;
        frame.light_count = 1;
    }
}

}  // namespace nf::frontend
