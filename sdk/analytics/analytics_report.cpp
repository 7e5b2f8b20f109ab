// `ninefold analytics`: the funnel and shop tables, or the raw event list, read from the
// event log of a data folder.

#include <charconv>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "sdk/analytics/analytics.h"

namespace nf::analytics {
namespace {

// Goes to `out` when help is asked for and to `err` after a bad argument.
constexpr std::string_view usage =
    "usage: ninefold analytics [--data-dir D] [--events]\n"
    "  default   the per-level funnel and the shop table\n"
    "  --events  every event, oldest first: the name, then key=value per parameter\n";

// One row per level number; operator[] in print_report creates it with zeros on first use.
struct LevelRow {
    int starts = 0;
    int wins = 0;
    int fails = 0;
    int retries = 0;
};

struct ShopRow {
    int buy_pressed = 0;    // "Buy_Item" without a status: the buy button
    int bought = 0;         // "Buy_Item" status=Success
    int refused = 0;        // "Buy_Item" status=Fail: not enough cash
    int reward_pressed = 0; // "Reward_Item" without a status: the watch-an-ad button
    int rewarded = 0;       // "Reward_Item" status=Success: the reward was granted
};

// "Level_12_Win" -> (12, "Win"). False for anything else.
bool parse_level_event(std::string_view name, int& level, std::string_view& kind) {
    // "Level_12_Win" loses the prefix and becomes "12_Win"; the underscore at index 2 splits it
    // into "12" and "Win". `level` and `kind` mean something only when the result is true.
    constexpr std::string_view prefix = "Level_";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const auto underscore = name.find('_');
    // Refuses names with no second underscore, such as "Level_12", and those with no number, such
    // as "Level__Win".
    if (underscore == std::string_view::npos || underscore == 0) return false;
    const std::string_view digits = name.substr(0, underscore);
    // from_chars would accept a minus sign, so this loop is what keeps "Level_-3_Win" out.
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    // Catches numbers too large for an int, such as 99999999999. Leading zeros are fine:
    // "Level_07_Win" counts for level 7.
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    // A view into the event's name, valid as long as the event is. "Level_3_Win_Again" gives
    // "Win_Again" and is refused.
    kind = name.substr(underscore + 1);
    return kind == "Start" || kind == "Win" || kind == "Fail" || kind == "Retry";
}

// Returns the first match when a key is repeated. Null means the key is absent, which print_report
// tells apart from a present value. The pointer is valid only while the event lives.
const std::string* find_param(const EventRecord& event, std::string_view key) {
    for (const auto& [k, v] : event.params) {
        if (k == key) return &v;
    }
    return nullptr;
}

// Items sort by number when both are numbers, else as text.
struct ItemOrder {
    bool operator()(const std::string& a, const std::string& b) const {
        long long x = 0, y = 0;
        // A number only if the parse used up the whole text: "12" qualifies, while "12a" stops at
        // the 'a' and is sorted as text.
        const bool ax = std::from_chars(a.data(), a.data() + a.size(), x).ptr == a.data() + a.size() && !a.empty();
        const bool by = std::from_chars(b.data(), b.data() + b.size(), y).ptr == b.data() + b.size() && !b.empty();
        // The text breaks ties, so "7" and "07" remain separate keys in the map.
        if (ax && by) return x < y || (x == y && a < b);
        // Numbers come before text, giving "2", "10", "hat". Mixing the two comparisons without
        // this rule would break the consistent order std::map needs.
        if (ax != by) return ax;
        return a < b;
    }
};

void print_events(const std::vector<EventRecord>& events, std::ostream& out) {
    for (const auto& event : events) {
        out << event.name;
        for (const auto& [key, value] : event.params) out << ' ' << key << '=' << value;
        out << '\n';
    }
}

// Makes one pass to count into two sorted maps, then prints them. Events of other names are left
// out of both tables but still count in the total of the heading.
void print_report(const std::vector<EventRecord>& events, const std::filesystem::path& database, std::ostream& out) {
    std::map<int, LevelRow> levels;
    std::map<std::string, ShopRow, ItemOrder> shop;
    for (const auto& event : events) {
        int level = 0;
        std::string_view kind;
        if (parse_level_event(event.name, level, kind)) {
            auto& row = levels[level];
            // Retry can take the last branch untested because parse_level_event lets only four
            // kinds through.
            if (kind == "Start") ++row.starts;
            else if (kind == "Win") ++row.wins;
            else if (kind == "Fail") ++row.fails;
            else ++row.retries;
            continue;
        }
        if (event.name != "Buy_Item" && event.name != "Reward_Item") continue;
        const std::string* item = find_param(event, "item");
        const std::string* status = find_param(event, "status");
        // Events without an item share the row "?", which sorts after the numbered items.
        auto& row = shop[item ? *item : std::string("?")];
        if (event.name == "Buy_Item") {
            // A press and its outcome are separate events, so the columns do not add up to one
            // another. Another status value raises no count, though the item still gets its row.
            if (!status) ++row.buy_pressed;
            else if (*status == "Success") ++row.bought;
            else if (*status == "Fail") ++row.refused;
        } else {
            if (!status) ++row.reward_pressed;
            else if (*status == "Success") ++row.rewarded;
        }
    }

    out << fmt::format("Analytics: {} events in {}\n\n", events.size(), database.string());
    out << "Level funnel (build index; win rate = wins / (wins + fails))\n";
    if (levels.empty()) {
        out << "  (no level events)\n";
    } else {
        out << fmt::format("{:>6} {:>7} {:>6} {:>6} {:>8} {:>9}\n", "level", "starts", "wins", "fails", "retries",
                           "win rate");
        for (const auto& [level, row] : levels) {
            // Starts and retries do not enter the rate: 3 wins and 1 fail give 75.0%, whatever the
            // starts. With no decided attempt a dash avoids dividing by zero.
            const int decided = row.wins + row.fails;
            const std::string rate = decided == 0 ? "-" : fmt::format("{:.1f}%", 100.0 * row.wins / decided);
            out << fmt::format("{:>6} {:>7} {:>6} {:>6} {:>8} {:>9}\n", level, row.starts, row.wins, row.fails,
                               row.retries, rate);
        }
    }
    out << "\nShop (Buy_Item, Reward_Item per item)\n";
    if (shop.empty()) {
        out << "  (no shop events)\n";
    } else {
        out << fmt::format("{:>6} {:>11} {:>7} {:>8} {:>14} {:>9}\n", "item", "buy pressed", "bought", "refused",
                           "reward pressed", "rewarded");
        for (const auto& [item, row] : shop) {
            out << fmt::format("{:>6} {:>11} {:>7} {:>8} {:>14} {:>9}\n", item, row.buy_pressed, row.bought,
                               row.refused, row.reward_pressed, row.rewarded);
        }
    }
}

}  // namespace

// Arguments are read from left to right; a later folder replaces an earlier one and the default.
int run_analytics_command(int argc, char** argv, std::ostream& out, std::ostream& err,
                          const std::filesystem::path& default_data_dir) {
    std::filesystem::path data_dir = default_data_dir;
    bool list_events = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--events") {
            list_events = true;
        } else if (arg == "--data-dir") {
            // The following word is taken as the folder whatever it looks like, even if it begins
            // with dashes; ++i below then skips it.
            if (i + 1 >= argc || !argv[i + 1]) {
                err << "ninefold analytics: --data-dir needs a folder\n" << usage;
                return 2;
            }
            data_dir = argv[++i];
        } else if (arg.starts_with("--data-dir=")) {
            data_dir = std::string(arg.substr(std::string_view("--data-dir=").size()));
        } else if (arg == "--help" || arg == "-h") {
            // Help ends the command at once, so arguments after it are not checked.
            out << usage;
            return 0;
        } else {
            err << "ninefold analytics: unknown argument '" << arg << "'\n" << usage;
            return 2;
        }
    }
    // Reached with no default and no option, and also after "--data-dir=" with nothing behind it.
    if (data_dir.empty()) {
        err << "ninefold analytics: no data folder: pass --data-dir D\n";
        return 2;
    }
    const auto database = data_dir / std::string(database_file_name);
    std::string error;
    const auto events = read_events(database, &error);
    // A log that exists but holds no events is not an error: the report then prints its tables as
    // empty and returns 0.
    if (!events) {
        err << "ninefold analytics: " << error << '\n';
        return 1;
    }
    if (list_events) {
        print_events(*events, out);
    } else {
        print_report(*events, database, out);
    }
    return 0;
}

}  // namespace nf::analytics
