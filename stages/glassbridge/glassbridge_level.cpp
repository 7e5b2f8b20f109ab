#include "stages/glassbridge/glassbridge_level.h"

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render.h"
#include "engine/scene/bind.h"
#include "engine/ui/ui.h"
#include "scenes/kit/build.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/palette.h"
#include "shell/gamemanager.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "shell/ui_kit.h"
#include "stages/common/hide_when.h"
#include "stages/common/marker_bob.h"
#include "stages/common/play_when_shown.h"
#include "stages/glassbridge/fall_watch.h"
#include "stages/glassbridge/glass_cntrl.h"
#include "stages/glassbridge/glass_player.h"
#include "stages/glassbridge/glassbridge_texts.h"
#include "stages/glassbridge/player_boken.h"
#include "stages/glassbridge/safe_mark.h"

namespace glassbridge {

namespace {

using Builder = const kit::Build;
namespace palette = game::ui::palette;

constexpr glm::vec3 pane_size{2.6f, 0.12f, 3.0f};
// Red 0.60 and blue 0.98 keep a resting pane out of the bot's green test, which wants both below
// 0.35 and green above 0.8.
constexpr glm::vec4 glass_tint{0.60f, 0.90f, 0.98f, 0.38f};

// An object under a scaled pane that undoes the pane's scale, so what hangs below it
// (shards, the rim) is built in world units.
nf::GameObject* unscaled(Builder& b, nf::GameObject* pane, std::string_view name) {
    // Each axis takes the reciprocal, so the height gives 0.12 * 1/0.12 = 1. Without it a shard
    // 0.05 thick would shrink to 0.006.
    return b.object(pane, {.name = name, .scale = {1.0f / pane_size.x, 1.0f / pane_size.y, 1.0f / pane_size.z}});
}

void build_lighting(Builder& b, nf::GameObject* world) {
    // Indigo dusk: a low warm sun from the upper left, a violet haze toward the horizon.
    b.lighting(world, {.atmosphere = {.ambient = {0.50f, 0.48f, 0.62f}, .fog_color = {0.55f, 0.52f, 0.85f}, .fog_start = 45.0f, .fog_end = 140.0f},
                         .sun_euler = {40.0f, 35.0f, 0.0f}, .sun_intensity = 1.0f});
}

// Four dusk skies to pick from (the stage manager picks one, as ever).
std::vector<std::shared_ptr<nf::SkyMaterial>> dusk_skies() {
    namespace pal = kit::palette;
    auto sky = [](const char* name, glm::vec3 top, glm::vec3 horizon) {
        auto s = std::make_shared<nf::SkyMaterial>();
        s->name = name;
        s->top = top;
        s->horizon = horizon;
        s->bottom = glm::mix(top, glm::vec3(pal::ink), 0.5f);
        return s;
    };
    const glm::vec3 indigo(pal::indigo), ink(pal::ink), rose(pal::rose), tangerine(pal::tangerine), cream(pal::cream);
    return {sky("DuskRose", glm::mix(indigo, ink, 0.3f), glm::mix(rose, cream, 0.3f)),
            sky("DuskGlow", glm::mix(indigo, ink, 0.4f), glm::mix(tangerine, cream, 0.35f)),
            sky("DuskHaze", glm::mix(indigo, ink, 0.2f), glm::mix(indigo, cream, 0.55f)),
            sky("DuskLate", glm::mix(indigo, ink, 0.55f), glm::mix(rose, indigo, 0.5f))};
}

// The hidden shattered glass: loose pieces that fall when shown, and a glint of dust.
void build_shards(Builder& b, nf::GameObject* pane, int seed) {
    nf::GameObject* shards = unscaled(b, pane, names::shards);
    auto piece = kit::lit("Shard", {0.70f, 0.94f, 1.0f, 0.6f});
    for (int i = 0; i < 9; ++i) {
        const float x = -0.9f + 0.9f * static_cast<float>(i % 3), z = -1.0f + 1.0f * static_cast<float>(i / 3);
        const float turn = static_cast<float>((seed * 7 + i * 37) % 90);
        nf::GameObject* s = b.mesh(shards, {.name = "Shard", .mesh = nf::primitives::cube(), .material = piece,
                                            .position = {x, 0.0f, z}, .scale = {0.55f, 0.05f, 0.7f}, .euler = {turn * 0.3f, turn, 0.0f}});
        s->add_component<nf::BoxCollider>(glm::vec3(1.0f));
        s->add_component<nf::RigidBody>()->set_mass(0.3f);
    }
    nf::ParticleSystem* dust = b.particles(shards, {.name = "Glint", .euler = {90.0f, 0.0f, 0.0f}, .emit = {.burst = 50, .lifetime = 1.1f,
                                                    .speed = 4.0f, .spread = 70.0f, .size = 0.09f, .gravity = -9.0f,
                                                    .color_start = {0.85f, 0.98f, 1.0f, 0.9f}, .color_end = {0.6f, 0.9f, 1.0f, 0.0f}}});
    dust->game_object().add_component<game::play_when_shown>();
    shards->set_active(false);
}

// The check mark a safe pane shows while it flashes, lying on the glass and read from
// behind the figure, with four glints turning round it. Cream on the green: the mark
// stands out by brightness, whatever colours the player sees.
void build_safe_mark(Builder& b, nf::GameObject* pane) {
    nf::GameObject* mark = unscaled(b, pane, names::safe_mark);
    auto ink = kit::unlit("SafeMark", kit::palette::cream);
    const float y = pane_size.y / 2.0f + 0.03f;
    b.mesh(mark, {.name = "Tick", .mesh = nf::primitives::cube(), .material = ink, .position = {-0.62f, y, -0.2f}, .scale = {0.95f, 0.04f, 0.34f},
                  .euler = {0.0f, 45.0f, 0.0f}});
    b.mesh(mark, {.name = "Tick", .mesh = nf::primitives::cube(), .material = ink, .position = {0.3f, y, 0.2f}, .scale = {1.8f, 0.04f, 0.34f},
                  .euler = {0.0f, -45.0f, 0.0f}});
    nf::GameObject* sparkle = b.object(mark, {.name = names::sparkle, .position = {0.0f, y + 0.05f, 0.0f}});
    auto glint = kit::unlit("Sparkle", kit::palette::lemon);
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(90.0f * static_cast<float>(i) + 45.0f);
        b.mesh(sparkle, {.name = "Glint", .mesh = nf::primitives::cube(), .material = glint,
                         .position = {1.05f * std::cos(a), 0.0f, 1.05f * std::sin(a)}, .scale = {0.16f, 0.16f, 0.16f}, .euler = {45.0f, 45.0f, 0.0f}});
    }
    auto* me = pane->add_component<safe_mark>();
    me->mark = mark;
    me->sparkle = sparkle;
    mark->set_active(false);
}

// A pane: translucent glass with a bright rim and a highlight streak, a trigger on its
// top face, tagged "break" until the path display marks it safe.
void build_pane(Builder& b, nf::GameObject* row, float x, int seed) {
    nf::GameObject* pane = b.mesh(row, {.name = x < 0 ? "PaneL" : "PaneR", .mesh = nf::primitives::cube(),
                                        .material = nf::Material::make("Glass", glass_tint), .position = {x, 0.0f, 0.0f}, .scale = pane_size});
    pane->set_tag(texts::tag_break);
    // Local units: the collider reaches from just under the glass to a little above it.
    pane->add_component<nf::BoxCollider>(glm::vec3(1.0f, 2.5f, 1.0f), glm::vec3(0.0f, 0.5f, 0.0f))->set_trigger(true);
    build_shards(b, pane, seed);
    nf::GameObject* rim = unscaled(b, pane, "Rim");
    auto steel = kit::lit("Rim", kit::palette::cream);  // the panes' cream frame
    for (float s : {-1.0f, 1.0f}) {
        b.mesh(rim, {.name = "RimSide", .mesh = nf::primitives::cube(), .material = steel, .position = {s * pane_size.x / 2.0f, 0.0f, 0.0f}, .scale = {0.08f, 0.16f, pane_size.z}});
        b.mesh(rim, {.name = "RimEnd", .mesh = nf::primitives::cube(), .material = steel, .position = {0.0f, 0.0f, s * pane_size.z / 2.0f}, .scale = {pane_size.x, 0.16f, 0.08f}});
    }
    b.mesh(rim, {.name = "Glint", .mesh = nf::primitives::cube(), .material = kit::unlit("GlassGlint", {1.0f, 1.0f, 1.0f, 0.45f}),
                 .position = {0.3f, 0.065f, 0.2f}, .scale = {0.12f, 0.01f, 1.9f}, .euler = {0.0f, 35.0f, 0.0f}});
    build_safe_mark(b, pane);
}

// The rows (first child first, as the bridge walks them), the beams under them and the
// final spot beyond the last row.
glassCntrl* build_bridge(Builder& b, nf::GameObject* world, int rows) {
    nf::GameObject* bridge = b.object(world, {.name = names::bridge});
    nf::GameObject* parent = b.object(bridge, {.name = names::rows});
    const float top = tuning::glass_y - pane_size.y / 2.0f;
    for (int r = 0; r < rows; ++r) {
        nf::GameObject* row = b.object(parent, {.name = fmt::format("Row{}", r), .position = {0.0f, top, row_z(r)}});
        build_pane(b, row, -tuning::column_x, 2 * r);
        build_pane(b, row, tuning::column_x, 2 * r + 1);
    }
    auto beam = kit::lit("Beam", kit::palette::cream);
    const float from = 1.5f, to = final_z(rows) + 1.5f;
    for (float x : {-3.0f, 0.0f, 3.0f})
        b.mesh(bridge, {.name = "Beam", .mesh = nf::primitives::cube(), .material = beam, .position = {x, top - 0.2f, (from + to) / 2.0f},
                        .scale = {x == 0.0f ? 0.25f : 0.4f, 0.3f, to - from}});
    nf::GameObject* final_spot = b.mesh(bridge, {.name = texts::final_name, .mesh = nf::primitives::cube(), .material = kit::lit("FinalPlate", kit::palette::gold),
                                                 .position = {0.0f, top, final_z(rows)}, .scale = {6.4f, pane_size.y, 3.0f}});
    final_spot->add_component<nf::BoxCollider>(glm::vec3(1.0f, 2.5f, 1.0f), glm::vec3(0.0f, 0.5f, 0.0f))->set_trigger(true);
    auto* cntrl = bridge->add_component<glassCntrl>();
    cntrl->glassParent = parent;
    nf::Handle<nf::AudioSource> notes(b.audio(*bridge, {.volume = 0.6f}));
    for (std::size_t r = 0; r < parent->child_count(); ++r)
        for (std::size_t i = 0; i < parent->child(r)->child_count(); ++i)
            if (auto* mark = parent->child(r)->child(i)->get_component<safe_mark>()) mark->audio = notes;
    return cntrl;
}

// The near and far platforms as towers from the yard, and the yard far below.
void build_platforms(Builder& b, nf::GameObject* world, int rows) {
    kit::build_ground(b.e, world, {.name = "Yard", .size = {80.0f, 140.0f}, .top_centre = {0.0f, 0.0f, final_z(rows) / 2.0f},
                                   .color = glm::mix(kit::palette::indigo, kit::palette::ink, 0.35f), .walkable = false});
    auto deck = kit::lit("Deck", kit::palette::cream);
    auto tower = kit::lit("Tower", glm::mix(kit::palette::indigo, kit::palette::cream, 0.35f));
    const float far_start = final_z(rows) + 1.5f;
    struct Span { const char* name; float from, to; } spans[] = {{"NearPlatform", -8.0f, 1.5f}, {"FarPlatform", far_start, far_start + 10.0f}};
    for (const Span& s : spans) {
        const float cz = (s.from + s.to) / 2.0f, len = s.to - s.from;
        nf::GameObject* top = b.mesh(world, {.name = s.name, .mesh = nf::primitives::cube(), .material = deck,
                                             .position = {0.0f, tuning::platform_y - 0.3f, cz}, .scale = {8.0f, 0.6f, len}});
        top->add_component<nf::BoxCollider>(glm::vec3(1.0f));
        b.mesh(world, {.name = "Tower", .mesh = nf::primitives::cube(), .material = tower,
                       .position = {0.0f, (tuning::platform_y - 0.6f) / 2.0f, cz}, .scale = {7.0f, tuning::platform_y - 0.6f, len - 0.6f}});
    }
}

nf::GameObject* build_rig(Builder& b, nf::GameObject* world) {
    nf::GameObject* rig = b.object(world, {.name = names::rig, .position = {0.0f, tuning::platform_y, 0.0f}});
    // High, well back and narrow, looking down the bridge: the player stands in the lower
    // half above the jump controls, and the coming rows rise above its head and marker,
    // each tall enough to read its flash (the far rows about 2.5 times what a low wide view
    // gives them).
    nf::GameObject* cam = b.object(rig, {.name = names::camera, .position = {0.0f, 11.0f, -14.0f}});
    cam->transform().look_at(rig->transform().position() + glm::vec3(0.0f, 0.0f, 8.0f));
    auto* main = cam->add_component<nf::Camera>();
    main->fov_y = 40.0f;
    main->far_plane = 220.0f;
    // Out beside the bridge and below its deck: the beams stay above the view, and the
    // camera turns after a figure through a pane (fall_watch) until it lands in the yard.
    nf::GameObject* fall = b.object(rig, {.name = names::fall_camera, .position = {6.5f, -7.0f, -3.0f}});
    fall->transform().look_at(rig->transform().position() + glm::vec3(0.0f, -11.0f, 0.5f));
    auto* fall_cam = fall->add_component<nf::Camera>();
    fall_cam->priority = 10;
    fall_cam->fov_y = 72.0f;
    fall->set_active(false);
    return rig;
}

nf::GameObject* indicator(Builder& b, nf::GameObject* slot) {
    nf::GameObject* arrow = b.object(slot, {.name = "Indicator", .position = {0.0f, 0.35f, 0.0f}});
    b.mesh(arrow, {.name = "Head", .mesh = nf::primitives::cone(), .material = kit::unlit("Indicator", kit::palette::gold),
                   .scale = {0.45f, 0.4f, 0.45f}, .euler = {180.0f, 0.0f, 0.0f}});
    arrow->add_component<game::marker_bob>();
    return arrow;
}

nf::GameObject* confetti(Builder& b, nf::GameObject* parent) {
    nf::ParticleSystem* p = b.particles(parent, {.name = "PopEffect", .position = {0.0f, 2.2f, 0.0f}, .euler = {-90.0f, 0.0f, 0.0f},
                                                 .emit = {.burst = 90, .lifetime = 1.6f, .speed = 7.0f, .spread = 55.0f, .size = 0.14f, .gravity = -6.0f,
                                                 .color_start = kit::palette::gold, .color_end = kit::palette::faded(kit::palette::rose, 0.0f)}});
    p->game_object().add_component<game::play_when_shown>();
    p->game_object().set_active(false);
    return &p->game_object();
}

glassPlayer* build_player(Builder& b, nf::GameObject* world, glassCntrl* bridge, nf::GameObject* rig) {
    static const nf::Template t = kit::figure_template({.name = "GlassRunner", .kind = kit::FigureKind::glass, .root_trigger = true});
    nf::GameObject* f = b.e.instantiate(t, {0.0f, tuning::platform_y, 0.0f}, nf::quat_from_euler({0.0f, 0.0f, 0.0f}), world);
    f->set_name(names::player);
    auto* rig_parts = f->get_component<kit::FigureRig>();
    kit::dress(*rig_parts, kit::player_look(false));
    auto* me = f->add_component<glassPlayer>();
    me->anim = rig_parts->animator.get();
    me->camObj = rig;
    me->finalCam = rig->find_child(names::fall_camera);
    if (nf::GameObject* fall = me->finalCam.get())
        fall->add_component<fall_watch>()->target = f->find_descendant(kit::bones::hips);
    me->indicator = indicator(b, rig_parts->marker_slot.get());
    me->audio = b.audio(*f, {.clip = nf::synth::glass_break(), .volume = 0.9f});
    me->Jumpaudio = b.audio(*rig, {.clip = nf::synth::pop(), .volume = 0.6f});
    me->GlassCntrl = bridge;
    me->popEffect = confetti(b, f);
    me->hair.HeadTop_End = rig_parts->head_top.get();
    me->hair.pre_Hair = kit::hair_set_template();
    return me;
}

// The figure of the player lying in the yard under the bridge, a warning to look down on.
void build_broken(Builder& b, nf::GameObject* world) {
    static const nf::Template t = kit::figure_template({.name = "Broken", .kind = kit::FigureKind::runner_bools, .ragdoll = false, .shadow = false});
    nf::GameObject* f = b.e.instantiate(t, {5.0f, 0.25f, row_z(2)}, nf::quat_from_euler({-90.0f, 30.0f, 0.0f}), world);
    f->set_name(names::broken);
    auto* parts = f->get_component<kit::FigureRig>();
    kit::dress(*parts, kit::player_look(false, false));  // a fallen figure: out of play, no ring
    auto* boken = f->add_component<player_boken>();
    boken->anim = parts->animator.get();
    boken->hair.HeadTop_End = parts->head_top.get();
    boken->hair.pre_Hair = kit::hair_set_template();
}

void build_hud(Builder& b, const game::LevelScaffold& hud, glassPlayer* me) {
    nf::Engine& e = b.e;
    // The jump controls leave the screen once the figure has fallen through or reached the
    // final spot: no jump can follow either.
    nf::GameObject* play = game::ui::rect(e, *hud.play_hud.get(), "JumpControls", {.anchor = {0.0f, 0.0f}, .size = {0.0f, 0.0f}, .pivot = {0.0f, 0.0f}});
    play->get_component<nf::UiRect>()->stretch();
    const nf::Handle<glassPlayer> player(me);
    play->add_component<game::hide_when>()->over = [player] {
        const auto* p = player.get();
        return !p || p->isDead || p->gameOver;
    };
    struct Side { std::string_view name, label; float x; bool right; } sides[] = {
        {names::left_button, texts::left_label, 250.0f, false}, {names::right_button, texts::right_label, 680.0f, true}};
    // Along the bottom, under the player's feet and left of the mute button.
    for (const Side& s : sides) {
        nf::GameObject* button = game::ui::button(e, *play, s.name, s.label, {.anchor = {0.0f, 1.0f}, .offset = {s.x, -290.0f}, .size = {400.0f, 160.0f}},
                                                  {.color = palette::violet, .font_size = 72.0f});
        button->get_component<nf::UiButton>()->add_listener([player, right = s.right] {
            if (auto* p = player.get()) p->Movement(right);
        });
    }
    game::how_to_play(e, hud, {texts::how_line1, texts::how_line2});
}

}  // namespace

