#include "app/game_app.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/script/input_script.h"
#include "engine/script/recording.h"
#include "engine/script/trace.h"
#include "engine/store/data_folder_lock.h"
#include "engine/store/sqlite_store.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "sdk/remoteconfig/remote_config.h"
#include "ads/ad_wiring.h"
#include "shell/prefs.h"
#include "shell/remote_fetch.h"
#include "shell/services.h"
#include "app/stage_list.h"

#ifdef NINEFOLD_HAS_WINDOW
#include "app/window_run.h"
#endif

namespace app {

std::vector<game::LevelDefinition> game_levels() {
    std::vector<game::LevelDefinition> out;
    for (const game::StageEntry& stage : stage_list()) out.push_back(stage.level);
    return out;
}

std::map<game::stages, game::StageBotFactory> stage_bots() {
    std::map<game::stages, game::StageBotFactory> out;
    for (const game::StageEntry& stage : stage_list())
        if (stage.bot) out.emplace(stage.level.kind, stage.bot);
    return out;
}

namespace {

constexpr double headless_frame_time = 1.0 / 60.0;
constexpr double headless_default_seconds = 600.0;

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What a run may do with its data folder.
enum class FolderUse { usable, read_only, refused };

// Refuses a data folder that cannot hold the game's files, with a message that says why.
// A folder that can be read but not written is played from when it holds a store.
FolderUse check_data_dir(const std::filesystem::path& dir, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(dir, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        err << "ninefold: the data folder " << dir.string() << " is not a folder; choose another with --data-dir\n";
        return FolderUse::refused;
    }
    if (!fs::exists(status)) {
        fs::create_directories(dir, ec);
        if (ec) {
            err << "ninefold: cannot create the data folder " << dir.string() << " (" << ec.message()
                << "); choose another with --data-dir\n";
            return FolderUse::refused;
        }
    }
    const fs::path probe = dir / (".ninefold-write-test-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0) {
        ::close(fd);
        fs::remove(probe, ec);
        return FolderUse::usable;
    }
    const std::string why = std::strerror(errno);
    if (fs::exists(dir / "prefs.sqlite3", ec)) {
        err << "ninefold: the data folder " << dir.string() << " cannot be written (" << why
            << "): playing from its stored values; progress will not be saved\n";
        return FolderUse::read_only;
    }
    err << "ninefold: the data folder " << dir.string() << " cannot be written (" << why
        << "); choose another with --data-dir\n";
    return FolderUse::refused;
}

// Makes this run the folder's one writer, or says why it cannot be (another game on the
// folder would lose one run's progress to the other's, key by key).
bool claim_data_dir(const std::filesystem::path& dir, nf::DataFolderLock& lock, std::ostream& err) {
    lock = nf::DataFolderLock::take(dir);
    switch (lock.state()) {
    case nf::DataFolderLock::State::held: return true;
    case nf::DataFolderLock::State::held_elsewhere:
        err << "ninefold: the data folder " << dir.string() << " is in use by another ninefold ("
            << (lock.holder() > 0 ? "process " + std::to_string(lock.holder()) : std::string("a running process"))
            << "); close that one first, or choose another folder with --data-dir\n";
        return false;
    default:
        err << "ninefold: cannot lock the data folder " << dir.string() << " (" << lock.file().string() << ": "
            << lock.error() << "); choose another with --data-dir\n";
        return false;
    }
}

std::string format_store_value(const nf::StoreValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    return "\"" + std::get<std::string>(v) + "\"";
}

// Everything one run owns, destroyed in the safe order (services before the engine they
// point into, the scene before both).
struct Session {
    std::shared_ptr<nf::Log> log;
    std::unique_ptr<nf::Engine> engine;
    std::unique_ptr<nf::ads::AdNetwork> ads;
    std::unique_ptr<nf::analytics::Analytics> analytics;
    std::unique_ptr<nf::remoteconfig::RemoteConfig> remote;
    std::unique_ptr<game::RemoteFetch> fetch;
    std::unique_ptr<nf::Trace> trace;
    int console_listener = 0;  // writes error lines to the run's error stream

