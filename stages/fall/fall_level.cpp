/*
 * Builds the fall level's scene and connects its parts. The shell's scaffold comes first, since
 * the menu button, course numbers, win panel and feedbacks are attached to its panels. The figure
 * follows, then the cameras that track it, and then GameManager, which receives the courses, the
 * figure's parts and the panels. Control enters through button listeners: start goes to
 * PlayerControl, next to GameManager and characters to MenuManager.
 */
#include "stages/fall/fall_level.h"

#include <string>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/scene/bind.h"
#include "scenes/kit/build.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/palette.h"
#include "shell/canvasmanager.h"
#include "shell/level_scaffold.h"
#include "stages/common/feedback_hud.h"
#include "shell/ui_kit.h"
#include "shell/ui_names.h"
#include "stages/fall/character_manager.h"
#include "stages/fall/game_manager.h"
#include "stages/fall/game_win_scene.h"
#include "stages/fall/ground_checker.h"
#include "stages/fall/look_at.h"
#include "stages/fall/menu_manager.h"
#include "stages/fall/player_control.h"
#include "stages/fall/smooth_follow.h"
#include "stages/fall/fall_characters.h"
#include "stages/fall/fall_course.h"
#include "stages/fall/fall_figure.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/feedback_player.h"
#include "stages/fall/sound_manager.h"

