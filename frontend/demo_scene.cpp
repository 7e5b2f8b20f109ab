/*
 * Builds a running field, its runners and an optional HUD out of engine objects, and animates them
 * with one component. build_demo_scene() goes through a Builder that counts mesh renderers as it
 * adds them, and hands the moving parts to a DemoDirector on the world root. The director
 * recomputes poses from the engine clock in each update, while the buttons work through listeners.
 * Listeners and director hold handles and check them before use, so an object may disappear
 * without breaking the rest. Placement uses index arithmetic instead of random numbers, which
 * makes each build with the same options identical.
 */
#include "frontend/demo_scene.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace nf::frontend {

namespace {

// Changing this moves fixed_primitives along with it: two sides times a trunk and a crown per
// tree, so 6 gives 24.
constexpr int trees_per_side = 6;
// Two legs, body, head and hair. It must match the mesh() calls in the runner loop, or
// demo_props_for() misses its target; the number and the blob shadow are not mesh renderers and do
// not count.
constexpr int parts_per_runner = 5;
// Ground, four lane stripes, the finish line, the goal arch (two posts, a bar) and the trees.
constexpr int fixed_primitives = 1 + 4 + 1 + 3 + trees_per_side * 2 * 2;
// Length in z of the stretch the runners loop over. Ground, lanes, goal and props are all placed
// from it, so they move together when it changes.
constexpr float field_length = 46.0f;

// Creates objects in the engine's scene and keeps the running count that ends up in
// DemoScene::primitives. Only mesh() raises it, so a MeshRenderer added any other way would be
// missing from the total.
struct Builder {
    Engine& engine;
    int primitives = 0;

