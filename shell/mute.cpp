/*
 * The engine's audio system holds the live mute flag, and the store keeps a copy as 1 or 0 for the
 * next launch. A press on the button flips both through toggle_mute. The icon polls the live flag
 * each frame instead of being told, so a change made elsewhere shows too.
 */
#include "shell/mute.h"

#include "engine/engine.h"
#include "shell/keys.h"
#include "shell/settings.h"
#include "shell/ui_names.h"

namespace game {

// A key never written reads as 0, so the game starts unmuted.
void restore_mute(nf::Engine& engine) { engine.audio().set_muted(engine.store().get_int(keys::muted, 0) != 0); }

// Flips the live flag, not the stored one, so a press changes what is heard even if the two
// differ.
bool toggle_mute(nf::Engine& engine) {
    const bool muted = !engine.audio().muted();
    engine.audio().set_muted(muted);
    engine.store().set_int(keys::muted, muted ? 1 : 0);
    return muted;
}

void MuteRestore::start() {
    restore_mute(engine());
    settings::apply_sound(engine());
}

namespace {
// A null icon is skipped.
void show_state(nf::UiImage* icon, bool muted) {
    if (icon) icon->icon = muted ? "sound_off" : "sound_on";
}
}  // namespace

void MuteButton::awake() { show_state(icon.get(), engine().audio().muted()); }
void MuteButton::update() { show_state(icon.get(), engine().audio().muted()); }

nf::GameObject* add_mute_button(nf::Engine& engine, nf::GameObject& canvas) {
    nf::GameObject* button = engine.create_object(std::string(ui_names::MuteButton), &canvas);
    auto* rect = button->add_component<nf::UiRect>();
    // Lower right, above the banner strip (the bottom 170 units).
    rect->place({1.0f, 1.0f}, {-40.0f, -210.0f}, {150.0f, 150.0f}, {1.0f, 1.0f});
    auto* back = button->add_component<nf::UiImage>();
    back->shape = nf::UiShape::circle;
    back->color = {0.10f, 0.12f, 0.22f, 0.72f};
    back->outline_color = {1.0f, 1.0f, 1.0f, 0.85f};
    back->outline = 5.0f;
    auto* b = button->add_component<nf::UiButton>();
    // The listener keeps this pointer, so the engine must outlive the button.
    nf::Engine* e = &engine;
    b->add_listener([e] { toggle_mute(*e); });

    nf::GameObject* glyph = engine.create_object("MuteIcon", button);
    // Insets of 30 leave a 90-unit glyph in the 150-unit button.
    glyph->add_component<nf::UiRect>()->stretch({30.0f, 30.0f}, {30.0f, 30.0f});
    auto* icon = glyph->add_component<nf::UiImage>();
    icon->shape = nf::UiShape::icon;
    icon->color = {1.0f, 1.0f, 1.0f, 1.0f};
    auto* mb = button->add_component<MuteButton>();
    mb->icon = icon;
    return button;
}

}  // namespace game
