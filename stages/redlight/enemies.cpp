#include "stages/redlight/enemies.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "stages/common/feedback.h"
#include "engine/tween/tween.h"
#include "shell/gamemanager.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight {

using game::Gamemanager;
namespace ragdoll = game::ragdoll;


void enemies::start() {
    auto& random = engine().random();

    // Each runner takes a point away from the parent, so the ones that start later draw
    // from what is left: as long as there are enough points, no two runners share one.
    if (auto* parent = movePosParent.get(); parent && parent->child_count() > 0) {
        const int index = random.range(0, static_cast<int>(parent->child_count()));
        nf::GameObject* point = parent->child(static_cast<std::size_t>(index));
        movePos = point;
        point->set_parent(nullptr, true);
    }

    agent = get_component<nf::NavMeshAgent>();
    rbs.collect(game_object());
    rbs.rest_when_still();  // shot runners lie on the field among the others
    anim = get_component<nf::Animator>();

    AddForce(true, 0.0f);

    if (auto* n = number.get()) n->text = std::to_string(random.range(timing::number_min, timing::number_end));
}

void enemies::update() {
    auto* gm = Gamemanager::Instance.get();
    const bool level_started = gm && gm->startLevel;
    auto* point = movePos.get();

    if (!canRun && !benched && level_started && point)
        if (auto* a = agent.get()) a->set_destination(point->transform().position());

    if (!reached && point && !isDead &&
        glm::distance(transform().position(), point->transform().position()) < 0.1f) {
        isDead = true;
        ragdoll::set_trigger(anim.get(), texts::trigger_jump_goal);
        if (auto* a = agent.get()) a->speed = 0.0f;
    }

    if (!startrun && level_started) {
        startrun = true;
        StartRun(0.0f);
    }
}

void enemies::StartRun(float delay) {
    canRun = false;
    invoke(std::string(texts::call_run), delay, &enemies::run);
}

void enemies::run() {
    ragdoll::set_trigger(anim.get(), texts::trigger_run);
    moveSpeed = engine().random().range(timing::runner_speed_min, timing::runner_speed_max);
    if (auto* a = agent.get()) a->speed = moveSpeed;
}

void enemies::StopRun() {
    canRun = true;
    if (auto* a = agent.get()) a->speed = 0.0f;
    ragdoll::set_trigger(anim.get(), texts::trigger_idle);
}

void enemies::Die() {
    auto& random = engine().random();
    if (!clips.empty())
        if (auto* a = audio.get()) {
            a->clip = clips[static_cast<std::size_t>(random.range(0, static_cast<int>(clips.size())))];
            a->play();
        }

    if (auto* body = skin.get()) {
        // The body's own material instance: other runners wearing the same look stay in
        // colour. Every part of this figure that wore the look follows the same copy, so
        // the whole figure greys, not one limb.
        const auto shared = body->shared_material();
        body->material();
        const auto own = body->shared_material();
        for (auto* part : game_object().get_components_in_children<nf::MeshRenderer>(true))
            if (part != body && part->shared_material() == shared) part->set_shared_material(own);
        nf::tween::color(engine(), *body, own, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), 0.5);
    }

    game::fx::hit_flash(game_object());
    if (auto* blood = bloodParticle.get()) blood->set_active(true);
    if (auto* a = anim.get()) a->set_enabled(false);
    AddForce(false, timing::runner_push);
    if (auto* a = agent.get()) a->speed = 0.0f;
}

// A marked runner is off the running list for good. Its crowd agent stays, standing in
// the others' way, but following a path it will never walk again is the crowd's dearest
// work for nothing.
void enemies::Bench() {
    benched = true;
    if (auto* a = agent.get()) a->reset_path();
}

void enemies::AddForce(bool kinematic, float force) { rbs.set_all(kinematic, transform(), force); }

}  // namespace redlight
