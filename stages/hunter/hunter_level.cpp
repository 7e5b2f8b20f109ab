#include "stages/hunter/hunter_level.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/scene/bind.h"
#include "engine/ui/ui.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/palette.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/kit_names.h"
#include "shell/gamemanager.h"
#include "shell/hair.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "shell/ui_kit.h"
#include "stages/common/camera_follow.h"
#include "stages/common/play_when_shown.h"
#include "stages/common/share_body_look.h"
#include "stages/hunter/edge_pointer.h"
#include "stages/hunter/enemies_hunter.h"
#include "stages/hunter/hunter_figures.h"
#include "stages/hunter/hunter_texts.h"
#include "stages/hunter/keep_over.h"
#include "stages/hunter/lock_marker.h"
#include "stages/hunter/player_hunter.h"

namespace hunter {

namespace {

namespace palette = game::ui::palette;
using Builder = const kit::Build;

// Opponents' outfits: random_skin_other_player draws one of these or keeps the figure's
// own (one of the nine by its place among the opponents).
std::vector<std::shared_ptr<nf::Material>> suit_looks() {
    return {nf::Material::make("Outfit Coral", kit::palette::coral), nf::Material::make("Outfit Lemon", kit::palette::lemon),
            nf::Material::make("Outfit Mint", kit::palette::mint), nf::Material::make("Outfit Indigo", kit::palette::indigo),
            nf::Material::make("Outfit Rose", kit::palette::rose)};
}

std::vector<std::shared_ptr<const nf::AudioClip>> cries() {
    return {nf::synth::cry(0), nf::synth::cry(1), nf::synth::cry(2)};
}

void build_lighting(Builder& b, nf::GameObject* world) {
    b.lighting(world, {.atmosphere = {.ambient = {0.52f, 0.50f, 0.56f}, .fog_color = {0.86f, 0.90f, 0.98f}, .fog_start = 60.0f, .fog_end = 160.0f},
                         .sun_euler = {58.0f, -35.0f, 0.0f}, .sun_intensity = 1.05f});
}

// Sand inside low walls, a painted border at the square's edge and a circle in the middle.
void build_arena(Builder& b, nf::GameObject* world) {
    constexpr float half = timing::arena_half;
    // A sky floor with a cream ring and a clear cream border, inside low toy walls.
    const glm::vec4 floor = glm::mix(kit::palette::sky, kit::palette::cream, 0.3f);
    kit::build_ground(b.e, world, {.name = "Ground", .size = {2.0f * half + 14.0f, 2.0f * half + 14.0f},
                                   .color = floor, .walkable = false});
    auto wall = kit::lit("Wall", kit::palette::cream);
    auto coping = kit::lit("WallTop", kit::palette::lemon);
    auto paint = kit::unlit("Line", kit::palette::cream);
    const auto cube = nf::primitives::cube();
    for (int side = 0; side < 4; ++side) {
        const bool along_x = side < 2;
        const float s = side % 2 == 0 ? -1.0f : 1.0f;
        const glm::vec3 at = along_x ? glm::vec3(0.0f, 0.0f, s * (half + 2.0f)) : glm::vec3(s * (half + 2.0f), 0.0f, 0.0f);
        const glm::vec3 line = along_x ? glm::vec3(0.0f, 0.0f, s * half) : glm::vec3(s * half, 0.0f, 0.0f);
        const glm::vec3 length = along_x ? glm::vec3(2.0f * half + 5.0f, 1.0f, 1.0f) : glm::vec3(1.0f, 1.0f, 2.0f * half + 5.0f);
        b.mesh(world, {.name = "Wall", .mesh = cube, .material = wall, .position = at + glm::vec3(0, 1.0f, 0),
                       .scale = length * glm::vec3(1, 2.0f, 1)});
        b.mesh(world, {.name = "WallTop", .mesh = cube, .material = coping, .position = at + glm::vec3(0, 2.1f, 0),
                       .scale = length * glm::vec3(1, 0.2f, 1) + glm::vec3(0.3f, 0, 0.3f)});
        b.mesh(world, {.name = "Border", .mesh = cube, .material = paint, .position = line + glm::vec3(0, 0.01f, 0),
                       .scale = along_x ? glm::vec3(2.0f * half, 0.02f, 0.2f) : glm::vec3(0.2f, 0.02f, 2.0f * half)});
    }
    b.mesh(world, {.name = "CentreCircle", .mesh = nf::primitives::cylinder(), .material = paint,
                   .position = {0.0f, 0.005f, 0.0f}, .scale = {6.0f, 0.005f, 6.0f}});
    b.mesh(world, {.name = "CentreSand", .mesh = nf::primitives::cylinder(), .material = kit::lit("Floor", floor),
                   .position = {0.0f, 0.008f, 0.0f}, .scale = {5.7f, 0.005f, 5.7f}});
}

// A flat disc on the ground under a figure, hidden or shown by its owner.
nf::GameObject* ring(Builder& b, nf::GameObject* figure, std::string_view name, glm::vec4 color, bool shown) {
    nf::GameObject* r = b.mesh(figure, {.name = name, .mesh = nf::primitives::cylinder(), .material = kit::unlit(name, color),
                                        .position = {0.0f, 0.02f, 0.0f}, .scale = {1.3f, 0.01f, 1.3f}});
    r->set_active(shown);
    return r;
}

nf::GameObject* blood_effect(Builder& b, nf::GameObject* effects, nf::GameObject* figure) {
    nf::ParticleSystem* p = b.particles(effects, {.name = "Blood", .euler = {-60.0f, 0.0f, 0.0f}, .emit = {.burst = 40,
                                                  .lifetime = 0.9f, .speed = 3.5f, .spread = 70.0f, .size = 0.09f,
                                                  .gravity = -9.0f}});
    kit::paint_particles(*p, kit::palette::cream);  // kit::PaintSplash sets it from the outfit
    nf::GameObject& blood = p->game_object();
    auto* follow = blood.add_component<keep_over>();
    follow->figure = figure;
    follow->offset = {0.0f, 1.1f, 0.0f};
    blood.add_component<game::play_when_shown>();
    blood.set_active(false);
    return &blood;
}

// The danger ring that closes on the player's locked target: a hoop of short segments
// (a disc would hide the target's own ring), one unit across at scale 1.
void build_lock_ring(Builder& b, nf::GameObject* world, nf::GameObject* voices, player_hunter& me) {
    nf::GameObject* hoop = b.object(world, {.name = names::lock_ring});
    auto danger = kit::unlit("LockRing", {0.95f, 0.15f, 0.2f, 1.0f});
    constexpr int segments = 20;
    for (int i = 0; i < segments; ++i) {
        const float a = 360.0f * static_cast<float>(i) / static_cast<float>(segments);
        const float rad = glm::radians(a);
        b.mesh(hoop, {.name = "Arc", .mesh = nf::primitives::cube(), .material = danger, .position = {0.5f * std::sin(rad), 0.0f, 0.5f * std::cos(rad)},
                      .scale = {0.17f, 0.01f, 0.07f}, .euler = {0.0f, a, 0.0f}});
    }
    hoop->set_active(false);
    auto* marker = world->add_component<lock_marker>();
    marker->hunter = &me;
    marker->ring = hoop;
    marker->audio = b.audio(*b.object(voices, {.name = "LockVoice"}), {.volume = 0.6f});
}

struct PlayerParts {
    nf::GameObject* root = nullptr;
    player_hunter* me = nullptr;
};

PlayerParts build_player(Builder& b, nf::GameObject* world, nf::GameObject* voices, nf::GameObject* opponents) {
    nf::GameObject* root = b.object(world, {.name = names::player});
    // The trigger the opponents' weapons meet; the body's bones make it count. Weapons are
    // triggers: nothing else need meet it.
    auto* hit_zone = root->add_component<nf::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.5f), glm::vec3(0.0f, 0.9f, 0.0f));
    hit_zone->set_trigger(true);
    hit_zone->set_meets_only_triggers(true);
    nf::GameObject* body = b.e.instantiate(figures::armed(kit::palette::cream, false), root);
    body->set_name(std::string(names::body));
    auto* rig = body->get_component<kit::FigureRig>();
    kit::dress(*rig, kit::player_look(false, false));  // a star: the game gives this player no number

