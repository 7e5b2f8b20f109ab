/*
 * Drives one opponent as a small state machine run from update: look for a target, then chase and
 * strike it, or else walk to a random point. Nothing moves before the level starts, after death or
 * during an attack. strike sets attacking and starts two routines, one making the weapon live and
 * the other ending the attack; only then does update go on. Deaths, whether by gun or by weapon
 * contact, all go through Die, which swaps the figure for a corpse and deactivates it.
 */
#include "stages/hunter/enemies_hunter.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "shell/gamemanager.h"
#include "stages/common/enemy_die.h"
#include "stages/hunter/hunter_texts.h"
#include "stages/hunter/player_hunter.h"
#include "stages/hunter/weapons.h"

namespace hunter {

using game::ragdoll::set_bool;

void enemies_hunter::start() {
    auto& random = engine().random();
    TargetKill = nullptr;
    need_random = true;
    agent = get_component<nf::NavMeshAgent>();
    rbs.collect(game_object());
    anim = get_component<nf::Animator>();
    AddForce(true, 0.0f);

    list_target.clear();
    m_fellows.clear();
    list_target.push_back(Player);
    // The null entry stands for the player, so that m_fellows and list_target share one index;
    // target_dead relies on that.
    m_fellows.emplace_back(nullptr);
    if (nf::GameObject* parent = game_object().parent())
        for (std::size_t i = 0; i < parent->child_count(); ++i) {
            // The siblings are read once, so corpses added under the same parent later never
            // become targets. A sibling without this component gets a null fellow, which
            // target_dead counts as dead.
            nf::GameObject* other = parent->child(i);
            if (other == &game_object()) continue;
            list_target.emplace_back(other);
            m_fellows.emplace_back(other->get_component<enemies_hunter>());
        }

    if (auto* n = number.get()) n->text = std::to_string(random.range(timing::number_min, timing::number_end));

    if (!list_weapon.empty()) {
        // One index picks both the model and its weapon data, so list_weapon must keep the order
        // weapon_for_index expects.
        const int a = random.range(0, static_cast<int>(list_weapon.size()));
        ObWeapon = list_weapon[static_cast<std::size_t>(a)];
        if (auto* w = ObWeapon.get()) w->set_active(true);
        const Weapon dealt = weapon_for_index(a);
        weapon = dealt.weapon;
        key_animation = std::string(dealt.key_animation);
    }
    kc_weapon = timing::strike_distance;
}

void enemies_hunter::update() {
    auto* gm = game::Gamemanager::Instance.get();
    if (!gm || !gm->startLevel || isDead || attacking) return;

    FindingTarget();
    if (nf::GameObject* target = TargetKill.get()) {
        set_bool(anim.get(), key_animation, false);
        set_bool(anim.get(), texts::bool_idle, false);
        set_bool(anim.get(), texts::bool_run, true);
        step_towards(target->transform().position());
        // Measured after the step, so the strike can begin in the same frame the figure comes
        // within reach.
        if (glm::distance(transform().position(), target->transform().position()) <= kc_weapon) strike();
        return;
    }

    if (need_random) {
        auto& random = engine().random();
        const int rx = random.range(timing::wander_min, timing::wander_end);
        const int rz = random.range(timing::wander_min, timing::wander_end);
        save_ran_pos = {static_cast<float>(rx), transform().position().y, static_cast<float>(rz)};
        need_random = false;
    }
    set_bool(anim.get(), key_animation, false);
    set_bool(anim.get(), texts::bool_idle, false);
    set_bool(anim.get(), texts::bool_run, true);
    step_towards(save_ran_pos);
    const glm::vec3 d = transform().position() - save_ran_pos;
    // So tight a limit works because step_towards puts the figure exactly on the point with its
    // last step. The next point is drawn in the next frame.
    if (glm::dot(d, d) < 1e-5f * 1e-5f) need_random = true;
}

void enemies_hunter::on_trigger_enter(nf::Collider& other) {
    if (other.tag() == texts::tag_weapon) Die();
}

// A missing player instance counts as alive, a missing fellow as dead.
bool enemies_hunter::target_dead(std::size_t index) const {
    if (index == 0) {
        const player_hunter* p = player_hunter::Instance.get();
        return p && p->isDead;
    }
    const enemies_hunter* o = m_fellows[index].get();
    return !o || o->isDead;
}

void enemies_hunter::FindingTarget() {
    float best = timing::search_limit;
    nf::GameObject* candidate = nullptr;
    const glm::vec3 me = transform().position();
    for (std::size_t i = 0; i < list_target.size(); ++i) {
        nf::GameObject* o = list_target[i].get();
        if (!o) continue;
        const float d = glm::distance(me, o->transform().position());
        // Both max_target and the best distance so far must hold. On an exact tie the later entry
        // in the list wins.
        if (d <= max_target && d <= best && !target_dead(i)) {
            best = d;
            candidate = o;
        }
    }
    TargetKill = candidate;
    if (auto* w = round_white.get()) w->set_active(candidate == nullptr);
    if (auto* r = round_red.get()) r->set_active(candidate != nullptr);
    // Once the chase ends, wandering starts towards a fresh point instead of the one left behind.
    if (candidate) need_random = true;
}

void enemies_hunter::step_towards(const glm::vec3& point) {
    const glm::vec3 here = transform().position();
    const glm::vec3 to = point - here;
    const float left = glm::length(to);
    // A point straight above or below, or the figure's own position, gives no heading to turn to.
    if (left > 0.0f && (to.x != 0.0f || to.z != 0.0f)) transform().look_at(point);
    const float step = moveSpeed * static_cast<float>(engine().time().delta);
    // The last step lands on the point rather than passing it: at 7 units/s and a 0.02 s frame the
    // step is 0.14, so with 0.1 left the figure goes right to it. This branch also takes left ==
    // 0, which keeps the division from running on zero.
    transform().set_position(left <= step ? point : here + to / left * step);
}

void enemies_hunter::strike() {
    // update returns early while this is set, so the target stays as locked until resetAttacking
    // clears it.
    attacking = true;
    set_bool(anim.get(), texts::bool_run, false);
    set_bool(anim.get(), texts::bool_idle, false);
    set_bool(anim.get(), key_animation, true);
    start_routine(enableMeshWeapon(), "enableMeshWeapon");
    start_routine(resetAttacking(), "resetAttacking");
    // A bat or knife stops here: its kill comes later, when the live collider enters the victim's
    // trigger and on_trigger_enter runs there.
    if (weapon != gun) return;
    nf::GameObject* target = TargetKill.get();
    if (target && target == Player.get()) {
        if (auto* p = player_hunter::Instance.get()) p->SetDead();
    } else if (target) {
        if (auto* o = target->get_component<enemies_hunter>()) o->Die();
    }
}

void enemies_hunter::Die() {
    // A gun and a swing, or two swings, can reach the same opponent in one step: it falls once.
    if (isDead) return;
    auto& random = engine().random();
    if (auto* a = audio.get(); a && !clips.empty()) {
        a->clip = clips[static_cast<std::size_t>(random.range(0, static_cast<int>(clips.size())))];
        a->play();
    }
    if (auto* blood = bloodParticle.get()) blood->set_active(true);
    if (auto* a = anim.get()) a->set_enabled(false);
    if (auto* box = get_component<nf::BoxCollider>()) box->set_enabled(false);
    AddForce(false, timing::death_push);
    if (auto* a = agent.get()) a->speed = 0.0f;
    if (auto* w = round_white.get()) w->set_active(false);
    if (auto* r = round_red.get()) r->set_active(false);
    isDead = true;

    if (pre_AI_die.valid()) {
        // The corpse gets the same parent, so the copied local position means the same spot in the
        // arena.
        nf::GameObject* corpse = engine().instantiate(pre_AI_die, game_object().parent());
        corpse->transform().set_local_position(transform().local_position());
        // The first child is the hips, which carry a renderer with the suit's material on the
        // arena's figures; the corpse takes its colours from there. Without that renderer it keeps
        // its own.
        nf::GameObject* first = game_object().child(0);
        auto* skin = first ? first->get_component<nf::MeshRenderer>() : nullptr;
        if (auto* body = corpse->get_component<game::enemy_die>(); body && skin) body->SetSkin(skin->shared_material());
    }
    // Deactivated, not destroyed: the others' handles can still read isDead, and searches that
    // skip inactive figures pass it over.
    game_object().set_active(false);
}

void enemies_hunter::AddForce(bool kinematic, float force) { rbs.set_all(kinematic, transform(), force); }

void enemies_hunter::StartRun(float delay) {
    canRun = false;
    invoke(std::string(texts::call_run), delay, &enemies_hunter::run);
}

void enemies_hunter::run() {
    set_bool(anim.get(), texts::bool_run, true);
    // step_towards walks by moveSpeed, so this draw sets the real pace; the agent is merely given
    // the same number.
    moveSpeed = engine().random().range(timing::run_speed_min, timing::run_speed_max);
    if (auto* a = agent.get()) a->speed = moveSpeed;
}

void enemies_hunter::StopRun() {
    canRun = true;
    if (auto* a = agent.get()) a->speed = 0.0f;
    set_bool(anim.get(), texts::bool_run, false);
    set_bool(anim.get(), texts::bool_idle, true);
}

// Delays the hit volume behind the start of the animation, which leaves a target time to step out
// of a swing.
nf::Routine enemies_hunter::enableMeshWeapon() {
    co_await nf::wait_seconds(timing::opponent_weapon_on);
    set_weapon_live(true);
}

nf::Routine enemies_hunter::resetAttacking() {
    co_await nf::wait_seconds(timing::opponent_attack);
    set_bool(anim.get(), key_animation, false);
    set_bool(anim.get(), texts::bool_idle, true);
    attacking = false;
    // Closes the window enableMeshWeapon opened, so touching the weapon between attacks does not
    // kill.
    set_weapon_live(false);
}

nf::Routine enemies_hunter::removeHitPlayerOld() {
    co_await nf::wait_seconds(timing::hit_marker_time);
    if (auto* g = HitOldPlayer.get()) g->set_active(false);
}

// Does nothing when no weapon was dealt or the weapon has no collider.
void enemies_hunter::set_weapon_live(bool live) {
    if (auto* w = ObWeapon.get())
        if (auto* hit = w->get_component<nf::Collider>()) hit->set_enabled(live);
}

}  // namespace hunter
