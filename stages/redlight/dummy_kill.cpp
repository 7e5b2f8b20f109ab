/*
 * Destroys its own object after a fixed delay, using a routine begun when the component starts.
 */
#include "stages/redlight/dummy_kill.h"

#include "engine/engine.h"
#include "stages/redlight/redlight_texts.h"

namespace game {

void DummyKill::start() { start_routine(remove_later(), "DummyKill"); }

nf::Routine DummyKill::remove_later() {
    co_await nf::wait_seconds(redlight_timing::dummy_kill);
    engine().destroy(&game_object());
}

}  // namespace game