    auto* me = root->add_component<player_hunter>();
    me->anim = rig->animator;
    me->body = body;
    me->ManagerAI = opponents;
    me->round_white = ring(b, root, names::ring_white, {1.0f, 1.0f, 1.0f, 1.0f}, true);
    me->round_red = ring(b, root, names::ring_red, {0.95f, 0.15f, 0.2f, 1.0f}, false);
    me->PlayerDie = figures::dead_player();
    me->PlayerWin = figures::winner();
    for (auto& w : rig->weapons) me->list_weapon.push_back(w);
    me->clips = cries();
    me->clips_gun = nf::synth::shot();
    me->audio = b.audio(*b.object(voices, {.name = "PlayerVoice"}), {.volume = 0.9f});
    me->hair.HeadTop_End = rig->head_top;
    me->hair.pre_Hair = kit::hair_set_template();
    me->clip_jump = std::string(kit::clips::bat_swing);  // one attack lasts one swing of the bat
    return {root, me};
}

// Start places: an even ring around the middle, beyond everyone's reach; a crowd too big
// for one ring takes several.
glm::vec3 start_place(int i, int count) {
    const int per_ring = 16;
    const int ring_index = i / per_ring;
    const int in_ring = std::min(per_ring, count - ring_index * per_ring);
    // The radius cycles through 9, 11.5 and 14, so even a large crowd starts inside the 15 unit
    // border.
    const float radius = 9.0f + 2.5f * static_cast<float>(ring_index % 3);
    // Each further ring is turned by half a slot, so that its figures do not line up with those of
    // the ring inside it.
    const float angle = 6.2831853f * (static_cast<float>(i % per_ring) + 0.5f * static_cast<float>(ring_index)) /
                        static_cast<float>(in_ring);
    return {radius * std::sin(angle), 0.0f, radius * std::cos(angle)};
}

