#pragma once
// lock_marker: the danger ring on the player's locked target. The moment a target is
// locked the ring closes in on it from wide, with a blip, then pulses under it while the
// lock holds: the lock is seen by the ring's motion and heard, not told by red alone.

#include "engine/scene/game_object.h"

namespace nf {
class AudioSource;
}

namespace hunter {

class player_hunter;

class lock_marker final : public nf::Component {
public:
    nf::Handle<player_hunter> hunter;   // whose lock it shows
    nf::Handle<nf::GameObject> ring;    // the ring; hidden while nothing is locked
    nf::Handle<nf::AudioSource> audio;  // plays the blip

    static constexpr float wide = 4.0f;        // the ring's size as the lock starts
    static constexpr float tight = 1.6f;       // closed on the target, just outside its own ring (1.3)
    static constexpr double close_seconds = 0.3;
    static constexpr float pulse = 0.08f;      // the closed ring swells this much either side
    static constexpr float pulses_per_second = 3.0f;
    // The ring's size this long after the lock.
    static float size_at(double since_lock);

    void late_update() override;

private:
    const nf::Object* m_locked = nullptr;  // the target last frame (identity only, never read)
    double m_since = 0.0;                  // the game time its lock began
};

}  // namespace hunter