// The + 1 leaves one full step before the first row: row 0 is at 4, row 6 at 28. final_z passes
// the row count as an index one past the last, giving 32 for seven rows.
float row_z(int r) { return tuning::row_step * static_cast<float>(r + 1); }
float final_z(int rows) { return row_z(rows); }

void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffold hud = game::build_level_scaffold(e, {.kind = game::stages::glass, .skies = dusk_skies(), .hair_set = kit::hair_set_template(), .feedback = game::fx::hud_feedback()});
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    build_lighting(b, world);
    // The calm bed under the whole crossing: the quiet between two jumps is not silence.
    b.audio(*b.object(world, {.name = "Music"}), {.clip = nf::synth::music(2), .volume = 0.4f, .loop = true, .play_on_awake = true});
    build_platforms(b, world, options.rows);
    glassCntrl* bridge = build_bridge(b, world, options.rows);
    nf::GameObject* rig = build_rig(b, world);
    glassPlayer* me = build_player(b, world, bridge, rig);
    build_broken(b, world);
    build_hud(b, hud, me);
    hud.start_button->add_listener(nf::bind(nf::Handle<glassCntrl>(bridge), &glassCntrl::StartGame));
}

game::LevelDefinition level_definition() {
    // The lambda is needed because build_level takes a second parameter; its default of seven rows
    // applies here.
    return {.build_index = 4, .kind = game::stages::glass, .name = "GlassBridge", .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace glassbridge