    // Position, angles (in degrees) and scale are local to the parent; a null parent makes a root.
    GameObject* object(const char* name, GameObject* parent, glm::vec3 position = {}, glm::vec3 euler = {},
                       glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject* g = engine.create_object(name, parent);
        g->transform().set_local_position(position);
        g->transform().set_local_euler_angles(euler);
        g->transform().set_local_scale(scale);
        return g;
    }
    // The material is set as shared, so objects given the same pointer use one material and a
    // change to it shows on all of them.
    GameObject* mesh(const char* name, GameObject* parent, std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat,
                     glm::vec3 position, glm::vec3 scale, glm::vec3 euler = {}) {
        GameObject* g = object(name, parent, position, euler, scale);
        auto* r = g->add_component<MeshRenderer>();
        r->mesh = std::move(m);
        r->set_shared_material(std::move(mat));
        ++primitives;
        return g;
    }
    // Adds the UiRect first, so the widgets that callers put on the object already have a place in
    // the canvas.
    GameObject* ui(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                   glm::vec2 pivot = {0.5f, 0.5f}) {
        GameObject* g = engine.create_object(name, parent);
        g->add_component<UiRect>()->place(anchor, offset, size, pivot);
        return g;
    }
};

std::shared_ptr<Material> material(const char* name, glm::vec3 rgb) { return Material::make(name, glm::vec4(rgb, 1.0f)); }

UiText* label(GameObject* g, const std::string& text, float size, glm::vec4 color = glm::vec4(1.0f),
              TextAlign align = TextAlign::center) {
    auto* t = g->add_component<UiText>();
    t->text = text;
    t->font_size = size;
    t->color = color;
    t->align = align;
    return t;
}

UiImage* image(GameObject* g, glm::vec4 color, UiShape shape, float radius = 24.0f, const char* icon = "") {
    auto* i = g->add_component<UiImage>();
    i->color = color;
    i->shape = shape;
    i->corner_radius = radius;
    i->icon = icon;
    return i;
}

// Puts a comma wherever the number of digits still to come is a multiple of three: for 1400, at i
// = 1 three digits remain, giving "1,400". The i > 0 test prevents a leading comma on numbers such
// as 150.
std::string with_thousands(int v) {
    std::string digits = std::to_string(v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Moves the runners, fills the progress bar and fires confetti at the goal.
class DemoDirector final : public Component {
public:
    // What update() needs to place one figure at any time: lane is its x, start its offset along
    // the loop, speed its units per second, and phase an offset in radians that keeps the figures
    // out of step.
    struct Runner {
        Handle<GameObject> root, left_leg, right_leg;
        float lane, start, speed, phase;
    };
    std::vector<Runner> runners;
    Handle<UiSlider> progress;
    Handle<ParticleSystem> confetti;
    bool animate = true;
    // Engine time in seconds at which the confetti fires next.
    double next_burst = 1.2;

    // Poses come from the absolute time and not from the previous pose, so the frame rate does not
    // alter the motion and no error builds up.
    void update() override {
        if (!animate) return;
        const auto t = static_cast<float>(engine().time().time);
        for (const Runner& r : runners) {
            GameObject* root = r.root.get();
            if (!root) continue;
            // Wraps the run into z from -4 to just under 42. A runner with start 5.3 and speed
            // 2.55 has covered 56.3 after 20 s, which wraps to 10.3 and puts it at z = 6.3.
            const float z = std::fmod(r.start + r.speed * t, field_length) - 4.0f;
            // The stride angle grows with speed, so faster runners also move their legs faster.
            const float stride = t * r.speed * 2.6f + r.phase;
            // The absolute sine lifts the body twice per full leg cycle, once for each step, by at
            // most 0.12.
            root->transform().set_local_position({r.lane, std::abs(std::sin(stride)) * 0.12f, z});
            // Up to 35 degrees either way; the right leg gets the negated angle so the legs move
            // in opposition.
            const float swing = std::sin(stride) * 35.0f;
            if (GameObject* l = r.left_leg.get()) l->transform().set_local_euler_angles({swing, 0, 0});
            if (GameObject* l = r.right_leg.get()) l->transform().set_local_euler_angles({-swing, 0, 0});
        }
        // Fills in 12.5 s (1 / 0.08), then starts again from empty.
        if (UiSlider* s = progress.get()) s->value = std::fmod(t * 0.08f, 1.0f);
        if (engine().time().time >= next_burst) {
            if (ParticleSystem* p = confetti.get()) p->play();
            // Steps from the planned time and not from the current one, so bursts stay on 1.2,
            // 3.7, 6.2 and so on even when a frame comes late. It moves on even if the particle
            // system is gone.
            next_burst += 2.5;
        }
    }
};

}  // namespace

int demo_props_for(int primitives, int runners) {
    // The fixed part is 33 meshes and ten runners add 50, so a target of 200 leaves 117 props. A
    // target below the fixed total gives 0, and the scene then has more primitives than asked for.
    const int left = primitives - fixed_primitives - runners * parts_per_runner;
    return left > 0 ? left : 0;
}

void build_demo_scene(Engine& engine, const DemoSceneOptions& options, DemoScene& out) {
    Builder b{engine};
    RenderSettings& rs = engine.render_settings();
    rs.sky = std::make_shared<SkyMaterial>(SkyMaterial{"Demo Sky", {0.26f, 0.52f, 0.95f}, {0.82f, 0.92f, 1.0f},
                                                       {0.55f, 0.7f, 0.5f}});
    rs.ambient = {0.5f, 0.5f, 0.56f};
    // The same colour as the sky's second one, so distant objects fade into the background. The
    // fog is complete at 90, well before the camera's far plane at 150 cuts anything off.
    rs.fog_color = {0.82f, 0.92f, 1.0f};
    rs.fog_start = 35.0f;
    rs.fog_end = 90.0f;

    GameObject* world = b.object("Demo World", nullptr);
    out.world = world;

    GameObject* cam = b.object("Main Camera", world, {0.0f, 5.6f, -9.5f}, {15.0f, 0.0f, 0.0f});
    auto* camera = cam->add_component<Camera>();
    camera->fov_y = 55.0f;
    camera->far_plane = 150.0f;

    b.object("Sun", world, {}, {52.0f, -35.0f, 0.0f})->add_component<Light>()->intensity = 1.0f;

    auto grass = material("Grass", {0.36f, 0.66f, 0.3f});
    auto stripe = material("Stripe", {0.44f, 0.74f, 0.34f});
    auto white = material("Chalk", {0.96f, 0.96f, 0.94f});
    auto post = material("Post", {0.95f, 0.42f, 0.5f});
    auto bar = material("Bar", {1.0f, 0.84f, 0.25f});
    bar->emission = {0.25f, 0.18f, 0.0f};
    auto bark = material("Bark", {0.5f, 0.33f, 0.2f});
    auto leaves = material("Leaves", {0.22f, 0.58f, 0.3f});
    auto leaves2 = material("Leaves Light", {0.36f, 0.68f, 0.26f});
    auto skin = material("Skin", {1.0f, 0.8f, 0.64f});
    auto pants = material("Pants", {0.18f, 0.2f, 0.3f});
    auto hair = material("Hair", {0.32f, 0.2f, 0.12f});
    const glm::vec3 shirts[] = {{0.1f, 0.62f, 0.58f}, {0.12f, 0.55f, 0.5f}, {0.95f, 0.35f, 0.45f}, {0.98f, 0.7f, 0.2f}};
    auto crate = material("Crate", {0.78f, 0.56f, 0.32f});
    auto cone = material("Cone", {1.0f, 0.5f, 0.15f});

    // Middle of the runners' range: 23 - 4 = 19, halfway between -4 and 42.
    const float mid_z = field_length * 0.5f - 4.0f;
    b.mesh("Ground", world, primitives::plane(), grass, {0.0f, 0.0f, mid_z}, {4.0f, 1.0f, 8.0f});
    // Stripe centres at x = -4.5, -1.5, 1.5 and 4.5, the same spacing the runner loop uses for its
    // lanes. The stripes sit slightly above the ground plane so the two surfaces do not fight for
    // depth.
    for (int i = 0; i < 4; ++i)
        b.mesh("Lane", world, primitives::cube(), stripe, {-4.5f + 3.0f * static_cast<float>(i), 0.01f, mid_z},
               {1.5f, 0.02f, field_length + 10.0f});
    // At z = 40, two units before the runners wrap, so they cross the line and pass the arch
    // before jumping back to the start.
    const float goal_z = field_length - 6.0f;
    b.mesh("Finish", world, primitives::cube(), white, {0.0f, 0.02f, goal_z}, {12.0f, 0.03f, 0.6f});
    b.mesh("Post L", world, primitives::cylinder(), post, {-6.2f, 2.2f, goal_z}, {0.45f, 2.2f, 0.45f});
    b.mesh("Post R", world, primitives::cylinder(), post, {6.2f, 2.2f, goal_z}, {0.45f, 2.2f, 0.45f});
    b.mesh("Goal Bar", world, primitives::cube(), bar, {0.0f, 4.5f, goal_z}, {12.8f, 0.7f, 0.5f});

    GameObject* fx = b.object("Confetti", world, {0.0f, 4.2f, goal_z - 0.5f}, {-90.0f, 0.0f, 0.0f});
    auto* confetti = fx->add_component<ParticleSystem>();
    confetti->burst = 60;
    confetti->speed = 7.0f;
    confetti->spread = 40.0f;
    confetti->lifetime = 1.6f;
    confetti->size = 0.35f;
    confetti->gravity = -6.0f;
    confetti->color_start = {1.0f, 0.9f, 0.3f, 1.0f};
    // Alpha 0 at the end lets the pieces fade out instead of vanishing at once.
    confetti->color_end = {1.0f, 0.3f, 0.6f, 0.0f};

    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < trees_per_side; ++i) {
            // Trees stand 8 apart, and the right side is shifted by half a gap: -2 to 38 on the
            // left, 2 to 42 on the right.
            const float z = -2.0f + static_cast<float>(i) * 8.0f + (side > 0 ? 4.0f : 0.0f);
            // The remainder varies the distance from the field: 9.5, 10.5, 11.5, then again from
            // the start.
            const float x = static_cast<float>(side) * (9.5f + static_cast<float>((i * 7) % 3));
            // Heights cycle through 1.0, 1.5 and 1.25. Both the heights and the centres of trunk
            // and crown are multiplied by h, so the crown meets the trunk the same way at each
            // size.
            const float h = 1.0f + 0.25f * static_cast<float>((i * 5) % 3);
            GameObject* tree = b.object("Tree", world, {x, 0.0f, z});
            b.mesh("Trunk", tree, primitives::cylinder(), bark, {0.0f, 0.8f * h, 0.0f}, {0.35f, 0.8f * h, 0.35f});
            b.mesh("Crown", tree, primitives::cone(), i % 2 ? leaves : leaves2, {0.0f, 2.6f * h, 0.0f},
                   glm::vec3(2.2f, 2.6f, 2.2f) * h);
            auto* shadow = tree->add_component<BlobShadow>();
            shadow->radius = 1.6f * h;
            shadow->strength = 0.5f;
        }

    const int props = options.props;
    for (int i = 0; i < props; ++i) {
        // Scattered outside the field, in a repeatable pattern.
        const int side = i % 2 ? 1 : -1;
        // Sides alternate, and x stays between 7.4 and 13.28 from the middle, outside the goal
        // posts at 6.2. Prop 1 lands at 7.4 + 37 * 0.12 = 11.84 on the right.
        const float x = static_cast<float>(side) * (7.4f + static_cast<float>((i * 37) % 50) * 0.12f);
        // Steps 2.71 along z per prop and wraps after 56 units, so a large count fills the same
        // strip more densely instead of running off into the distance.
        const float z = -3.0f + std::fmod(static_cast<float>(i) * 2.71f, field_length + 10.0f);
        // One cone, then two crates, repeating. The crates are turned by a varying angle below 90
        // degrees, which is enough for a cube because it looks the same after a quarter turn.
        if (i % 3 == 0)
            b.mesh("Cone", world, primitives::cone(), cone, {x, 0.35f, z}, {0.5f, 0.7f, 0.5f});
        else
            b.mesh("Crate", world, primitives::cube(), crate, {x, 0.4f, z}, glm::vec3(0.8f), {0.0f, static_cast<float>(i * 23 % 90), 0.0f});
    }

    // Created before the runner loop, which appends to its list; the slider is handed over later,
    // and only if there is a HUD.
    auto* director = world->add_component<DemoDirector>();
    director->animate = options.animate;
    director->confetti = confetti;
    for (int i = 0; i < options.runners; ++i) {
        // Four lanes in turn, plus a sideways shift of at most 0.54 so that figures sharing a lane
        // do not line up exactly. Runner 1 gets -1.5 + 0.54 = -0.96.
        const float lane = -4.5f + 3.0f * static_cast<float>(i % 4) + (static_cast<float>((i * 13) % 7) - 3.0f) * 0.18f;
        // Spreads the figures 5.3 apart along the loop. The object is placed at start - 4, which
        // is where update() puts it at time 0, so a scene with animate off shows the same spacing.
        const float start = std::fmod(static_cast<float>(i) * 5.3f, field_length);
        GameObject* runner = b.object("Runner", world, {lane, 0.0f, start - 4.0f});
        auto shirt = material("Shirt", shirts[i % 4]);
        // The hips are empty pivots at the top of the legs. The leg mesh hangs 0.32 below its hip,
        // so turning the hip swings the leg from there and not about its own middle.
        GameObject* left = b.object("Left Hip", runner, {-0.16f, 0.62f, 0.0f});
        GameObject* right = b.object("Right Hip", runner, {0.16f, 0.62f, 0.0f});
        b.mesh("Leg", left, primitives::capsule(), pants, {0.0f, -0.32f, 0.0f}, {0.22f, 0.3f, 0.22f});
        b.mesh("Leg", right, primitives::capsule(), pants, {0.0f, -0.32f, 0.0f}, {0.22f, 0.3f, 0.22f});
        b.mesh("Body", runner, primitives::capsule(), shirt, {0.0f, 1.02f, 0.0f}, {0.56f, 0.36f, 0.42f});
        b.mesh("Head", runner, primitives::sphere(), skin, {0.0f, 1.68f, 0.0f}, glm::vec3(0.5f));
        b.mesh("Hair", runner, primitives::sphere(), hair, {0.0f, 1.78f, 0.04f}, {0.53f, 0.36f, 0.53f});
        // Shifted to negative z, the side facing the camera, so the number is readable from behind
        // the runner.
        auto* number = b.object("Number", runner, {0.0f, 1.05f, -0.3f})->add_component<Text3D>();
        char digits[8];
        // Gives 1 to 456, padded to three digits: runner 0 wears 002, runner 1 wears 039. The
        // result always fits the buffer.
        std::snprintf(digits, sizeof digits, "%03d", (i * 37 + 1) % 456 + 1);
        number->text = digits;
        number->size = 0.3f;
        auto* shadow = runner->add_component<BlobShadow>();
        shadow->radius = 0.6f;
        shadow->strength = 0.55f;
        // Speeds cycle through 2.2, 2.55 and 2.9, so the field keeps changing its order.
        director->runners.push_back({runner, left, right, lane, start, 2.2f + static_cast<float>(i % 3) * 0.35f,
                                     static_cast<float>(i) * 1.7f});
    }
    // Stored before the HUD check, so the count is right with and without a HUD.
    out.primitives = b.primitives;

    // Without a HUD, out.canvas and the widget handles are left as they were, and the director's
    // empty slider handle makes update() skip the progress bar.
    if (!options.hud) return;

    // Anchors are fractions of the parent with y growing downwards: {0, 0} is the top left corner
    // and {0.5, 1} the middle of the bottom edge, which is why the bottom row has negative y
    // offsets.
    GameObject* canvas = engine.create_object("Canvas");
    canvas->add_component<UiCanvas>();
    out.canvas = canvas;
    // One source shared by the play, shop and style buttons.
    auto* sfx = canvas->add_component<AudioSource>();

    const glm::vec4 shade{0.05f, 0.08f, 0.2f, 0.45f};
    // Top row: sound toggle, level, cash.
    GameObject* sound = b.ui("Sound Button", canvas, {0.0f, 0.0f}, {110.0f, 110.0f}, {130.0f, 130.0f});
    image(sound, shade, UiShape::circle);
    GameObject* sound_icon = b.ui("Sound Icon", sound, {0.5f, 0.5f}, {0.0f, 0.0f}, {78.0f, 78.0f});
    UiImage* sound_image = image(sound_icon, glm::vec4(1.0f), UiShape::icon, 0.0f, "sound_on");
    auto* sound_button = sound->add_component<UiButton>();
    // The listener can outlive the icon, so it keeps a handle and not the raw pointer.
    Handle<UiImage> sound_handle(sound_image);
    sound_button->add_listener([&engine, sound_handle] {
        // Reads the current state at each click instead of keeping its own flag, so the toggle
        // stays right when something else has muted the sound.
        const bool mute = !engine.audio().muted();
        engine.audio().set_muted(mute);
        if (UiImage* i = sound_handle.get()) i->icon = mute ? "sound_off" : "sound_on";
    });

    GameObject* level = b.ui("Level", canvas, {0.5f, 0.0f}, {-20.0f, 110.0f}, {330.0f, 110.0f});
    image(level, shade, UiShape::rounded, 55.0f);
    label(level, "LEVEL 3", 62.0f);

    // The pivot is the badge's top right corner, so it hangs 36 in from the right edge. Its middle
    // is at 55 + 110 / 2 = 110, level with the sound button and the level badge.
    GameObject* cash = b.ui("Cash", canvas, {1.0f, 0.0f}, {-36.0f, 55.0f}, {340.0f, 110.0f}, {1.0f, 0.0f});
    image(cash, shade, UiShape::rounded, 55.0f);
    image(b.ui("Coin", cash, {0.0f, 0.5f}, {60.0f, 0.0f}, {84.0f, 84.0f}), glm::vec4(1.0f), UiShape::icon, 0.0f, "coin");
    GameObject* cash_text = b.ui("Cash Text", cash, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Replaces the zero-sized placement above. The 115 on the left clears the coin, which ends at
    // 60 + 42 = 102.
    cash_text->get_component<UiRect>()->stretch({115.0f, 0.0f}, {30.0f, 0.0f});
    out.cash = label(cash_text, "1,250", 64.0f, glm::vec4(1.0f), TextAlign::right);

    // Title and progress.
    GameObject* title = b.ui("Title", canvas, {0.5f, 0.0f}, {0.0f, 330.0f}, {1000.0f, 200.0f});
    out.title = label(title, "NINEFOLD", 170.0f, {1.0f, 0.97f, 0.85f, 1.0f});
    GameObject* sub = b.ui("Subtitle", canvas, {0.5f, 0.0f}, {0.0f, 470.0f}, {1000.0f, 80.0f});
    label(sub, "Run to the finish line!", 64.0f);
    GameObject* bar_back = b.ui("Progress", canvas, {0.5f, 0.0f}, {0.0f, 575.0f}, {720.0f, 52.0f});
    auto* slider = bar_back->add_component<UiSlider>();
    // What a still scene shows; with animate on, the director overwrites it on its first update.
    slider->value = 0.35f;
    slider->fill_color = {1.0f, 0.78f, 0.2f, 1.0f};
    slider->back_color = {0.05f, 0.08f, 0.2f, 0.55f};
    out.progress = slider;
    director->progress = slider;
    image(b.ui("Star", canvas, {0.5f, 0.0f}, {390.0f, 575.0f}, {110.0f, 110.0f}), glm::vec4(1.0f), UiShape::icon, 0.0f,
          "star");

    // Bottom: hint, joystick, shop, play, style.
    GameObject* hint = b.ui("Hint", canvas, {0.5f, 1.0f}, {0.0f, -560.0f}, {900.0f, 90.0f});
    label(hint, "HOLD TO RUN", 70.0f, {1.0f, 1.0f, 1.0f, 0.95f});
    GameObject* stick = b.ui("Joystick", canvas, {0.5f, 1.0f}, {0.0f, -850.0f}, {320.0f, 320.0f});
    out.stick = stick->add_component<Joystick>();

    GameObject* play = b.ui("Play Button", canvas, {0.5f, 1.0f}, {0.0f, -300.0f}, {560.0f, 180.0f});
    image(play, {0.28f, 0.8f, 0.36f, 1.0f}, UiShape::rounded, 90.0f);
    GameObject* play_label = b.ui("Play Label", play, {0.5f, 0.5f}, {30.0f, 0.0f}, {400.0f, 160.0f});
    label(play_label, "PLAY", 100.0f);
    image(b.ui("Play Icon", play, {0.0f, 0.5f}, {105.0f, 0.0f}, {84.0f, 84.0f}), glm::vec4(1.0f), UiShape::icon, 0.0f,
          "play");
    auto* play_button = play->add_component<UiButton>();
    Handle<AudioSource> sfx_handle(sfx);
    // The click is counted before the sound is tried, so the count does not depend on the audio
    // source still being there.
    play_button->add_listener([&out, sfx_handle] {
        ++out.play_clicks;
        if (AudioSource* s = sfx_handle.get()) s->play_one_shot(synth::click());
    });
    out.play = play_button;

    GameObject* shop = b.ui("Shop Button", canvas, {0.5f, 1.0f}, {-390.0f, -300.0f}, {170.0f, 170.0f});
    image(shop, {0.3f, 0.55f, 1.0f, 1.0f}, UiShape::circle);
    image(b.ui("Shop Icon", shop, {0.5f, 0.5f}, {0.0f, 0.0f}, {96.0f, 96.0f}), glm::vec4(1.0f), UiShape::icon, 0.0f,
          "cart");
    auto* shop_button = shop->add_component<UiButton>();
    Handle<UiText> cash_handle(out.cash.get());
    // The balance lives in shared storage owned by the listener, so it survives between clicks and
    // copies of the listener share it. It starts at the amount in the label, and the first click
    // makes it 1400, shown as "1,400".
    auto balance = std::make_shared<int>(1250);
    shop_button->add_listener([cash_handle, sfx_handle, balance] {
        *balance += 150;
        if (UiText* t = cash_handle.get()) t->text = with_thousands(*balance);
        if (AudioSource* s = sfx_handle.get()) s->play_one_shot(synth::coin());
    });
    out.shop = shop_button;

    GameObject* style = b.ui("Style Button", canvas, {0.5f, 1.0f}, {390.0f, -300.0f}, {170.0f, 170.0f});
    image(style, {1.0f, 0.55f, 0.3f, 1.0f}, UiShape::circle);
    image(b.ui("Style Icon", style, {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 100.0f}), glm::vec4(1.0f), UiShape::icon, 0.0f,
          "hair");
    style->add_component<UiButton>()->add_listener([sfx_handle] {
        if (AudioSource* s = sfx_handle.get()) s->play_one_shot(synth::pop());
    });
}

}  // namespace nf::frontend
