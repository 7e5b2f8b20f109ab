#pragma once
// Gamemanager: the stage manager, one per level scene. It is the scene's shared state
// (stage kind, started / decided flags, the shop's display figure, the lists the stage
// components share, owned hair, the open-level order) and the one place that sends
// analytics events.
//
// Instance: a handle to the stage manager created last. It is replaced by the next
// scene's manager at its creation and never cleared; once its scene is gone it reads
// null (so `if (auto* gm = Gamemanager::Instance.get())` is the safe form, and `->`
// on a dead one throws instead of touching freed memory).
//
// Stage-specific operations attach through `hooks`, set by the stage's scene builder, so
// the shell never includes a stage: the red-light crowd operations (StopAI, StartAI,
// Alert, DestroyAI, AiDead) are reached through Instance by the watcher and forward to
// the crowd's hooks; a stage's own part of the level start and its per-frame step (the
// candy stage's touch handling) are hooks too. An unset hook does nothing. What a stage
// keeps for its hooks (the red-light crowd's enemiesList and DummyList) sits in
// `hooks.state`, of the stage's own type, so the shell never names a stage type either.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render.h"
#include "engine/render/render_settings.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "shell/stages.h"

namespace game {

class Gamemanager;

// What a stage adds to its scene's stage manager. Each receives the manager it is set on.
struct StageHooks {
    std::function<void(Gamemanager&)> start_game;  // after StartGame has set startLevel
    std::function<void(Gamemanager&)> update;      // every frame, from the manager's update
    // The red-light crowd operations.
    std::function<void(Gamemanager&)> StopAI;
    std::function<void(Gamemanager&, float)> StartAI;
    std::function<void(Gamemanager&)> Alert;
    std::function<void(Gamemanager&)> DestroyAI;
    // What the stage keeps on the manager for its hooks, of the stage's own type (the
    // red-light crowd's running and marked lists, enemiesList and DummyList): held here
    // like the hooks, so the shell names no stage type. Empty for a stage that keeps none.
    std::any state;
};

class Gamemanager final : public nf::Component {
public:
    static nf::Handle<Gamemanager> Instance;

    bool stopmovement = false;                               // red light: nobody may move
    bool gameOver = false;                                   // the level is decided
    nf::Handle<nf::GameObject> winObject;                    // shown by the win step
    nf::Handle<nf::GameObject> FailObject;                   // shown by the fail step
    nf::Handle<nf::GameObject> SkinObject;                   // the shop's display figure
    std::vector<std::shared_ptr<nf::Material>> list_skin_other;  // looks for other figures
    std::vector<nf::Handle<nf::GameObject>> list_hair;       // display figure's hair, by style index
    stages levels = stages::green;                           // stage kind of this scene
    bool startLevel = false;                                 // the player started the level
private:
    bool okTouchCandy = false;                               // candy stage: touches accepted
public:
    bool openSkin = false;                                   // the hair shop is open
    std::vector<std::shared_ptr<nf::SkyMaterial>> list_skybox;  // one is picked at creation
    std::vector<int> list_my_hair;                           // owned styles, acquisition order
private:
    bool _isFetchDone = false;                               // remote configuration fetched
    std::vector<std::string> _keyConfigs;                    // keys the remote configuration holds
public:
    std::vector<int> list_lvl_open;                          // open levels (build indices), play order

    StageHooks hooks;  // set by the stage's scene builder (our own addition)

    // ---- engine hooks ----
    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    // ---- shop support ----
    void showSkinObject();
    void hideSkinObject();
    void ShowHairIndex(int index);

    // ---- analytics ----
    void LogAnalyticsEventLevel(const std::string& event_name);
    void LogAnalyticsEventBuyItem(const std::string& event_name, int item);
    void LogAnalyticsEventBuyItemStatus(const std::string& event_name, int item, const std::string& status);

    // ---- remote lookup ----
    // Polls the fetch-done flag every 1000 ms of wall clock for at most 360 000 ms, then
    // calls waitOnDone with the remote value (or logs why not). Runs detached on the main
    // loop and holds this manager by shared ownership, so it outlives the scene safely.
    nf::RoutineId GetValueRemoteAsync(std::string key, std::function<void(std::string)> waitOnDone);

    // ---- level start ----
    void StartGame();

    // ---- red-light crowd (the stage's hooks) ----
    void StopAI();
    void StartAI(float delay);
    void Alert();
    void DestroyAI();

    // ---- remote configuration wiring (our own addition) ----
    // The fetch has completed and activated; keys are the keys the remote holds. Called on
    // the main loop by RemoteFetch, at scene start or when the fetch ends later.
    void apply_remote_fetch(const std::vector<std::string>& keys);
    bool fetch_done() const { return _isFetchDone; }
    const std::vector<std::string>& key_configs() const { return _keyConfigs; }
    // Scene-preset keys (set while the scene is built).
    void preset_key_configs(std::vector<std::string> keys) { _keyConfigs = std::move(keys); }
    bool touch_candy_open() const { return okTouchCandy; }
    void set_touch_candy(bool open) { okTouchCandy = open; }  // the candy stage's hooks

private:
    static nf::Routine remote_lookup(std::shared_ptr<Gamemanager> self, std::string key,
                                     std::function<void(std::string)> waitOnDone);
    void build_open_levels();
};

}  // namespace game
