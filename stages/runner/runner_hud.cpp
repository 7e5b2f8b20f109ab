// The runner's HUD: the start panel with its sweeping tutorial finger, the restart
// button in play and the next-level control of the shared win panel. The start panel is
// the menu's only card (a second how-to card would stack on it).

#include <string>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "shell/canvasmanager.h"
#include "shell/ui_kit.h"
#include "shell/ui_names.h"
#include "stages/runner/finger_animation.h"
#include "stages/runner/runner_level.h"
#include "stages/runner/runner_parts.h"
#include "stages/runner/runner_texts.h"
#include "stages/runner/start_game.h"

namespace runner::parts {

namespace {

namespace palette = game::ui::palette;
namespace ui = game::ui;

// A finger tip sweeping between two marks, as a player's drag would.
void tutorial_finger(nf::Engine& e, nf::GameObject& panel) {
    ui::panel(e, panel, "FingerTrack", {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 10.0f}, .size = {560.0f, 16.0f}},
                                      {.color = {1.0f, 1.0f, 1.0f, 0.35f}, .radius = 8.0f});
    nf::GameObject* left = ui::rect(e, panel, "FingerLeft", {.anchor = {0.5f, 0.5f}, .offset = {-270.0f, 10.0f}, .size = {10.0f, 10.0f}});
    nf::GameObject* right = ui::rect(e, panel, "FingerRight", {.anchor = {0.5f, 0.5f}, .offset = {270.0f, 10.0f}, .size = {10.0f, 10.0f}});
    nf::GameObject* finger = ui::panel(e, panel, names::finger, {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 10.0f}, .size = {110.0f, 110.0f}},
                                       {.color = palette::white, .radius = 55.0f});
    ui::panel(e, *finger, "Tip", {.anchor = {0.5f, 0.5f}, .size = {60.0f, 60.0f}}, {.color = palette::green, .radius = 30.0f});
    auto* sweep = finger->add_component<runner::FingerAnimation>();
    sweep->destinations = {left->get_component<nf::UiRect>(), right->get_component<nf::UiRect>()};
    sweep->speed = 700.0f;
}

}  // namespace

StartPanel build_hud(Builder& b, const game::LevelScaffold& hud, nf::GameObject* player, nf::GameObject* arrow) {
    nf::Engine& e = b.e;
    StartPanel s;
    // The menu's one card: how to steer, the sweeping finger, and what to dodge. It sits
    // under the runner, clear of the finish far ahead and of the arrow before the runner.
    s.start_ui = ui::panel(e, *hud.canvas_root, names::start_ui,
                           {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 1400.0f}, .size = {860.0f, 270.0f}},
                           {.color = {0.10f, 0.11f, 0.20f, 0.62f}, .radius = 60.0f});
    ui::label(e, *s.start_ui, "StartHint", texts::start_hint, {.anchor = {0.5f, 0.0f}, .offset = {0.0f, 55.0f}, .size = {620.0f, 90.0f}},
              {.font_size = 60.0f, .shadow = true});
    tutorial_finger(e, *s.start_ui);
    ui::label(e, *s.start_ui, "HowLine", texts::how_line2, {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -45.0f}, .size = {820.0f, 70.0f}},
              {.font_size = 52.0f, .color = {1.0f, 0.45f, 0.5f, 1.0f}});
    auto* starter = s.start_ui->add_component<runner::StartGame>();
    starter->Arrow = arrow;
    starter->Player = player;
    s.start_ui->set_active(false);

    const nf::Handle<runner::StartGame> start_handle(starter);
    hud.start_button->add_listener([start_handle] {
        if (auto* st = start_handle.get()) st->GameStart();
    });
    nf::GameObject* restart = ui::button(e, *hud.play_hud, names::restart, "",
                                         {.anchor = {1.0f, 0.0f}, .offset = {-110.0f, 330.0f}, .size = {150.0f, 150.0f}},
                                         {.color = palette::orange, .icon = "retry", .radius = 75.0f});
    restart->get_component<nf::UiButton>()->add_listener([start_handle] {
        if (auto* st = start_handle.get()) st->RestartGame();
    });
    // NEXT on the shell's win panel runs the start panel's next-level operation instead of
    // the shell's own listener: both would step the level twice for one tap.
    if (nf::GameObject* win = hud.canvas->levelWinPanel.get())
        if (nf::GameObject* next = win->find_descendant(game::ui_names::NextButton)) {
            auto* button = next->get_component<nf::UiButton>();
            button->clear_listeners();
            button->add_listener([start_handle] {
                if (auto* st = start_handle.get()) st->ClickNextLevel();
            });
        }
    return s;
}

}  // namespace runner::parts
