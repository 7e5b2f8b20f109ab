// ninefold: the game's command line (see README.md).
#include <iostream>
#include <string>
#include <vector>

#include "app/game_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::run_command_line(args, std::cout, std::cerr);
}
