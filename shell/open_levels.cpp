/*
 * Turns a comma list of level numbers into a vector of levels. An empty text goes straight to the
 * default order; otherwise the text is parsed, the values that pass is_level are kept, and an
 * empty result falls back to the default order too.
 */
#include "shell/open_levels.h"

#include <set>
#include <string>

#include <fmt/format.h>

#include "engine/engine.h"
#include "shell/comma_list.h"
#include "shell/game_scenes.h"
#include "shell/keys.h"
#include "shell/texts.h"

namespace game {

namespace {
// The stored lists already reported in this run: a bad list is read again at every scene
// start, and one report of it is enough.
class ReportedLists final : public nf::EngineSystem {
public:
    explicit ReportedLists(nf::Engine&) {}
    bool first_time(std::string_view text) { return seen.insert(std::string(text)).second; }
    std::set<std::string> seen;
};
}  // namespace

std::vector<int> default_open_levels(nf::Engine& engine) {
    std::vector<int> out;
    for (int i = 1; i <= 9; ++i)
        if (is_level(engine, i)) out.push_back(i);
    return out;
}

std::vector<int> read_open_levels(nf::Engine& engine, std::string_view text) {
    if (text.empty()) return default_open_levels(engine);
    CommaList parsed = parse_comma_list(text);
    // Asked for good lists as well, since it runs before the result is known. It is keyed by the
    // exact text, so a changed list is reported afresh; false silences the log lines below and
    // leaves the filtering the same.
    const bool report = engine.system<ReportedLists>().first_time(text);
    for (const std::string& piece : parsed.bad)
        if (report) engine.log().error(fmt::runtime(texts::bad_list_piece), piece, keys::config_level_open);
    std::vector<int> out;
    for (int v : parsed.values) {
        if (is_level(engine, v))
            out.push_back(v);
        else if (report)
            engine.log().error(fmt::runtime(texts::not_a_level), v, keys::config_level_open);
    }
    if (out.empty()) {
        if (report) engine.log().error(fmt::runtime(texts::list_fallback), keys::config_level_open);
        return default_open_levels(engine);
    }
    return out;
}

}  // namespace game
