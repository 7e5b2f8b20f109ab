#pragma once
// FeedbackPlayer: one named set of feedbacks played together: flash objects shown for a
// moment, particle bursts and a sound. A set can be played again while it runs; each
// play restarts its flashes.

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"

namespace fall {

class FeedbackPlayer final : public nf::Component {
public:
    std::vector<nf::Handle<nf::GameObject>> flashes;      // shown on play, hidden after flash_time
    std::vector<nf::Handle<nf::ParticleSystem>> bursts;   // played on play
    std::shared_ptr<const nf::AudioClip> sound;           // optional
    nf::Handle<nf::AudioSource> source;                   // plays `sound`
    double flash_time = 0.35;                             // seconds

    void PlayFeedbacks();
    int play_count() const { return m_plays; }

private:
    void end_flash();
    int m_plays = 0;
};

}  // namespace fall
