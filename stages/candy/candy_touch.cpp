/*
 * Turns a finger held on the screen into broken candy pieces. The start hook opens touching after
 * a short wait, and the update hook then casts at most one ray a frame, so a frame breaks at most
 * one piece. The tag of the piece hit decides the outcome: an outer piece comes loose, while a
 * shape piece ends the game and schedules the guard's shot. One TouchSight, shared by the frames,
 * holds the camera list, the piece boxes and the time of the last haptic tick.
 */
#include "stages/candy/candy_touch.h"

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "shell/canvasmanager.h"
#include "stages/candy/candy_soilder.h"
#include "stages/candy/candy_texts.h"
#include "stages/candy/fallen_pieces.h"
#include "stages/candy/player_candy.h"
#include "stages/common/haptics.h"
#include "stages/common/moments.h"

namespace candy {

namespace {

// Hands a hit piece to the simulation. A little spin so it tumbles as it drops, rather
// than falling flat like a tile. Its candy watches it until it rests.
void drop(nf::GameObject& piece, nf::Random& random) {
    auto* rb = piece.get_component<nf::RigidBody>();
    if (!rb) return;
    rb->set_kinematic(false);
    rb->set_use_gravity(true);
    rb->set_angular_velocity({random.range(-6.0f, 6.0f), random.range(-2.0f, 2.0f), random.range(-6.0f, 6.0f)});
    // The candy is found two levels up, so the piece must still hang in its group here; once
    // detached, it would never reach the heap that lays it to rest.
    nf::GameObject* group = piece.parent();
    if (nf::GameObject* candy = group ? group->parent() : nullptr)
        if (auto* heap = candy->get_component<fallen_pieces>()) heap->add(piece);
}

void play_sound(nf::GameObject& piece) {
    if (auto* a = piece.get_component<nf::AudioSource>()) a->play();
}

}  // namespace

game::StageHooks stage_hooks() {
    game::StageHooks h;
    h.start_game = start_game;
    // The lambda owns the sight, so the lists last as long as the hook does, and each call of
    // stage_hooks starts with fresh ones.
    auto sight = std::make_shared<TouchSight>();
    h.update = [sight](game::Gamemanager& gm) { touch_step(gm, *sight); };
    return h;
}

void start_game(game::Gamemanager& gm) {
    if (gm.levels != game::stages::candy) return;
    gm.start_routine(waitStartTouchCandy(nf::Handle<game::Gamemanager>(&gm)), std::string(texts::routine_touch));
}

nf::Routine waitStartTouchCandy(nf::Handle<game::Gamemanager> gm) {
    co_await nf::wait_seconds(timing::touch_open_delay);
    // The handle is looked up again after the wait, since the manager may be gone by then.
    if (auto* g = gm.get()) g->set_touch_candy(true);
}

void touch_step(game::Gamemanager& gm, TouchSight& sight) {
    if (gm.levels != game::stages::candy || !gm.startLevel || !gm.touch_candy_open() || gm.gameOver) return;
    if (gm.engine().input().touch_count() > 0) RayMethod(gm, sight);
}

void RayMethod(game::Gamemanager& gm, TouchSight& sight) {
    nf::Engine& e = gm.engine();
    const nf::Camera* cam = sight.cameras.main(e);
    if (!cam) return;
    const nf::Ray ray = cam->screen_point_to_ray(e.input().pointer_position(), e.input().screen_size());
    if (!sight.listed) {
        sight.listed = true;
        if (auto* guard = e.find_component<candySoilder>())
            if (nf::GameObject* outer = guard->piece.get()) sight.reach.list(outer->parent());
    }
    // With no candy listed the filter is skipped and every ray is cast, so a missing guard costs
    // speed, not touches.
    if (sight.reach.candy() && !sight.reach.may_reach(ray)) return;
    auto hit = e.system<nf::PhysicsWorld>().raycast(ray);
    if (!hit || !hit->object) return;
    nf::GameObject& piece = *hit->object;

    if (piece.compare_tag(texts::tag_extra)) {
        e.log().info(texts::log_throw);
        // Losing the tag keeps a later ray from breaking the piece twice, and lets PieceReach
        // discard its box.
        piece.set_tag(std::string(texts::tag_untagged));
        drop(piece, e.random());
        piece.set_parent(nullptr, true);
        play_sound(piece);
        // A piece won off the candy is felt, but a sweep breaks one every frame or two:
        // at most one tick a tenth of a second keeps it a tick, not a buzz.
        if (e.time().time - sight.last_tick >= 0.1 || sight.last_tick < 0.0) {
            // Moves only when a tick is given: pieces broken at 2.00, 2.05 and 2.11 s tick at 2.00
            // and 2.11.
            sight.last_tick = e.time().time;
            game::fx::haptic(e, game::fx::Haptic::tick);
        }
    } else if (piece.compare_tag(texts::tag_inside)) {
        e.log().info(texts::log_fail);
        // Closes touch_step from the next frame on, so the failure runs once.
        gm.gameOver = true;
        piece.set_tag(std::string(texts::tag_untagged));
        drop(piece, e.random());  // it stays where it is in the candy
        nf::Handle<game::Gamemanager> self(&gm);
        gm.invoke(std::string(texts::call_candy_die), timing::die_delay, [self] {
            if (auto* g = self.get()) CandyDie(*g);
        });
        play_sound(piece);
        if (auto* hud = game::canvasmanager::Instance.get()) {
            hud->set_fail_line(texts::fail_line_cracked);
            hud->Fail(timing::shape_fail_delay);
        }
        auto* me = e.find_component<player_candy>();
        game::fx::player_lost(e, {.figure = me ? &me->game_object() : nullptr, .shake = 0.35f});
    }
}

void CandyDie(game::Gamemanager& gm) {
    if (auto* guard = gm.engine().find_component<candySoilder>()) guard->Die();
}

}  // namespace candy
