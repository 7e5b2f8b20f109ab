#pragma once
// The frame every level scene is built in: one Gamemanager, one canvasmanager, the
// portrait HUD (level label, cash, pre-start menu with the full-screen start control and
// the shop button and the settings gear, gameplay panel, win / fail panels, mute button
// above them, and the banner and ad-inspector buttons when services().developer_tools),
// the settings panel, the hair shop and its display figure.
//
// A stage's scene builder calls build_level_scaffold first, then builds its own world
// and fills the manager's scene-set fields (winObject, FailObject...)
// through the returned handles, and adds its own start operation to the start control:
//
//     auto hud = game::build_level_scaffold(engine, {.kind = game::stages::green});
//     hud.start_button->add_listener([doll] { ... });
//
// Everything is created inside the scene build, so awake runs after the builder has
// set the fields. The display figure has its own preview camera (priority 100) that is
// active only while the shop is open, so it does not depend on the stage's camera.

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/render.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "shell/canvasmanager.h"
#include "shell/stages.h"

namespace nf { class Engine; }

namespace game {

class Gamemanager;

struct LevelScaffoldOptions {
    stages kind = stages::green;
    // Skies to pick from at creation; empty: the shell's own set of skies.
    std::vector<std::shared_ptr<nf::SkyMaterial>> skies;
    bool default_skies = true;  // false with empty skies: keep the scene's own sky
    // Looks for figures that are not the player (random_skin_other_player).
    std::vector<std::shared_ptr<nf::Material>> list_skin_other;
    // Hair-set model for the display figure; invalid: the kit's hair set.
    nf::Template hair_set;
    // The scene's answers to the shop and the result flow (see HudFeedback).
    HudFeedback feedback;
};

struct LevelScaffold {
    nf::Handle<Gamemanager> manager;
    nf::Handle<canvasmanager> canvas;
    nf::Handle<nf::GameObject> canvas_root;     // the HUD's UiCanvas object
    nf::Handle<nf::GameObject> menu_panel;      // pre-start menu
    nf::Handle<nf::GameObject> gameplay_panel;  // level label and cash, from the menu to the result
    nf::Handle<nf::GameObject> play_hud;        // the stage's in-play widgets: shown once the start control fires
    nf::Handle<nf::UiButton> start_button;      // ClickFunction: Gamemanager::StartGame is its first listener
    nf::Handle<nf::GameObject> display_figure;  // SkinObject
};

LevelScaffold build_level_scaffold(nf::Engine& engine, const LevelScaffoldOptions& options = {});

inline constexpr float how_to_play_centre_y = 750.0f;
// The how-to-play card on the pre-start menu: the first line large, the others under it
// in the accent colour. One call per stage:
//     game::how_to_play(e, hud, {"HOLD TO RUN", "LET GO WHEN SHE TURNS!"});
// `centre_y` is where the card's middle sits on the canvas (from the top): by default just
// above the start control; a level whose figures stand there raises it clear of them.
nf::GameObject* how_to_play(nf::Engine& engine, const LevelScaffold& hud, std::initializer_list<std::string_view> lines,
                            float centre_y = how_to_play_centre_y);

}  // namespace game
