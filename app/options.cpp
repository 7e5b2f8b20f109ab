/*
 * Turns the command line's words into an Options value and works out which data folder a run uses.
 * parse_options makes one pass from left to right, throws OptionsError at the first word it cannot
 * accept, and checks combinations only after the pass, so the order of options does not matter to
 * those checks. On the way it gathers in shaping_args the words a recording keeps; plan_run in
 * app/game_app.cpp puts them through the same parser when it replays. data_dir only chooses a
 * path, and check_data_dir creates the folder later.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

// std::from_chars ignores the locale and skips no leading space or plus sign, so a number reads
// the same on every machine. It does accept "inf" and "nan" for a double, so callers that need a
// finite value test for it themselves.
template <class T>
T parse_number(const std::string& option, const std::string& text) {
    T v{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Both tests are needed: "12x" parses as 12 without an error but stops at the x, while an
    // empty text or 99999999999 for an int sets ec.
    if (ec != std::errc() || p != text.data() + text.size())
        throw OptionsError(option + " expects a number, got '" + text + "'");
    return v;
}

}  // namespace

// Printed to out for --help and to err after a parse error. The text is kept by hand, so an option
// added to parse_options has to be added here too.
std::string usage() {
    return "usage: ninefold [--headless] [--autoplay[=win|lose]] [--shop] [--level N] [--levels K]\n"
           "                [--seconds S] [--seed N] [--data-dir DIR] [--ads fill|nofill|slow|fail-show]\n"
           "                [--remote-config FILE|http://URL] [--screenshot FILE --at SECONDS]\n"
           "                [--input FILE] [--trace] [--record FILE | --replay FILE] [--vary-frames]\n"
           "                [--bench-frames N] [--dev] [--level-map FILE]\n"
           "       ninefold prefs [--data-dir DIR]\n"
           "       ninefold analytics [--data-dir DIR] [--events]\n"
           "\n"
           "options:\n"
           "  --headless              no window; a virtual clock, as fast as the machine allows\n"
           "  --autoplay[=win|lose]   the built-in bots play (default win)\n"
           "  --shop                  with --autoplay: the bot also opens the hair shop\n"
           "  --level N               start at build index N\n"
           "  --levels K              exit after K level results\n"
           "  --seconds S             exit after S seconds of game time\n"
           "  --seed N                seed of the one random generator (reproducible runs)\n"
           "  --data-dir DIR          where prefs, analytics and the log live (default:\n"
           "                          $XDG_DATA_HOME/ninefold or ~/.local/share/ninefold)\n"
           "  --ads MODE              the local ad network: fill, nofill, slow or fail-show\n"
           "  --remote-config SRC     remote values from a JSON file or an http:// URL\n"
           "  --level-map FILE        the runner's level map (default: data/level_map.json beside\n"
           "                          the binary, else the install's data folder)\n"
           "  --screenshot FILE --at S  save a PNG of the frame at game time S and exit\n"
           "  --input FILE            play a timed input script\n"
           "  --trace                 print log lines (fx and haptic calls too), events and\n"
           "                          stored-key writes with game time and frame\n"
           "  --record FILE           record the session's input\n"
           "  --replay FILE           repeat a recorded session exactly\n"
           "  --vary-frames           headless: uneven frame times drawn from the seed\n"
           "  --bench-frames N        window: draw N frames and print the median frame time\n"
           "  --dev                   for the game's makers: the ad inspector and banner buttons\n"
           "                          on the level menu\n"
           "  -h, --help              this text\n";
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    std::size_t i = 0;
    // A subcommand counts only as the first word; "--dev prefs" ends as an unknown option. This
    // branch returns early, so shaping_args stays empty and the combination checks below do not
    // apply.
    if (!args.empty() && (args[0] == "prefs" || args[0] == "analytics")) {
        o.command = args[0] == "prefs" ? Command::prefs : Command::analytics;
        for (i = 1; i < args.size(); ++i) {
            if (args[i] == "--data-dir") {
                if (i + 1 >= args.size() || args[i + 1].empty()) throw OptionsError("--data-dir expects a folder");
                o.data_dir = args[++i];
            } else {
                // For analytics these words, such as --events, go on to run_analytics_command
                // unjudged; prefs refuses them after the loop.
                o.rest.push_back(args[i]);
            }
        }
        if (o.command == Command::prefs && !o.rest.empty()) throw OptionsError("prefs takes only --data-dir");
        return o;
    }
    // Moves the shared index i onto the value, so the loop's own ++i then steps past it. The next
    // word is taken whatever it looks like: "--input --trace" names a file called --trace.
    auto value = [&](const std::string& name) -> std::string {
        if (i + 1 >= args.size()) throw OptionsError(name + " expects a value");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // value() may move i, so the option's own position is kept for the copy at the end of the
        // pass.
        const std::size_t first = i;
        // An option is recorded unless its branch clears this. A replay takes level, ads_mode and
        // dev back from the recorded words; the seed has its own field in the recording.
        bool shaping = true;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad word later in the line still wins over the help
            // text.
            o.command = Command::help;
            shaping = false;
        } else if (a == "--headless") {
            o.headless = true;
            shaping = false;
        } else if (a == "--autoplay" || a == "--autoplay=win") {
            // Bots act through the input queue, so a recording already holds what they did.
            o.autoplay = game::AutoplayGoal::win;
            shaping = false;
        } else if (a == "--autoplay=lose") {
            o.autoplay = game::AutoplayGoal::lose;
            shaping = false;
        } else if (a.rfind("--autoplay=", 0) == 0) {
            // Has to follow the exact matches, or "--autoplay=win" would land here. The prefix is
            // 11 characters long, so "--autoplay=draw" reports 'draw'.
            throw OptionsError("--autoplay takes win or lose, got '" + a.substr(11) + "'");
        } else if (a == "--shop") {
            o.shop = true;
            shaping = false;
        } else if (a == "--level") {
            o.level = parse_number<int>(a, value(a));
        } else if (a == "--levels") {
            o.levels = parse_number<int>(a, value(a));
            // With 0, a run with bots would stop after its first frame, since FrameDriver::after
            // compares results() >= levels.
            if (*o.levels < 1) throw OptionsError("--levels expects a count of at least 1");
            shaping = false;
        } else if (a == "--seconds") {
            o.seconds = parse_number<double>(a, value(a));
            if (!std::isfinite(*o.seconds)) throw OptionsError("--seconds expects a finite number of seconds");
            if (!(*o.seconds > 0)) throw OptionsError("--seconds expects a positive number");
            shaping = false;
        } else if (a == "--seed") {
            // Parsed as unsigned, so "-1" is refused rather than wrapped to a huge seed.
            o.seed = parse_number<std::uint64_t>(a, value(a));
        } else if (a == "--data-dir") {
            // "" would quietly mean the current folder.
            o.data_dir = value(a);
            if (o.data_dir->empty()) throw OptionsError("--data-dir expects a folder, not an empty name");
            shaping = false;
        } else if (a == "--ads") {
            o.ads_mode = value(a);
            if (o.ads_mode != "fill" && o.ads_mode != "nofill" && o.ads_mode != "slow" && o.ads_mode != "fail-show")
                throw OptionsError("--ads takes fill, nofill, slow or fail-show, got '" + o.ads_mode + "'");
        } else if (a == "--remote-config") {
            // Not kept in recordings: a recording carries the values the run received.
            o.remote_config = value(a);
            shaping = false;
        } else if (a == "--level-map") {
            o.level_map = value(a);
            if (o.level_map->empty()) throw OptionsError("--level-map expects a file, not an empty name");
            shaping = false;
        } else if (a == "--screenshot") {
            o.screenshot = value(a);
            shaping = false;
        } else if (a == "--at") {
            o.screenshot_at = parse_number<double>(a, value(a));
            // Zero is allowed here, unlike for --seconds.
            if (!std::isfinite(*o.screenshot_at) || *o.screenshot_at < 0)
                throw OptionsError("--at expects a game time of 0 seconds or more");
            shaping = false;
        } else if (a == "--input") {
            o.input = value(a);
            shaping = false;
        } else if (a == "--trace") {
            o.trace = true;
            shaping = false;
        } else if (a == "--record") {
            o.record = value(a);
            shaping = false;
        } else if (a == "--replay") {
            o.replay = value(a);
            shaping = false;
        } else if (a == "--vary-frames") {
            o.vary_frames = true;
            shaping = false;
        } else if (a == "--dev") {
            o.dev = true;  // shaping: a recorded tap on a developer button needs the button
        } else if (a == "--bench-frames") {
            o.bench_frames = parse_number<int>(a, value(a));
            shaping = false;
        } else {
            throw OptionsError("unknown option '" + a + "'");
        }
        // Copies the option with its value: for "--headless --level 3", first is 1 and i is 2, so
        // "--level" and "3" are kept. A repeated option is kept each time, and parsing the copy
        // again lets the last one win, as here.
        if (shaping)
            for (std::size_t k = first; k <= i; ++k) o.shaping_args.push_back(args[k]);
    }
    // True when exactly one of the two was given.
    if (o.screenshot.has_value() != o.screenshot_at.has_value())
        throw OptionsError("--screenshot FILE and --at SECONDS go together");
    if (o.screenshot && o.headless)
        throw OptionsError("--screenshot needs the window: a headless run draws nothing (drop --headless)");
    if (o.record && o.replay) throw OptionsError("--record and --replay cannot be used together");
    // --level, --ads, --seed and --dev are accepted beside --replay, but plan_run overwrites them
    // with the recorded values.
    if (o.replay && (o.input || o.autoplay))
        throw OptionsError("--replay repeats a session's own input: drop --input and --autoplay");
    if (o.replay && !o.remote_config.empty())
        throw OptionsError("--replay feeds the remote values the recorded run received: drop --remote-config");
    return o;
}

// An explicit --data-dir wins, then XDG_DATA_HOME, then HOME.
std::filesystem::path data_dir(const Options& o) {
    if (o.data_dir) return *o.data_dir;
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character; a variable set to "" counts as unset, which keeps the path from becoming a bare
    // relative "ninefold".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ninefold";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ninefold";
    // Reached only when neither variable is usable; the folder then depends on where the program
    // was started.
    return std::filesystem::current_path() / "ninefold-data";
}

}  // namespace app
