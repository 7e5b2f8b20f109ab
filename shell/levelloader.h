#pragma once
// levelloader: the loading scene's controller. A progress bar runs for up to 10 s while
// the first app-open advertisement is fetched; the saved level loads when the bar ends
// or, if the advertisement became ready first, when the player closes it. Never both.
//
// If the ready advertisement never comes on screen (it fails to show), the bar has already
// stopped and nothing else would load the level: after 3 s with no advertisement on
// screen the level loads anyway.
//
// Instants: a handle to the controller created last, never cleared. The ad manager calls
// `if (auto* l = levelloader::Instants.get()) l->startLoadScene();` when an app-open
// advertisement closes: after the level has loaded the old controller is gone (the
// handle reads null) or its first-open flag is off, so the call does nothing either way.

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace game {

class levelloader final : public nf::Component {
public:
    static nf::Handle<levelloader> Instants;

    nf::Handle<nf::GameObject> Slider;   // frame of the progress bar; hidden once an ad is ready
    nf::Handle<nf::GameObject> Loading;  // moving element; its local X runs to 264
    nf::Handle<nf::UiText> txt_load;     // caption; "CREATING..." once an ad is ready
    bool is_first_open_game = true;      // this controller has not loaded the level yet
    int lvl = 0;                         // build index that was loaded

    void awake() override;
    void start() override;

    // Loads the saved level scene unless this controller already did.
    void startLoadScene();

private:
    nf::Routine ready_wait();
    nf::Routine wait_for_app_open_close();
};

}  // namespace game
