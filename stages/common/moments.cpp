/*
 * Turns a loss, a win or a lone clip into feedback calls on the engine. Both the loss and the win
 * end by handing synthesised clips to sound(), which plays them unlooped and stamps them with the
 * game time. Nothing here remembers a call, so calling player_lost twice gives the whole moment
 * twice.
 */
#include "stages/common/moments.h"

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "stages/common/feedback.h"
#include "stages/common/haptics.h"
#include "stages/common/victory_hop.h"

namespace game::fx {

namespace {
const std::string fx_source = "Fx";
}

void sound(nf::Engine& engine, std::shared_ptr<const nf::AudioClip> clip, float volume) {
    engine.audio().play(std::move(clip), volume, false, fx_source, engine.time().time, nf::AudioRecord::Kind::one_shot);
}

void player_lost(nf::Engine& engine, const LossSettings& s) {
    if (s.figure) hit_flash(*s.figure, {.glow = {1.0f, 0.55f, 0.45f}, .duration = 0.3f});
    if (s.shake > 0.0f) shake(engine, {.strength = s.shake, .duration = 0.45f});
    haptic(engine, Haptic::thud);
    sound(engine, nf::synth::thud(), 0.8f);
    if (s.fail_sound) sound(engine, nf::synth::fail(), 0.6f);
}

void player_won(nf::Engine& engine, const WinSettings& s) {
    // Its own stream: a win's burst must not move the game's generator on.
    confetti(engine, {.at = s.at, .count = s.confetti, .seed = 0x5eed9u});
    haptic(engine, Haptic::success);
    sound(engine, nf::synth::fanfare(), 0.7f);
    // A figure still hopping keeps the component it has; a second win does not stack another.
    if (s.hop && s.figure && !s.figure->get_component<victory_hop>()) s.figure->add_component<victory_hop>();
}

}  // namespace game::fx
