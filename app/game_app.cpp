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
#include "engine/store/data_folder_lock.h"
#include "engine/store/sqlite_store.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "shell/autoplay/autoplay_driver.h"
#include "shell/game_scenes.h"
#include "sdk/remoteconfig/remote_config.h"
#include "shell/prefs.h"
#include "shell/remote_fetch.h"
#include "app/services.h"
#include "app/stage_list.h"
#include "stages/runner/level_map.h"

#ifdef NINEFOLD_HAS_WINDOW
#include "app/window_run.h"
#endif

namespace app {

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

// The run's error stream: services report on their workers while the run writes its own
// messages, so every line takes the lock.
class ErrorStream {
public:
    explicit ErrorStream(std::ostream& err) : m_err(err) {}
    void say(const std::string& line) {
        std::lock_guard lock(*m_mutex);
        m_err << line << std::flush;
    }
    // Every error line of the log also reaches the console: a damaged store or a remote
    // source that cannot be read must not be news only to ninefold.log.
    nf::Log::Listener error_lines() {
        return [&err = m_err, mutex = m_mutex](nf::LogLevel level, std::string_view text) {
            if (level != nf::LogLevel::error) return;
            std::lock_guard lock(*mutex);
            err << "ninefold: error: " << text << "\n" << std::flush;
        };
    }

private:
    std::ostream& m_err;
    std::shared_ptr<std::mutex> m_mutex = std::make_shared<std::mutex>();
};

// ---- set up: what the run reads before anything starts ----

struct RunPlan {
    Options options;  // as given, with a replay's recorded options in
    nf::Recording replay;
    std::vector<nf::ScriptCommand> script;
    std::filesystem::path dir;
    std::uint64_t seed = 0;
    // This run is the data folder's one writer while it holds this. The plan outlives
    // the run's services, so the lock goes only after their stores are saved and closed.
    nf::DataFolderLock writer;
};

// The replay, the input script and the data folder; nothing when one of them stops the
// run (the reason is on err).
std::optional<RunPlan> plan_run(const Options& given, std::ostream& err) {
    RunPlan plan;
    plan.options = given;
    Options& o = plan.options;
    if (o.replay) {
        try {
            plan.replay = nf::load_recording(*o.replay);
        } catch (const nf::RecordingError& e) {
            err << "ninefold: " << o.replay->string() << ": " << e.what() << "\n";
            return std::nullopt;
        }
        // The recorded options shape this run exactly as they shaped the recorded one.
        std::vector<std::string> args = plan.replay.args;
        try {
            Options recorded = parse_options(args);
            // A replay fetches and reads nothing a recording names.
            if (!recorded.remote_config.empty())
                throw OptionsError("it names a remote-configuration source; a recording carries the values instead");
            o.level = recorded.level;
            o.ads_mode = recorded.ads_mode;
            o.dev = recorded.dev;
        } catch (const OptionsError& e) {
            err << "ninefold: the recording's options are not valid: " << e.what() << "\n";
            return std::nullopt;
        }
        o.seed = plan.replay.seed;
    }

    if (o.input) {
        std::error_code ec;
        if (std::filesystem::is_directory(*o.input, ec)) {
            err << "ninefold: --input " << o.input->string() << " is a folder; give an input script file\n";
            return std::nullopt;
        }
        try {
            plan.script = nf::parse_input_script(read_file(*o.input));
        } catch (const nf::ScriptError& e) {
            err << "ninefold: " << o.input->string() << ": " << e.what() << "\n";
            return std::nullopt;
        } catch (const std::exception& e) {
            err << "ninefold: " << e.what() << "\n";
            return std::nullopt;
        }
    }

    plan.dir = data_dir(o);
    const FolderUse use = check_data_dir(plan.dir, err);
    if (use == FolderUse::refused) return std::nullopt;
    // A folder that cannot be written has no writer to keep out.
    if (use == FolderUse::usable && !claim_data_dir(plan.dir, plan.writer, err)) return std::nullopt;
    runner::set_level_map_file(o.level_map ? o.level_map->string() : std::string());
    plan.seed = o.seed ? *o.seed : std::random_device{}();
    return plan;
}

Services make_run_services(const RunPlan& plan, std::ostream& out, ErrorStream& errors) {
    ServiceOptions so;
    so.data_dir = plan.dir;
    so.seed = plan.seed;
    so.ads_mode = plan.options.ads_mode;
    so.remote_config = plan.options.remote_config;
    so.log_listener = errors.error_lines();
    so.trace = plan.options.trace ? &out : nullptr;
    so.developer_tools = plan.options.dev;
    return make_services(so);
}

// ---- the frame driver: bots, input scripts, replay, recording and the run's limits ----

// One frame of the game, whatever drives it: before() queues the frame's input (and,
// replaying, picks its recorded frame time), after() records it and checks the limits.
class FrameDriver {
public:
    FrameDriver(const FrameDriver&) = delete;  // its bots and script close ads through it
    FrameDriver& operator=(const FrameDriver&) = delete;
    FrameDriver(RunPlan& plan, Services& services, std::ostream& out)
        : m_plan(plan), m_o(plan.options), m_engine(*services.engine), m_network(*services.ads), m_fetch(*services.fetch),
          m_start_at_level(m_o.level.has_value()) {
        if (m_o.autoplay) {
            game::AutoplayOptions ao;
            ao.goal = *m_o.autoplay;
            ao.shop = m_o.shop;
            m_bots = std::make_unique<game::AutoplayDriver>(ao, stage_bots(), &m_network, [this] { return close_ad(); });
            m_bots->on_result = [&out](const game::LevelResult& r) {
                out << fmt::format("level {} (LEVEL {}): {}, cash {}\n", r.build_index, r.levelshow,
                                   r.win ? "win" : "fail", r.cash)
                    << std::flush;
            };
        }
        if (!plan.script.empty())
            m_player = std::make_unique<nf::ScriptPlayer>(std::move(plan.script), [this] { return close_ad(); });
        m_recording.seed = plan.seed;
        m_recording.args = m_o.shaping_args;
        // Each fetch's outcome is recorded with the frame at whose start it was activated.
        if (m_o.record)
            services.remote->set_completion_listener([pending = m_pending_remote](const nf::remoteconfig::FetchOutcome& r) {
                pending->push_back({r.ok, r.source, r.values, r.error});
            });
    }

