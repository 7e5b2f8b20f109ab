#include "stages/redlight/redlight_level.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "shell/hair.h"
#include "shell/level_scaffold.h"
#include "shell/ui_kit.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/variants.h"
#include "scenes/kit/hair_set.h"
#include "stages/redlight/camera_follow.h"
#include "stages/redlight/detector.h"
#include "stages/redlight/enemies.h"
#include "stages/redlight/player_lvl1.h"
#include "stages/redlight/redlight_figures.h"
#include "stages/redlight/redlight_texts.h"
#include "stages/redlight/soilder.h"
#include "stages/redlight/stage_effects.h"

namespace redlight {

namespace {

namespace texts = game::redlight_texts;
namespace palette = game::ui::palette;

struct Builder {
    nf::Engine& e;

    nf::GameObject* object(std::string_view name, nf::GameObject* parent, glm::vec3 position = {},
                           glm::vec3 euler = {}, glm::vec3 scale = glm::vec3(1.0f)) {
        nf::GameObject* g = e.create_object(std::string(name), parent);
        g->transform().set_local_position(position);
        g->transform().set_local_euler_angles(euler);
        g->transform().set_local_scale(scale);
        return g;
    }
    nf::GameObject* mesh(std::string_view name, nf::GameObject* parent, std::shared_ptr<const nf::Mesh> m,
                         std::shared_ptr<nf::Material> mat, glm::vec3 position, glm::vec3 scale, glm::vec3 euler = {}) {
        nf::GameObject* g = object(name, parent, position, euler, scale);
        auto* r = g->add_component<nf::MeshRenderer>();
        r->mesh = std::move(m);
        r->set_shared_material(std::move(mat));
        return g;
    }
};

std::shared_ptr<nf::Material> unlit(const char* name, glm::vec4 color) {
    auto m = nf::Material::make(name, color);
    m->unlit = true;
    return m;
}

// Shirt looks the crowd draws from (random_skin_other_player): the green of the
// tracksuits in several shades, so the crowd reads as one game's players, not clones.
std::vector<std::shared_ptr<nf::Material>> shirt_looks() {
    return {nf::Material::make("Shirt Teal", {0.05f, 0.52f, 0.50f, 1.0f}),
            nf::Material::make("Shirt Pine", {0.08f, 0.40f, 0.30f, 1.0f}),
            nf::Material::make("Shirt Mint", {0.35f, 0.75f, 0.58f, 1.0f}),
            nf::Material::make("Shirt Jade", {0.10f, 0.62f, 0.40f, 1.0f}),
            nf::Material::make("Shirt Sea", {0.16f, 0.46f, 0.62f, 1.0f})};
}

// A red "!" over a runner that the watcher has caught (the crowd's mark, the player's
// catch); hidden until then.
nf::GameObject* alert_marker(Builder& b, nf::GameObject* slot) {
    auto red = unlit("Alert", {0.95f, 0.12f, 0.15f, 1.0f});
    nf::GameObject* m = b.object("Alert", slot);
    b.mesh("Bar", m, nf::primitives::capsule(), red, {0.0f, 0.32f, 0.0f}, {0.14f, 0.2f, 0.14f});
    b.mesh("Dot", m, nf::primitives::sphere(), red, {0.0f, 0.0f, 0.0f}, {0.15f, 0.15f, 0.15f});
    m->add_component<game::marker_bob>()->spin = 0.0f;
    m->set_active(false);
    return m;
}

nf::GameObject* blood_effect(Builder& b, nf::GameObject* parent) {
    nf::GameObject* blood = b.object("Blood", parent, {0.0f, 1.1f, 0.0f});
    auto* p = blood->add_component<nf::ParticleSystem>();
    p->burst = 40;
    p->lifetime = 0.9f;
    p->speed = 3.5f;
    p->spread = 70.0f;
    p->size = 0.09f;
    p->gravity = -9.0f;
    p->color_start = {0.75f, 0.02f, 0.05f, 1.0f};
    p->color_end = {0.45f, 0.0f, 0.02f, 0.0f};
    blood->transform().set_local_euler_angles({-60.0f, 0.0f, 0.0f});
    blood->add_component<game::play_when_shown>();
    blood->set_active(false);
    return blood;
}

// Start places: rows behind and beside the player, a little ragged like a real start. A
// bigger crowd packs its rows tighter rather than queueing off the back of the field.
std::vector<glm::vec3> start_places(int count) {
    std::vector<glm::vec3> out;
    const int per_row = std::max(8, count / 6);
    const float span = std::min(field::half_width - 3.0f, 5.0f + 0.25f * static_cast<float>(per_row));
    const float step = 2.0f * span / static_cast<float>(per_row - 1);
    for (int i = 0; out.size() < static_cast<std::size_t>(count); ++i) {
        const int row = i / per_row, col = i % per_row;
        const float x = -span + col * step + (row % 2 ? step * 0.5f : 0.0f);
        const float z = -1.2f - row * 1.6f + 0.35f * std::sin(static_cast<float>(i) * 2.3f);
        if (std::abs(x) < 1.6f && std::abs(z - field::player_z) < 1.2f) continue;  // the player's own spot
        out.push_back({std::clamp(x, -span, span), 0.0f, z});
    }
    return out;
}

void build_field(Builder& b, nf::GameObject* world) {
    constexpr glm::vec4 sand{0.93f, 0.80f, 0.58f, 1.0f};
    auto wall = nf::Material::make("Wall", {0.62f, 0.82f, 0.96f, 1.0f});
    auto wall_top = nf::Material::make("WallTop", {0.96f, 0.62f, 0.72f, 1.0f});
    auto line_white = unlit("StartLine", {1.0f, 1.0f, 1.0f, 1.0f});
    auto line_red = unlit("FinishStripe", {0.92f, 0.16f, 0.22f, 1.0f});

    const float length = 105.0f, centre_z = 32.5f;
    kit::build_ground(b.e, world, {.name = "Ground", .size = {2.0f * field::half_width + 4.0f, length},
                                   .top_centre = {0.0f, 0.0f, centre_z}, .color = sand});

    // Pastel walls with a pink coping, as on a playground built for giants.
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (field::half_width + 2.5f);
        b.mesh(side < 0 ? "WallL" : "WallR", world, nf::primitives::cube(), wall, {x, 4.0f, centre_z},
               {1.0f, 8.0f, length});
        b.mesh(side < 0 ? "WallTopL" : "WallTopR", world, nf::primitives::cube(), wall_top, {x, 8.2f, centre_z},
               {1.4f, 0.4f, length});
    }
    b.mesh("BackWall", world, nf::primitives::cube(), wall, {0.0f, 6.0f, centre_z + length / 2.0f},
           {2.0f * field::half_width + 6.0f, 12.0f, 1.0f});

