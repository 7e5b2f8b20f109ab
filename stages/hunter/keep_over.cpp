/*
 * Copies the figure's position plus the offset onto this object; while the figure is hidden, the
 * last position stays.
 */
#include "stages/hunter/keep_over.h"

namespace hunter {

void keep_over::on_enable() { place(); }

void keep_over::late_update() { place(); }

void keep_over::place() {
    nf::GameObject* f = figure.get();
    if (f && f->active_in_hierarchy()) transform().set_position(f->transform().position() + offset);
}

}  // namespace hunter
