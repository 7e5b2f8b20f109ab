#pragma once
// The player is told when progress can't be saved: a full disk, a data folder gone
// read-only, a store locked by another program. The store keeps the session's progress in
// memory and retries at every frame's save point; this notice says so, briefly, and never
// takes a touch.
//
// A short line low on the screen shows when saving starts to fail and hides
// after `shown_seconds` of real time, once per spell of failures: a store that keeps
// failing does not keep flashing it. A save that works hides it at once, and a later
// failure shows it again. One object for the whole run, surviving every scene load.

#include <string_view>

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace nf { class Engine; }

namespace game {

class SaveNotice final : public nf::Component {
public:
    static constexpr std::string_view text = "Progress can't be saved right now";
    static constexpr std::string_view object_name = "SaveNotice";

    float shown_seconds = 4.0f;        // unscaled: a paused game still hides it
    nf::Handle<nf::GameObject> panel;  // the pill with the line; hidden unless showing

    void update() override;

    bool showing() const;

    // The run's notice, made (under its own top-most canvas) when there is none yet.
    static SaveNotice& ensure(nf::Engine& engine);

private:
    void show(bool on);

    bool m_told = false;    // shown for the current spell of failures
    double m_hide_at = 0.0;  // unscaled time at which it goes
};

}  // namespace game
