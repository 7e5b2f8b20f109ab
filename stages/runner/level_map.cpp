/*
 * Turns level map text into records, and a record's enemy list into the comma-separated track
 * string. parse_level_map collects error lines beside the records it could keep, and
 * read_level_map feeds it a file's bytes. parse_enemy_list yields type and count pairs, which
 * build_track spends one group at a time, with a gap from empty_run after each; split_cells cuts a
 * track back into cells. The random draws come from the generator the caller passes, so adding,
 * dropping or reordering a draw changes the track a seed gives. The named map file is the only
 * state kept between calls and has to be set before level_map_path runs.
 */
#include "stages/runner/level_map.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "stages/runner/runner_texts.h"

namespace runner {

namespace {

using nlohmann::json;

// The p == end test refuses trailing text: "3x" fails although from_chars reads the 3. "-3"
// passes, so a caller that needs a range checks it. On failure out may already hold the digits
// read.
bool whole_number(std::string_view s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// One member of a record, checked for its type; a missing member keeps its default.
template <class T>
void member(const json& record, const char* key, T& out, std::size_t index, std::vector<std::string>& errors) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return;
    // is_number_integer holds for signed and unsigned JSON integers but not for 3.0, which is
    // reported as the wrong type.
    const bool ok = std::is_same_v<T, std::string> ? it->is_string() : it->is_number_integer();
    if (!ok) {
        errors.push_back(fmt::format(fmt::runtime(texts::err_map_shape),
                                     fmt::format("record {} member \"{}\" has the wrong type", index, key)));
        return;
    }
    // The parser stores non-negative whole numbers as unsigned, so each kind is compared in its
    // own 64-bit type. 3000000000 is above int's 2147483647: it is reported and the member keeps
    // its default.
    if constexpr (std::is_same_v<T, int>) {
        // get<int>() would keep the low bits of a larger whole number without a word.
        const bool fits = it->is_number_unsigned()
                              ? it->template get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : it->template get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    it->template get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            errors.push_back(fmt::format(fmt::runtime(texts::err_map_shape),
                                         fmt::format("record {} member \"{}\" is out of range", index, key)));
            return;
        }
    }
    out = it->get<T>();
}

}  // namespace

MapRead parse_level_map(std::string_view text, std::string_view source) {
    MapRead read;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& ex) {
        // Not only syntax: a number too large for a double is the library's range error.
        read.errors.push_back(fmt::format(fmt::runtime(texts::err_map_malformed), source, ex.what()));
        return read;
    }
    // A document that is not an object gets doc.end() here, so a top-level array or number takes
    // the same error path as a missing list.
    const auto list = doc.is_object() ? doc.find(texts::map_member) : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        read.errors.push_back(fmt::format(fmt::runtime(texts::err_map_shape),
                                          fmt::format("{} has no \"dataMap\" list", source)));
        return read;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& r = (*list)[i];
        if (!r.is_object()) {
            read.errors.push_back(fmt::format(fmt::runtime(texts::err_map_shape), fmt::format("record {} is not an object", i)));
            // Skipped records leave no gap: if the file's record 0 is bad, its record 1 becomes
            // dataMap[0], while error lines go on using the file's index.
            continue;
        }
        dataMap m;
        member(r, "id", m.id, i, read.errors);
        member(r, "tutorial", m.tutorial, i, read.errors);
        member(r, "type_bullet", m.type_bullet, i, read.errors);
        member(r, "enemy", m.enemy, i, read.errors);
        member(r, "num_coin", m.num_coin, i, read.errors);
        member(r, "BossId", m.BossId, i, read.errors);
        member(r, "HpBoss", m.HpBoss, i, read.errors);
        // A record with a bad member is still kept; just that member stays at its default.
        read.map.dataMap.push_back(std::move(m));
    }
    return read;
}

MapRead read_level_map(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        MapRead read;
        read.errors.push_back(fmt::format(fmt::runtime(texts::err_map_missing), path));
        return read;
    }
    std::ostringstream text;
    // An empty file inserts nothing, so the parser gets empty text and reports it as malformed
    // rather than missing.
    text << in.rdbuf();
    return parse_level_map(text.str(), path);
}

namespace {
// The function-local static is built on the first call, so it is ready however early the setter
// runs.
std::string& named_map_file() {
    static std::string path;
    return path;
}
}  // namespace

void set_level_map_file(std::string path) { named_map_file() = std::move(path); }

std::string find_level_map(const MapPlaces& places) {
    namespace fs = std::filesystem;
    // Returned without checking that it exists, so a mistyped name ends in a read error instead of
    // quietly loading another map.
    if (!places.named.empty()) return places.named;
    std::vector<fs::path> tried;
    if (!places.binary_folder.empty()) tried.push_back(fs::path(places.binary_folder) / "data" / std::string(texts::map_file));
    if (!places.install_data.empty()) tried.push_back(fs::path(places.install_data) / std::string(texts::map_file));
    // With an error code passed in, is_regular_file answers false for a path it cannot examine
    // instead of throwing.
    std::error_code ec;
    for (const fs::path& p : tried)
        if (fs::is_regular_file(p, ec)) return p.string();
    return tried.empty() ? std::string(texts::map_file) : tried.front().string();
}

