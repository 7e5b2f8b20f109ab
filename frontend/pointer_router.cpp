#include "frontend/pointer_router.h"

#include <algorithm>

namespace nf::frontend {

namespace {
constexpr PointerRouter::Source mouse_source{true, 0};
}  // namespace

int PointerRouter::free_finger() const {
    for (int f = 0;; ++f)
        if (std::none_of(m_presses.begin(), m_presses.end(), [f](const Press& p) { return p.finger == f; })) return f;
}

void PointerRouter::press(Source source, glm::vec2 at, glm::vec2 window, const AdOverlayState& overlay,
                          RoutedInput& out) {
    // A second press from a source already down (a lost release): end the old one first.
    auto old = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.source == source; });
    if (old != m_presses.end()) release(source, at, window, overlay, out);

    Target target = Target::game;
    const AdOverlayLayout layout = layout_ad_overlay(window);
    if (overlay.fullscreen)
        target = layout.close_touch.contains(at) ? Target::ad_close : Target::ad_card;
    else if (overlay.banner && layout.banner.contains(at))
        target = Target::banner;
    // The smallest free number: the mouse alone is finger 0, and so is a phone's first touch.
    const int number = free_finger();
    m_presses.push_back({source, number, target});
    if (target == Target::game) out.game.push_back({PointerAction::press, number, at});
}

void PointerRouter::move(Source source, glm::vec2 at, RoutedInput& out) {
    auto it = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.source == source; });
    if (it == m_presses.end()) {
        // A hovering mouse still moves the pointer the game reads.
        if (source == mouse_source) out.game.push_back({PointerAction::move, 0, at});
        return;
    }
    if (it->target == Target::game) out.game.push_back({PointerAction::move, it->finger, at});
}

void PointerRouter::release(Source source, glm::vec2 at, glm::vec2 window, const AdOverlayState& overlay,
                            RoutedInput& out) {
    auto it = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.source == source; });
    if (it == m_presses.end()) return;
    const AdOverlayLayout layout = layout_ad_overlay(window);
    switch (it->target) {
    case Target::game: out.game.push_back({PointerAction::release, it->finger, at}); break;
    // Overlay controls act on release over the control the touch went down on.
    case Target::ad_close:
        if (overlay.fullscreen && overlay.closable && layout.close_touch.contains(at)) out.close_ad = true;
        break;
    case Target::ad_card:
        if (overlay.fullscreen && layout.card.contains(at)) out.click_ad = true;
        break;
    case Target::banner:
        if (overlay.banner && !overlay.fullscreen && layout.banner.contains(at)) out.click_banner = true;
        break;
    }
    m_presses.erase(it);
}

void PointerRouter::reset() { m_presses.clear(); }

}  // namespace nf::frontend
