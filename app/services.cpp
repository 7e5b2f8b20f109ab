#include "app/services.h"

#include <fmt/format.h>

#include "ads/ad_wiring.h"
#include "app/stage_list.h"
#include "engine/engine.h"
#include "engine/script/trace.h"
#include "engine/store/sqlite_store.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "sdk/remoteconfig/remote_config.h"
#include "shell/game_scenes.h"
#include "shell/remote_fetch.h"
#include "shell/services.h"

namespace app {

namespace {

std::string format_store_value(const nf::StoreValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    return "\"" + std::get<std::string>(v) + "\"";
}

// The trace's log and store lines, from the moment the engine's time exists.
void trace_engine(Services& s) {
    nf::Trace* t = s.trace.get();
    s.log->add_listener([t](nf::LogLevel level, std::string_view text) {
        t->write(level == nf::LogLevel::error ? "error" : "log", text);
    });
    s.engine->store().set_write_listener([t](std::string_view key, const nf::StoreValue& v) {
        t->write("store", fmt::format("{} = {}", key, format_store_value(v)));
    });
}

void trace_analytics(Services& s) {
    nf::Trace* t = s.trace.get();
    s.analytics->add_listener([t](const nf::analytics::EventRecord& r) {
        std::string text = r.name;
        for (auto& [k, v] : r.params) text += " " + k + "=" + v;
        t->write("event", text);
    });
}

}  // namespace

Services::Services() = default;
Services::Services(Services&&) noexcept = default;

Services::~Services() {
    if (!engine) return;  // moved from: the run is someone else's
    engine->shutdown();
    game::set_services({});
    fetch.reset();
    remote.reset();
    analytics.reset();
    ads.reset();
    engine.reset();
    // Whatever still shares the log must not reach a listener this run no longer owns.
    if (log && log_listener) log->remove_listener(log_listener);
}

Services make_services(const ServiceOptions& o) {
    Services s;
    s.log = std::make_shared<nf::Log>(o.console_log);
    if (o.log_listener) s.log_listener = s.log->add_listener(o.log_listener);
    if (o.log_file) s.log->open_file(o.data_dir / "ninefold.log");

    nf::EngineOptions eo;
    eo.log = s.log;
    eo.seed = o.seed;
    auto store = nf::SqliteStore::open(o.data_dir / "prefs.sqlite3", *s.log);
    if (o.wrap_store) eo.store = o.wrap_store(std::move(store));
    else eo.store = std::move(store);
    // A virtual clock advanced by every frame's real length in the window and the page
    // too, so a recorded session replays frame for frame.
    eo.clock = std::make_unique<nf::VirtualClock>();
    s.engine = std::make_unique<nf::Engine>(std::move(eo));
    nf::Engine& engine = *s.engine;
    // Only tests read what played; a run of a thousand levels would keep the latest
    // thousands of calls for nobody.
    engine.audio().set_recording(false);
    if (o.trace) {
        s.trace = std::make_unique<nf::Trace>(*o.trace, engine.time());
        trace_engine(s);
    }

    const auto mode = nf::ads::parse_ad_mode(o.ads_mode);
    s.ads = std::make_unique<nf::ads::AdNetwork>(engine.clock(), *s.log, mode.value_or(nf::ads::AdMode::fill),
                                                 static_cast<std::uint32_t>(o.seed));
    s.analytics = std::make_unique<nf::analytics::Analytics>(*s.log, o.data_dir, engine.clock());
    if (s.trace) trace_analytics(s);
    s.remote = std::make_unique<nf::remoteconfig::RemoteConfig>(*s.log, engine.dispatcher());
    s.remote->set_defaults_from_bundle();
    s.fetch = std::make_unique<game::RemoteFetch>(*s.remote, o.remote_config);
    game::set_services({s.ads.get(), s.analytics.get(), s.remote.get(), s.fetch.get(), o.developer_tools});
    game::attach_ad_network(engine, *s.ads);

    game::register_game_scenes(engine, game_levels(), named_scenes());
    engine.scenes().load(0);
    return s;
}

}  // namespace app
