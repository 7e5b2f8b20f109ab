// The stage manager's crowd operations of the red-light stage, attached as its hooks. The
// watcher's red-light sequence calls them: StopAI at the freeze, Alert for the lot,
// DestroyAI at the shooting moment, StartAI when the head turns back.

#include "stages/redlight/crowd_hooks.h"

#include <any>

#include "engine/engine.h"
#include "shell/gamemanager.h"
#include "stages/redlight/enemies.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight {

using game::Gamemanager;

namespace {

void StopAI(Gamemanager& gm) {
    for (auto& runner : crowd_lists(gm)->enemiesList)
        if (auto* r = runner.get()) r->StopRun();
}

void StartAI(Gamemanager& gm, float delay) {
    for (auto& runner : crowd_lists(gm)->enemiesList)
        if (auto* r = runner.get()) r->StartRun(delay);
}

void Alert(Gamemanager& gm) {
    CrowdLists& lists = *crowd_lists(gm);
    auto& enemiesList = lists.enemiesList;
    if (enemiesList.empty()) return;  // the marked list keeps what the last lot drew
    auto& random = gm.engine().random();
    const int marks = random.range(timing::marks_min, timing::marks_end);
    lists.DummyList.clear();
    for (int pass = 0; pass < marks; ++pass) {
        if (enemiesList.empty()) continue;
        const auto i = static_cast<std::size_t>(random.range(0, static_cast<int>(enemiesList.size())));
        nf::Handle<enemies> picked = enemiesList[i];
        lists.DummyList.push_back(picked);
        if (auto* r = picked.get()) {
            if (auto* marker = r->alert.get()) marker->set_active(true);
            r->Bench();
        }
        enemiesList.erase(enemiesList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A copy of the marked list: the next lot may refill it while this one is still dying.
nf::Routine AiDead(std::vector<nf::Handle<enemies>> marked) {
    for (auto& runner : marked) {
        if (auto* r = runner.get()) {
            if (auto* marker = r->alert.get()) marker->set_active(false);
            r->Die();
        }
        co_await nf::wait_seconds(timing::die_interval);
    }
}

void DestroyAI(Gamemanager& gm) {
    // The test is on the running list: once a lot has emptied it, its last marked
    // runners are spared and stay marked.
    const CrowdLists& lists = *crowd_lists(gm);
    if (!lists.enemiesList.empty()) gm.start_routine(AiDead(lists.DummyList), "AiDead");
}

}  // namespace

void attach_crowd(game::Gamemanager& gm) {
    gm.hooks.state = CrowdLists{};
    gm.hooks.StopAI = StopAI;
    gm.hooks.StartAI = StartAI;
    gm.hooks.Alert = Alert;
    gm.hooks.DestroyAI = DestroyAI;
}

CrowdLists* crowd_lists(game::Gamemanager& gm) { return std::any_cast<CrowdLists>(&gm.hooks.state); }

}  // namespace redlight
