/*
 * Walks the player by the stick, locks the nearest living opponent in reach and decides the level.
 * While the level runs, each free frame renews the lock, looks for a win, writes the living count
 * and then takes the step, while the fixed step turns the body. An attack suspends that frame work
 * until its routine ends. Winning and dying end alike: the game is marked over, a separate model
 * takes the player's place and this object goes inactive.
 */
#include "stages/hunter/player_hunter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "stages/common/ragdoll.h"
#include "stages/hunter/enemies_hunter.h"
#include "stages/hunter/hunter_texts.h"
#include "stages/hunter/weapons.h"

namespace hunter {

using game::ragdoll::set_bool;

nf::Handle<player_hunter> player_hunter::Instance;

void player_hunter::awake() {
    Instance = this;
    hair.attach(engine());
}

void player_hunter::start() {
    game::ragdoll::set_pose_bools(anim.get(), false, true, false);
    // The opponents are gathered once, here, so they must already be children of ManagerAI. With
    // an empty list the first frame of play counts as a win.
    if (auto* ai = ManagerAI.get())
        for (std::size_t i = 0; i < ai->child_count(); ++i)
            list_target.emplace_back(ai->child(i)->get_component<enemies_hunter>());

    if (list_weapon.empty()) return;
    // The end is excluded: three weapons give 0, 1 or 2. The same index picks the object and its
    // kind, so the list must keep the order weapon_for_index expects.
    const int a = engine().random().range(0, static_cast<int>(list_weapon.size()));
    Ob_weapon = list_weapon[static_cast<std::size_t>(a)];
    if (auto* w = Ob_weapon.get()) w->set_active(true);
    const Weapon dealt = weapon_for_index(a);
    weapon = dealt.weapon;
    key_animation = std::string(dealt.key_animation);
}

void player_hunter::update() {
    auto* gm = game::Gamemanager::Instance.get();
    if (!gm || !gm->startLevel) {
        hair.update(engine(), game::HairGate::before_start_shop_closed);
        return;
    }
    // An attack also freezes the lock, so the body keeps facing the opponent it struck at. A win
    // gained by that attack is noticed only after is_hitting clears.
    if (isWin || isDead || is_hitting || !canControl) return;

    const nf::Joystick* s = stick();
    movePosition = s ? glm::vec3(s->horizontal(), 0.0f, s->vertical()) : glm::vec3(0.0f);

    FindingTarget();
    CheckWinMap();
    if (isWin) return;  // the figure is gone: no count, no step
    CountPlayLive();

    if (movePosition.x == 0.0f && movePosition.z == 0.0f) {
        set_bool(anim.get(), texts::bool_run, false);
        set_bool(anim.get(), texts::bool_idle, true);
        return;
    }
    set_bool(anim.get(), texts::bool_run, true);
    set_bool(anim.get(), texts::bool_idle, false);

    constexpr float edge = timing::arena_half;
    glm::vec3 p = transform().position();
    // A figure standing exactly on the edge may still step, and the clamp below cuts any
    // overshoot: from x 14.95, 0.02 s at 7 units/s reaches 15.09 and is set back to 15.
    if (p.x >= -edge && p.x <= edge && p.z >= -edge && p.z <= edge)
        p += movePosition * speed * static_cast<float>(engine().time().delta);
    p.x = std::clamp(p.x, -edge, edge);
    p.z = std::clamp(p.z, -edge, edge);
    transform().set_position(p);
}

void player_hunter::fixed_update() {
    nf::GameObject* b = body.get();
    if (!b) return;
    // A lock outranks the stick: the player can walk one way while the body faces its target.
    if (auto* target = TargetKill.get()) {
        b->transform().look_at(target->transform().position());
        return;
    }
    // The look rotation of a zero stick is the identity: released, the body faces +Z.
    glm::quat look{1.0f, 0.0f, 0.0f, 0.0f};
    // A zero vector can't be normalized, so the length is checked first.
    if (glm::length(movePosition) > 0.0f) look = glm::quatLookAtLH(glm::normalize(movePosition), {0.0f, 1.0f, 0.0f});
    // With a fixed step of 1 ms or longer the factor is 1, and the body turns to the new direction
    // at once.
    const float factor = std::min(1.0f, static_cast<float>(nf::Time::fixed_delta) * 1000.0f);
    b->transform().set_rotation(glm::slerp(b->transform().rotation(), look, factor));
}

void player_hunter::on_trigger_enter(nf::Collider& other) {
    if (other.tag() == texts::tag_weapon) SetDead();
}

void player_hunter::FindingTarget() {
    // Each accepted opponent lowers the bar for the next: at distances 2.1, 1.4 and 2.0 the second
    // is locked. On a tie the later one in the list wins.
    float best = timing::search_limit;
    enemies_hunter* candidate = nullptr;
    const glm::vec3 me = transform().position();
    for (auto& h : list_target) {
        enemies_hunter* o = h.get();
        if (!o) continue;
        const float d = glm::distance(me, o->transform().position());
        if (d <= max_target && d <= best && !o->isDead) {
            best = d;
            candidate = o;
        }
    }
    TargetKill = candidate;
    if (auto* w = round_white.get()) w->set_active(candidate == nullptr);
    if (auto* r = round_red.get()) r->set_active(candidate != nullptr);
}

// One living opponent is enough to go on; a handle whose opponent no longer exists counts as down.
void player_hunter::CheckWinMap() {
    for (auto& h : list_target)
        if (auto* o = h.get(); o && !o->isDead) return;

    isWin = true;
    // The level is decided here as much as at a death: whatever waits on the decision
    // (the result flow's players, the shop) must see it.
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
    if (auto* label = lb_total_player.get()) label->game_object().set_active(false);
    // The model is placed before this object goes inactive, and the delay before the panel is left
    // to the HUD.
    leave_model(PlayerWin);
    stop_all_routines();
    game_object().set_active(false);
    if (auto* hud = game::canvasmanager::Instance.get()) hud->Win(timing::win_delay);
}

// The player is added to both numbers: with nine opponents and two of them down the label reads
// "Living: 8/10".
void player_hunter::CountPlayLive() {
    const auto alive = std::count_if(list_target.begin(), list_target.end(), [](const nf::Handle<enemies_hunter>& h) {
        const enemies_hunter* o = h.get();
        return o && !o->isDead;
    });
    if (auto* label = lb_total_player.get())
        label->text = std::string(texts::living_prefix) + std::to_string(alive + 1) + "/" +
                      std::to_string(list_target.size() + 1);
}

void player_hunter::TouchHit() {
    // The button stays on screen until the fail panel covers it; a dead figure's object is
    // inactive, so an attack now would shoot from the grave and start routines on it.
    if (isDead || is_hitting || !TargetKill) return;
    set_weapon_live(true);
    if (weapon == gun) {
        if (auto* a = audio.get()) {
            a->clip = clips_gun;
            a->play();
        }
        // The gun kills the locked opponent at once, without waiting for any contact.
        if (auto* target = TargetKill.get()) target->Die();
    }
    set_bool(anim.get(), texts::bool_run, false);
    set_bool(anim.get(), texts::bool_idle, false);
    set_bool(anim.get(), key_animation, true);
    is_hitting = true;
    // Whatever the weapon, the length of this one clip sets how long the attack holds the player;
    // without an animator it is zero.
    const float attack = anim ? anim->clip_length(clip_jump) : 0.0f;
    // Two separate clocks: the first gives control back, the second turns the weapon's hit volume
    // off.
    start_routine(hitting_enemy(attack), "hitting_enemy");
    start_routine(end_mesh_weapon(), "end_mesh_weapon");
}

void player_hunter::SetDead() {
    if (auto* a = anim.get()) a->set_enabled(false);
    if (auto* a = audio.get(); a && !clips.empty()) {
        a->clip = clips[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(clips.size())))];
        a->play();
    }
    // TargetKill stays set at death, so this flag is what makes lock_marker hide its ring.
    isDead = true;
    if (auto* w = round_white.get()) w->set_active(false);
    if (auto* r = round_red.get()) r->set_active(false);
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
    speed = 0.0f;
    if (auto* hud = game::canvasmanager::Instance.get()) {
        hud->set_fail_line(texts::fail_line);
        hud->Fail(timing::fail_delay);
    }
    leave_model(PlayerDie);
    stop_all_routines();
    game_object().set_active(false);
}

