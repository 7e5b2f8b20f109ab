#include "shell/save_notice.h"

#include "engine/engine.h"
#include "shell/ui_kit.h"

namespace game {

namespace {
// Above every scene's own canvases, the ad overlays included.
constexpr int notice_sort_order = 1000;
}  // namespace

void SaveNotice::update() {
    // The save point comes after the frame calls: this reads how the last frame's save went.
    if (!engine().store().save_failing()) {
        m_told = false;
        show(false);
        return;
    }
    const double now = engine().time().unscaled_time;
    if (!m_told) {
        m_told = true;
        m_hide_at = now + shown_seconds;
        show(true);
    } else if (showing() && now >= m_hide_at) {
        show(false);
    }
}

bool SaveNotice::showing() const {
    const nf::GameObject* p = panel.get();
    return p && p->active_self();
}

void SaveNotice::show(bool on) {
    if (nf::GameObject* p = panel.get(); p && p->active_self() != on) p->set_active(on);
}

SaveNotice& SaveNotice::ensure(nf::Engine& engine) {
    if (auto* live = engine.find_component<SaveNotice>()) return *live;
    nf::GameObject* root = engine.create_object(std::string(object_name));
    engine.dont_destroy_on_load(root);
    root->add_component<nf::UiCanvas>()->sort_order = notice_sort_order;
    auto* notice = root->add_component<SaveNotice>();

    // Low on the screen, above the shop button and the mute button: the top belongs to the
    // HUD and each level's own hint.
    nf::GameObject* pill = ui::panel(engine, *root, "SaveNoticePanel",
                                     {.anchor = {0.5f, 1.0f}, .offset = {0.0f, -420.0f}, .size = {900.0f, 96.0f}},
                                     {.color = ui::palette::ink, .radius = 48.0f});
    // Drawn over the game, never in its way: touches go through to what lies beneath.
    pill->get_component<nf::UiImage>()->raycast_target = false;
    ui::label(engine, *pill, "SaveNoticeText", text,
              {.anchor = {0.5f, 0.5f}, .offset = {0.0f, 0.0f}, .size = {860.0f, 90.0f}},
              {.font_size = 46.0f, .color = ui::palette::white});
    pill->set_active(false);
    notice->panel = pill;
    return *notice;
}

}  // namespace game
