/*
 * Copies the watcher's turnhead to the sign every frame, while the tint, buzz and sounds fire only
 * on a change, found by comparing with the flags kept from the frame before. Without a watcher
 * nothing is touched.
 */
#include "stages/redlight/light_banner.h"

#include "engine/engine.h"
#include "shell/gamemanager.h"
#include "stages/common/feedback.h"
#include "stages/redlight/detector.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight {

void light_banner::update() {
    auto* d = watcher.get();
    if (!d) return;
    auto* gm = game::Gamemanager::Instance.get();
    const bool decided = !gm || gm->gameOver;
    const bool watching = d->turnhead;

    if (watching && !m_was_watching && !decided) {
        game::fx::tint(engine(), {.color = game::fx::red, .peak = 0.55f, .rise = 0.12f, .fall = 0.9f, .vignette = true});
        game::fx::haptic(engine(), game::fx::Haptic::warning);
        if (auto* a = cue.get()) a->play();
    }
    m_was_watching = watching;
    // The sign already reads go before the level starts, but the chime waits for startLevel, so it
    // first sounds as play begins.
    const bool green = gm && gm->startLevel && !watching && !decided;
    if (green && !m_was_green)
        if (auto* a = go_cue.get()) a->play();
    m_was_green = green;

    if (auto* t = text.get()) t->text = decided ? "" : std::string(watching ? texts::sign_stop : texts::sign_go);
    if (auto* i = icon.get()) {
        i->icon = std::string(watching ? texts::icon_stop : texts::icon_go);
        i->color.a = decided ? 0.0f : 1.0f;
    }
    if (auto* b = back.get()) {
        glm::vec4 c = watching ? stop_color : go_color;
        // Only the local copy turns transparent, so go_color and stop_color keep their own alpha.
        if (decided) c.a = 0.0f;
        b->color = c;
    }
}

}  // namespace redlight
