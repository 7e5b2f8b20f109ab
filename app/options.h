#pragma once
// The ninefold command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/autoplay/stage_bot.h"

namespace app {

enum class Command { play, prefs, analytics, help };

struct Options {
    Command command = Command::play;
    bool headless = false;
    std::optional<game::AutoplayGoal> autoplay;
    bool shop = false;
    std::optional<int> level;
    std::optional<int> levels;
    std::optional<double> seconds;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> data_dir;
    std::string ads_mode = "fill";
    std::string remote_config;
    std::optional<std::filesystem::path> level_map;  // the runner's level map file, in place of the game's own
    std::optional<std::filesystem::path> screenshot;
    std::optional<double> screenshot_at;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    bool trace = false;
    int bench_frames = 0;
    bool vary_frames = false;  // headless: uneven frame times, as on a busy phone
    bool dev = false;          // the developer's HUD buttons (ad inspector, banner)
    std::vector<std::string> rest;  // arguments of the prefs/analytics commands
    // The options that shape a run, as given (kept in recordings).
    std::vector<std::string> shaping_args;
};

class OptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// argv without the program name. Throws OptionsError with a message for the user.
Options parse_options(const std::vector<std::string>& args);
std::string usage();

// The data folder: --data-dir, else $XDG_DATA_HOME/ninefold, else ~/.local/share/ninefold.
std::filesystem::path data_dir(const Options& o);

}  // namespace app
