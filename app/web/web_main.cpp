// The browser page's program: the services, scenes and stages of app/services.h, as the
// command line's runs make them, driven by the page's animation frames instead of a loop,
// with the store on IndexedDB. The page's address chooses what the command line's options
// would: ?level=N, ?autoplay=win|lose, ?ads=MODE, ?remote=URL, ?seed=N, ?bench=1, and
// ?keep=1 (the canvas keeps its pixels between frames, for tests that read it back),
// ?pixel_ratio=R (canvas pixels per CSS pixel at most; 2 by default), ?scene_ratio=R (the
// 3D scene's pixels per CSS pixel, fixed; else chosen from the frames' pace);
// ?nav=straight, read by shell.html, leaves the Recast/Detour module out. ?trace=1 keeps
// the command line's --trace lines (and its bots' result lines) for nf_web_trace(),
// ?levels=N stops the run after N results as --levels does, and ?steps=K plays K fixed
// steps a frame, drawing the last (a seeded run compared with the native one, faster).

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "app/ad_overlay_state.h"
#include "app/services.h"
#include "app/stage_list.h"
#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/store/sqlite_store.h"
#include "frontend/web/web_window.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "sdk/remoteconfig/remote_config.h"
#include "shell/autoplay/autoplay_driver.h"
#include "shell/game_scenes.h"
#include "shell/keys.h"

