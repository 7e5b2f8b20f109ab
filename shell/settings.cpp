/*
 * Nothing is cached here: the switch table gives each key and default, and each read goes to the
 * store.
 */
#include "shell/settings.h"

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"

namespace game::settings {

const SwitchInfo& info(Switch which) {
    for (const SwitchInfo& s : switches)
        if (s.which == which) return s;
    // A value without a row falls back to the first one, sfx, so the reference stays valid.
    return switches.front();
}

bool is_on(const nf::KeyValueStore& store, Switch which) {
    const SwitchInfo& s = info(which);
    return store.get_int(s.key, s.default_on ? 1 : 0) != 0;
}

bool is_on(nf::Engine& engine, Switch which) { return is_on(engine.store(), which); }

bool set(nf::Engine& engine, Switch which, bool on) {
    engine.store().set_int(info(which).key, on ? 1 : 0);
    // Must follow the store write, because it reads the switches back from there.
    apply_sound(engine);
    return on;
}

bool toggle(nf::Engine& engine, Switch which) { return set(engine, which, !is_on(engine, which)); }

void apply_sound(nf::Engine& engine) {
    nf::AudioSystem& audio = engine.audio();
    // The sense inverts: a stored 0 means off, so muted is true.
    audio.set_category_muted(nf::AudioCategory::effect, !is_on(engine, Switch::sfx));
    audio.set_category_muted(nf::AudioCategory::music, !is_on(engine, Switch::music));
}

}  // namespace game::settings