// Only the opponents are struck down here; the win itself follows from CheckWinMap in a later
// update.
void player_hunter::TestKillAllAI() {
    for (auto& h : list_target)
        if (auto* o = h.get()) o->Die();
}

nf::Routine player_hunter::hitting_enemy(float dealay) {
    co_await nf::wait_seconds(dealay);
    set_bool(anim.get(), key_animation, false);
    is_hitting = false;
}

nf::Routine player_hunter::end_mesh_weapon() {
    co_await nf::wait_seconds(timing::player_weapon_window);
    set_weapon_live(false);
}

// Looked up by name on first use and kept; if the handle goes empty, the next call searches again.
nf::Joystick* player_hunter::stick() {
    if (!m_stick)
        if (nf::GameObject* g = engine().find(texts::joystick)) m_stick = g->get_component<nf::Joystick>();
    return m_stick.get();
}

// Only the collider is switched, so the weapon stays visible in the hand between attacks.
void player_hunter::set_weapon_live(bool live) {
    if (auto* w = Ob_weapon.get())
        if (auto* hit = w->get_component<nf::Collider>()) hit->set_enabled(live);
}

// The model gets the player's own parent, so it stays shown when the player goes inactive and the
// local position can be copied as it is. An invalid template leaves nothing behind.
nf::GameObject* player_hunter::leave_model(const nf::Template& model) {
    if (!model.valid()) return nullptr;
    nf::GameObject* g = engine().instantiate(model, game_object().parent());
    g->transform().set_local_position(transform().local_position());
    return g;
}

}  // namespace hunter