    // Start line, then the finish line with its banner across the field.
    b.mesh("StartLine", world, nf::primitives::cube(), line_white, {0.0f, 0.01f, field::start_z + 1.0f},
           {2.0f * field::half_width, 0.02f, 0.35f});
    b.mesh("FinishStripe", world, nf::primitives::cube(), line_red, {0.0f, 0.01f, field::finish_z},
           {2.0f * field::half_width, 0.02f, 0.6f});
    auto post = nf::Material::make("Post", {0.95f, 0.95f, 0.95f, 1.0f});
    for (float side : {-1.0f, 1.0f})
        b.mesh("FinishPost", world, nf::primitives::cylinder(), post, {side * (field::half_width - 0.5f), 3.0f, field::finish_z},
               {0.4f, 3.0f, 0.4f});
    b.mesh("FinishBanner", world, nf::primitives::cube(), line_red, {0.0f, 6.0f, field::finish_z},
           {2.0f * field::half_width - 1.0f, 1.4f, 0.2f});
    nf::GameObject* finish_text = b.object("FinishText", world, {0.0f, 5.6f, field::finish_z - 0.15f});
    auto* ft = finish_text->add_component<nf::Text3D>();
    ft->text = "FINISH";
    ft->size = 1.1f;
    ft->billboard = false;

    // The line itself: a trigger across the whole field, tagged for the player to find.
    nf::GameObject* line = b.object(names::finish_line, world, {0.0f, 1.5f, field::finish_z + 0.5f});
    line->set_tag(std::string(texts::tag_finish));
    line->add_component<nf::BoxCollider>(glm::vec3(2.0f * field::half_width, 3.0f, 1.0f))->set_trigger(true);

