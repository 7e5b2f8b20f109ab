/*
 * Builds the whole candy scene in code and wires it to candySoilder, the component on the warden
 * that runs the level. build_level makes the shared scaffold first, then the room, stand, candies,
 * tin, figures, cameras, music and HUD, and last copies their pointers into candySoilder's fields.
 * What belongs to a later moment, such as the candies, the play and final cameras, the shot, the
 * confetti and the hint, is built hidden, and play consists of showing it. The helpers return just
 * the objects that candySoilder needs to reach; the rest stays in the scene under its name.
 */
#include "stages/candy/candy_level.h"

#include <cmath>
#include <string>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/palette.h"
#include "scenes/kit/variants.h"
#include "shell/gamemanager.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "shell/ui_kit.h"
#include "stages/candy/candy_pieces.h"
#include "stages/candy/candy_soilder.h"
#include "stages/candy/candy_texts.h"
#include "stages/candy/candy_touch.h"
#include "stages/candy/loose_solver.h"
#include "stages/candy/player_candy.h"
#include "stages/candy/swipe_hint.h"
#include "stages/common/play_when_shown.h"

namespace candy {

namespace {

namespace palette = game::ui::palette;
using Builder = const kit::Build;

constexpr glm::vec3 guard_at{0.75f, 0.0f, -1.25f};   // behind the player, a little aside
// Shared by the podium, the carved candies above it and the win sparkle, so moving this one point
// moves all three. The final camera's position is written out separately and has to be adjusted by
// hand.
constexpr glm::vec3 podium_at{-1.15f, 0.0f, 0.35f};  // the carved shape's podium, to the left

// Priority decides which of the active cameras shows. The three views use 0, 10 and 20, because
// StartGame and CandyWin turn the next camera on without turning the previous one off, and Die
// uncovers the front view again by hiding the play camera. A new camera has to fit into that
// order.
nf::GameObject* camera(Builder& b, nf::GameObject* world, std::string_view name, glm::vec3 at, glm::vec3 look,
                       int priority, float fov) {
    nf::GameObject* g = b.object(world, {.name = name, .position = at});
    g->transform().look_at(look);
    auto* c = g->add_component<nf::Camera>();
    c->priority = priority;
    c->fov_y = fov;
    c->near_plane = 0.05f;
    c->far_plane = 60.0f;
    return g;
}

// Shows a pill only while the text it backs is drawn.
class pill_follows_text final : public nf::Component {
public:
    nf::Handle<nf::UiText> text;
    nf::Handle<nf::UiImage> pill;
    // Runs in the late pass so that a text switched off during update takes its pill along in the
    // same frame. The comparison means set_enabled is called just when the two differ; if either
    // handle is empty nothing happens.
    void late_update() override {
        nf::UiText* t = text.get();
        nf::UiImage* p = pill.get();
        if (t && p && p->enabled() != t->enabled()) p->set_enabled(t->enabled());
    }
};

// A kitchen table top: mint, a cream tray under the biscuit, cream walls with a lemon
// trim behind the warden.
void build_room(Builder& b, nf::GameObject* world) {
    b.lighting(world, {.atmosphere = {.ambient = {0.55f, 0.52f, 0.56f}}, .sun_euler = {50.0f, 160.0f, 0.0f}, .sun_intensity = 1.0f});
    kit::build_ground(b.e, world, {.name = "Floor", .size = {14.0f, 14.0f}, .top_centre = {0.0f, 0.0f, 0.0f},
                                   .color = kit::palette::mint, .walkable = false});
    auto wall = kit::lit("Wall", kit::palette::cream);
    auto trim = kit::lit("Trim", kit::palette::lemon);
    b.mesh(world, {.name = "BackWall", .mesh = nf::primitives::cube(), .material = wall, .position = {0.0f, 2.5f, -3.5f},
                   .scale = {14.0f, 5.0f, 0.3f}});
    // The back wall is 0.3 thick around z -3.5, so its front face is at -3.35. The trim, 0.1 thick
    // around -3.3, starts at exactly that depth and stands out from the wall; change one and the
    // other must follow.
    b.mesh(world, {.name = "BackTrim", .mesh = nf::primitives::cube(), .material = trim, .position = {0.0f, 0.9f, -3.3f},
                   .scale = {14.0f, 0.2f, 0.1f}});
    for (float side : {-1.0f, 1.0f})
        b.mesh(world, {.name = side < 0 ? "WallL" : "WallR", .mesh = nf::primitives::cube(), .material = wall,
                       .position = {side * 4.0f, 2.5f, 0.0f}, .scale = {0.3f, 5.0f, 7.0f}});
    auto rug = kit::lit("Tray", kit::palette::cream);
    b.mesh(world, {.name = "Rug", .mesh = nf::primitives::cylinder(), .material = rug, .position = {0.0f, 0.005f, 0.4f},
                   .scale = {2.6f, 0.005f, 2.6f}});
}

// Three thin prongs hold the candy by its rim: nothing lies under it, so a piece that
// comes off drops to the floor.
void build_stand(Builder& b, nf::GameObject* world) {
    auto metal = kit::lit("Stand", kit::palette::cream);
    nf::GameObject* stand = b.object(world, {.name = "Stand", .position = {place::candy.x, 0.0f, place::candy.z}});
    // Just outside the candy's edge, 0.55 + 0.03 = 0.58, so the legs stand clear of the falling
    // pieces' path and only the clips reach in to the rim.
    const float r = place::candy_radius + 0.03f;
    for (int i = 0; i < 3; ++i) {
        // Legs at 90, 210 and 330 degrees. The first is at local (0, 0, 0.58), on the far side
        // from the player, and the other two are at z -0.29 to the left and right, which leaves
        // the middle of the near side open.
        const float a = glm::radians(90.0f + 120.0f * static_cast<float>(i));
        const glm::vec3 at{r * std::cos(a), 0.0f, r * std::sin(a)};
        // Centre height and y scale are the same expression, 0.74 * 0.5 - 0.01 = 0.36, so the leg
        // keeps its foot on the floor when place::candy.y changes. Edit both together.
        b.mesh(stand, {.name = "Leg", .mesh = nf::primitives::cylinder(), .material = metal,
                       .position = at + glm::vec3(0.0f, place::candy.y * 0.5f - 0.01f, 0.0f),
                       .scale = {0.035f, place::candy.y * 0.5f - 0.01f, 0.035f}});
        b.mesh(stand, {.name = "Clip", .mesh = nf::primitives::cube(), .material = metal,
                       .position = at + glm::vec3(0.0f, place::candy.y - 0.02f, 0.0f), .scale = {0.07f, 0.02f, 0.07f}});
    }
}

// The playable candies over the stand; their carved twins stand on the podium.
std::pair<nf::GameObject*, nf::GameObject*> build_candies(Builder& b, nf::GameObject* world) {
    const CandyLook look = candy_look();
    nf::GameObject* candies = b.object(world, {.name = names::candies, .position = place::candy});
    // candySoilder picks a candy by child index and uses the same index for its carved twin. Both
    // loops therefore have to walk scene_shapes in the same order, and neither parent may get
    // other children in between: index 2 has to be the star in both.
    for (Shape s : scene_shapes) build_candy(b, candies, s, place::candy_radius, look);

    auto stone = kit::lit("Podium", kit::palette::lemon);
    b.mesh(world, {.name = "Podium", .mesh = nf::primitives::cylinder(), .material = stone,
                   .position = podium_at + glm::vec3(0.0f, 0.45f, 0.0f), .scale = {0.5f, 0.45f, 0.5f}});
    nf::GameObject* finals = b.object(world, {.name = names::final_candies,
                                              .position = podium_at + glm::vec3(0.0f, 1.2f, 0.0f)});
    for (Shape s : scene_shapes) build_final_candy(b, finals, s, 0.45f, look);
    return {candies, finals};
}

// The closed tin on the stand, with the four shapes on its lid.
nf::GameObject* build_box(Builder& b, nf::GameObject* world) {
    auto tin = kit::lit("Tin", kit::palette::tangerine);
    auto lid = kit::lit("Lid", kit::palette::coral);
    auto mark = kit::unlit("LidMark", kit::palette::cream);
    nf::GameObject* box = b.object(world, {.name = names::box, .position = place::candy});
    // The tin's radius is 0.05 more than the candy's, 0.60, so it hides the candy and its rim
    // completely. The scales below take diameters, hence 2 * r: 1.2 for the tin and 1.23 for the
    // lid, which overhangs slightly.
    const float r = place::candy_radius + 0.05f;
    b.mesh(box, {.name = "Tin", .mesh = nf::primitives::cylinder(), .material = tin, .position = {0.0f, 0.04f, 0.0f},
                 .scale = {2.0f * r, 0.06f, 2.0f * r}});
    b.mesh(box, {.name = "Lid", .mesh = nf::primitives::cylinder(), .material = lid, .position = {0.0f, 0.11f, 0.0f},
                 .scale = {2.0f * r + 0.03f, 0.02f, 2.0f * r + 0.03f}});
    b.mesh(box, {.name = "MarkCircle", .mesh = nf::primitives::cylinder(), .material = mark,
                 .position = {-0.22f, 0.135f, 0.0f}, .scale = {0.16f, 0.006f, 0.16f}});
    b.mesh(box, {.name = "MarkTriangle", .mesh = nf::primitives::cone(), .material = mark,
                 .position = {0.0f, 0.135f, 0.0f}, .scale = {0.18f, 0.006f, 0.18f}});
    b.mesh(box, {.name = "MarkSquare", .mesh = nf::primitives::cube(), .material = mark,
                 .position = {0.22f, 0.135f, 0.0f}, .scale = {0.13f, 0.006f, 0.13f}});
    return box;
}

// The seated template is a function static: it is made on the first build and reused by each later
// one, so nothing specific to one run may go into it. What differs per player, the look, the
// animator and the hair's anchor, is set on the instance instead.
nf::GameObject* build_player(Builder& b, nf::GameObject* world) {
    static const nf::Template seated = kit::seated_figure_template({.name = "Player"});
    nf::GameObject* root = b.e.instantiate(seated, {0.0f, 0.0f, 0.0f}, nf::quat_from_euler({0.0f, 0.0f, 0.0f}), world);
    root->set_name(std::string(names::player));
    auto* rig = root->get_component<kit::FigureRig>();
    // Seated alone under the camera: no ring, which would fill the view round the biscuit.
    kit::dress(*rig, kit::player_look(false, false));
    auto* me = root->add_component<player_candy>();
    me->anim = rig->animator;
    me->hair.HeadTop_End = rig->head_top;
    me->hair.pre_Hair = kit::hair_set_template();
    return root;
}

// Pointers to the warden's parts, handed straight on to candySoilder by build_level. They own
// nothing and are meant to be used during the build only.
struct Guard {
    nf::GameObject* root = nullptr;
    nf::Animator* anim = nullptr;
    nf::GameObject* gun = nullptr;
    nf::GameObject* effect = nullptr;
};

// Facing the player's back; the gun stays hidden until the firing clip draws it.
Guard build_guard(Builder& b, nf::GameObject* world) {
    static const nf::Template t = kit::guard_template({.gun_visible = false});
    // Aims at a point just in front of the player's origin. The difference is (-0.75, 0, 1.35),
    // and atan2(x, z) gives a yaw of about -29 degrees, where 0 means facing +z. Moving guard_at
    // turns him to match.
    const glm::vec3 to_player = glm::vec3(0.0f, 0.0f, 0.1f) - guard_at;
    const float yaw = glm::degrees(std::atan2(to_player.x, to_player.z));
    nf::GameObject* root = b.e.instantiate(t, guard_at, nf::quat_from_euler({0.0f, yaw, 0.0f}), world);
    root->set_name(std::string(names::guard));
    auto* rig = root->get_component<kit::GuardRig>();
    Guard g{root, root->get_component<kit::FigureRig>()->animator.get(), rig->gun.get(), nullptr};

    // The shot: the rifle's own flash and tracer, and its sound, all on one object that
    // fires whenever it is shown.
    g.effect = b.object(rig->muzzle.get(), {.name = names::gun_effect});
    if (nf::GameObject* flash = rig->muzzle_flash.get()) {
        flash->set_parent(g.effect, false);
        // The flash's own switch is left on, so from here its visibility follows the effect object
        // alone.
        flash->set_active(true);
    }
    if (nf::ParticleSystem* shot = rig->shot.get()) {
        // Takes its burst and colours from the rifle's own shot, but flies straight without
        // gravity: at speed 25 for 0.4 seconds a particle covers about 10 units.
        nf::ParticleSystem* tracer = b.particles(g.effect, {.name = "Tracer", .emit = {.burst = shot->burst, .lifetime = 0.4f,
                                                            .speed = 25.0f, .spread = 2.0f, .size = 0.08f, .gravity = 0.0f,
                                                            .color_start = shot->color_start, .color_end = shot->color_end}});
        tracer->game_object().add_component<game::play_when_shown>();
    }
    b.audio(*g.effect, {.clip = nf::synth::shot(), .volume = 0.9f, .play_on_awake = true});
    // Stays hidden until candySoilder::Shoot. Left active, the shot would go off as the level
    // opens.
    g.effect->set_active(false);
    return g;
}

// Two bursts for two views: confetti over the candy for the play camera, then sparkle over the
// podium for the final one, which is why the sparkle is emitted for 4.5 seconds and the confetti
// for 1.5.
nf::GameObject* build_pop_effect(Builder& b, nf::GameObject* world) {
    nf::GameObject* pop = b.object(world, {.name = names::pop_effect, .position = place::candy + glm::vec3(0.0f, 0.05f, 0.0f)});
    nf::ParticleSystem* confetti = b.particles(pop, {.name = "Confetti", .euler = {-90.0f, 0.0f, 0.0f}, .emit = {.burst = 120,
                                                     .rate = 60.0f, .duration = 1.5f, .lifetime = 1.6f, .speed = 3.2f, .spread = 50.0f, .size = 0.08f,
                                                     .gravity = -3.0f, .color_start = {1.0f, 0.85f, 0.2f, 1.0f},
                                                     .color_end = {0.95f, 0.3f, 0.6f, 0.0f}}});
    confetti->game_object().add_component<game::play_when_shown>();
    // The parent sits at the candy, so subtracting place::candy turns the podium's world position
    // into a local one: (-1.15, 0.56, -0.55). With the parent's own 0.05 lift it ends at world
    // height 1.35, a little above the centre of the carved shape at 1.2.
    nf::ParticleSystem* sparkle = b.particles(pop, {.name = "Sparkle", .position = podium_at - place::candy + glm::vec3(0.0f, 1.3f, 0.0f),
                                                    .euler = {-90.0f, 0.0f, 0.0f}, .emit = {.burst = 80, .rate = 50.0f, .duration = 4.5f, .lifetime = 2.0f, .speed = 3.0f,
                                                    .spread = 70.0f, .size = 0.05f, .gravity = -1.5f,
                                                    .color_start = {1.0f, 1.0f, 0.7f, 1.0f}, .color_end = {1.0f, 0.7f, 0.2f, 0.0f}}});
    sparkle->game_object().add_component<game::play_when_shown>();
    b.audio(*pop, {.clip = nf::synth::cheer(), .volume = 0.8f, .play_on_awake = true});
    pop->set_active(false);
    return pop;
}

struct Hud {
    nf::UiText* timer = nullptr;
    nf::GameObject* tutorial = nullptr;
};

// The countdown at the top left; the hint (its card under the countdown, a fingertip
// circling the candy) hidden until a level shows it.
Hud build_hud(Builder& b, const game::LevelScaffold& hud) {
    nf::Engine& e = b.e;
    nf::GameObject* play = hud.play_hud.get();
    Hud out;
    // A pill behind the countdown as on level 1; it goes with the text when the countdown ends.
    nf::GameObject* pill = game::ui::panel(e, *play, "TimerPill", {.anchor = {0.0f, 0.0f}, .offset = {170.0f, 150.0f}, .size = {260.0f, 120.0f}},
                                           {.color = palette::ink_soft, .radius = 60.0f});
    out.timer = game::ui::label(e, *play, names::timer_text, "",
                                {.anchor = {0.0f, 0.0f}, .offset = {170.0f, 150.0f}, .size = {280.0f, 120.0f}},
                                {.font_size = 80.0f, .shadow = true});
    // candySoilder switches off the text alone when the level is decided; without this component
    // an empty pill would stay on the screen.
    auto* follow = pill->add_component<pill_follows_text>();
    follow->text = out.timer;
    follow->pill = pill->get_component<nf::UiImage>();

    out.tutorial = game::ui::rect(e, *play, names::tutorial, {.anchor = {0.5f, 0.5f}, .size = {1080.0f, 1920.0f}});
    nf::GameObject* card = game::ui::panel(e, *out.tutorial, "HintCard", {.offset = {0.0f, -640.0f}, .size = {900.0f, 130.0f}},
                                           {.color = palette::ink_soft, .radius = 50.0f});
    game::ui::label(e, *card, "HintText", texts::hint_text, {.size = {880.0f, 110.0f}}, {.font_size = 60.0f});
    // A corner radius of 55 on a 110 square makes a full circle. Keep it at half the size.
    nf::GameObject* finger = game::ui::panel(e, *out.tutorial, "HintFinger", {.size = {110.0f, 110.0f}},
                                             {.color = {1.0f, 1.0f, 1.0f, 0.85f}, .radius = 55.0f});
    auto* hint = out.tutorial->add_component<swipe_hint>();
    hint->finger = finger;
    hint->radius = 380.0f;
    out.tutorial->set_active(false);

    game::how_to_play(e, hud, {texts::how_line_1, texts::how_line_2});
    return out;
}

}  // namespace

// Also callable with other options, for a countdown of a different length. The scaffold has to
// come first, since the HUD, the manager's hooks and the start button all hang on it.
void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(e, {.kind = game::stages::candy, .hair_set = kit::hair_set_template(), .feedback = game::fx::hud_feedback()});
    game::Gamemanager* gm = hud.manager.get();
    gm->hooks = stage_hooks();

    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    world->add_component<loose_solver>();
    build_room(b, world);
    build_stand(b, world);
    auto [candies, finals] = build_candies(b, world);
    nf::GameObject* box = build_box(b, world);
    build_player(b, world);
    Guard guard = build_guard(b, world);

