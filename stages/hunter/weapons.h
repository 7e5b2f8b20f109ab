#pragma once
// The weapons table the player and the opponents share: the index dealt from the list
// of weapon models in the hand (bat, knife, gun) decides the weapon number and the
// attack's animator bool. Index 2 and beyond are guns.

#include <string_view>

namespace hunter {

enum weapon_kind : int { bat = 1, knife = 2, gun = 3 };

struct Weapon {
    int weapon = 0;                  // 1 bat, 2 knife, 3 gun
    std::string_view key_animation;  // the attack's animator bool
};

Weapon weapon_for_index(int index);

}  // namespace hunter