namespace {

const char* const data_dir = "/store";  // IndexedDB, through emscripten's IDBFS (/data holds the shipped files)

EM_JS(char*, web_query, (const char* name), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

std::optional<std::string> query(const char* name) {
    char* p = web_query(name);
    if (!p) return std::nullopt;
    std::string s(p);
    std::free(p);
    return s;
}

// Each committed save is written through to IndexedDB; a save made while the previous
// one is still being written is written when that one ends. A write IndexedDB refuses
// leaves the notice up until one goes through; without IndexedDB there is nothing to write.
EM_JS(void, web_sync_store, (), {
    if (!Module.nfStoreMounted) return;
    if (Module.nfSyncing) { Module.nfSyncAgain = true; return; }
    Module.nfSyncing = true;
    var done = function(err) {
        Module.nfSyncing = false;
        Module.nfSyncs = (Module.nfSyncs || 0) + 1;
        if (err) {
            Module.nfSyncFailures = (Module.nfSyncFailures || 0) + 1;
            console.warn("[web] store sync failed", err);
        }
        Module.nfSaving("sync", err ? "Progress can't be saved right now" : "");
        if (Module.nfSyncAgain) { Module.nfSyncAgain = false; _nf_web_sync_again(); }
    };
    try { FS.syncfs(false, done); } catch (e) { done(e); }
});

class SyncedStore final : public nf::KeyValueStore {
public:
    explicit SyncedStore(std::unique_ptr<nf::SqliteStore> inner) : m_inner(std::move(inner)) {}
    std::int32_t get_int(std::string_view k, std::int32_t f) const override { return m_inner->get_int(k, f); }
    std::string get_string(std::string_view k, std::string_view f) const override { return m_inner->get_string(k, f); }
    bool has_key(std::string_view k) const override { return m_inner->has_key(k); }
    void set_int(std::string_view k, std::int32_t v) override {
        m_inner->set_int(k, v);
        notify_write(k, v);
    }
    void set_string(std::string_view k, std::string_view v) override {
        m_inner->set_string(k, v);
        notify_write(k, std::string(v));
    }
    std::vector<nf::StoreEntry> entries() const override { return m_inner->entries(); }
    void save() override {
        const std::size_t before = m_inner->commit_count();
        m_inner->save();
        if (m_inner->commit_count() != before) web_sync_store();
    }
    const nf::SqliteStore& inner() const { return *m_inner; }

private:
    std::unique_ptr<nf::SqliteStore> m_inner;
};

struct Page {
    std::optional<app::Services> services;
    nf::Engine* engine = nullptr;  // the services' engine
    SyncedStore* store = nullptr;  // the engine's store
    std::unique_ptr<game::AutoplayDriver> driver;
    std::unique_ptr<nf::frontend::WebWindow> window;
    std::optional<int> level;
    std::uint64_t frames = 0;
    double last = 0.0;
    bool bench = false;
    std::vector<double> frame_ms;  // the work of each frame (step, draw, GL finish)
    std::vector<double> wait_ms;   // of which waiting for the GPU
    std::vector<std::string> results;
    std::vector<std::string> events;  // analytics event names, newest last (the last 50)
    std::string status;
    std::ostringstream trace;  // ?trace=1: the --trace lines and the bots' results
    std::optional<int> levels;  // ?levels=N
    int steps = 1;              // fixed steps a frame (?steps=K)
    bool done = false;
};

Page* g_page = nullptr;

// One step of the game: the bots' input, the step (drawn or not), then what follows a
// step as in the command line's runs: the asked level after the first, the run's end.
void step(Page& p, double dt, bool drawn) {
    if (p.driver) p.driver->before_frame(*p.engine);
    if (drawn) p.window->frame(dt);
    else p.window->step_unseen(dt);
    ++p.frames;
    if (p.level && p.frames == 1) {
        // As --level: the boot objects exist now; go straight to the asked level.
        p.engine->scenes().load(*p.level);
        p.level.reset();
    }
    if (p.levels && p.driver && static_cast<int>(p.driver->results().size()) >= *p.levels) p.done = true;
}

// The run asked for is over (?levels=N): it ends as the command line's does, its services
// shut down (their last lines are the trace's), the last picture left on the canvas.
void finish(Page& p) {
    emscripten_cancel_main_loop();
    p.driver.reset();
    p.window.reset();
    p.engine = nullptr;
    p.store = nullptr;
    p.services.reset();
    EM_ASM({ Module.nfDone = true; });
}

void tick(void*) {
    Page& p = *g_page;
    const double now = emscripten_get_now();
    // A fixed step when benchmarking, as the native window's benchmark does.
    double dt = p.bench ? 1.0 / 60.0 : std::clamp((now - p.last) / 1000.0, 0.0, 0.1);
    p.last = now;
    for (int i = 1; i < p.steps && !p.done; ++i) step(p, dt, false);
    if (!p.done) step(p, dt, true);
    if (p.done) {
        finish(p);
        return;
    }
    if (p.bench) {
        // A one-pixel read waits for the GPU to finish the frame, as glFinish does natively
        // (WebGL's finish need not wait).
        const double drawn = emscripten_get_now();
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        p.frame_ms.push_back(emscripten_get_now() - now);
        p.wait_ms.push_back(emscripten_get_now() - drawn);
    }
    if (p.frames == static_cast<std::uint64_t>(p.steps)) EM_ASM({
        Module.nfFirstFrame = performance.now();
        document.getElementById("status").style.display = "none";
    });
}

void start() {
    auto* page = new Page;  // lives as long as the page
    g_page = page;
    Page& p = *page;
    const std::uint64_t seed = query("seed") ? std::stoull(*query("seed")) : std::random_device{}();
    if (auto l = query("level")) p.level = std::stoi(*l);
    p.bench = query("bench").has_value();
    if (auto n = query("levels")) p.levels = std::stoi(*n);
    if (auto k = query("steps")) {
        p.steps = std::clamp(std::stoi(*k), 1, 64);
        p.bench = true;  // fixed steps, as the command line's
    }

    app::ServiceOptions so;
    so.data_dir = data_dir;
    so.seed = seed;
    so.ads_mode = query("ads").value_or("fill");
    so.remote_config = query("remote").value_or("");
    so.console_log = true;
    so.log_file = false;  // the page's console is its log
    if (query("trace")) so.trace = &p.trace;
    so.wrap_store = [page](std::unique_ptr<nf::SqliteStore> opened) -> std::unique_ptr<nf::KeyValueStore> {
        auto store = std::make_unique<SyncedStore>(std::move(opened));
        page->store = store.get();
        return store;
    };
    p.services.emplace(app::make_services(so));
    p.engine = p.services->engine.get();
    nf::Engine& engine = *p.engine;
    p.services->analytics->add_listener([page](const nf::analytics::EventRecord& r) {
        page->events.push_back(r.name);
        if (page->events.size() > 50) page->events.erase(page->events.begin());
    });
    if (p.level && !game::is_level(engine, *p.level)) {
        p.services->log->error("[web] ?level={} is not a level of this build", *p.level);
        p.level.reset();
    }
    if (auto goal = query("autoplay")) {
        game::AutoplayOptions ao;
        ao.goal = *goal == "lose" ? game::AutoplayGoal::lose : game::AutoplayGoal::win;
        p.driver = std::make_unique<game::AutoplayDriver>(ao, app::stage_bots(), p.services->ads.get());
        p.driver->on_result = [page](const game::LevelResult& r) {
            page->results.push_back(std::to_string(r.build_index) + (r.win ? " win " : " fail ") + std::to_string(r.cash));
            page->trace << "level " << r.build_index << " (LEVEL " << r.levelshow << "): " << (r.win ? "win" : "fail")
                        << ", cash " << r.cash << "\n";
        };
    }

    nf::frontend::WebWindowOptions wo;
    wo.keep_drawing = query("keep").has_value();
    if (auto r = query("pixel_ratio")) wo.max_pixel_ratio = std::max(0.25, std::stod(*r));
    if (auto r = query("scene_ratio")) wo.scene_pixel_ratio = std::max(0.25, std::stod(*r));
    nf::ads::AdNetwork* network = p.services->ads.get();
    wo.ad_overlay = [network] { return app::ad_overlay_state(*network); };
    wo.ad_close = [network] { network->close_current_ad(); };
    wo.ad_click = [network] { network->click_current_ad(); };
    wo.banner_click = [network] { network->click_banner(); };
    p.window = std::make_unique<nf::frontend::WebWindow>(engine, wo);
    if (!p.window->open()) {
        EM_ASM({ Module.nfFailed = true; Module.nfNoGraphics(); });
        return;
    }
    p.last = emscripten_get_now();
    emscripten_set_main_loop_arg(tick, nullptr, 0, 0);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void nf_web_start() { start(); }
EMSCRIPTEN_KEEPALIVE void nf_web_sync_again() { web_sync_store(); }

// What the page's tests read: the run's state as one JSON document.
EMSCRIPTEN_KEEPALIVE const char* nf_web_status() {
    if (!g_page || !g_page->engine) return "{}";
    Page& p = *g_page;
    nf::Engine& e = *p.engine;
    nlohmann::json j;
    j["frames"] = p.frames;
    j["time"] = e.time().time;
    j["scene"] = e.scenes().active_index();
    j["background"] = e.in_background();
    j["audio"] = p.window && p.window->audio_running();
    j["cash"] = e.store().get_int(game::keys::cash, game::keys::default_cash);
    j["levelshow"] = e.store().get_int(game::keys::levelshow, game::keys::default_levelshow);
    j["persistent"] = p.store->inner().persistent();
    j["turned"] = p.window && p.window->turned();
    j["commits"] = p.store->inner().commit_count();
    j["results"] = p.results;
    j["events"] = p.events;
    j["remote_activated"] = p.services->remote->has_activated();
    j["remote_keys"] = p.services->remote->keys();
    nf::GameObject* player = e.find("Player");
    if (!player) player = e.find_with_tag("Player");
    if (player) {
        const glm::vec3 at = player->transform().position();
        j["player"] = {at.x, at.y, at.z};
    }
    // The closest two navigation agents come (horizontally): the crowd keeps them apart.
    {
        std::vector<glm::vec2> at;
        for (nf::NavMeshAgent* a : e.find_components<nf::NavMeshAgent>())
            at.emplace_back(a->transform().position().x, a->transform().position().z);
        float gap = 1e9f;
        for (std::size_t i = 0; i < at.size(); ++i)
            for (std::size_t k = i + 1; k < at.size(); ++k) gap = std::min(gap, glm::distance(at[i], at[k]));
        j["agents"] = at.size();
        if (at.size() > 1) j["agent_gap"] = gap;
    }
    if (!p.frame_ms.empty()) {
        std::vector<double> v = p.frame_ms;
        std::sort(v.begin(), v.end());
        j["frame_p50_ms"] = v[v.size() / 2];
        j["frame_p95_ms"] = v[v.size() * 95 / 100];
        j["frame_count"] = v.size();
        std::vector<double> w = p.wait_ms;
        std::sort(w.begin(), w.end());
        j["gpu_wait_p50_ms"] = w[w.size() / 2];
    }
    // The wasm heap as tests/web/measure.mjs reports it: its size, and how much of it
    // malloc has handed out (the rest is free or never touched).
    const struct mallinfo heap = mallinfo();
    j["heap"] = {{"bytes", static_cast<std::uint64_t>(__builtin_wasm_memory_size(0)) * 65536u},
                 {"malloc_arena", static_cast<std::uint64_t>(heap.arena)},
                 {"malloc_in_use", static_cast<std::uint64_t>(heap.uordblks)}};
    if (p.window) {
        j["canvas"] = {p.window->drawable_size().x, p.window->drawable_size().y};
        j["renderer"] = p.window->gl_renderer();
        j["scene_pixels"] = {p.window->scene_size().x, p.window->scene_size().y};
    }
    p.status = j.dump();
    return p.status.c_str();
}

// The game's navigation asked for a walk between two points, as game code asks it: the
// corner points as JSON ([[x, y, z], ...]; [] when there is no walk).
EMSCRIPTEN_KEEPALIVE const char* nf_web_nav_path(float x0, float y0, float z0, float x1, float y1, float z1) {
    static std::string out;
    if (!g_page || !g_page->engine) return "[]";  // not started, or over
    nlohmann::json j = nlohmann::json::array();
    for (const glm::vec3& p : g_page->engine->system<nf::NavigationSystem>().find_path({x0, y0, z0}, {x1, y1, z1}))
        j.push_back({p.x, p.y, p.z});
    out = j.dump();
    return out.c_str();
}

// The run's trace so far (?trace=1), and whether the run has ended (?levels=N).
EMSCRIPTEN_KEEPALIVE const char* nf_web_trace() {
    static std::string out;
    if (!g_page) return "";
    out = g_page->trace.str();
    return out.c_str();
}
EMSCRIPTEN_KEEPALIVE int nf_web_done() { return g_page && g_page->done && !g_page->services ? 1 : 0; }

// Restarts the frame-time sample (the bench reads frames of one scene only).
EMSCRIPTEN_KEEPALIVE void nf_web_bench_reset() {
    if (!g_page) return;
    g_page->frame_ms.clear();
    g_page->wait_ms.clear();
}

}  // extern "C"

int main() {
    // The store's folder is IndexedDB: read it in before anything opens the store. With no
    // IndexedDB, or one that refuses to open, the store lives in memory and the page says
    // that progress will not be kept; the game plays either way.
    EM_ASM({
        FS.mkdir("/store");
        var broken = function(why, err) {
            console.warn("[web] progress will not be saved:", why, err || "");
            Module.nfSaving("store", "Progress can't be saved right now");
        };
        var idb = null;
        try { idb = typeof indexedDB !== "undefined" ? indexedDB : null; } catch (e) {}
        // The navigation's wasm module (shell.html) loads meanwhile; the game starts with
        // both in (a module that failed leaves the straight-line fallback).
        var nav = Module.nfNavReady || Promise.resolve();
        var go = function() { nav.then(function() { _nf_web_start(); }); };
        if (!idb) { broken("this browser has no IndexedDB"); go(); return; }
        FS.mount(IDBFS, {}, "/store");
        Module.nfStoreMounted = true;
        var read = function(err) {
            // Writing back a store that was never read in would replace the saved progress
            // with an empty one: a page that could not read IndexedDB does not write to it.
            if (err) { Module.nfStoreMounted = false; broken("IndexedDB cannot be read", err); }
            go();
        };
        try { FS.syncfs(true, read); } catch (e) { read(e); }
    });
    return 0;
}