    // The one way an advertisement is closed in a run, whoever asks (a bot, a script, a
    // player's tap): each close is counted into the recording of the frame it precedes.
    bool close_ad() {
        if (!m_network.close_current_ad()) return false;
        ++m_pending_closes;
        return true;
    }

    bool before(double& dt) {
        if (m_o.replay) {
            const nf::Recording& replay = m_plan.replay;
            if (m_replay_frame >= replay.frames.size()) return false;
            const nf::RecordedFrame& f = replay.frames[m_replay_frame++];
            for (int i = 0; i < f.closed_ads; ++i) m_network.close_current_ad();
            for (const nf::RecordedRemote& r : f.remote) m_fetch.feed({r.ok, r.values, r.error, r.source});
            for (auto& e : f.events) m_engine.input().queue(e);
            dt = f.dt;
        } else {
            if (m_player) m_player->before_frame(m_engine, dt);
            if (m_bots) m_bots->before_frame(m_engine);
        }
        return true;
    }

    bool after(double dt) {
        ++m_frames;
        if (m_start_at_level && m_frames == 1) {
            // The boot objects exist now; go straight to the asked level.
            m_engine.scenes().load(*m_o.level);
            m_start_at_level = false;
        }
        if (m_o.record) {
            m_recording.frames.push_back({dt, m_engine.input().frame_events(), m_pending_closes, std::move(*m_pending_remote)});
            m_pending_closes = 0;
            m_pending_remote->clear();
        }
        if (m_bots && m_o.levels && results() >= *m_o.levels) return false;
        if (m_o.seconds && m_engine.time().time >= *m_o.seconds) return false;
        return true;
    }

