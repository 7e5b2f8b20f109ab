#include "shell/autoplay/autoplay_driver.h"

#include "engine/engine.h"
#include "engine/script/input_script.h"
#include "sdk/ads/ad_network.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"
#include "shell/ui_names.h"

namespace game {

AutoplayDriver::AutoplayDriver(AutoplayOptions options, std::map<stages, StageBotFactory> bots,
                               nf::ads::AdNetwork* network, std::function<bool()> close_ad)
    : m_options(options), m_factories(std::move(bots)), m_network(network), m_close_ad(std::move(close_ad)) {}

// Queues press and release at the same point. False means that the control was not found and
// nothing was queued, which callers use to try again later.
bool AutoplayDriver::tap(nf::Engine& engine, std::string_view control) {
    auto p = nf::find_control_point(engine, control);
    if (!p) return false;
    engine.input().queue({nf::PointerAction::press, 0, *p});
    engine.input().queue({nf::PointerAction::release, 0, *p});
    return true;
}

// Does nothing without a noted result, so it can be called at the very first level. Cash is read
// here and not when the panel appeared, so the result includes what was stored in between.
void AutoplayDriver::finish_pending(nf::Engine& engine) {
    if (!m_pending) return;
    m_pending->cash = engine.store().get_int(keys::cash, 0);
    m_results.push_back(*m_pending);
    m_pending.reset();
    if (on_result) on_result(m_results.back());
}

void AutoplayDriver::on_new_level(nf::Engine& engine) {
    finish_pending(engine);
    Gamemanager* gm = Gamemanager::Instance.get();
    m_level = gm;
    m_phase = Phase::idle;
    m_phase_since = engine.time().time;
    m_shop_step = 0;
    m_shopped = !m_options.shop;
    m_stage_shopped = !m_options.shop;
    // Back from the stage's own shop (through the game's own scenes): shopped already.
    if (m_stage_shop_from >= 0 && m_stage_shop_from == engine.scenes().active_index()) m_shopped = m_stage_shopped = true;
    m_stage_shop_from = -1;
    m_started = false;
    m_result_tapped = false;
    m_bot.reset();
    if (auto it = m_factories.find(gm->levels); it != m_factories.end()) m_bot = it->second(m_options.goal);
    if (m_bot) m_bot->on_level_start(engine);
}

void AutoplayDriver::before_frame(nf::Engine& engine) {
    // Advertisements first: a player closes them before anything else.
    if (m_network) {
        const auto overlay = m_network->overlay();
        if (overlay.covers_game()) {
            const double now = engine.clock().now();
            if (m_ad_seen_at < 0) m_ad_seen_at = now;
            const bool rewarded = overlay.format == nf::ads::AdFormat::rewarded ||
                                  overlay.format == nf::ads::AdFormat::rewarded_interstitial;
            const bool watched = rewarded ? overlay.reward_on_close : now - m_ad_seen_at >= m_options.think_seconds;
            if (overlay.kind != nf::ads::OverlayKind::full_screen_ad || watched) {
                if (m_close_ad) m_close_ad();
                else m_network->close_current_ad();
                m_ad_seen_at = -1.0;
            }
            return;
        }
        m_ad_seen_at = -1.0;
    }

    if (m_stage_shopping) {
        if (m_bot && m_bot->shop_step(engine)) return;
        m_stage_shopping = false;
        m_stage_shopped = true;
        // Whatever scene the visit ended in, the level that comes next is a new one to the
        // driver, even should its stage manager take the old one's memory.
        if (!Gamemanager::Instance.get()) m_level = nullptr;
        m_phase_since = engine.time().time;
    }

    Gamemanager* gm = Gamemanager::Instance.get();
    canvasmanager* cm = canvasmanager::Instance.get();
    if (!gm || !cm) return;  // boot, loading or consent scene: nothing to press
    if (gm != m_level) on_new_level(engine);

    const double now = engine.time().time;
    const double waited = now - m_phase_since;
    auto enter = [&](Phase p) {
        m_phase = p;
        m_phase_since = now;
    };

    if (!gm->startLevel) {
        if (!m_shopped) {
            if (m_phase != Phase::shopping) enter(Phase::shopping);
            if (waited >= m_options.think_seconds) shop_step(engine);
            return;
        }
        if (!m_stage_shopped && m_bot && waited >= m_options.think_seconds) {
            m_stage_shop_from = engine.scenes().active_index();
            if (m_bot->shop_step(engine)) {
                m_stage_shopping = true;
                return;
            }
            m_stage_shopped = true;  // the stage has no shop of its own: start at once
        }
        if (!m_started && waited >= m_options.think_seconds) {
            // The start control fires on press; the finger stays down, as a player's does.
            if (auto p = nf::find_control_point(engine, ui_names::StartButton)) {
                engine.input().queue({nf::PointerAction::press, 0, *p});
                m_started = true;
                enter(Phase::playing);
            }
        }
        return;
    }

    if (!gm->gameOver) {
        if (m_bot) m_bot->tick(engine);
        return;
    }

    // Decided: lift the finger, then leave the result panel once it shows.
    if (engine.input().pointer_held()) {
        engine.input().queue({nf::PointerAction::release, 0, engine.input().pointer_position()});
        return;
    }
    const bool won = cm->levelWinPanel && cm->levelWinPanel->active_in_hierarchy();
    const bool lost = cm->levelFailPanel && cm->levelFailPanel->active_in_hierarchy();
    if (!won && !lost) return;
    if (m_phase != Phase::result) {
        enter(Phase::result);
        m_pending = LevelResult{engine.scenes().active_index(), won, 0, engine.store().get_int(keys::levelshow, 1)};
        return;
    }
    if (!m_result_tapped && waited >= m_options.think_seconds)
        m_result_tapped = tap(engine, won ? ui_names::NextButton : ui_names::RetryButton);
}

void AutoplayDriver::shop_step(nf::Engine& engine) {
    // One tap per think interval: open the shop, touch a style, buy it if the cash allows
    // (else equip it if owned, else unlock it with an advertisement), then go back.
    const int style = engine.store().get_int(keys::levelshow, 1) % 9;
    canvasmanager* cm = canvasmanager::Instance.get();
    auto visible = [&](const nf::Handle<nf::GameObject>& g) { return g && g->active_in_hierarchy(); };
    switch (m_shop_step) {
    // This step and the next advance only when the control was found; otherwise the same tap is
    // repeated after another think interval.
    case 0:
        if (tap(engine, ui_names::ShopButton)) m_shop_step = 1;
        break;
    case 1:
        if (tap(engine, ui_names::HairSlot[static_cast<std::size_t>(style)])) m_shop_step = 2;
        break;
    case 2:
        if (visible(cm->btn_Buy_hair) && cm->cash >= cm->price_skin_hair[static_cast<std::size_t>(style)])
            tap(engine, ui_names::BuyButton);
        else if (visible(cm->btn_Equip))
            tap(engine, ui_names::EquipButton);
        else if (visible(cm->btn_Get_hair))
            tap(engine, ui_names::GetByAdButton);
        // Moves on whether or not a button was tapped, so a style that can be neither bought nor
        // equipped does not hold up the level.
        m_shop_step = 3;
        break;
    case 3:
        // A purchase in the previous step can bring up the equip button, so it gets its own turn
        // here.
        if (visible(cm->btn_Equip)) tap(engine, ui_names::EquipButton);
        m_shop_step = 4;
        break;
    default:
        tap(engine, ui_names::ShopBack);
        // Ends the visit even if the back button was not found; before_frame then goes on to the
        // start button.
        m_shopped = true;
        m_phase_since = engine.time().time;
        break;
    }
    // Restarts the think interval after each step, tapped or not.
    m_phase_since = engine.time().time;
}

}  // namespace game
