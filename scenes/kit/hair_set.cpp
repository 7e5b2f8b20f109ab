/*
 * Builds the hair styles from primitive shapes measured from the head top. The template makes one
 * child per entry of hair_looks, gives it a material in that entry's colour, lets build_style fill
 * it, then hides it. build_style picks the shapes by index, and Painter places them, either at a
 * given position or by angle on the head's sphere. The look table, the switch and the child order
 * all depend on the same index and must stay in step.
 */
#include "scenes/kit/hair_set.h"

#include <cmath>
#include <string>

#include <glm/gtx/quaternion.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "scenes/kit/build.h"
#include "scenes/kit/hair_looks.h"

namespace kit {

// The template reads the table at each index below hair_style_count, so a shorter table would be
// read past its end. The switch in build_style is not covered: an index without a case leaves an
// empty style.
static_assert(kit::hair_looks.size() == hair_style_count, "one hair style per shop slot");

namespace {

// The kit's head, seen from its top: a sphere of this radius whose centre is this far
// below the head top; the face looks along +Z.
constexpr float head_radius = 0.17f;
const glm::vec3 head_centre{0.0f, -0.17f, 0.0f};

struct Painter {
    nf::GameObject& style;
    std::shared_ptr<nf::Material> material;

    nf::GameObject* piece(const char* name, std::shared_ptr<const nf::Mesh> mesh, glm::vec3 position, glm::vec3 scale,
                          glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        nf::GameObject* g = Build{style.engine()}.mesh(
            &style, {.name = name, .mesh = std::move(mesh), .material = material, .position = position, .scale = scale});
        g->transform().set_local_rotation(rotation);  // hair points along the head's surface
        return g;
    }
    // Hair close over the top and back of the head, clear of the eyes.
    void cap(float grow = 0.0f) {
        piece("Cap", nf::primitives::sphere(), {0, -0.09f, -0.03f}, glm::vec3(0.37f, 0.26f, 0.36f) + grow);
    }
    // A piece on the head's surface at elevation/azimuth (degrees), pointing outwards.
    void outward(const char* name, std::shared_ptr<const nf::Mesh> mesh, float elevation, float azimuth, glm::vec3 scale,
                 float lift = 0.04f) {
        const float el = glm::radians(elevation), az = glm::radians(azimuth);
        // Azimuth 0 is the face's +Z and 90 is +X. An elevation above 90 makes its cosine
        // negative, which carries the point over the crown to the back: 160 at azimuth 0 gives
        // about (0, 0.34, -0.94).
        const glm::vec3 dir{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
        // Turns the piece's own +Y onto dir, so scale.y is its size away from the head. The
        // default lift puts it 0.17 + 0.04 = 0.21 from the head centre.
        piece(name, std::move(mesh), head_centre + dir * (head_radius + lift), scale, glm::rotation(glm::vec3(0, 1, 0), dir));
    }
};

void build_style(nf::GameObject& style, int index, std::shared_ptr<nf::Material> m) {
    Painter p{style, std::move(m)};
    auto sphere = nf::primitives::sphere();
    auto cone = nf::primitives::cone();
    auto cube = nf::primitives::cube();
    auto capsule = nf::primitives::capsule();
    switch (index) {
    case 0:  // CROP
        p.piece("Cap", sphere, {0, -0.085f, -0.03f}, {0.36f, 0.25f, 0.36f});
        p.piece("Fringe", capsule, {0, -0.045f, 0.1f}, {0.24f, 0.05f, 0.06f}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1)));
        break;
    case 1:  // SPIKES
        p.cap(-0.01f);
        p.outward("Spike", cone, 90, 0, {0.08f, 0.16f, 0.08f});
        // Starting at 25 degrees keeps the middle of the brow free: the spikes nearest to it stand
        // at 25 and about 333.6, which is -26.4.
        for (int k = 0; k < 7; ++k)
            p.outward("Spike", cone, 48, static_cast<float>(k) * 360.0f / 7.0f + 25.0f, {0.075f, 0.15f, 0.075f});
        break;
    case 2:  // BUN
        p.cap();
        p.piece("Bun", sphere, {0, 0.04f, -0.06f}, {0.17f, 0.15f, 0.17f});
        p.piece("Band", nf::primitives::cylinder(), {0, -0.02f, -0.05f}, {0.12f, 0.015f, 0.12f});
        break;
    case 3:  // MOHAWK: fins from the brow over the crown to the nape
        for (int k = 0; k < 6; ++k) {
            const float el = 40.0f + 24.0f * static_cast<float>(k);  // over the top: 40 (brow) .. 160 (nape)
            // Fins get shorter towards the nape, from 0.2 at k = 0 to 0.2 - 0.016 * 5 = 0.12 at k
            // = 5.
            p.outward("Fin", cube, el, 0, {0.07f, 0.2f - 0.016f * static_cast<float>(k), 0.09f}, 0.06f);
        }
        break;
    case 4:  // LONG
        p.cap();
        p.piece("Back", cube, {0, -0.33f, -0.13f}, {0.32f, 0.42f, 0.08f});
        p.piece("SideL", cube, {-0.165f, -0.27f, -0.03f}, {0.05f, 0.3f, 0.12f});
        p.piece("SideR", cube, {0.165f, -0.27f, -0.03f}, {0.05f, 0.3f, 0.12f});
        break;
    case 5:  // AFRO
        p.piece("Afro", sphere, {0, -0.07f, -0.09f}, {0.5f, 0.46f, 0.48f});
        break;
    case 6:  // TAILS
        p.cap();
        for (float side : {-1.0f, 1.0f}) {
            p.piece("Knot", sphere, {side * 0.19f, -0.1f, -0.04f}, glm::vec3(0.1f));
            p.piece("Tail", capsule, {side * 0.23f, -0.26f, -0.05f}, {0.08f, 0.12f, 0.08f},
                    glm::angleAxis(glm::radians(side * 15.0f), glm::vec3(0, 0, 1)));
        }
        break;
    case 7:  // QUIFF
        p.cap(-0.01f);
        p.piece("Wave", capsule, {0, 0.0f, 0.07f}, {0.22f, 0.11f, 0.15f},
                glm::angleAxis(glm::radians(-35.0f), glm::vec3(1, 0, 0)));
        break;
    case 8:  // SILVER
        p.cap();
        p.piece("Bob", sphere, {0, -0.2f, -0.06f}, {0.42f, 0.3f, 0.38f});
        break;
    default: break;
    }
}

}  // namespace

nf::Template hair_set_template() {
    return nf::Template("HairSet", [](nf::GameObject& root) {
        for (int i = 0; i < hair_style_count; ++i) {
            const auto& look = kit::hair_looks[static_cast<std::size_t>(i)];
            std::string name = "Hair";
            name += std::to_string(i);
            // Creation order matters: the showcase picks a style with child(i), not by name.
            nf::GameObject* style = root.engine().create_object(std::move(name), &root);
            build_style(*style, i, nf::Material::make(std::string(look.name), look.color));
            style->set_active(false);
        }
    });
}

}  // namespace kit