namespace fall {

namespace {

namespace ui = game::ui;
namespace palette = game::ui::palette;
using Builder = const kit::Build;

// Fog is complete at 120 units, well inside the cameras' far plane of 200, so distant blocks fade
// out before they could be clipped.
void build_lighting(Builder& b, nf::GameObject* world) {
    b.lighting(world, {.atmosphere = {.ambient = {0.55f, 0.54f, 0.60f}, .fog_color = {0.80f, 0.88f, 0.98f}, .fog_start = 40.0f, .fog_end = 120.0f},
                         .sun_euler = {35.0f, 25.0f, 0.0f}, .sun_intensity = 1.05f});
}

// The burst waits at y = -1000, far below the figure, and unlike the win burst it stays active.
// build_level drops the returned pointer, so the object is reached by name: names::nuke and
// texts::nuke_name must keep the same string.
nf::GameObject* build_nuke(Builder& b, nf::GameObject* world) {
    nf::ParticleSystem* p = b.particles(world, {.name = names::nuke, .position = {0.0f, -1000.0f, 0.0f}, .euler = {-90.0f, 0.0f, 0.0f},
                                               // A toy's pop of paint, not smoke and fire.
                                               .emit = {.burst = 180, .lifetime = 1.1f, .speed = 9.0f, .spread = 180.0f, .size = 0.32f,
                                               .gravity = 1.5f, .color_start = kit::palette::tangerine,
                                               .color_end = kit::palette::faded(kit::palette::orchid, 0.0f)}});
    return &p->game_object();
}

// The falling view follows the figure from the front and a little above, looking down the
// shaft; the ground view stands closer, off to one side, for the landing.
void build_cameras(Builder& b, nf::GameObject* world, const FallFigure& f) {
    // One row per camera. The offset serves both as the starting position and as the follow
    // distance, so with the figure at the origin each camera is already in place and has nothing
    // to catch up. The falling view looks at the point 2.5 below the feet, the ground view at the
    // figure itself.
    struct Cam { const char* name; int priority; glm::vec3 offset; float smooth; nf::GameObject* look; };
    const Cam cams[] = {{names::fall_camera, 1, {0.0f, 2.5f, -13.0f}, 0.3f, f.look_point},
                        {names::ground_camera, 0, {4.5f, 3.0f, -8.5f}, 0.2f, f.root}};
    // Filled in the order of the table: entry 0 becomes vCam1, the falling view with the higher
    // starting priority, and entry 1 becomes vCam2. Swapping the rows would swap the views
    // GroundChecker works with.
    nf::Camera* made[2] = {};
    for (int i = 0; i < 2; ++i) {
        nf::GameObject* g = b.object(world, {.name = cams[i].name, .position = cams[i].offset});
        auto* cam = g->add_component<nf::Camera>();
        cam->priority = cams[i].priority;
        cam->fov_y = 58.0f;
        cam->far_plane = 200.0f;
        auto* follow = g->add_component<SmoothFollow>();
        follow->target = f.root;
        follow->offset = cams[i].offset;
        follow->smoothSpeed = cams[i].smooth;
        g->add_component<LookAt>()->target = cams[i].look;
        made[i] = cam;
    }
    f.ground->vCam1 = made[0];
    f.ground->vCam2 = made[1];
}

// The course numbers under the level label: this course, an arrow, the next.
void build_progress(nf::Engine& e, const game::LevelScaffold& hud, GameManager& run) {
    // Takes the run by reference because it stores the two number labels in it; GameManager must
    // therefore exist before this is called.
    nf::GameObject* pill = ui::panel(e, *hud.gameplay_panel, "CoursePill",
                                     {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 280.0f}, .size = {420.0f, 110.0f}},
                                     {.color = palette::ink_soft, .radius = 55.0f});
    ui::label(e, *pill, "CourseCaption", texts::course_caption, {.anchor = {0.0f, 0.5f}, .offset = {105.0f, 0.0f}, .size = {200.0f, 80.0f}}, {.font_size = 44.0f, .color = palette::gold});
    for (int i = 0; i < 2; ++i) {
        // The dots are centred 255 and 365 from the pill's left edge. With a width of 84 the
        // second ends at 365 + 42 = 407, just inside the pill's 420.
        nf::GameObject* dot = ui::panel(e, *pill, i == 0 ? "CurrentDot" : "NextDot",
                                        {.anchor = {0.0f, 0.5f}, .offset = {255.0f + 110.0f * i, 0.0f}, .size = {84.0f, 84.0f}},
                                        {.color = i == 0 ? palette::pink : palette::white, .radius = 42.0f});
        dot->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
        // Both labels start as "0", a placeholder for the course numbers.
        auto* t = ui::label(e, *dot, i == 0 ? texts::ui_current_text : texts::ui_next_text, "0", {.size = {84.0f, 84.0f}},
                            {.font_size = 52.0f, .color = i == 0 ? palette::white : palette::text_dark});
        (i == 0 ? run.currentText : run.nextText) = t;
    }
}

// The stage's own win panel: the course cleared, the chosen character, next.
nf::GameObject* build_win_panel(nf::Engine& e, const game::LevelScaffold& hud, GameManager& run) {
    nf::GameObject* panel = e.create_object(texts::ui_win_panel, hud.canvas_root.get());
    panel->add_component<nf::UiRect>()->stretch();
    ui::fill(e, *panel, "Dim", palette::dim);
    nf::GameObject* card = ui::panel(e, *panel, "Card", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 60.0f}, .size = {900.0f, 980.0f}}, {.color = palette::card, .radius = 60.0f});
    ui::label(e, *card, "Title", texts::win_title, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 120.0f}, .size = {860.0f, 130.0f}}, {.font_size = 96.0f, .color = palette::green});
    auto* scene = card->add_component<GameWinScene>();
    for (int i = 0; i < static_cast<int>(character_looks.size()); ++i) {
        const CharacterLook& look = character_looks[static_cast<std::size_t>(i)];
        // The badges lie on top of each other at one spot, so no more than one should be active.
        // They are pushed in character_looks order, the same order as the figure's models, and one
        // character index therefore fits both lists.
        nf::GameObject* badge = ui::panel(e, *card, std::string("Badge") + std::string(look.name),
                                          {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 440.0f}, .size = {300.0f, 300.0f}}, {.color = look.suit, .radius = 150.0f});
        badge->get_component<nf::UiImage>()->shape = nf::UiShape::circle;
        ui::label(e, *badge, "Name", std::string(look.name), {.size = {300.0f, 100.0f}}, {.font_size = 60.0f, .color = palette::white, .shadow = true});
        badge->set_active(false);
        scene->Players.emplace_back(badge);
    }
    nf::GameObject* next = ui::button(e, *card, game::ui_names::NextButton, texts::next_button,
                                      {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -140.0f}, .size = {600.0f, 180.0f}},
                                      {.color = palette::green, .icon = "next", .font_size = 76.0f});
    // The listener holds a handle to the run and not to the panel, so the button works on the same
    // GameManager that owns the courses.
    next->get_component<nf::UiButton>()->add_listener(nf::bind(nf::Handle<GameManager>(&run), &GameManager::Next_level));
    panel->set_active(false);
    return panel;
}

