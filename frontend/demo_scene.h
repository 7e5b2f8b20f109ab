#pragma once
// A small scene of the frontend's own, built from primitives: a lit field with runners
// made of capsules and spheres, trees, a goal arch with confetti, and a HUD (title,
// level, cash, progress slider, buttons, joystick). It shows what the renderer draws
// before the game's levels exist, and is the fixed scene of the smoke tests and the
// frame benchmark.

#include "engine/scene/object.h"

namespace nf {
class Engine;
class GameObject;
class UiButton;
class UiSlider;
class UiText;
class Joystick;
}  // namespace nf

namespace nf::frontend {

struct DemoSceneOptions {
    int runners = 10;     // figures of five primitives each
    int props = 0;        // extra crates and cones, to reach a primitive count
    bool hud = true;
    bool animate = true;  // runners move, the slider fills, confetti bursts
};

struct DemoScene {
    GameObject* world = nullptr;  // root of the 3D part
    GameObject* canvas = nullptr; // root of the HUD (nullptr without one)
    Handle<UiButton> play;        // the big button at the bottom ("PLAY")
    Handle<UiButton> shop;
    Handle<UiSlider> progress;
    Handle<UiText> title;
    Handle<UiText> cash;
    Handle<Joystick> stick;
    int primitives = 0;           // mesh renderers built
    int play_clicks = 0;          // the play button's own listener counts here
};

// Builds the scene into the engine's current scene (roots). The returned struct must
// outlive the engine frames that run it: the play listener writes play_clicks.
void build_demo_scene(Engine& engine, const DemoSceneOptions& options, DemoScene& out);

// How many props make a scene of `primitives` mesh renderers with the given runners.
int demo_props_for(int primitives, int runners);

}  // namespace nf::frontend