void build_opponent(Builder& b, nf::GameObject* opponents, nf::GameObject* voices, nf::GameObject* effects,
                    nf::GameObject* player, glm::vec3 at, float speed) {
    static const nf::Template fighter = figures::armed(kit::palette::coral, true);
    static const nf::Template corpse = figures::corpse();
    nf::GameObject* root = b.e.instantiate(fighter, opponents);
    root->transform().set_local_position(at);
    root->transform().look_at({0.0f, 0.0f, 0.0f});
    root->set_name(fmt::format("Opponent{}", opponents->child_count() - 1));
    auto* rig = root->get_component<kit::FigureRig>();
    kit::dress(*rig, kit::runner_look(opponents->child_count() - 1));
    // The hips draw a look from the list; the rest of the suit follows it.
    rig->body_renderers.front()->game_object().add_component<game::random_skin_other_player>();
    auto* look = root->add_component<game::share_body_look>();
    look->source = rig->body_renderers.front();
    for (std::size_t i = 1; i < rig->body_renderers.size(); ++i) look->targets.push_back(rig->body_renderers[i]);

    auto* ai = root->add_component<enemies_hunter>();
    ai->moveSpeed = speed;
    ai->Player = player;
    ai->round_white = ring(b, root, names::ring_white, {1.0f, 1.0f, 1.0f, 0.8f}, true);
    ai->round_red = ring(b, root, names::ring_red, {0.95f, 0.15f, 0.2f, 1.0f}, false);
    ai->bloodParticle = blood_effect(b, effects, root);
    auto* splash = root->add_component<kit::PaintSplash>();  // after the outfit's draw
    splash->splash = ai->bloodParticle->get_component<nf::ParticleSystem>();
    splash->outfit = rig->body_renderers.front();
    ai->pre_AI_die = corpse;
    ai->number = rig->number;
    ai->clips = cries();
    ai->audio = b.audio(*b.object(voices, {.name = root->name()}), {.volume = 0.7f});
    for (auto& w : rig->weapons) ai->list_weapon.push_back(w);
}

