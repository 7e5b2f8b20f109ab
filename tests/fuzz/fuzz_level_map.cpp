// The runner's level map file as a modder or a damaged install leaves it: any bytes give
// records and error lines, never an exception or a crash, and no value is read silently
// wrong. The parser is compiled in as its one source file (the runner stage's library
// holds coroutine code this compiler cannot build under its sanitizers).
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "stages/runner/level_map.h"
#include "stages/runner/runner_texts.h"

namespace {

using nlohmann::json;

// An integer member holds exactly what the file says; one past int is refused (its
// default, 0, stays) rather than cut to its low bits.
void check_int(const json& record, const char* key, int parsed) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return;
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const bool fits = it->is_number_unsigned() ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                               : it->get<std::int64_t>() >= lo && it->get<std::int64_t>() <= hi;
    const std::int64_t want = fits ? it->get<std::int64_t>() : 0;
    if (parsed != want) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const runner::MapRead read = runner::parse_level_map(text, "fuzz");

    // The same bytes read independently, without exceptions: what the parser had to see.
    const json doc = json::parse(text, nullptr, false);
    const json* list = nullptr;
    if (!doc.is_discarded() && doc.is_object()) {
        auto it = doc.find("dataMap");
        if (it != doc.end() && it->is_array()) list = &*it;
    }
    if (!list) {
        // Not a map at all: no record, and a reason.
        if (!read.map.dataMap.empty() || read.errors.empty()) std::abort();
    } else {
        std::size_t objects = 0, rejected = 0;
        for (const json& r : *list) {
            if (r.is_object()) {
                ++objects;
            } else {
                ++rejected;
            }
        }
        if (read.map.dataMap.size() != objects || read.errors.size() < rejected) std::abort();
        std::size_t k = 0;
        for (const json& r : *list) {
            if (!r.is_object()) continue;
            const runner::dataMap& m = read.map.dataMap[k++];
            check_int(r, "id", m.id);
            check_int(r, "tutorial", m.tutorial);
            check_int(r, "num_coin", m.num_coin);
            check_int(r, "BossId", m.BossId);
            check_int(r, "HpBoss", m.HpBoss);
            auto enemy = r.find("enemy");
            if (enemy != r.end() && enemy->is_string() && enemy->get<std::string>() != m.enemy) std::abort();
        }
    }

    // Every record's enemy list, as the track builder splits it.
    for (const runner::dataMap& m : read.map.dataMap) {
        std::vector<std::string> errors;
        for (const runner::EnemyEntry& e : runner::parse_enemy_list(m.enemy, errors))
            if (e.count < 0 || e.count > runner::timing::max_groups) std::abort();
    }
    return 0;
}
