#pragma once
// --autoplay: a player that walks the shell flow. It closes advertisements, starts each
// level by pressing its start control, hands the level to the bot of its stage kind while
// it is played, leaves the result panel by next (win) or retry (fail), and, with the shop
// option, opens the hair shop once per level scene and buys or equips a style, then lets
// the stage's bot visit the stage's own shop once per level played (a visit that leaves
// the level's scene comes back to it through the game's own flow).
//
// It acts like a finger: through the engine's input queue and the ad network's close
// control, never by writing game state. Call before_frame() before every engine step.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/autoplay/stage_bot.h"
#include "shell/stages.h"

namespace nf { class Engine; }
namespace nf::ads { class AdNetwork; }

namespace game {

struct LevelResult {
    int build_index = 0;
    bool win = false;
    int cash = 0;       // stored cash once the player has left the result (reward paid)
    int levelshow = 0;  // the level number the player saw
};

struct AutoplayOptions {
    AutoplayGoal goal = AutoplayGoal::win;
    bool shop = false;
    double think_seconds = 0.6;  // how long it looks at a screen before tapping
};

class AutoplayDriver {
public:
    // close_ad closes the advertisement on screen through the run's one recorded path
    // (true if one was closed); without it the network's own close is used.
    AutoplayDriver(AutoplayOptions options, std::map<stages, StageBotFactory> bots, nf::ads::AdNetwork* network,
                   std::function<bool()> close_ad = {});

    void before_frame(nf::Engine& engine);

    // Results whose panel was left (the next scene has loaded), in order.
    const std::vector<LevelResult>& results() const { return m_results; }
    // Called for each finished result as it happens.
    std::function<void(const LevelResult&)> on_result;

private:
    enum class Phase { idle, shopping, playing, result };
    void on_new_level(nf::Engine& engine);
    void shop_step(nf::Engine& engine);
    bool tap(nf::Engine& engine, std::string_view control);
    void finish_pending(nf::Engine& engine);

    AutoplayOptions m_options;
    std::map<stages, StageBotFactory> m_factories;
    nf::ads::AdNetwork* m_network;
    std::function<bool()> m_close_ad;
    std::unique_ptr<StageBot> m_bot;
    const void* m_level = nullptr;  // the stage manager of the level being played
    Phase m_phase = Phase::idle;
    double m_phase_since = 0.0;     // game time the phase began
    double m_ad_seen_at = -1.0;     // clock time the current ad appeared
    int m_shop_step = 0;
    bool m_shopped = false;
    bool m_stage_shopping = false;  // the bot is in the stage's own shop
    bool m_stage_shopped = false;   // ... and has been, for the level being played
    int m_stage_shop_from = -1;     // build index the bot's shop visit left from
    bool m_started = false;
    bool m_result_tapped = false;
    std::optional<LevelResult> m_pending;
    std::vector<LevelResult> m_results;
};

}  // namespace game
