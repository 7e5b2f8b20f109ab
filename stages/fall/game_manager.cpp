/*
 * Runs one attempt at a fall course from creation to result. awake claims the shared instance and
 * builds the stored course; start sets the music and labels. GameWin and GameOver each check
 * decided() and set their flag before starting a routine, so whichever comes first settles the
 * run. The routines then tell the shell, and the win also stores the course index that a later
 * awake reads.
 */
#include "stages/fall/game_manager.h"

#include <string>

#include "engine/engine.h"
#include "shell/ad_link.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "shell/texts.h"
#include "stages/common/moments.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/player_control.h"
#include "stages/fall/feedback_player.h"
#include "stages/fall/sound_manager.h"

namespace fall {

nf::Handle<GameManager> GameManager::instance;

namespace {
void set_shown(const nf::Handle<nf::GameObject>& h, bool shown) {
    if (auto* g = h.get()) g->set_active(shown);
}
// The shell's "this level is decided" flag: the autoplay driver and the HUD read it.
void mark_decided() {
    if (auto* gm = game::Gamemanager::Instance.get()) gm->gameOver = true;
}
}  // namespace

void GameManager::awake() {
    // A live earlier manager keeps the role: the newcomer destroys itself and returns before it
    // can build a second course.
    if (GameManager* live = instance.get(); live && live != this) {
        engine().destroy(&game_object());
        return;
    }
    instance = this;
    CurrentLevel = engine().store().get_int(texts::key_level_fall, 0);
    // A stored index outside the list falls back to the first course: with six courses, 6 or -1
    // becomes 0.
    if (CurrentLevel < 0 || CurrentLevel >= static_cast<int>(Level.size())) CurrentLevel = 0;
    if (!Level.empty()) course = engine().instantiate(Level[static_cast<std::size_t>(CurrentLevel)]);
}

void GameManager::start() {
    GameEnd = false;
    if (auto* sm = SoundManager::Instance.get()) {
        sm->StopMusic();
        sm->PlayMusic(texts::slot_game_music, true);
    }
    if (auto* t = currentText.get()) t->text = std::to_string(CurrentLevel);
    if (auto* t = nextText.get()) t->text = std::to_string(CurrentLevel + 1);
}

void GameManager::GameWin() {
    if (decided()) return;
    GameEndWin = true;
    auto* me = engine().find_component<PlayerControl>();
    // Without a player in the scene the effect plays at the origin.
    game::fx::player_won(engine(), {.at = me ? me->transform().position() : glm::vec3(0.0f)});
    start_routine(ShowGameWin(), "ShowGameWin");
}

void GameManager::StartWin() { GameWin(); }

nf::Routine GameManager::ShowGameWin() {
    mark_decided();
    set_shown(Blast, true);
    // Advanced and stored before the wait, so the progress is kept even if the scene is left
    // before the panel shows. With six courses, winning course 5 gives 6, which wraps to 0.
    CurrentLevel = CurrentLevel + 1;
    if (CurrentLevel >= timing::course_count) CurrentLevel = 0;
    engine().store().set_int(texts::key_level_fall, CurrentLevel);
    co_await nf::wait_seconds(timing::win_panel_wait);
    if (auto* sm = SoundManager::Instance.get()) {
        sm->StopMusic();
        sm->PlayMusic(texts::slot_menu_music, true);
    }
    set_shown(GameWinUI, true);
    // The shell's win step never runs for this level (its own panel stands in), so the
    // win event the funnel counts goes out here, as the shell's goes out with its panel.
    auto* hud = game::canvasmanager::Instance.get();
    // The event name carries the HUD's build index, so nothing is logged unless both shell objects
    // exist.
    if (auto* gm = game::Gamemanager::Instance.get(); gm && hud)
        gm->LogAnalyticsEventLevel(std::string(game::texts::event_level_prefix) + std::to_string(hud->build_index()) +
                                   std::string(game::texts::event_win_suffix));
}

void GameManager::GameOver() {
    if (decided()) return;
    if (auto* f = GameOverFeedBack.get()) f->PlayFeedbacks();
    set_shown(ActiveBody, false);
    set_shown(Deadbody, true);
    set_shown(pole, false);
    GameEnd = true;
    auto* me = engine().find_component<PlayerControl>();
    nf::GameObject* body = Deadbody.get();
    // The effect is given the broken body when there is one, else the player's object, else null.
    game::fx::player_lost(engine(), {.figure = body ? body : (me ? &me->game_object() : nullptr)});
    start_routine(ShowGameOver(), "ShowGameOver");
}

nf::Routine GameManager::ShowGameOver() {
    mark_decided();
    if (auto* sm = SoundManager::Instance.get()) {
        sm->StopMusic();
        sm->PlaySound(texts::slot_game_over, 1.0f);
    }
    if (auto* cm = game::canvasmanager::Instance.get()) {
        cm->set_fail_line(texts::fail_line);
        cm->Fail(timing::fail_delay);
    }
    // The fail panel was already requested above with its own delay; this wait only holds back the
    // log line.
    co_await nf::wait_seconds(timing::game_over_wait);
    engine().log().info("{}", texts::log_game_over);
}

void GameManager::Reload() {
    game::ads_show_interstitial();
    engine().scenes().load(engine().scenes().active_name());
}

void GameManager::Next_level() {
    if (auto* cm = game::canvasmanager::Instance.get()) cm->NextLevel();
}

}  // namespace fall
