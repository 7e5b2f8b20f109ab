/*
 * Sets the frame rate, then launches a coroutine that waits out Time before loading the menu
 * scene.
 */
#include "shell/splash.h"

#include "engine/engine.h"
#include "shell/texts.h"

namespace game {

void Splash::start() {
    engine().time().target_frame_rate = 60;
    start_routine(wait_and_load(), "Splash");
}

nf::Routine Splash::wait_and_load() {
    co_await nf::wait_seconds(Time);
    engine().scenes().load(texts::scene_menu);
}

}  // namespace game
