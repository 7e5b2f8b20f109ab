// The runner's track as the builder makes it from a level map's enemy list: any list gives
// a track string of the documented shape, never undefined behaviour (a sum of counts past
// the integer range once was), never more groups than a track holds, and never a group
// of a type the list did not ask for, or more of a type than it asked for. The input is
// a first line "SEED" (optional) and then the enemy list, as in the map's "enemy" member.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "stages/runner/level_map.h"
#include "stages/runner/runner_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint64_t seed = 1;
    if (const std::size_t nl = text.find('\n'); nl != std::string_view::npos) {
        for (char c : text.substr(0, nl))
            if (c >= '0' && c <= '9') seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
        text.remove_prefix(nl + 1);
    }
    std::vector<std::string> errors;
    const std::vector<runner::EnemyEntry> entries = runner::parse_enemy_list(text, errors);
    std::map<int, std::int64_t> asked;
    std::int64_t total = 0;
    for (const runner::EnemyEntry& e : entries) {
        if (e.count < 0 || e.count > runner::timing::max_groups) std::abort();
        asked[e.type] += e.count;
        total += e.count;
    }

    nf::Random random(seed);
    const std::string track = runner::build_track(entries, random, errors);

    // Five empty cells, then each group's cell with 5 to 7 empty cells after it, then five.
    const std::vector<std::string> cells = runner::split_cells(track);
    if (cells.size() < 10) std::abort();
    for (std::size_t i = 0; i < 5; ++i)
        if (cells[i] != "0" || cells[cells.size() - 1 - i] != "0") std::abort();
    std::map<int, std::int64_t> laid;
    std::int64_t groups = 0;
    std::size_t i = 5;
    const std::size_t end = cells.size() - 5;
    while (i < end) {
        char* stop = nullptr;
        const long type = std::strtol(cells[i].c_str(), &stop, 10);
        if (cells[i].empty() || *stop != '\0') std::abort();
        ++laid[static_cast<int>(type)];
        ++groups;
        std::size_t gap = 0;
        for (++i; i < end && gap < 7 && cells[i] == "0"; ++i) ++gap;
        // A type-0 group is an empty cell: the gap may then swallow the next group's cell.
        if (gap < 5 && asked.count(0) == 0) std::abort();
    }
    if (asked.count(0) == 0) {
        const std::int64_t want = total < runner::timing::max_groups ? total : runner::timing::max_groups;
        if (groups != want) std::abort();
        for (const auto& [type, n] : laid)
            if (asked.count(type) == 0 || n > asked[type]) std::abort();
    }
    if (cells.size() > 10 + 8 * static_cast<std::size_t>(runner::timing::max_groups)) std::abort();
    return 0;
}
