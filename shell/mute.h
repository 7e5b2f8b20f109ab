#pragma once
// The mute control: one icon button that silences all game audio at once
// (engine.audio().set_muted). The game still plays its sources; only the mix is silent.
// The state is stored under keys::muted and restored when the boot scene starts, with the
// settings panel's two sound switches (shell/settings.h), which it overrides.

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace nf { class Engine; }

namespace game {

// Applies the stored state to the engine's audio (boot scene start).
void restore_mute(nf::Engine& engine);
// Flips the state, applies and stores it. Returns the new state.
bool toggle_mute(nf::Engine& engine);

// In the boot scene: restores the stored state and the sound switches when the scene
// starts (launch).
class MuteRestore final : public nf::Component {
public:
    void start() override;
};

// Keeps a mute button's icon in step with the audio state (it may change elsewhere).
class MuteButton final : public nf::Component {
public:
    nf::Handle<nf::UiImage> icon;  // shows "sound_on" or "sound_off"
    void awake() override;
    void update() override;
};

// Adds the button (named ui_names::MuteButton) to a canvas object: lower right, above
// the banner strip, within the thumb's reach of a phone held in one hand.
nf::GameObject* add_mute_button(nf::Engine& engine, nf::GameObject& canvas);

}  // namespace game
