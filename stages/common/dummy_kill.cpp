/*
 * Waits out the delay in a routine begun by start, then destroys the whole object.
 */
#include "stages/common/dummy_kill.h"

#include "engine/engine.h"

namespace game {

void DummyKill::start() { start_routine(remove_later(), "DummyKill"); }

nf::Routine DummyKill::remove_later() {
    co_await nf::wait_seconds(delay);
    engine().destroy(&game_object());
}

}  // namespace game
