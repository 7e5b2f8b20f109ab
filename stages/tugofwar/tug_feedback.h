#pragma once
// tug_feedback: makes each tap felt though the step itself is tiny. A tap jolts the
// camera back towards the player's side, quickens the heave of the player's team,
// plays a grunt of effort and punches the "TAP!" hint; the meter on the HUD shows at a
// glance which side the rope is going. None of it touches the match: the rope assembly
// stays the only thing that moves until the result.

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace nf {
class Animator;
class AudioSource;
class UiRect;
}  // namespace nf

namespace tugofwar {

class tug_feedback final : public nf::Component {
public:
    nf::Handle<nf::GameObject> camera;            // jolted on each tap
    glm::vec3 jolt{0.0f, 0.12f, -0.35f};          // world offset at the peak of a jolt
    std::vector<nf::Handle<nf::Animator>> pullers;// the player's team: their heave quickens
    nf::Handle<nf::AudioSource> grunt;            // one shot per tap
    nf::Handle<nf::GameObject> hint;              // "TAP!" on the HUD, punched per tap
    nf::Handle<nf::GameObject> moveObj;           // the rope assembly the meter follows
    glm::vec3 forward{0.0f, 0.0f, -1.0f};         // pullControl's forward
    float span = 3.0f;                            // units from the start to either result
    nf::Handle<nf::UiRect> knob;                  // slides along the meter
    float meter_half_width = 330.0f;              // canvas units the knob may go either side

    void start() override;
    void late_update() override;

    void Pulled();               // a tap just moved the rope
    void Decided();                  // the match is over: the hint goes, the heave settles

    float strength() const { return m_kick; }  // 0 rest .. 1 right after a tap

private:
    glm::vec3 m_camera_base{0.0f};
    glm::vec3 m_rope_start{0.0f};
    float m_kick = 0.0f;
    bool m_decided = false;
};

}  // namespace tugofwar
