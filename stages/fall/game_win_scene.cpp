/*
 * Shows the stored character on the win screen under menu music: start reads the choice, keeps its
 * handle and activates the model, while Next loads the game scene.
 */
#include "stages/fall/game_win_scene.h"

#include "engine/engine.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/sound_manager.h"

namespace fall {

void GameWinScene::start() {
    if (auto* sm = SoundManager::Instance.get()) {
        sm->StopMusic();
        sm->PlayMusic(texts::slot_menu_music, true);
    }
    // Nothing stored counts as 0, the first model.
    const int a = engine().store().get_int(texts::key_current_character, 0);
    // A choice beyond the models leaves them all hidden.
    if (a < 0 || a >= static_cast<int>(Players.size())) return;
    SelectedPlayer = Players[static_cast<std::size_t>(a)];
    if (auto* p = SelectedPlayer.get()) p->set_active(true);
}

void GameWinScene::Next() { engine().scenes().load(texts::scene_game); }

}  // namespace fall
