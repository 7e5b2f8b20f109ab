#pragma once
// The one composition root: the log, the engine and the services a run of the game needs
// (advertising network, analytics, remote configuration and its fetch), created in one
// order and wired the one way, with the game's scenes registered and the boot scene
// loading. Every entry point (the command line's headless and window runs, the browser
// page) calls make_services; what is left to it is its frame driver.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/core/log.h"

namespace nf {
class Engine;
class KeyValueStore;
class SqliteStore;
class Trace;
}  // namespace nf
namespace nf::ads { class AdNetwork; }
namespace nf::analytics { class Analytics; }
namespace nf::remoteconfig { class RemoteConfig; }
namespace game { class RemoteFetch; }

namespace app {

struct ServiceOptions {
    std::filesystem::path data_dir;  // prefs.sqlite3 and analytics.sqlite3 (and ninefold.log)
    std::uint64_t seed = 1;          // the engine's generator and the ad network's
    std::string ads_mode = "fill";   // the local ad network's mode; an unknown one fills
    std::string remote_config;       // the remote document's source; empty: never fetched
    bool console_log = false;        // every log line to standard output too (the page's console)
    bool log_file = true;            // the log also goes to ninefold.log in the data folder
    bool developer_tools = false;    // --dev: the level HUD carries the banner and ad-inspector buttons
    // Sees every log line from the start, on whichever thread logged it (the window run
    // writes the error lines to its error stream).
    nf::Log::Listener log_listener;
    // Where --trace writes every log line, analytics event and stored-key write with its
    // game time and frame; null: no trace.
    std::ostream* trace = nullptr;
    // Wraps the opened store before the engine takes it (the page writes each save
    // through to IndexedDB); empty: the store as opened.
    std::function<std::unique_ptr<nf::KeyValueStore>(std::unique_ptr<nf::SqliteStore>)> wrap_store;
};

// Everything one run owns. It is set as the game's services table while it lives and
// destroyed in the safe order: the engine shut down, the table cleared, the services
// before the engine they point into.
struct Services {
    std::shared_ptr<nf::Log> log;
    std::unique_ptr<nf::Engine> engine;
    std::unique_ptr<nf::ads::AdNetwork> ads;
    std::unique_ptr<nf::analytics::Analytics> analytics;
    std::unique_ptr<nf::remoteconfig::RemoteConfig> remote;
    std::unique_ptr<game::RemoteFetch> fetch;
    std::unique_ptr<nf::Trace> trace;
    int log_listener = 0;  // ServiceOptions::log_listener's id, removed last

    Services();
    Services(Services&&) noexcept;
    Services& operator=(Services&&) = delete;
    ~Services();
};

Services make_services(const ServiceOptions& options);

}  // namespace app
