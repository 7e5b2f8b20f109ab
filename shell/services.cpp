/*
 * Holds one process-wide table of service pointers, replaced whole by set_services.
 */
#include "shell/services.h"

namespace game {

namespace {
Services g_services;
}

void set_services(const Services& s) { g_services = s; }
const Services& services() { return g_services; }

}  // namespace game
