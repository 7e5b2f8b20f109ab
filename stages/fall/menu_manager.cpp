/*
 * Starts the menu music, shows the stored level number and turns the menu operations into scene
 * loads; LoadLevel and Restart load the same scene.
 */
#include "stages/fall/menu_manager.h"

#include <string>

#include "engine/engine.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/sound_manager.h"

namespace fall {

void MenuManager::start() {
    if (auto* sm = SoundManager::Instance.get()) {
        sm->StopMusic();
        sm->PlayMusic(texts::slot_menu_music, true);
    }
    // Defaults to 1, so a player with nothing stored sees the label prefix followed by 1.
    CurrentLevel = engine().store().get_int(texts::key_menu_level, 1);
    if (auto* t = CurrentLevelText.get()) t->text = std::string(texts::level_label) + std::to_string(CurrentLevel);
}

void MenuManager::LoadLevel() { engine().scenes().load(texts::scene_game); }
void MenuManager::Restart() { engine().scenes().load(texts::scene_game); }
void MenuManager::Home() { engine().scenes().load(texts::scene_menu); }
void MenuManager::Shop() { engine().scenes().load(texts::scene_shop); }

}  // namespace fall