    // Before the start: the whole scene from the front. In play: straight down over the
    // player's head onto the candy. The win: the player beside the carved shape.
    camera(b, world, names::camera, {0.5f, 2.1f, 3.7f}, {0.0f, 0.85f, -0.2f}, 0, 55.0f);
    // The step of 0.1 towards the player keeps the view about 2.3 degrees off the vertical.
    // Looking exactly straight down would leave look_at without a usable up direction; this way
    // the side away from the player is up on the screen.
    nf::GameObject* play_cam = camera(b, world, names::play_camera, place::candy + glm::vec3(0.0f, 2.5f, -0.1f),
                                      place::candy, 10, 50.0f);
    nf::GameObject* final_cam = camera(b, world, names::final_camera, {-0.5f, 1.7f, 4.3f}, {-0.55f, 1.0f, 0.2f}, 20, 55.0f);
    play_cam->set_active(false);
    final_cam->set_active(false);

    nf::GameObject* music = b.object(world, {.name = names::music});
    nf::AudioSource* bg = b.audio(*music, {.clip = nf::synth::music(2), .volume = 0.45f, .loop = true, .play_on_awake = true});
    Hud widgets = build_hud(b, hud);

    // anim must be filled in by the time candySoilder::awake runs: awake attaches the firing
    // clip's events through it and skips them if it is empty, and then the gun would neither
    // appear nor fire.
    auto* s = guard.root->add_component<candySoilder>();
    s->anim = guard.anim;
    s->gun = guard.gun;
    s->gunEffect = guard.effect;
    s->playCam = play_cam;
    s->finalCam = final_cam;
    s->boxObj = box;
    s->objectsParent = candies;
    s->tutorial = widgets.tutorial;
    s->FinalobjectsParent = finals;
    s->popEffect = build_pop_effect(b, world);
    s->timerText = widgets.timer;
    // Only a starting value: candySoilder::start replaces it with the long timer at one particular
    // saved candy count.
    s->timer = options.timer;
    s->audio = b.audio(*guard.root, {.clip = nf::synth::buzzer(), .volume = 0.7f});
    s->bgAudio = bg;

    // The listener keeps a handle, not the pointer, so a press after the warden is gone does
    // nothing.
    nf::Handle<candySoilder> soldier(s);
    hud.start_button->add_listener([soldier] {
        if (auto* g = soldier.get()) g->StartGame();
    });
}

// Builds with the default options, so the countdown here starts from 30 seconds.
game::LevelDefinition level_definition() {
    return {.build_index = 2, .kind = game::stages::candy, .name = "Candy", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace candy
