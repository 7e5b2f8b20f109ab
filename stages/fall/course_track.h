#pragma once
// course_track: the course pill's track between this course's number and the next one's:
// a marker rides along it from the left end (the start) to the right end (the goal) as the
// figure falls, so the two numbers read as "here" and "next".

#include "engine/scene/game_object.h"

namespace fall {

class course_track final : public nf::Component {
public:
    nf::Handle<nf::GameObject> figure;  // the falling figure's root
    nf::Handle<nf::GameObject> marker;  // a UI element on the track, moved by its local x
    float from_x = 0.0f;                // the marker's local x at the start ...
    float to_x = 0.0f;                  // ... and at the goal

    void late_update() override;

    // The share of the way from the start height to the goal's, in [0, 1].
    static float share(float start_y, float goal_y, float y);

private:
    float m_start_y = 0.0f;  // where the figure waited: the first height seen
    bool m_started = false;
};

}  // namespace fall
