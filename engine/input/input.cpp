/*
 * Turns the pointer events queued since the last frame into state that holds for the whole frame.
 * begin_frame() ages the touches, takes over the queue and replays it in order, skipping fingers
 * that the UI has claimed. State builds up event by event, so a press and a release within one
 * frame both show.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace nf {

void Input::begin_frame() {
    // Touches that ended last frame are gone; the rest become stationary until they move.
    std::erase_if(m_touches, [](const Touch& t) { return t.phase == TouchPhase::ended; });
    for (auto& t : m_touches) {
        t.phase = TouchPhase::stationary;
        t.delta = {0, 0};
    }
    m_down_this_frame = false;
    m_up_this_frame = false;
    glm::vec2 previous = m_position;
    // An event queued while the loop below runs, as from m_ui_claims, waits for the next frame
    // instead of growing the list being walked.
    m_frame_events.swap(m_queued);
    m_queued.clear();

    for (const PointerEvent& e : m_frame_events) {
        // Only a press asks the UI, so a finger that goes down outside a control and slides onto
        // one stays with the game.
        if (e.action == PointerAction::press && !claimed(e.finger) && m_ui_claims && m_ui_claims(e.position))
            m_claimed.push_back(e.finger);
        if (claimed(e.finger)) {
            // The claim ends here, but this release is skipped too, so the game sees no release
            // without its press.
            if (e.action == PointerAction::release) std::erase(m_claimed, e.finger);
            continue;
        }
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.finger == e.finger; });
        switch (e.action) {
        case PointerAction::press:
            // A finger lifted and pressed again within one frame starts over as began; a repeated
            // press of a held finger leaves its touch alone.
            if (it == m_touches.end() || it->phase == TouchPhase::ended) {
                if (it != m_touches.end()) m_touches.erase(it);
                m_touches.push_back({e.finger, e.position, {0, 0}, TouchPhase::began});
            }
            if (m_primary < 0) {
                m_primary = e.finger;
                m_down_this_frame = true;
                m_held = true;
                m_position = e.position;
                // Measures the delta from the press: with an old x of 100, a press at 500 and a
                // move to 510 give 10, not 410.
                previous = e.position;
            }
            break;
        case PointerAction::move:
            if (it != m_touches.end()) {
                it->delta += e.position - it->position;
                it->position = e.position;
                if (it->phase == TouchPhase::stationary) it->phase = TouchPhase::moved;
            }
            if (m_primary < 0 || e.finger == m_primary) m_position = e.position;  // a hovering mouse moves too
            break;
        case PointerAction::release:
            if (it != m_touches.end()) {
                it->position = e.position;
                it->phase = TouchPhase::ended;
            }
            if (e.finger == m_primary) {
                m_primary = -1;
                m_up_this_frame = true;
                m_held = false;
                m_position = e.position;
            }
            break;
        }
    }
    m_delta = m_position - previous;
}

bool Input::claimed(int finger) const {
    return std::find(m_claimed.begin(), m_claimed.end(), finger) != m_claimed.end();
}

void Input::reset() {
    m_claimed.clear();
    // Must come before m_held is cleared, or a held pointer would vanish without pointer_up().
    if (m_held) m_up_this_frame = true;
    m_touches.clear();
    m_queued.clear();
    m_primary = -1;
    m_held = false;
}

}  // namespace nf
