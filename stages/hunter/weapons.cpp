/*
 * Turns a list index into a weapon number and attack bool; negative indices give the bat.
 */
#include "stages/hunter/weapons.h"

#include "stages/hunter/hunter_texts.h"

namespace hunter {

Weapon weapon_for_index(int index) {
    if (index <= 0) return {bat, texts::bool_bat};
    if (index == 1) return {knife, texts::bool_knife};
    return {gun, texts::bool_shoot};
}

}  // namespace hunter
