#include "shell/open_levels.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "shell/comma_list.h"
#include "shell/game_scenes.h"
#include "shell/keys.h"
#include "shell/texts.h"

namespace game {

std::vector<int> default_open_levels(nf::Engine& engine) {
    std::vector<int> out;
    for (int i = 1; i <= 9; ++i)
        if (is_level(engine, i)) out.push_back(i);
    return out;
}

std::vector<int> read_open_levels(nf::Engine& engine, std::string_view text) {
    if (text.empty()) return default_open_levels(engine);
    CommaList parsed = parse_comma_list(text);
    for (const std::string& piece : parsed.bad)
        engine.log().error(fmt::runtime(texts::bad_list_piece), piece, keys::config_level_open);
    std::vector<int> out;
    for (int v : parsed.values) {
        if (is_level(engine, v))
            out.push_back(v);
        else
            engine.log().error(fmt::runtime(texts::not_a_level), v, keys::config_level_open);
    }
    if (out.empty()) {
        engine.log().error(fmt::runtime(texts::list_fallback), keys::config_level_open);
        return default_open_levels(engine);
    }
    return out;
}

}  // namespace game
