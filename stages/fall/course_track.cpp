/*
 * Moves a marker along a track by the share of the drop a figure has covered, from the first
 * height seen down to the goal.
 */
#include "stages/fall/course_track.h"

#include <algorithm>
#include <cmath>

#include "stages/fall/fall_course.h"
#include "stages/fall/game_manager.h"

namespace fall {

float course_track::share(float start_y, float goal_y, float y) {
    const float span = start_y - goal_y;
    // Start and goal at one height would divide by zero. From -3 to a goal at -43, a figure at -13
    // has covered 10 / 40 = 0.25.
    if (std::abs(span) < 1e-4f) return 0.0f;
    return std::clamp((start_y - y) / span, 0.0f, 1.0f);
}

void course_track::late_update() {
    const nf::GameObject* f = figure.get();
    nf::GameObject* m = marker.get();
    const GameManager* run = GameManager::instance.get();
    const nf::GameObject* course = run ? run->course.get() : nullptr;
    const nf::GameObject* goal = course ? course->find_descendant(course_names::goal) : nullptr;
    if (!f || !m || !goal) return;
    // Latched once, on the first frame that has figure, marker and goal together.
    if (!m_started) {
        m_start_y = f->transform().position().y;
        m_started = true;
    }
    const float t = share(m_start_y, goal->transform().position().y, f->transform().position().y);
    glm::vec3 at = m->transform().local_position();
    at.x = from_x + (to_x - from_x) * t;
    m->transform().set_local_position(at);
}

}  // namespace fall
