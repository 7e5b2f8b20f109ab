#pragma once
// The contract between the --autoplay driver and the bot of one stage kind.
//
// The driver walks the shell flow as a player would (closes advertisements, taps the
// start control, leaves result panels, shops when asked) and, while a level is being
// played (the stage manager's startLevel is set and gameOver is not), calls the stage's
// bot once per frame before the frame runs. A bot plays only through the engine's
// input queue, as a player's finger would: it never pokes game state.

#include <functional>
#include <memory>

namespace nf { class Engine; }

namespace game {

enum class AutoplayGoal { win, lose };

class StageBot {
public:
    virtual ~StageBot() = default;
    // The level scene has just started (before its first played frame).
    virtual void on_level_start(nf::Engine& /*engine*/) {}
    // Once per frame while the level is being played; queue pointer events on
    // engine.input() to act. The start control's touch is already held when play
    // begins (it fires on press), so the first tick sees the pointer down.
    virtual void tick(nf::Engine& engine) = 0;
    // With the shop option, after the hair shop and before the start: the stage's own shop,
    // if it has one. Called every frame, also in scenes the stage's menu leads to (which
    // have no stage manager), until it returns false: nothing (more) to do there. It acts
    // through the input queue only, and paces its own taps.
    virtual bool shop_step(nf::Engine& /*engine*/) { return false; }
};

using StageBotFactory = std::function<std::unique_ptr<StageBot>(AutoplayGoal goal)>;

}  // namespace game
