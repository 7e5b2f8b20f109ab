/*
 * Runs a shelf of character models that slides sideways with the finger and settles on the one
 * nearest centerPoint. start builds the row; update passes pointer movement to swipe and, on
 * release, makes the nearest model currentCharacter and starts the snap routine, which ends by
 * setting that model turning. The turning, the labels and the buy and select buttons all work on
 * currentCharacter, while lastCurrentCharacter tells update_labels whether the choice has changed.
 * After start, the row moves through move_all, which also refreshes each model's size and depth.
 */
#include "stages/fall/character_scroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "stages/fall/character.h"
#include "stages/fall/character_manager.h"
#include "stages/fall/coin_store.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/sound_manager.h"

namespace fall {

namespace {
void set_shown(const nf::Handle<nf::GameObject>& h, bool shown) {
    if (auto* g = h.get()) g->set_active(shown);
}
// A locked character stands on the shelf in shadow until it is bought.
constexpr glm::vec4 locked_tint{0.32f, 0.32f, 0.38f, 1.0f};
constexpr glm::vec4 white{1.0f};
}  // namespace

void CharacterScroller::start() {
    if (auto* sm = SoundManager::Instance.get()) sm->PlayMusic(texts::slot_shop_music, true);
    // Nothing on the shelf says it scrolls: the first opening says so, once.
    nf::KeyValueStore& store = engine().store();
    const bool first_open = store.get_int(texts::key_shelf_hint_seen, 0) == 0;
    set_shown(swipeHint, first_open);
    if (first_open) store.set_int(texts::key_shelf_hint_seen, 1);
    CharacterManager* cm = CharacterManager::Instance.get();
    if (!cm || cm->characters.empty()) return;
    const int count = static_cast<int>(cm->characters.size());
    // A stored index may lie outside the catalogue: 7 with five characters becomes 4. The empty
    // catalogue has already returned, since clamp needs its upper limit to be no less than 0.
    const int c = std::clamp(cm->CurrentCharacterIndex(), 0, count - 1);
    const glm::quat base = nf::quat_from_euler(originalRotation);
    for (int i = 0; i < count; ++i) {
        nf::GameObject* model = engine().instantiate(cm->characters[static_cast<std::size_t>(i)], centerPoint, base);
        if (auto* ch = model->get_component<Character>()) {
            ch->characterSequenceNumber = i;
            if (!ch->IsUnlocked()) ch->set_color(locked_tint);
        }
        listCharacter.emplace_back(model);
        model->transform().set_local_scale(originalScale);
        // The chosen model lands on the centre: with c 2 and a spacing of 3, models 0 to 4 stand
        // at x offsets -6, -3, 0, 3 and 6.
        model->transform().set_position(centerPoint + glm::vec3(static_cast<float>(i - c) * characterSpace, 0.0f, 0.0f));
        model->set_parent(&game_object(), true);
    }
    nf::GameObject* current = listCharacter[static_cast<std::size_t>(c)].get();
    currentCharacter = current;
    // Same size and depth as rescale gives at distance 0, so the model does not jump when the
    // first swipe rescales it.
    current->transform().set_local_scale(originalScale * maxScale);
    current->transform().translate(glm::vec3(0.0f, 0.0f, 1.0f) * moveForwardAmount);
    // Differs from currentCharacter, so the first update_labels sets the buttons.
    lastCurrentCharacter = nullptr;
    start_turning(*current);
}

void CharacterScroller::update() {
    const auto& in = engine().input();
    const glm::vec2 pos = in.pointer_position();
    if (in.pointer_down()) {
        m_sample_pos = pos;
        m_sample_time = engine().time().time;
        // Cleared at each press, so a tap that never becomes a swipe does not start a snap on
        // release.
        hasMoved = false;
    }
    if (in.pointer_held()) swipe();
    if (in.pointer_up() && hasMoved) {
        lastCurrentCharacter = currentCharacter;
        nf::GameObject* nearest = nullptr;
        for (auto& h : listCharacter)
            if (auto* m = h.get())
                if (!nearest || std::abs(m->transform().position().x - centerPoint.x) <
                                    std::abs(nearest->transform().position().x - centerPoint.x))
                    nearest = m;
        if (nearest) {
            currentCharacter = nearest;
            // Two snaps at once would both shift the row. The new one measures its distance from
            // where the row stands now.
            if (m_snap) stop_routine(m_snap);
            m_snap = start_routine(snap(centerPoint.x - nearest->transform().position().x), "snap");
        }
    }
    if (isCurrentCharacterRotating)
        if (auto* m = currentCharacter.get())
            m->transform().rotate({0.0f, rotateSpeed * static_cast<float>(engine().time().delta), 0.0f});
    update_labels();
}

void CharacterScroller::swipe() {
    const glm::vec2 pos = engine().input().pointer_position();
    const float dx = pos.x - m_sample_pos.x;
    const float dy = std::abs(pos.y - m_sample_pos.y);
    // The sample point stays put when this returns, so slow movement adds up over several frames
    // until it passes the threshold. Vertical drift adds up the same way and blocks the swipe.
    if (std::abs(dx) < swipeThresholdX || dy > swipeThresholdY) return;
    hasMoved = true;
    set_shown(swipeHint, false);
    if (isCurrentCharacterRotating) stop_turning();
    const double now = engine().time().time;
    // The floor of 1 ms avoids a division by zero when no time has passed since the sample.
    const double elapsed = std::max(now - m_sample_time, 1e-3);
    const float speed = std::abs(dx) / static_cast<float>(elapsed) / 10.0f;
    // The side the finger moved, as the shelf is seen: world x may run either way on screen.
    float side = dx > 0.0f ? 1.0f : -1.0f;
    if (const nf::Camera* cam = nf::Camera::main(engine()))
        if ((cam->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f)).x < 0.0f) side = -side;
    // The step is a speed times the frame time, so the row answers to how fast the finger moves,
    // not to its exact position. 50 units in 0.1 s give a speed of 50.
    move_all(side * speed * scrollSpeedFactor * static_cast<float>(engine().time().delta));
    m_sample_pos = pos;
    m_sample_time = now;
}

