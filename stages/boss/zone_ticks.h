#pragma once
// zone_ticks: on the power bar's marker. It ticks each time the sweeping marker passes a
// band edge, so the zones are heard as well as seen: a player who cannot tell the bands'
// colours apart counts the ticks in from the end instead.

#include "engine/scene/game_object.h"

namespace nf {
class AudioSource;
}

namespace boss {

class zone_ticks final : public nf::Component {
public:
    nf::Handle<nf::AudioSource> audio;    // plays the tick
    nf::Handle<nf::GameObject> heard_while;  // ticks only while this is shown (the hit control)

    void start() override;
    void late_update() override;

    // The band of a marker at local x: 0 at the ends of the bar, one more per edge inwards.
    static int band_at(float x);

private:
    float m_last_x = 0.0f;
};

}  // namespace boss
