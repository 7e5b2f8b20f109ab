#include "shell/gamemanager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/engine.h"
#include "sdk/analytics/analytics.h"
#include "sdk/remoteconfig/remote_config.h"
#include "shell/comma_list.h"
#include "shell/hair.h"
#include "shell/keys.h"
#include "shell/open_levels.h"
#include "shell/remote_fetch.h"
#include "shell/services.h"
#include "shell/texts.h"

namespace game {

nf::Handle<Gamemanager> Gamemanager::Instance;

void Gamemanager::awake() {
    Instance = this;
    auto& store = engine().store();

    if (!list_skybox.empty()) {
        // The upper bound is exclusive, so r is a valid index. An empty entry leaves the sky as it
        // was.
        const int r = engine().random().range(0, static_cast<int>(list_skybox.size()));
        if (list_skybox[static_cast<std::size_t>(r)]) engine().render_settings().sky = list_skybox[static_cast<std::size_t>(r)];
    }

    // The display figure wears the equipped style. An index outside the set (a store from
    // another build, or damaged) shows no hair rather than stopping the rest of the setup.
    const int h = store.get_int(keys::current_hair, keys::default_current_hair);
    if (h >= 0) {
        if (h < static_cast<int>(list_hair.size())) {
            if (auto* g = list_hair[static_cast<std::size_t>(h)].get()) g->set_active(true);
        } else {
            engine().log().error(fmt::runtime(texts::hair_index_out_of_range), h, list_hair.size());
            ShowHairIndex(-1);
        }
    }

    // Owned styles: a bad piece is dropped, the good ones kept in order.
    const std::string owned = store.get_string(keys::my_hair, "");
    if (!owned.empty()) {
        CommaList parsed = parse_comma_list(owned);
        for (const std::string& piece : parsed.bad) engine().log().error(fmt::runtime(texts::bad_hair_piece), piece);
        for (int v : parsed.values) {
            if (v >= 0 && v < hair_style_count)
                list_my_hair.push_back(v);
            else
                engine().log().error(fmt::runtime(texts::bad_hair_piece), v);
        }
    }
}

// The stored list is built first, so the scene has an open-level order to use while the remote
// answer is pending or if it never comes.
void Gamemanager::start() {
    build_open_levels();
    if (RemoteFetch* fetch = services().remote_fetch) fetch->attach(shared_self<Gamemanager>());
    // The callback runs inside the lookup, which holds this manager alive even after its
    // scene; it names the manager weakly so it never keeps it alive by itself.
    std::weak_ptr<Gamemanager> weak = shared_self<Gamemanager>();
    GetValueRemoteAsync(std::string(keys::config_level_open), [weak](std::string t) {
        auto self = weak.lock();
        if (!self) return;
        // The text is stored as well as applied, so the next scene's build_open_levels starts from
        // the latest remote value.
        self->engine().store().set_string(keys::config_level_open, t);
        self->list_lvl_open = read_open_levels(self->engine(), t);
    });
}

void Gamemanager::on_destroy() {
    // A pending remote lookup keeps this manager for up to six minutes after its scene,
    // and a level scene lasts seconds: the lookup needs the flags and the open-level list,
    // not the scene's looks, lists and hooks, which would otherwise pile up for dozens of
    // scenes at once.
    hooks = {};  // the stage's hooks and what it keeps for them
    std::vector<std::shared_ptr<nf::Material>>().swap(list_skin_other);
    std::vector<nf::Handle<nf::GameObject>>().swap(list_hair);
    std::vector<std::shared_ptr<nf::SkyMaterial>>().swap(list_skybox);
}

void Gamemanager::build_open_levels() {
    list_lvl_open = read_open_levels(engine(), engine().store().get_string(keys::config_level_open, ""));
}

// ---- shop support ----

void Gamemanager::showSkinObject() {
    // An open shop also closes the before_start_shop_closed hair gate, so figures using it keep
    // their shown style until hideSkinObject.
    openSkin = true;
    if (auto* g = SkinObject.get()) g->set_active(true);
}

void Gamemanager::hideSkinObject() {
    openSkin = false;
    if (auto* g = SkinObject.get()) g->set_active(false);
}

// Everything is hidden first, so at most one style shows; an index outside the list, such as -1,
// leaves the figure bare.
void Gamemanager::ShowHairIndex(int index) {
    for (auto& h : list_hair)
        if (auto* g = h.get()) g->set_active(false);
    if (index >= 0 && index < static_cast<int>(list_hair.size()))
        if (auto* g = list_hair[static_cast<std::size_t>(index)].get()) g->set_active(true);
}

// ---- analytics ----

void Gamemanager::LogAnalyticsEventLevel(const std::string& event_name) {
    if (auto* a = services().analytics) a->log_event(event_name);
}

void Gamemanager::LogAnalyticsEventBuyItem(const std::string& event_name, int item) {
    if (auto* a = services().analytics) a->log_event(event_name, {{std::string(texts::param_item), std::to_string(item)}});
}

void Gamemanager::LogAnalyticsEventBuyItemStatus(const std::string& event_name, int item, const std::string& status) {
    if (auto* a = services().analytics)
        a->log_event(event_name, {{std::string(texts::param_item), std::to_string(item)},
                                  {std::string(texts::param_status), status}});
}

// ---- remote lookup ----

nf::RoutineId Gamemanager::GetValueRemoteAsync(std::string key, std::function<void(std::string)> waitOnDone) {
    // Detached: nobody waits on it, and it must outlive this scene.
    return engine().spawn(remote_lookup(shared_self<Gamemanager>(), std::move(key), std::move(waitOnDone)),
                          "GetValueRemoteAsync");
}

// Static, with the manager passed as a shared pointer by value: the coroutine frame then owns it
// across the waits, which a plain this would not ensure.
nf::Routine Gamemanager::remote_lookup(std::shared_ptr<Gamemanager> self, std::string key,
                                       std::function<void(std::string)> waitOnDone) {
    double elapsed = 0.0;
    // The time is counted in poll steps, not read from a clock: 360 steps of 1000 ms reach the
    // limit of 360 000. If the fetch is already done, the loop is skipped.
    while (!self->_isFetchDone && elapsed < texts::remote_limit_ms) {
        elapsed += texts::remote_poll_ms;
        co_await nf::wait_wall_seconds(texts::remote_poll_ms / 1000.0);
    }
    nf::Log& log = self->engine().log();
    if (elapsed >= texts::remote_limit_ms) {
        log.error(fmt::runtime(texts::remote_timeout), key);
        co_return;
    }
    const auto& keys = self->_keyConfigs;
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
        auto* config = services().remote_config;
        // Without a configuration service the callback still runs, with an empty string.
        std::string value = config ? config->get_value(key) : std::string();
        if (waitOnDone) waitOnDone(std::move(value));
        co_return;
    }
    log.error(fmt::runtime(texts::remote_missing_key), key);
}

// The lookup reads both fields on the main loop, so it cannot run between these two assignments.
void Gamemanager::apply_remote_fetch(const std::vector<std::string>& keys) {
    _isFetchDone = true;
    _keyConfigs = keys;
}

// ---- level start ----

void Gamemanager::StartGame() {
    // Setting this also stops figures behind the before_start_shop_closed gate from switching
    // hair.
    startLevel = true;
    if (hooks.start_game) hooks.start_game(*this);
}

void Gamemanager::update() {
    if (hooks.update) hooks.update(*this);
}

// ---- red-light crowd ----

void Gamemanager::StopAI() {
    if (hooks.StopAI) hooks.StopAI(*this);
}

void Gamemanager::StartAI(float delay) {
    if (hooks.StartAI) hooks.StartAI(*this, delay);
}

void Gamemanager::Alert() {
    if (hooks.Alert) hooks.Alert(*this);
}

void Gamemanager::DestroyAI() {
    if (hooks.DestroyAI) hooks.DestroyAI(*this);
}

}  // namespace game