    ~Session() {
        if (engine) engine->shutdown();
        game::set_services({});
        fetch.reset();
        remote.reset();
        analytics.reset();
        ads.reset();
        engine.reset();
        // Whatever still shares the log must not reach a stream this run no longer owns.
        if (log) log->remove_listener(console_listener);
    }
};

}  // namespace

int run_game(const Options& given, std::ostream& out, std::ostream& err) {
    Options o = given;
    nf::Recording replay;
    if (o.replay) {
        try {
            replay = nf::load_recording(*o.replay);
        } catch (const nf::RecordingError& e) {
            err << "ninefold: " << o.replay->string() << ": " << e.what() << "\n";
            return 2;
        }
        // The recorded options shape this run exactly as they shaped the recorded one.
        std::vector<std::string> args = replay.args;
        try {
            Options recorded = parse_options(args);
            o.level = recorded.level;
            o.ads_mode = recorded.ads_mode;
            o.remote_config = recorded.remote_config;
            o.dev = recorded.dev;
        } catch (const OptionsError& e) {
            err << "ninefold: the recording's options are not valid: " << e.what() << "\n";
            return 2;
        }
        o.seed = replay.seed;
    }

    std::vector<nf::ScriptCommand> script;
    if (o.input) {
        std::error_code ec;
        if (std::filesystem::is_directory(*o.input, ec)) {
            err << "ninefold: --input " << o.input->string() << " is a folder; give an input script file\n";
            return 2;
        }
        try {
            script = nf::parse_input_script(read_file(*o.input));
        } catch (const nf::ScriptError& e) {
            err << "ninefold: " << o.input->string() << ": " << e.what() << "\n";
            return 2;
        } catch (const std::exception& e) {
            err << "ninefold: " << e.what() << "\n";
            return 2;
        }
    }

    const std::filesystem::path dir = data_dir(o);
    const FolderUse use = check_data_dir(dir, err);
    if (use == FolderUse::refused) return 2;
    // Held until the run is over, after the session below has saved and closed its stores.
    // A folder that cannot be written has no writer to keep out.
    nf::DataFolderLock writer;
    if (use == FolderUse::usable && !claim_data_dir(dir, writer, err)) return 2;
    const std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();

    // Error lines come from any thread (services report on their workers); this run's own
    // messages share the stream, so both take the lock.
    auto err_mutex = std::make_shared<std::mutex>();
    auto say = [&err, err_mutex](const std::string& line) {
        std::lock_guard lock(*err_mutex);
        err << line << std::flush;
    };

    Session s;
    s.log = std::make_shared<nf::Log>(false);
    // Every error line also reaches the console: a damaged store or a remote source that
    // cannot be read must not be news only to ninefold.log.
    s.console_listener = s.log->add_listener([&err, err_mutex](nf::LogLevel level, std::string_view text) {
        if (level != nf::LogLevel::error) return;
        std::lock_guard lock(*err_mutex);
        err << "ninefold: error: " << text << "\n" << std::flush;
    });
    s.log->open_file(dir / "ninefold.log");
    if (o.trace) s.trace = nullptr;  // made once the engine's time exists

    nf::EngineOptions eo;
    eo.log = s.log;
    eo.seed = seed;
    eo.store = nf::SqliteStore::open(dir / "prefs.sqlite3", *s.log);
    // A virtual clock advanced by every frame's real length in the window too, so a
    // recorded session replays frame for frame.
    eo.clock = std::make_unique<nf::VirtualClock>();
    s.engine = std::make_unique<nf::Engine>(std::move(eo));
    nf::Engine& engine = *s.engine;

    if (o.trace) {
        s.trace = std::make_unique<nf::Trace>(out, engine.time());
        nf::Trace* t = s.trace.get();
        s.log->add_listener([t](nf::LogLevel level, std::string_view text) {
            t->write(level == nf::LogLevel::error ? "error" : "log", text);
        });
        engine.store().set_write_listener([t](std::string_view key, const nf::StoreValue& v) {
            t->write("store", fmt::format("{} = {}", key, format_store_value(v)));
        });
    }

    auto mode = nf::ads::parse_ad_mode(o.ads_mode);
    s.ads = std::make_unique<nf::ads::AdNetwork>(engine.clock(), *s.log, mode.value_or(nf::ads::AdMode::fill),
                                                 static_cast<std::uint32_t>(seed));
    s.analytics = std::make_unique<nf::analytics::Analytics>(*s.log, dir, engine.clock());
    if (s.trace) {
        nf::Trace* t = s.trace.get();
        s.analytics->add_listener([t](const nf::analytics::EventRecord& r) {
            std::string text = r.name;
            for (auto& [k, v] : r.params) text += " " + k + "=" + v;
            t->write("event", text);
        });
    }
    s.remote = std::make_unique<nf::remoteconfig::RemoteConfig>(*s.log, engine.dispatcher());
    s.remote->set_defaults_from_bundle();
    s.fetch = std::make_unique<game::RemoteFetch>(*s.remote, o.remote_config);
    game::set_services({s.ads.get(), s.analytics.get(), s.remote.get(), s.fetch.get(), o.dev});

    nf::ads::AdNetwork* network = s.ads.get();
    game::attach_ad_network(engine, *network);

    // The one way an advertisement is closed in a run, whoever asks (a bot, a script, a
    // player's tap): each close is counted into the recording of the frame it precedes.
    int pending_closes = 0;
    auto close_ad = [network, &pending_closes]() -> bool {
        if (!network->close_current_ad()) return false;
        ++pending_closes;
        return true;
    };

    std::vector<game::NamedScene> named;
    for (const game::StageEntry& stage : stage_list())
        named.insert(named.end(), stage.named_scenes.begin(), stage.named_scenes.end());
    game::register_game_scenes(engine, game_levels(), named);
    engine.scenes().load(0);
    bool start_at_level = o.level.has_value();
    if (start_at_level && !game::is_level(engine, *o.level)) {
        err << "ninefold: --level " << *o.level << " is not a level of this build (levels:";
        for (int i : game::level_indices(engine)) err << " " << i;
        err << ")\n";
        return 2;
    }

    // Drivers of the frame: bots, scripts, replay.
    std::unique_ptr<game::AutoplayDriver> driver;
    if (o.autoplay) {
        game::AutoplayOptions ao;
        ao.goal = *o.autoplay;
        ao.shop = o.shop;
        driver = std::make_unique<game::AutoplayDriver>(ao, stage_bots(), network, close_ad);
        driver->on_result = [&out](const game::LevelResult& r) {
            out << fmt::format("level {} (LEVEL {}): {}, cash {}\n", r.build_index, r.levelshow,
                               r.win ? "win" : "fail", r.cash)
                << std::flush;
        };
    }
    std::unique_ptr<nf::ScriptPlayer> player;
    if (!script.empty())
        player = std::make_unique<nf::ScriptPlayer>(std::move(script), close_ad);

    nf::Recording recording;
    recording.seed = seed;
    recording.args = o.shaping_args;
    std::size_t replay_frame = 0;

    // One frame of the game, whatever drives it: before() queues the frame's input (and,
    // replaying, picks its recorded frame time), after() records it and checks the limits.
    std::uint64_t frames = 0;
    auto before = [&](double& dt) -> bool {
        if (o.replay) {
            if (replay_frame >= replay.frames.size()) return false;
            const nf::RecordedFrame& f = replay.frames[replay_frame++];
            for (int i = 0; i < f.closed_ads; ++i) network->close_current_ad();
            for (auto& e : f.events) engine.input().queue(e);
            dt = f.dt;
        } else {
            if (player) player->before_frame(engine, dt);
            if (driver) driver->before_frame(engine);
        }
        return true;
    };
    auto after = [&](double dt) -> bool {
        ++frames;
        if (start_at_level && frames == 1) {
            // The boot objects exist now; go straight to the asked level.
            engine.scenes().load(*o.level);
            start_at_level = false;
        }
        if (o.record) {
            recording.frames.push_back({dt, engine.input().frame_events(), pending_closes});
            pending_closes = 0;
        }
        if (driver && o.levels && static_cast<int>(driver->results().size()) >= *o.levels) return false;
        if (o.seconds && engine.time().time >= *o.seconds) return false;
        return true;
    };

    int status = 0;
    if (o.headless) {
        const bool unbounded = !o.replay && !o.levels && !o.seconds;
        const double limit = unbounded ? headless_default_seconds : 1e12;
        if (unbounded)
            out << fmt::format("Running headless for {} s of game time (use --seconds or --levels to choose).\n",
                               headless_default_seconds);
        // --vary-frames: frame times drawn between 1/90 s and 1/30 s from the run's seed.
        std::mt19937_64 frame_rng(seed ^ 0x5eedf00dULL);
        std::uniform_real_distribution<double> uneven(1.0 / 90.0, 1.0 / 30.0);
        while (engine.time().time < limit) {
            double dt = o.vary_frames ? uneven(frame_rng) : headless_frame_time;
            if (!before(dt)) break;
            engine.step(dt);
            // A service's worker answers within moments of wall time, far less than a frame
            // of a played game; on the virtual clock it must land in the same frame in
            // every run, or a replay could miss an event the recording sent.
            if (s.analytics) s.analytics->wait_for_answers(std::chrono::seconds(2));
            if (!after(dt)) break;
        }
    } else {
#ifdef NINEFOLD_HAS_WINDOW
        WindowRun run{engine, o, *network, before, after, close_ad};
        status = run_in_window(run, err);
#else
        err << "ninefold: this build has no window; run with --headless\n";
        return 2;
#endif
    }

    if (o.replay) {
        if (replay_frame < replay.frames.size()) {
            say(fmt::format("ninefold: the replay ended at frame {} of the recording's {}: it did not replay the run\n",
                            replay_frame, replay.frames.size()));
            status = 1;
        } else if (replay.store_digest && nf::store_digest(engine.store().entries()) != *replay.store_digest) {
            say("ninefold: the stored table after the replay differs from the recorded run's (did it start from "
                "another stored table?): it did not replay the run\n");
            status = 1;
        }
    }
    if (player && player->missed_taps() > 0) {
        say(fmt::format("ninefold: {} tap(s) of the input script found no visible control (see the error lines)\n",
                        player->missed_taps()));
        status = 1;
    }
    if (o.record) {
        recording.store_digest = nf::store_digest(engine.store().entries());
        try {
            nf::save_recording(recording, *o.record);
        } catch (const nf::RecordingError& e) {
            say(std::string("ninefold: ") + e.what() + "\n");
            status = 1;
        }
    }
    if (driver && o.levels && static_cast<int>(driver->results().size()) < *o.levels) {
        say(fmt::format("ninefold: only {} of {} level results before the run ended\n", driver->results().size(),
                        *o.levels));
        status = 1;
    }
    return status;
}

int run_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = parse_options(args);
    } catch (const OptionsError& e) {
        err << "ninefold: " << e.what() << "\n" << usage();
        return 2;
    }
    switch (o.command) {
    case Command::help:
        out << usage();
        return 0;
    case Command::prefs: {
        nf::Log log(false);
        log.enable_capture();
        const auto file = data_dir(o) / "prefs.sqlite3";
        if (!std::filesystem::exists(file)) {
            err << "ninefold: no stored preferences at " << file.string() << "\n";
            return 1;
        }
        // A report never changes what it reports on: read-only, and a damaged file stays.
        auto store = nf::SqliteStore::open_read_only(file, log);
        if (store->damaged()) {
            err << "ninefold: " << file.string() << " is damaged or unreadable; it was left as it is\n";
            for (const nf::LogLine& line : log.captured())
                if (line.level == nf::LogLevel::error) err << "ninefold: error: " << line.text << "\n";
            return 1;
        }
        game::print_prefs(*store, out);
        return 0;
    }
    case Command::analytics: {
        std::vector<std::string> words = o.rest;
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        return nf::analytics::run_analytics_command(static_cast<int>(words.size()), argv.data(), out, err, data_dir(o));
    }
    case Command::play: break;
    }
    return run_game(o, out, err);
}

}  // namespace app