// Makes two separate feedbacks: the brake pop, stored straight into control.text, and the loss
// flash with its sound, which is returned for the caller to give to GameManager. Both flashed
// objects start inactive, as they would otherwise be on screen from the first frame.
FeedbackPlayer* build_feedbacks(Builder& b, const game::LevelScaffold& hud, PlayerControl& control) {
    nf::Engine& e = b.e;
    nf::GameObject* pop = ui::panel(e, *hud.play_hud, "BrakePop", {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -300.0f}, .size = {360.0f, 110.0f}}, {.color = palette::ink_soft, .radius = 55.0f});
    ui::label(e, *pop, "BrakeText", texts::brake_pop, {.size = {350.0f, 100.0f}}, {.font_size = 64.0f, .color = palette::gold});
    pop->set_active(false);
    auto* press = hud.play_hud->add_component<FeedbackPlayer>();
    press->flashes.emplace_back(pop);
    // Seconds the brake pop stays up; the loss feedback keeps the component's default.
    press->flash_time = 0.4;
    control.text = press;

    nf::GameObject* flash = ui::fill(e, *hud.canvas_root, "LossFlash", {1.0f, 0.25f, 0.15f, 0.35f});
    flash->set_active(false);
    // The loss feedback sits on an object of its own at the scene's top level, so hiding a HUD
    // panel doesn't switch off its component or its audio source.
    nf::GameObject* holder = b.object(nullptr, {.name = "GameOverFeedBack"});
    auto* over = holder->add_component<FeedbackPlayer>();
    over->flashes.emplace_back(flash);
    over->sound = nf::synth::shot();
    over->source = b.audio(*holder, {.volume = 0.9f});
    return over;
}

void build_menu_extras(nf::Engine& e, const game::LevelScaffold& hud) {
    game::how_to_play(e, hud, {texts::how_line1, texts::how_line2, texts::how_line3});
    nf::GameObject* button = ui::button(e, *hud.menu_panel, texts::ui_characters, texts::characters_button,
                                        {.anchor = {1.0f, 1.0f}, .offset = {-250.0f, -470.0f}, .size = {420.0f, 150.0f}},
                                        {.color = palette::violet, .font_size = 56.0f});
    // MenuManager lives on the menu panel itself, and the button reaches it through a handle.
    auto* menu = hud.menu_panel->add_component<MenuManager>();
    button->get_component<nf::UiButton>()->add_listener(nf::bind(nf::Handle<MenuManager>(menu), &MenuManager::Shop));
}

}  // namespace

// The order of the steps matters: scaffold before anything placed on its panels, figure before
// cameras and run, run before the progress pill and win panel that write into it.
void build_level(nf::Engine& e) {
    Builder b{e};
    // The run's own win panel shows the character's badge where the shell's coins would
    // land: the shop's answers stay, the payout's flight goes.
    game::HudFeedback feedback = game::fx::hud_feedback();
    feedback.paying = nullptr;
    game::LevelScaffold hud = game::build_level_scaffold(
        e, {.kind = game::stages::fall, .hair_set = kit::hair_set_template(), .feedback = std::move(feedback)});
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    make_sound_manager(e, world);
    build_menu_extras(e, hud);  // the menu's music first: the run's own replaces it
    // Uses the same catalogue as the shelf scene, so a character's index means the same entry in
    // both.
    b.object(nullptr, {.name = "CharacterManager"})->add_component<CharacterManager>()->characters = character_catalogue();
    build_lighting(b, world);
    build_nuke(b, world);

    FallFigure f = build_fall_figure(e, world);
    build_cameras(b, world, f);

    // The fields below are plain assignments from what was built above; the figure's parts are
    // shared with the run, not duplicated.
    auto* run = b.object(nullptr, {.name = names::run})->add_component<GameManager>();
    run->Level = course_templates();
    run->ActiveBody = f.active_body;
    run->Deadbody = f.dead_body;
    run->pole = f.pole;
    run->Blast = f.blast;
    build_progress(e, hud, *run);
    run->GameWinUI = build_win_panel(e, hud, *run);
    run->GameOverFeedBack = build_feedbacks(b, hud, *f.control);
    // The driver and the HUD read the shell's win panel: here it is the stage's own.
    hud.canvas->levelWinPanel = run->GameWinUI;
    hud.start_button->add_listener(nf::bind(nf::Handle<PlayerControl>(f.control), &PlayerControl::startGameFall));
}

// Describes the level without building it: the scene is made when the shell calls the stored
// function.
game::LevelDefinition level_definition() {
    return {.build_index = 5, .kind = game::stages::fall, .name = std::string(texts::scene_game), .build = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace fall
