// Temporary entry point: boots the engine headless for a few frames. The game's command
// line replaces this.
#include "engine/engine.h"

int main() {
    nf::Engine engine;
    for (int i = 0; i < 10; ++i) engine.step(1.0 / 60.0);
    return 0;
}
