/*
 * Advances a distance along the road in each fixed step and aims short tweens at the point and
 * rotation for that distance. The shared GameEvents values decide whether it moves, only turns or
 * does nothing. A reset returns the distance to zero and calls Control_level for the player model,
 * while a path change recomputes the distance from the current position. roadPath must be assigned
 * before start runs, or that change is not subscribed to.
 */
#include "stages/runner/path_follower.h"

#include "engine/engine.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "stages/runner/control_level.h"
#include "stages/runner/game_events.h"
#include "stages/runner/runner_texts.h"

namespace runner {


void PathFollower::start() {
    if (auto* path = roadPath.get())
        m_path_changed = path->subscribe_changed([h = nf::Handle<PathFollower>(this)] {
            if (auto* self = h.get()) self->OnPathChanged();
        });
}

void PathFollower::fixed_update() {
    nf::PathCreator* road = roadPath.get();
    GameEvents* ev = GameEvents::instance.get();
    if (!road || !ev) return;
    const bool stopped = ev->gameWon().value() || ev->gameLost().value() || ev->fightBoss().value();
    // This returns without killing tweens, so the last chase already started can still run out
    // after the stop.
    if (stopped) return;
    nf::Engine& e = engine();
    const nf::VertexPath& path = road->path();
    if (ev->gameStarted().value()) {
        distanceTravelled += speed * static_cast<float>(nf::Time::fixed_delta);
        // Each step replaces the chase of the step before; without the kill, older tweens could
        // still pull towards points already passed.
        nf::tween::kill(e, transform());
        nf::tween::move_local(e, transform(), path.point_at_distance(distanceTravelled, endOfPathInstruction), timing::follow_time)
            .ease(nf::Ease::out_sine);
        nf::tween::rotate(e, transform(), nf::euler_from_quat(path.rotation_at_distance(distanceTravelled, endOfPathInstruction)),
                          timing::follow_time)
            .ease(nf::Ease::out_sine);
    } else {
        nf::tween::rotate(e, transform(), nf::euler_from_quat(path.rotation_at_distance(distanceTravelled, endOfPathInstruction)),
                          timing::face_time)
            .ease(nf::Ease::out_sine);
    }
}

void PathFollower::resetPostitionPlayer() {
    distanceTravelled = 0.0f;
    // The chase tweens of a run cut short would carry the runner back towards where it
    // stopped; the start is where it goes.
    nf::tween::kill(engine(), transform());
    if (nf::PathCreator* road = roadPath.get()) {
        const nf::VertexPath& path = road->path();
        nf::tween::move_local(engine(), transform(), path.point_at_distance(0.0f, endOfPathInstruction), 0.0)
            .ease(nf::Ease::out_sine);
        nf::tween::rotate(engine(), transform(), nf::euler_from_quat(path.rotation_at_distance(0.0f, endOfPathInstruction)), 0.0)
            .ease(nf::Ease::out_sine);
    }
    if (auto* level = Control_level::Instance.get()) level->onCreatePlayer();
}

void PathFollower::OnPathChanged() {
    // On a changed curve the old distance can mean a different place, so the nearest point to the
    // runner becomes the new distance.
    if (auto* road = roadPath.get()) distanceTravelled = road->path().closest_distance(transform().local_position());
}

}  // namespace runner
