#pragma once
// Small scene helpers of the red-light level: effects that fire when their object is
// shown (blood at a death, confetti at the finish) and a bobbing marker (the arrow over
// the player, the alert over a marked runner).

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace game {

class Detector;

// Plays every particle system on its object and below whenever the object is shown.
class play_when_shown final : public nf::Component {
public:
    NF_CLONEABLE(play_when_shown)
    void on_enable() override;
};

// Bobs its object up and down about where it was built, and spins it slowly.
class marker_bob final : public nf::Component {
public:
    NF_CLONEABLE(marker_bob)
    float height = 0.18f;          // units either side
    float period = 0.9f;           // seconds per bob
    float spin = 90.0f;            // degrees per second about Y
    void start() override;
    void update() override;

private:
    float m_base_y = 0.0f;
    float m_time = 0.0f;
};

// Dresses other parts of a figure (sleeves) in whatever look its body renderer has once
// the scene has started (after random_skin_other_player chose one). Create it after the
// body's random_skin_other_player so its start runs later.
class share_body_look final : public nf::Component {
public:
    nf::Handle<nf::MeshRenderer> source;
    std::vector<nf::Handle<nf::MeshRenderer>> targets;
    void start() override;
};

// The big GO! / STOP! sign under the timer: what the watcher is doing, at a glance.
class light_banner final : public nf::Component {
public:
    nf::Handle<Detector> watcher;
    nf::Handle<nf::UiText> text;
    nf::Handle<nf::UiImage> back;
    glm::vec4 go_color{0.18f, 0.78f, 0.42f, 0.92f};
    glm::vec4 stop_color{0.92f, 0.16f, 0.22f, 0.92f};
    void update() override;
};

// A guard raises its rifle while the watcher looks and lowers it after; the muzzle
// flashes for a moment with every shot its particle system fires.
class guard_pose final : public nf::Component {
public:
    nf::Handle<nf::ParticleSystem> shot;
    nf::Handle<nf::GameObject> flash;
    float raise_rate = 4.0f;     // 1/s, how fast the rifle comes up or goes down
    double flash_time = 0.06;    // s the flash stays
    void update() override;

private:
    int m_shots = 0;
    double m_flash_left = 0.0;
    float m_blend = 0.0f;
};

}  // namespace game
