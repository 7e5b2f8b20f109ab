/*
 * Builds a simple figure and a set of hair styles out of primitive meshes. Each public function
 * returns a template whose callback fills a given root, and part() makes every visible piece. The
 * hair is laid out around an origin at the crown, while the figure is laid out from the ground up
 * and carries an empty object at its crown.
 */
#include "shell/display_figure.h"

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render/render.h"

namespace game {

namespace {

// Position, scale and angles are local to the parent. Callers pass one material to several pieces,
// so those pieces hold the same material object and not separate copies.
nf::GameObject* part(nf::GameObject& parent, std::string name, std::shared_ptr<const nf::Mesh> mesh,
                     std::shared_ptr<nf::Material> material, glm::vec3 position, glm::vec3 scale,
                     glm::vec3 euler = {0, 0, 0}) {
    nf::GameObject* g = parent.engine().create_object(std::move(name), &parent);
    g->transform().set_local_position(position);
    g->transform().set_local_scale(scale);
    g->transform().set_local_euler_angles(euler);
    auto* r = g->add_component<nf::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->set_shared_material(std::move(material));
    return g;
}

// The base layer for styles that add a piece on top. At 0.47 wide it is a little larger than the
// figure's 0.42 head, so it covers the scalp instead of sinking into it.
void cap(nf::GameObject& style, const std::shared_ptr<nf::Material>& m) {
    part(style, "Cap", nf::primitives::sphere(), m, {0.0f, -0.11f, -0.01f}, {0.47f, 0.30f, 0.47f});
}

// The index picks the shape here and the colour in hair_looks, so the two orders must stay in
// step. An index above 7 lands in the default case, so a look added without its own case gets that
// last shape.
void build_style(nf::GameObject& style, int index, const std::shared_ptr<nf::Material>& m) {
    auto sphere = nf::primitives::sphere();
    auto cube = nf::primitives::cube();
    switch (index) {
    case 0:  // crop
        part(style, "Cap", sphere, m, {0.0f, -0.09f, -0.01f}, {0.46f, 0.24f, 0.46f});
        break;
    case 1:  // spikes
        cap(style, m);
        for (int i = 0; i < 5; ++i) {
            // x runs from -0.16 to 0.16 in steps of 0.08. The roll of x * -120 gives 19.2 degrees
            // at the left end and -19.2 at the right, which fans the spikes outward, while odd and
            // even ones differ in depth and tilt.
            const float x = (i - 2) * 0.08f;
            part(style, "Spike" + std::to_string(i), nf::primitives::cone(), m, {x, 0.04f, -0.02f + (i % 2) * 0.05f},
                 {0.11f, 0.22f, 0.11f}, {(i % 2) ? -12.0f : 8.0f, 0.0f, x * -120.0f});
        }
        break;
    case 2:  // bun
        cap(style, m);
        part(style, "Bun", sphere, m, {0.0f, 0.06f, -0.12f}, {0.2f, 0.2f, 0.2f});
        break;
    case 3:  // mohawk
        // There is no cap under the fin, so the sides of the head stay bare.
        part(style, "Fin", cube, m, {0.0f, 0.04f, 0.0f}, {0.08f, 0.2f, 0.44f});
        break;
    case 4:  // long
        cap(style, m);
        part(style, "Back", nf::primitives::capsule(), m, {0.0f, -0.32f, -0.14f}, {0.42f, 0.2f, 0.14f});
        break;
    case 5:  // afro
        // At 0.64 wide the puff is larger than the head on its own and needs no cap.
        part(style, "Puff", sphere, m, {0.0f, -0.03f, -0.03f}, {0.64f, 0.56f, 0.62f});
        break;
    case 6:  // tails
        cap(style, m);
        part(style, "TailL", sphere, m, {-0.27f, -0.14f, -0.06f}, {0.17f, 0.22f, 0.17f});
        part(style, "TailR", sphere, m, {0.27f, -0.14f, -0.06f}, {0.17f, 0.22f, 0.17f});
        break;
    case 7:  // quiff
        cap(style, m);
        // Positive z is the face side, where the figure's eyes are, so this block sits above the
        // forehead.
        part(style, "Quiff", cube, m, {0.0f, 0.05f, 0.13f}, {0.3f, 0.12f, 0.2f}, {-25.0f, 0.0f, 0.0f});
        break;
    default:  // silver
        cap(style, m);
        part(style, "Back", nf::primitives::capsule(), m, {0.0f, -0.22f, -0.15f}, {0.44f, 0.14f, 0.14f});
        part(style, "Fringe", cube, m, {0.0f, -0.06f, 0.17f}, {0.36f, 0.08f, 0.06f});
        break;
    }
}

}  // namespace

// Child i is named "Hair" plus i and has shape i, so the index alone finds a style.
nf::Template shell_hair_set() {
    return nf::Template("HairSet", [](nf::GameObject& root) {
        for (int i = 0; i < static_cast<int>(hair_looks.size()); ++i) {
            nf::GameObject* style = root.engine().create_object("Hair" + std::to_string(i), &root);
            build_style(*style, i, nf::Material::make(std::string(hair_looks[static_cast<std::size_t>(i)].name),
                                                      hair_looks[static_cast<std::size_t>(i)].color));
            // Each style starts hidden, so a fresh set shows no hair until one style is switched
            // on.
            style->set_active(false);
        }
    });
}

// All pieces are direct children of the root, with heights measured from y = 0. The eyes and the
// crown point do not follow the head, so moving or resizing it means changing them as well.
nf::Template shell_figure() {
    return nf::Template("Figure", [](nf::GameObject& root) {
        auto skin = nf::Material::make("Skin", {0.96f, 0.78f, 0.64f, 1.0f});
        skin->emission = {0.28f, 0.20f, 0.15f};  // keeps faces warm in a figure's own shade
        auto suit = nf::Material::make("Suit", {0.22f, 0.38f, 0.86f, 1.0f});
        auto trim = nf::Material::make("Trim", {0.95f, 0.95f, 0.97f, 1.0f});
        auto dark = nf::Material::make("Eyes", {0.08f, 0.08f, 0.1f, 1.0f});
        auto capsule = nf::primitives::capsule();
        auto sphere = nf::primitives::sphere();
        part(root, "LegL", capsule, suit, {-0.12f, 0.42f, 0.0f}, {0.2f, 0.42f, 0.2f});
        part(root, "LegR", capsule, suit, {0.12f, 0.42f, 0.0f}, {0.2f, 0.42f, 0.2f});
        part(root, "ShoeL", sphere, trim, {-0.12f, 0.05f, 0.05f}, {0.2f, 0.1f, 0.28f});
        part(root, "ShoeR", sphere, trim, {0.12f, 0.05f, 0.05f}, {0.2f, 0.1f, 0.28f});
        part(root, "Body", capsule, suit, {0.0f, 1.1f, 0.0f}, {0.5f, 0.36f, 0.32f});
        part(root, "ArmL", capsule, suit, {-0.33f, 1.06f, 0.0f}, {0.15f, 0.34f, 0.15f}, {0.0f, 0.0f, -10.0f});
        part(root, "ArmR", capsule, suit, {0.33f, 1.06f, 0.0f}, {0.15f, 0.34f, 0.15f}, {0.0f, 0.0f, 10.0f});
        part(root, "HandL", sphere, skin, {-0.39f, 0.72f, 0.0f}, {0.13f, 0.13f, 0.13f});
        part(root, "HandR", sphere, skin, {0.39f, 0.72f, 0.0f}, {0.13f, 0.13f, 0.13f});
        part(root, "Neck", nf::primitives::cylinder(), skin, {0.0f, 1.47f, 0.0f}, {0.14f, 0.05f, 0.14f});
        nf::GameObject* head = part(root, "Head", sphere, skin, {0.0f, 1.64f, 0.0f}, {0.42f, 0.42f, 0.42f});
        (void)head;
        // With a head radius of 0.21, the surface at this x and height lies at z of about 0.19, so
        // the eyes sit half sunk into the face.
        part(root, "EyeL", sphere, dark, {-0.08f, 1.67f, 0.19f}, {0.06f, 0.07f, 0.03f});
        part(root, "EyeR", sphere, dark, {0.08f, 1.67f, 0.19f}, {0.06f, 0.07f, 0.03f});
        // An empty object with no mesh that marks the crown: the head's centre at 1.64 plus half
        // of 0.42 gives 1.85. Hair placed here has its cap centre at 1.85 - 0.11 = 1.74.
        nf::GameObject* top = root.engine().create_object("HeadTop_End", &root);
        top->transform().set_local_position({0.0f, 1.85f, 0.0f});
    });
}

}  // namespace game