    // A tree behind the watcher.
    auto bark = nf::Material::make("Bark", {0.45f, 0.30f, 0.18f, 1.0f});
    auto leaves = nf::Material::make("Leaves", {0.98f, 0.62f, 0.74f, 1.0f});
    const glm::vec3 tree{6.0f, 0.0f, field::watcher_z + 9.0f};
    b.mesh("TreeTrunk", world, nf::primitives::cylinder(), bark, tree + glm::vec3(0.0f, 4.0f, 0.0f), {1.2f, 4.0f, 1.2f});
    b.mesh("TreeBranch", world, nf::primitives::cylinder(), bark, tree + glm::vec3(-1.6f, 7.4f, 0.0f),
           {0.5f, 2.0f, 0.5f}, {0.0f, 0.0f, 40.0f});
    b.mesh("TreeCrown", world, nf::primitives::sphere(), leaves, tree + glm::vec3(0.0f, 9.5f, 0.0f), {7.0f, 5.0f, 6.0f});
    b.mesh("TreeCrown2", world, nf::primitives::sphere(), leaves, tree + glm::vec3(-3.2f, 8.6f, 0.5f),
           {4.2f, 3.4f, 4.0f});
}

}  // namespace

void build_level(nf::Engine& e, const LevelOptions& options) {
    Builder b{e};
    game::LevelScaffoldOptions scaffold_options;
    scaffold_options.kind = game::stages::green;
    scaffold_options.list_skin_other = shirt_looks();
    scaffold_options.hair_set = kit::hair_set_template();
    game::LevelScaffold hud = game::build_level_scaffold(e, scaffold_options);
    game::Gamemanager* gm = hud.manager.get();

    nf::RenderSettings& rs = e.render_settings();
    rs.ambient = {0.52f, 0.50f, 0.55f};
    rs.fog_color = {0.86f, 0.90f, 0.98f};
    rs.fog_start = 70.0f;
    rs.fog_end = 180.0f;

    nf::GameObject* world = b.object("World", nullptr);
    b.object("Sun", world, {}, {55.0f, -30.0f, 0.0f})->add_component<nf::Light>()->intensity = 1.05f;
    build_field(b, world);

    // ---- the music ----
    nf::GameObject* music = b.object(names::music, world);
    auto* bg = music->add_component<nf::AudioSource>();
    bg->clip = nf::synth::music(1);
    bg->loop = true;
    bg->volume = 0.45f;
    bg->play_on_awake = true;

    // ---- the guards: a row across the far end, either side of the watcher, facing the
    // field, so every shot flies back down it towards the runners ----
    nf::GameObject* guards = b.object(names::guards, world);
    for (int i = 0; i < options.guards; ++i) {
        const int per_side = (options.guards + 1) / 2;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const int k = i / 2;  // 0 nearest the watcher
        const float x = side * (5.0f + k * (field::half_width - 7.0f) / std::max(1, per_side - 1));
        const float z = field::watcher_z - 3.0f + 1.0f * static_cast<float>(k);
        figures::Guard g = figures::guard(e, guards, {x, 0.0f, z}, 180.0f, i);
        g.root->set_name(fmt::format("Guard{}", i));
        // Tracer rounds that carry down the field to the runner aimed at.
        g.shot->burst = 40;
        g.shot->lifetime = 1.0f;
        g.shot->speed = 70.0f;
        g.shot->spread = 0.6f;
        g.shot->size = 0.42f;
        auto* pose = g.root->add_component<game::guard_pose>();
        pose->shot = g.shot;
        pose->flash = g.rig->muzzle_flash;
        auto* sound = g.root->add_component<nf::AudioSource>();
        sound->clip = nf::synth::shot();
        sound->volume = 0.8f;
        g.root->add_component<game::soilder>();
    }

    // ---- the watcher ----
    nf::GameObject* watcher_root = b.object(names::watcher, world, {0.0f, 0.0f, field::watcher_z});
    figures::Watcher w = figures::watcher(e, watcher_root, watcher_root->transform().position(), 12.0f);
    w.root->set_name("Doll");
    w.head->set_name(std::string(names::watcher_head));
    w.head->transform().set_euler_angles(w.away_pose);
    auto* detector = watcher_root->add_component<game::Detector>();
    detector->dollHead = w.head;
    detector->guardParent = guards;
    detector->timer = options.timer;
    detector->watchPose = w.watch_pose;
    detector->awayPose = w.away_pose;
    auto* song = watcher_root->add_component<nf::AudioSource>();
    song->clip = nf::synth::doll_song();
    song->volume = 0.9f;
    detector->audio = song;

    // ---- finish points, beyond the line ----
    nf::GameObject* points = b.object(names::finish_points, world);
    const int point_count = options.runners + 6;
    const int per_row = std::max(12, point_count / 5);
    for (int i = 0; i < point_count; ++i) {
        const int row = i / per_row, col = i % per_row;
        const float x = -15.0f + col * (30.0f / (per_row - 1)) + (row % 2 ? 1.2f : 0.0f);
        b.object(fmt::format("Point{}", i), points, {std::clamp(x, -15.5f, 15.5f), 0.0f, field::finish_z + 4.0f + row * 2.2f});
    }

    // ---- the crowd ----
    nf::GameObject* crowd = b.object(names::crowd, world);
    const auto cries = std::vector<std::shared_ptr<const nf::AudioClip>>{nf::synth::cry(0), nf::synth::cry(1), nf::synth::cry(2)};
    for (glm::vec3 at : start_places(options.runners)) {
        figures::Figure f = figures::runner(e, crowd, at, {.driver = figures::Driver::triggers});
        f.root->set_name(fmt::format("Runner{}", gm->enemiesList.size()));
        // The shirt draws its look from the stage manager's list; the rest of the suit
        // follows it, so each runner wears one colour head to toe.
        f.body->game_object().add_component<game::random_skin_other_player>();
        auto* look = f.root->add_component<game::share_body_look>();
        look->source = f.body;
        for (auto& part : f.rig->body_renderers)
            if (part.get() != f.body) look->targets.push_back(part);

        auto* agent = f.root->get_component<nf::NavMeshAgent>();
        agent->speed = 0.0f;
        agent->radius = 0.4f;
        agent->acceleration = 12.0f;
        agent->angular_speed = 360.0f;
        auto* cry = f.root->add_component<nf::AudioSource>();
        cry->volume = 0.7f;

        auto* runner = f.root->add_component<game::enemies>();
        runner->movePosParent = points;
        runner->alert = alert_marker(b, f.marker_slot);
        runner->bloodParticle = blood_effect(b, f.root);
        runner->skin = f.body;
        runner->number = f.number;
        runner->clips = cries;
        runner->audio = cry;
        gm->enemiesList.emplace_back(runner);
    }

    // ---- the player ----
    // Its root carries a trigger that meets the finish line (its bones carry the bodies).
    figures::Figure pf = figures::runner(e, world, {0.0f, 0.0f, field::player_z}, {.driver = figures::Driver::bools});
    pf.root->set_name(std::string(names::player));
    auto* steps = pf.root->add_component<nf::AudioSource>();
    steps->clip = nf::synth::footsteps();
    steps->loop = true;
    steps->volume = 0.5f;

    nf::GameObject* arrow = b.object("Indicator", pf.marker_slot, {0.0f, 0.35f, 0.0f});
    auto arrow_mat = unlit("Indicator", {0.25f, 0.95f, 0.45f, 1.0f});
    b.mesh("Head", arrow, nf::primitives::cone(), arrow_mat, {0.0f, 0.0f, 0.0f}, {0.5f, 0.45f, 0.5f}, {180.0f, 0.0f, 0.0f});
    b.mesh("Shaft", arrow, nf::primitives::cube(), arrow_mat, {0.0f, 0.38f, 0.0f}, {0.18f, 0.4f, 0.18f});
    arrow->add_component<game::marker_bob>();

    nf::GameObject* pop = b.object("PopEffect", pf.root, {0.0f, 2.2f, 0.0f});
    auto* confetti = pop->add_component<nf::ParticleSystem>();
    confetti->burst = 90;
    confetti->lifetime = 1.6f;
    confetti->speed = 7.0f;
    confetti->spread = 55.0f;
    confetti->size = 0.14f;
    confetti->gravity = -6.0f;
    confetti->color_start = {1.0f, 0.85f, 0.2f, 1.0f};
    confetti->color_end = {0.95f, 0.25f, 0.55f, 0.0f};
    pop->transform().set_local_euler_angles({-90.0f, 0.0f, 0.0f});
    pop->add_component<game::play_when_shown>();
    pop->set_active(false);

    auto* me = pf.root->add_component<game::player_lvl1>();
    me->speed = options.player_speed;
    me->anim = pf.anim;
    me->number = pf.number;
    me->alert = alert_marker(b, pf.marker_slot);
    me->indicator = arrow;
    me->hair.HeadTop_End = pf.head_top;
    me->hair.pre_Hair = kit::hair_set_template();
    me->audio = steps;
    me->popEffect = pop;
    me->bgAudio = bg;
    me->jumpGoal = std::string(figures::jump_goal_clip());

    // ---- camera behind and above the player ----
    nf::GameObject* cam = b.object(names::camera, world, {0.0f, 9.0f, field::player_z - 11.0f});
    auto* camera = cam->add_component<nf::Camera>();
    camera->fov_y = 62.0f;
    camera->far_plane = 260.0f;
    auto* follow = cam->add_component<game::camera_follow>();
    follow->target = pf.root;
    follow->offset = {0.0f, 9.0f, -11.0f};
    follow->look_ahead = {0.0f, 0.0f, 12.0f};

    // ---- HUD: the countdown and the light sign in the gameplay panel, shown once play
    // begins (before the start there is no time to show); a hint on the menu ----
    nf::GameObject* play = b.object("PlayHud", hud.gameplay_panel.get());
    play->add_component<nf::UiRect>()->stretch();
    play->set_active(false);
    nf::Handle<nf::GameObject> play_handle(play);
    hud.start_button->add_listener([play_handle] {
        if (auto* g = play_handle.get()) g->set_active(true);
    });
    nf::GameObject* timer_pill = game::ui::panel(e, *play, "TimerPill", {0.0f, 0.0f}, {170.0f, 150.0f}, {260.0f, 120.0f},
                                                 palette::ink_soft, 60.0f);
    detector->timerText = game::ui::label(e, *timer_pill, names::timer_text, "", 80.0f, palette::white, {0.5f, 0.5f},
                                          {0.0f, 0.0f}, {250.0f, 110.0f});
    nf::GameObject* sign = game::ui::panel(e, *play, "LightSign", {0.0f, 0.0f}, {170.0f, 280.0f}, {260.0f, 100.0f},
                                           palette::green, 55.0f);
    auto* banner = sign->add_component<game::light_banner>();
    banner->watcher = detector;
    banner->back = sign->get_component<nf::UiImage>();
    banner->text = game::ui::label(e, *sign, "LightText", "GO!", 64.0f, palette::white, {0.5f, 0.5f}, {0.0f, 0.0f},
                                   {250.0f, 90.0f});
    if (nf::GameObject* menu = hud.menu_panel.get()) {
        nf::GameObject* how = game::ui::panel(e, *menu, "HowToPlay", {0.5f, 1.0f}, {0.0f, -1000.0f}, {900.0f, 210.0f},
                                              palette::ink_soft, 48.0f);
        game::ui::label(e, *how, "HowLine1", "HOLD TO RUN", 72.0f, palette::white, {0.5f, 0.5f}, {0.0f, -40.0f},
                        {860.0f, 90.0f});
        game::ui::label(e, *how, "HowLine2", "LET GO WHEN SHE TURNS!", 56.0f, {1.0f, 0.45f, 0.5f, 1.0f},
                        {0.5f, 0.5f}, {0.0f, 45.0f}, {860.0f, 80.0f});
    }
}

game::LevelDefinition level_definition() {
    game::LevelDefinition d;
    d.build_index = 1;
    d.kind = game::stages::green;
    d.name = "RedLight";
    d.build = [](nf::Engine& e) { build_level(e); };
    return d;
}

}  // namespace redlight