    int results() const { return m_bots ? static_cast<int>(m_bots->results().size()) : 0; }
    bool has_bots() const { return m_bots != nullptr; }
    std::size_t replayed_frames() const { return m_replay_frame; }
    int missed_taps() const { return m_player ? m_player->missed_taps() : 0; }
    nf::Recording& recording() { return m_recording; }

private:
    RunPlan& m_plan;
    const Options& m_o;
    nf::Engine& m_engine;
    nf::ads::AdNetwork& m_network;
    game::RemoteFetch& m_fetch;
    std::unique_ptr<game::AutoplayDriver> m_bots;
    std::unique_ptr<nf::ScriptPlayer> m_player;
    nf::Recording m_recording;
    std::size_t m_replay_frame = 0;
    std::uint64_t m_frames = 0;
    int m_pending_closes = 0;
    // Fetch outcomes since the last recorded frame; shared with the service's listener.
    std::shared_ptr<std::vector<nf::RecordedRemote>> m_pending_remote = std::make_shared<std::vector<nf::RecordedRemote>>();
    bool m_start_at_level;
};

// ---- run ----

int run_headless(const RunPlan& plan, Services& services, FrameDriver& driver, std::ostream& out) {
    const Options& o = plan.options;
    nf::Engine& engine = *services.engine;
    const bool unbounded = !o.replay && !o.levels && !o.seconds;
    const double limit = unbounded ? headless_default_seconds : 1e12;
    if (unbounded)
        out << fmt::format("Running headless for {} s of game time (use --seconds or --levels to choose).\n",
                           headless_default_seconds);
    // --vary-frames: frame times drawn between 1/90 s and 1/30 s from the run's seed.
    std::mt19937_64 frame_rng(plan.seed ^ 0x5eedf00dULL);
    std::uniform_real_distribution<double> uneven(1.0 / 90.0, 1.0 / 30.0);
    while (engine.time().time < limit) {
        double dt = o.vary_frames ? uneven(frame_rng) : headless_frame_time;
        if (!driver.before(dt)) break;
        engine.step(dt);
        // A service's worker answers within moments of wall time, far less than a frame
        // of a played game; on the virtual clock it must land in the same frame in
        // every run, or a replay could miss an event the recording sent.
        if (services.analytics) services.analytics->wait_for_answers(std::chrono::seconds(2));
        if (!driver.after(dt)) break;
    }
    return 0;
}

// The window's exit status; nothing, with a message, when this build has no window.
std::optional<int> run_windowed(const RunPlan& plan, Services& services, FrameDriver& driver, std::ostream& err) {
#ifdef NINEFOLD_HAS_WINDOW
    WindowRun run{*services.engine,
                  plan.options,
                  *services.ads,
                  [&driver](double& dt) { return driver.before(dt); },
                  [&driver](double dt) { return driver.after(dt); },
                  [&driver] { return driver.close_ad(); }};
    return run_in_window(run, err);
#else
    (void)plan;
    (void)services;
    (void)driver;
    err << "ninefold: this build has no window; run with --headless\n";
    return std::nullopt;
#endif
}

// ---- report: how the run ended against what it was asked to do ----

int report(const RunPlan& plan, Services& services, FrameDriver& driver, ErrorStream& errors, int status) {
    const Options& o = plan.options;
    nf::Engine& engine = *services.engine;
    if (o.replay) {
        const nf::Recording& replay = plan.replay;
        if (driver.replayed_frames() < replay.frames.size()) {
            errors.say(fmt::format(
                "ninefold: the replay ended at frame {} of the recording's {}: it did not replay the run\n",
                driver.replayed_frames(), replay.frames.size()));
            status = 1;
        } else if (replay.store_digest && nf::store_digest(engine.store().entries()) != *replay.store_digest) {
            errors.say("ninefold: the stored table after the replay differs from the recorded run's (did it start "
                       "from another stored table?): it did not replay the run\n");
            status = 1;
        }
    }
    if (driver.missed_taps() > 0) {
        errors.say(fmt::format("ninefold: {} tap(s) of the input script found no visible control (see the error lines)\n",
                               driver.missed_taps()));
        status = 1;
    }
    if (o.record) {
        nf::Recording& recording = driver.recording();
        recording.store_digest = nf::store_digest(engine.store().entries());
        try {
            nf::save_recording(recording, *o.record);
        } catch (const nf::RecordingError& e) {
            errors.say(std::string("ninefold: ") + e.what() + "\n");
            status = 1;
        }
    }
    if (driver.has_bots() && o.levels && driver.results() < *o.levels) {
        errors.say(fmt::format("ninefold: only {} of {} level results before the run ended\n", driver.results(),
                               *o.levels));
        status = 1;
    }
    return status;
}

}  // namespace

int run_game(const Options& given, std::ostream& out, std::ostream& err) {
    // Set up: the run's inputs, then the services, with the boot scene loading.
    std::optional<RunPlan> plan = plan_run(given, err);
    if (!plan) return 2;
    ErrorStream errors(err);
    Services services = make_run_services(*plan, out, errors);
    const Options& o = plan->options;
    if (o.level && !game::is_level(*services.engine, *o.level)) {
        err << "ninefold: --level " << *o.level << " is not a level of this build (levels:";
        for (int i : game::level_indices(*services.engine)) err << " " << i;
        err << ")\n";
        return 2;
    }

    // Choose the frame driver, run, report.
    FrameDriver driver(*plan, services, out);
    int status = 0;
    if (o.headless) status = run_headless(*plan, services, driver, out);
    else if (const std::optional<int> windowed = run_windowed(*plan, services, driver, err)) status = *windowed;
    else return 2;
    return report(*plan, services, driver, errors, status);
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
