#pragma once
// A scene that lines up everything the kit makes, for looking at it in the window (and
// for screenshots): nine runners each wearing one hair style, in shop order from left
// to right; a running and a jumping runner; a ragdoll that was released; the guard, the
// seated, rope and opponent figures; the giant watcher behind them; a camera in front.

namespace nf {
class Engine;
}

namespace kit {

void build_showcase(nf::Engine& engine);

}  // namespace kit
