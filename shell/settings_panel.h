#pragma once
// The settings panel of a level's pre-start menu: a gear opens a cream card over the menu
// with one row per switch (sound effects, music, vibration, reduce flashing) and a close
// control. A tap anywhere on a row flips its switch, stores it and applies it at once;
// each time the card opens its rows show what the store holds. The card's backdrop takes
// every touch, so nothing under it (the level's start control) hears them.

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "shell/settings.h"

namespace nf {
class Engine;
}

namespace game {

class SettingsPanel final : public nf::Component {
public:
    struct Row {
        settings::Switch which;
        nf::Handle<nf::UiImage> track;    // the switch's pill: mint when on
        nf::Handle<nf::GameObject> knob;  // left when off, right when on
        nf::Handle<nf::UiText> state;     // "ON" / "OFF", opposite the knob
    };
    nf::Handle<nf::GameObject> card;  // the backdrop and the card; hidden while closed
    std::vector<Row> rows;

    void Open();
    void Close();
    void Toggle(settings::Switch which);
    bool is_open() const;

private:
    void show_state();
};

struct SettingsUi {
    nf::Handle<nf::GameObject> gear;  // on the menu
    nf::Handle<SettingsPanel> panel;
};

// The gear on `menu` (top left, where the level pill and the cash leave room) and the
// hidden panel on `canvas`, drawn over everything added to the canvas before it.
SettingsUi add_settings(nf::Engine& engine, nf::GameObject& canvas, nf::GameObject& menu);

}  // namespace game