std::string level_map_path() {
    namespace fs = std::filesystem;
    MapPlaces places{.named = named_map_file()};
#ifdef __EMSCRIPTEN__
    // The page's files are packed at /data.
    places.install_data = "/data";
#else
    std::error_code ec;
    // Linux's link to the running binary. If it cannot be read, binary_folder stays empty and
    // find_level_map leaves that place out.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.binary_folder = exe.parent_path().string();
#ifdef NINEFOLD_INSTALL_DATA_DIR
    places.install_data = NINEFOLD_INSTALL_DATA_DIR;
#endif
#endif
    return find_level_map(places);
}

// For "1_2,,3_x" this gives one entry, type 1 count 2, passes over the empty piece and reports
// "3_x". A count of 0 is kept; build_track never picks it.
std::vector<EnemyEntry> parse_enemy_list(std::string_view enemy, std::vector<std::string>& errors) {
    std::vector<EnemyEntry> out;
    std::size_t start = 0;
    // With no comma left, comma becomes size() and start becomes size() + 1, which ends the loop.
    // After a trailing comma start equals size() and the last piece is empty.
    while (start <= enemy.size()) {
        std::size_t comma = enemy.find(',', start);
        if (comma == std::string_view::npos) comma = enemy.size();
        const std::string_view entry = enemy.substr(start, comma - start);
        start = comma + 1;
        if (entry.empty()) continue;
        const std::size_t bar = entry.find('_');
        EnemyEntry e;
        // The npos test has to come first: bar + 1 would wrap to 0 and the whole entry would be
        // read as the count. "1_2_3" fails because "2_3" is not a whole number.
        if (bar == std::string_view::npos || !whole_number(entry.substr(0, bar), e.type) ||
            !whole_number(entry.substr(bar + 1), e.count) || e.count < 0) {
            errors.push_back(fmt::format(fmt::runtime(texts::err_bad_entry), entry));
            continue;
        }
        if (e.count > timing::max_groups) {
            errors.push_back(fmt::format(fmt::runtime(texts::err_count_cap), entry, timing::max_groups, timing::max_groups));
            e.count = timing::max_groups;
        }
        out.push_back(e);
    }
    return out;
}

std::vector<int> group_sizes(int total, const std::vector<int>& form, nf::Random& random) {
    std::vector<int> sizes;
    int sum = 0;
    // The round limit ends the loop when nothing in form fits what is left: total 1 with form {2}
    // spends its rounds and returns an empty list.
    for (int rounds = 0; sum < total && rounds < timing::group_rounds; ++rounds) {
        std::vector<int> choices;
        // Only sizes that still fit are drawn, so the sum never passes total. For total 4 and form
        // {3, 2, 1}, drawing 3 first leaves 1 as the sole choice, giving {3, 1}.
        for (int v : form)
            if (sum + v <= total) choices.push_back(v);
        if (choices.empty()) continue;
        const int v = choices[static_cast<std::size_t>(random.range(0, static_cast<int>(choices.size())))];
        sizes.push_back(v);
        sum += v;
    }
    return sizes;
}

std::string empty_run(nf::Random& random) {
    // range leaves out its upper bound. Each cell ends in a comma, so the next type or run can be
    // appended directly.
    const int k = random.range(5, 8);
    std::string run;
    for (int i = 0; i < k; ++i) run += "0,";
    return run;
}

std::string build_track(const std::vector<EnemyEntry>& entries, nf::Random& random, std::vector<std::string>& errors) {
    std::vector<int> counts;
    // Each count is bounded when read, but a list may hold any number of entries.
    std::int64_t asked = 0;
    for (const EnemyEntry& e : entries) {
        counts.push_back(e.count);
        asked += e.count;
    }
    // The minimum is taken in 64 bits before narrowing, so a huge sum cannot wrap to a small or
    // negative total.
    int total = static_cast<int>(std::min<std::int64_t>(asked, timing::max_groups));
    if (asked > total)
        errors.push_back(fmt::format(fmt::runtime(texts::err_groups_cap), asked, timing::max_groups, total));

    std::string track(texts::empty_track_head);
    // The sizes leave no mark in the track, as each unit becomes its own group cell and gap, but
    // drawing them advances the generator.
    for (int size : group_sizes(total, {3, 2, 1}, random)) {
        for (int d = 0; d < size; ++d) {
            std::vector<std::size_t> candidates;
            // Each entry with groups left takes one place in the draw, however many it has left:
            // counts 1 and 9 start level.
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (counts[i] > 0) candidates.push_back(i);
            if (candidates.empty()) break;
            const std::size_t pick = candidates[static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())))];
            --counts[pick];
            // Type 4 with a run of five appends "4,0,0,0,0,0,", which is six cells.
            track += std::to_string(entries[pick].type) + "," + empty_run(random);
        }
    }
    track += texts::empty_track_tail;
    return track;
}

// Unlike parse_enemy_list this keeps empty pieces, so a cell's index is its place in the track: n
// commas give n + 1 cells, and an empty string gives one empty cell.
std::vector<std::string> split_cells(const std::string& track) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = track.find(',', start);
        out.push_back(track.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

}  // namespace runner
