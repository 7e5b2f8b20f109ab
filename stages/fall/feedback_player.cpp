/*
 * Starts the flashes, bursts and sound together and hides the flashes by a timed call.
 */
#include "stages/fall/feedback_player.h"

namespace fall {

void FeedbackPlayer::PlayFeedbacks() {
    ++m_plays;
    for (auto& f : flashes)
        if (auto* g = f.get()) g->set_active(true);
    for (auto& b : bursts)
        if (auto* p = b.get()) p->play();
    if (auto* s = source.get(); s && sound) s->play_one_shot(sound);
    // Without this, a replay at 0.2 s would go dark at 0.35 s instead of 0.55 s.
    cancel_invoke("EndFlash");
    invoke("EndFlash", flash_time, &FeedbackPlayer::end_flash);
}

void FeedbackPlayer::end_flash() {
    for (auto& f : flashes)
        if (auto* g = f.get()) g->set_active(false);
}

}  // namespace fall