// High behind the player, looking down on it, so the square around it reads on a tall screen.
void build_camera(Builder& b, nf::GameObject* world, nf::GameObject* player) {
    // Close enough that every figure stands at least 6 % of the screen tall; the edge
    // pointer shows the way to those out of view.
    nf::GameObject* cam = b.object(world, {.name = names::camera, .position = {0.0f, 11.5f, -7.5f}});
    auto* camera = cam->add_component<nf::Camera>();
    camera->fov_y = 60.0f;
    camera->far_plane = 200.0f;
    auto* follow = cam->add_component<game::camera_follow>();
    follow->target = player;
    follow->offset = {0.0f, 11.5f, -7.5f};
    follow->look_ahead = {0.0f, 0.0f, 1.5f};
}

// The living count at the top; the stick and the hit button at the bottom, in play.
void build_hud(Builder& b, const game::LevelScaffold& hud, player_hunter& me) {
    nf::Engine& e = b.e;
    nf::GameObject* play = hud.play_hud.get();
    // A bare label with a shadow: the win hides it, and nothing may be left behind.
    me.lb_total_player = game::ui::label(e, *play, names::living, "",
                                         {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 330.0f}, .size = {700.0f, 110.0f}},
                                         {.font_size = 80.0f, .shadow = true});

    using namespace controls;
    nf::GameObject* stick = game::ui::rect(e, *play, texts::joystick, {.anchor = {0.0f, 0.0f}, .offset = {stick_x, stick_y},
                                                                       .size = {stick_size, stick_size}});
    stick->add_component<nf::Joystick>()->radius = stick_radius;

    nf::GameObject* hit = game::ui::button(e, *play, names::hit_button, texts::hit_button,
                                           {.anchor = {0.0f, 0.0f}, .offset = {hit_x, hit_y}, .size = {hit_size, hit_size}},
                                           {.color = palette::pink, .font_size = 84.0f, .radius = hit_size / 2.0f});
    hit->get_component<nf::UiButton>()->add_listener(nf::bind(nf::Handle<player_hunter>(&me), &player_hunter::TouchHit));
    game::how_to_play(e, hud, {texts::how_line1, texts::how_line2});

    // The way to the nearest opponent out of view, at the edge of the screen.
    nf::GameObject* pointer = game::ui::rect(e, *play, "EdgePointer", {.anchor = {0.0f, 0.0f}, .offset = {0.0f, 0.0f}, .size = {1080.0f, 1920.0f}, .pivot = {0.0f, 0.0f}});
    nf::GameObject* mark = game::ui::panel(e, *pointer, "EdgeMark", {.anchor = {0.0f, 0.0f}, .size = {96.0f, 96.0f}}, {.color = palette::ink_soft, .radius = 48.0f});
    mark->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
    game::ui::label(e, *mark, "EdgeMarkText", "!", {.size = {90.0f, 90.0f}}, {.font_size = 64.0f, .color = kit::palette::lemon});
    auto* edge = pointer->add_component<edge_pointer>();
    edge->opponents = me.ManagerAI;
    edge->marker = mark;
    edge->top_margin = 460.0f;  // below the living count
    mark->set_active(false);
}

}  // namespace

void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(
        e, {.kind = game::stages::hunter, .list_skin_other = suit_looks(), .hair_set = kit::hair_set_template(),
            .feedback = game::fx::hud_feedback()});

    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    // The tense bed under the hunt: between two strikes the arena is not silent.
    b.audio(*b.object(world, {.name = "Music"}), {.clip = nf::synth::music(1), .volume = 0.4f, .loop = true, .play_on_awake = true});
    build_lighting(b, world);
    build_arena(b, world);
    nf::GameObject* voices = b.object(world, {.name = "Voices"});
    nf::GameObject* effects = b.object(world, {.name = "Effects"});
    nf::GameObject* opponents = b.object(world, {.name = names::opponents});
    PlayerParts player = build_player(b, world, voices, opponents);
    for (int i = 0; i < options.opponents; ++i)
        build_opponent(b, opponents, voices, effects, player.root, start_place(i, options.opponents), options.opponent_speed);
    build_camera(b, world, player.root);
    build_hud(b, hud, *player.me);
    build_lock_ring(b, world, voices, *player.me);
}

game::LevelDefinition level_definition() {
    // The lambda is needed because build takes only the engine; it leaves the options at their
    // defaults, 9 opponents at speed 2.6.
    return {.build_index = 8, .kind = game::stages::hunter, .name = "Hunter", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace hunter
