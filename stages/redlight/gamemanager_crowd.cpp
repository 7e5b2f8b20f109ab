// The stage manager's crowd operations of the red-light stage. The watcher's red-light
// sequence calls them: StopAI at the freeze, Alert for the lot, DestroyAI at the shooting
// moment, StartAI when the head turns back.

#include "engine/engine.h"
#include "shell/gamemanager.h"
#include "stages/redlight/enemies.h"
#include "stages/redlight/redlight_texts.h"

namespace game {

namespace timing = redlight_timing;

void Gamemanager::StopAI() {
    for (auto& runner : enemiesList)
        if (auto* r = runner.get()) r->StopRun();
}

void Gamemanager::StartAI(float delay) {
    for (auto& runner : enemiesList)
        if (auto* r = runner.get()) r->StartRun(delay);
}

void Gamemanager::Alert() {
    if (enemiesList.empty()) return;  // the marked list keeps what the last lot drew
    auto& random = engine().random();
    const int marks = random.range(timing::marks_min, timing::marks_end);
    DummyList.clear();
    for (int pass = 0; pass < marks; ++pass) {
        if (enemiesList.empty()) continue;
        const auto i = static_cast<std::size_t>(random.range(0, static_cast<int>(enemiesList.size())));
        nf::Handle<enemies> picked = enemiesList[i];
        DummyList.push_back(picked);
        if (auto* r = picked.get())
            if (auto* marker = r->alert.get()) marker->set_active(true);
        enemiesList.erase(enemiesList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Gamemanager::DestroyAI() {
    // The test is on the running list: once a lot has emptied it, its last marked
    // runners are spared and stay marked.
    if (!enemiesList.empty()) start_routine(AiDead(), "AiDead");
}

nf::Routine Gamemanager::AiDead() {
    // A copy: the next lot may refill the marked list while this one is still dying.
    const auto marked = DummyList;
    for (auto& runner : marked) {
        if (auto* r = runner.get()) {
            if (auto* marker = r->alert.get()) marker->set_active(false);
            r->Die();
        }
        co_await nf::wait_seconds(timing::die_interval);
    }
}

}  // namespace game
