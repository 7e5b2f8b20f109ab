#pragma once
// GameManager: the fall run's own manager, beside the shell's Gamemanager. It builds the
// course of the stored sub-level when it is created, shows the progress labels, and runs
// the two endings: the win (effect, counter advanced, the stage's own win panel after
// 1 s) and the loss (broken body, fail panel after 2 s).
//
// One level, one result: once the run is won or lost, a second ending is not started
// (the goal touched by both sticks advances the counter once; a second kill zone does
// not ask for the fail panel again).

#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"

namespace fall {

class FeedbackPlayer;

class GameManager final : public nf::Component {
public:
    static nf::Handle<GameManager> instance;

    int CurrentLevel = 0;                       // sub-level being played, 0..5
    nf::Handle<nf::GameObject> GameWinUI;       // the stage's win panel
    nf::Handle<nf::GameObject> Blast;           // win effect at the goal
    nf::Handle<nf::UiText> currentText;         // "this course" number
    nf::Handle<nf::UiText> nextText;            // "next course" number
    bool GameEnd = false;                       // the run was lost
    bool GameEndWin = false;                    // the run was won
    nf::Handle<nf::GameObject> ActiveBody;      // the live figure's look
    nf::Handle<nf::GameObject> Deadbody;        // the broken figure
    nf::Handle<nf::GameObject> pole;            // the grip, hidden at the loss
    nf::Handle<FeedbackPlayer> GameOverFeedBack;
    std::vector<nf::Template> Level;            // the courses, by sub-level index

    // The course built at creation (our own handle, for the bot and tests).
    nf::Handle<nf::GameObject> course;

    void awake() override;
    void start() override;

    void GameWin();
    void GameOver();
    void Reload();
    void Next_level();

    // The goal's step: starts ShowGameWin once.
    void StartWin();

    nf::Routine ShowGameWin();
    nf::Routine ShowGameOver();

private:
    bool decided() const { return GameEnd || GameEndWin; }
};

}  // namespace fall
