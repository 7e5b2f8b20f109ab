/*
 * Turns the table of character looks into figure options and shelf models. character_catalogue
 * makes one template per row in table order; each template builds its rig from character_figure
 * and fills a Character with the name, price and colours.
 */
#include "stages/fall/fall_characters.h"

#include <string>
#include <vector>

#include "stages/fall/character.h"

namespace fall {

kit::FigureOptions character_figure(int i, kit::FigureKind kind) {
    // i indexes the table unchecked, so it must be 0 to 5.
    const CharacterLook& look = character_looks[static_cast<std::size_t>(i)];
    return {.name = std::string(look.name),
            .kind = kind,
            .body_color = look.suit,
            .skin_color = look.skin,
            .shoe_color = look.shoes,
            .ragdoll = false,
            .shadow = false,
            .number = false};
}

nf::Template character_template(int i) {
    const CharacterLook& look = character_looks[static_cast<std::size_t>(i)];
    return nf::Template(std::string(look.name), [i, look](nf::GameObject& root) {
        kit::FigureRig* rig = kit::build_figure(root, character_figure(i, kit::FigureKind::runner_bools));
        auto* ch = root.add_component<Character>();
        ch->characterName = std::string(look.name);
        ch->price = look.price;
        ch->isFree = look.free;
        for (auto* list : {&rig->body_renderers, &rig->skin_renderers})
            for (auto& r : *list)
                if (auto* mr = r.get()) {
                    // Both lists grow together, so base_colors[n] belongs to tinted[n]; a null
                    // renderer adds to neither. Body renderers come first, then skin.
                    ch->tinted.emplace_back(mr);
                    ch->base_colors.push_back(mr->shared_material()->color);
                }
    });
}

std::vector<nf::Template> character_catalogue() {
    std::vector<nf::Template> out;
    for (int i = 0; i < static_cast<int>(character_looks.size()); ++i) out.push_back(character_template(i));
    return out;
}

}  // namespace fall
