#pragma once
// CharacterManager: the character catalogue and the stored choice. The first one made
// lives across scene loads; any later one removes itself at once.

#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace fall {

class CharacterManager final : public nf::Component {
public:
    static nf::Handle<CharacterManager> Instance;
    static constexpr std::string_view CURRENT_CHARACTER_KEY = "CURRENT_CHARACTER";

    std::vector<nf::Template> characters;  // the catalogue, in shelf order

    void awake() override;

    int CurrentCharacterIndex() const;
    void SetCurrentCharacterIndex(int index);
};

}  // namespace fall
