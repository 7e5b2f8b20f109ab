#pragma once
// light_banner: the big GO! / STOP! sign under the timer: what the watcher is doing, at
// a glance. A red light must be impossible to miss, so the moment the head starts to
// turn also pulses the screen's edges red, sounds a cue and buzzes the phone; the sign's
// hand or arrow, and the buzzer or chime, tell the two lights apart without their colours. Once the
// level is decided (the player shot, the finish reached, the time gone) the sign goes:
// a "GO!" over a fallen player would be a lie.

#include <glm/glm.hpp>

#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace redlight {

class Detector;

class light_banner final : public nf::Component {
public:
    nf::Handle<Detector> watcher;
    nf::Handle<nf::UiText> text;
    nf::Handle<nf::UiImage> back;
    nf::Handle<nf::UiImage> icon;        // beside the word: an open hand on red, an arrow ahead on green
    nf::Handle<nf::AudioSource> cue;     // the red light's warning sound
    nf::Handle<nf::AudioSource> go_cue;  // the green light's chime
    glm::vec4 go_color{0.18f, 0.78f, 0.42f, 0.92f};
    glm::vec4 stop_color{0.92f, 0.16f, 0.22f, 0.92f};
    void update() override;

private:
    bool m_was_watching = false;  // the head's state last frame: a red light starts on its edge
    bool m_was_green = false;     // in play, undecided and not watched last frame: a green light starts on its edge
};

}  // namespace redlight
