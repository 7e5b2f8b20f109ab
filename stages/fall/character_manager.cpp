/*
 * Keeps one catalogue object alive across scenes and holds the chosen index in the key-value
 * store, saving at each change.
 */
#include "stages/fall/character_manager.h"

#include "engine/engine.h"

namespace fall {

nf::Handle<CharacterManager> CharacterManager::Instance;

void CharacterManager::awake() {
    if (CharacterManager* live = Instance.get(); live && live != this) {
        engine().destroy(&game_object());
        return;
    }
    Instance = this;
    // Only a root can outlive its scene.
    if (game_object().parent()) game_object().set_parent(nullptr, true);
    engine().dont_destroy_on_load(&game_object());
}

// Gives 0 when nothing is stored; the index is not checked against the catalogue here.
int CharacterManager::CurrentCharacterIndex() const { return engine().store().get_int(CURRENT_CHARACTER_KEY, 0); }

void CharacterManager::SetCurrentCharacterIndex(int index) {
    engine().store().set_int(CURRENT_CHARACTER_KEY, index);
    engine().store().save();
}

}  // namespace fall
