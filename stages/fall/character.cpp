#include "stages/fall/character.h"

#include <cctype>

#include "engine/engine.h"
#include "stages/fall/coin_store.h"

namespace fall {

void Character::awake() {
    for (char& c : characterName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool Character::IsUnlocked() const { return isFree || engine().store().get_int(characterName, 0) == 1; }

bool Character::Unlock() {
    if (IsUnlocked()) return true;
    CoinStore coins(engine().store());
    if (coins.balance() < price) return false;
    // The flag and the coins reach the disk in one commit: saved apart, a kill between the
    // two would leave the character owned and the coins still in the purse.
    engine().store().set_int(characterName, 1);
    coins.remove(price);
    engine().store().save();
    return true;
}

void Character::set_color(const glm::vec4& tint) {
    for (std::size_t i = 0; i < tinted.size() && i < base_colors.size(); ++i)
        if (auto* r = tinted[i].get()) r->material().color = base_colors[i] * tint;
}

}  // namespace fall