void CharacterScroller::move_all(float dx) {
    for (auto& h : listCharacter)
        if (auto* m = h.get()) {
            m->transform().translate({dx, 0.0f, 0.0f});
            rescale(*m);
        }
}

// Size and depth depend only on the distance from the centre. With spacing 4, scales 1 to 2 and a
// forward amount of 1, a model 1 unit away has t 0.5, scale 1.5 and z moved by 0.5. At half the
// spacing t reaches 0, so both branches meet without a jump, and two models a full spacing apart
// are not enlarged together.
void CharacterScroller::rescale(nf::GameObject& model) const {
    glm::vec3 p = model.transform().position();
    const float half = characterSpace / 2.0f;
    const float d = std::abs(p.x - centerPoint.x);
    if (d < half) {
        const float t = 1.0f - d / half;
        model.transform().set_local_scale(originalScale * (minScale + (maxScale - minScale) * t));
        p.z = centerPoint.z + moveForwardAmount * t;
    } else {
        model.transform().set_local_scale(originalScale * minScale);
        p.z = centerPoint.z;
    }
    model.transform().set_position(p);
}

nf::Routine CharacterScroller::snap(float dx) {
    // Constant speed: each frame moves its share of the distance, the last one what is left.
    float moved = 0.0f;
    double elapsed = 0.0;
    while (elapsed < snapTime) {
        co_await nf::wait_seconds(0.0);
        elapsed += engine().time().delta;
        // move_all takes relative steps, so only the difference from the last target is passed on.
        // For dx -1.2 over 0.3 s, frames of 0.1 s each move -0.4; the cap at 1 keeps a long frame
        // from overshooting.
        const float target = dx * static_cast<float>(std::min(elapsed / snapTime, 1.0));
        move_all(target - moved);
        moved = target;
    }
    stop_turning();
    if (auto* m = currentCharacter.get()) start_turning(*m);
    m_snap = {};
}

void CharacterScroller::start_turning(nf::GameObject& model) {
    // A reset tween left by stop_turning would work against the rotation that update adds each
    // frame.
    nf::tween::kill(engine(), model.transform());
    isCurrentCharacterRotating = true;
}

void CharacterScroller::stop_turning() {
    isCurrentCharacterRotating = false;
    nf::GameObject* m = currentCharacter.get();
    if (!m) return;
    const float y = m->transform().local_euler_angles().y;
    // Constant turning speed: 90 degrees away at 180 per second takes 0.5 s.
    const double time = std::abs(y - originalRotation.y) / resetRotateSpeed;
    nf::tween::rotate_local(engine(), m->transform(), originalRotation, std::max(time, 1e-3)).ease(nf::Ease::linear);
}

void CharacterScroller::update_labels() {
    CoinStore coins(engine().store());
    const int balance = coins.balance();
    if (auto* t = totalCoins.get()) t->text = std::to_string(balance);
    Character* ch = centred();
    if (!ch) return;
    // A character the player owns has no price left to show.
    const bool priced = !ch->IsUnlocked();
    if (auto* t = priceText.get()) {
        t->game_object().set_active(priced);
        t->text = std::to_string(ch->price);
    }
    if (auto* img = priceImg.get()) img->game_object().set_active(priced);
    // The buttons below change only when another model was chosen; the balance and price above
    // refresh on each call.
    if (currentCharacter.get() == lastCurrentCharacter.get()) return;
    const bool unlocked = ch->IsUnlocked();
    // One of the three shows: select when owned; otherwise, at price 80, unlock with 100 coins and
    // lock with 50.
    set_shown(selectButon, unlocked);
    set_shown(unlockButton, !unlocked && balance >= ch->price);
    set_shown(lockButton, !unlocked && balance < ch->price);
}

Character* CharacterScroller::centred() const {
    auto* m = currentCharacter.get();
    return m ? m->get_component<Character>() : nullptr;
}

void CharacterScroller::UnlockButton() {
    Character* ch = centred();
    if (!ch || !ch->Unlock()) return;
    if (auto* sm = SoundManager::Instance.get()) sm->PlaySound(texts::slot_coin);
    ch->set_color(white);
    // Switched here because update_labels leaves the buttons alone while the same model stays
    // chosen.
    set_shown(unlockButton, false);
    set_shown(selectButon, true);
}

void CharacterScroller::SelectButton() {
    if (auto* sm = SoundManager::Instance.get()) sm->PlaySound(texts::slot_button);
    Character* ch = centred();
    // The shelf index given in start is stored and saved before Exit loads the menu.
    if (auto* cm = CharacterManager::Instance.get(); cm && ch) cm->SetCurrentCharacterIndex(ch->characterSequenceNumber);
    Exit();
}

void CharacterScroller::Exit() { engine().scenes().load(texts::scene_menu); }

}  // namespace fall
