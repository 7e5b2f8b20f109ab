#include "shell/levelloader.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "shell/ad_link.h"
#include "shell/game_scenes.h"
#include "shell/keys.h"
#include "shell/texts.h"

namespace game {

nf::Handle<levelloader> levelloader::Instants;

void levelloader::awake() { Instants = this; }

void levelloader::start() {
    start_routine(ready_wait(), "ready_wait");
    if (auto* bar = Loading.get()) {
        nf::Handle<levelloader> self(this);
        nf::tween::move_local_x(engine(), bar->transform(), 264.0f, 10.0)
            .ease(nf::Ease::out_sine)
            .on_complete([self] {
                if (auto* l = self.get()) l->startLoadScene();
            });
    }
}

nf::Routine levelloader::ready_wait() {
    co_await nf::wait_until([] { return ads_app_open_available(); });
    if (auto* bar = Loading.get()) {
        nf::tween::kill(engine(), *bar);
        bar->transform().set_local_position({529.0f, 0.0f, 0.0f});
    }
    if (auto* frame = Slider.get()) frame->set_active(false);
    if (auto* t = txt_load.get()) t->text = std::string(texts::creating);
    co_await wait_for_app_open_close();
}

nf::Routine levelloader::wait_for_app_open_close() {
    // Normally the advertisement shows 0.2 s later and its close loads the level. Only
    // a spell of 3 s with nothing on screen means it will not come.
    double quiet = 0.0;
    while (is_first_open_game) {
        quiet = ads_full_screen_showing() ? 0.0 : quiet + engine().time().delta;
        if (quiet >= 3.0) {
            engine().log().error(texts::app_open_never_shown);
            startLoadScene();
            break;
        }
        co_await nf::next_frame();
    }
}

void levelloader::startLoadScene() {
    if (!is_first_open_game) return;
    lvl = engine().store().get_int(keys::level, keys::default_level);
    // A saved level this build does not hold would leave the player on this screen at
    // every launch; start from the first level instead.
    if (!is_level(engine(), lvl)) {
        engine().log().error(fmt::runtime(texts::saved_level_missing), lvl);
        lvl = 1;
    }
    engine().scenes().load(lvl);
    is_first_open_game = false;
}

}  // namespace game
