// Writes the navigation table the page's C++ hands navigation.js for the default settings
// (engine/nav/navigation_table.h), so tests/web/navigation_test.mjs runs the JS side on
// exactly what the page gets: nav_table <out.json>. Built and run at build time by
// cmake/Web.cmake.

#include <cstdio>
#include <fstream>

#include "engine/nav/navigation_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nav_table <out.json>\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << nf::navigation_table(nf::NavMeshSettings{}) << "\n";
    return out ? 0 : 1;
}
