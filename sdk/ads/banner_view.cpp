/*
 * Runs the life of a banner strip, from creation through loading, showing and hiding to
 * destruction. What changes over that life sits in a record in the network core, found by the
 * view's id and touched only under the core's mutex; the view itself holds its fixed properties
 * and its event slots. A load draws its result at once and schedules the answer, which later
 * updates the record on the worker and then raises the events. Logging and raising wait until the
 * mutex is released.
 */
#include "sdk/ads/banner_view.h"

#include <fmt/format.h>

#include "sdk/ads/network_core.h"

namespace nf::ads {

// The id is reserved under one lock and the record added under a second, so the view is built with
// the mutex free. Concurrent calls still get different ids.
std::shared_ptr<BannerView> BannerView::create(AdNetwork& network, std::string unit, AdSize size, AdPosition position) {
    auto core = network.core();
    int id = 0;
    {
        std::lock_guard lock(core->mutex);
        id = core->next_id++;
    }
    auto view = std::make_shared<BannerView>(core, id, std::move(unit), size, position);
    {
        std::lock_guard lock(core->mutex);
        // A record is pruned only when its view is both destroyed and released; a view dropped
        // without destroy() keeps its record.
        std::erase_if(core->banners, [](const auto& entry) { return entry.second.destroyed && entry.second.view.expired(); });
        auto& state = core->banners[id];
        state.unit = view->unit();
        state.size = size;
        state.position = position;
        state.view = view;
    }
    core->log.info("[ads] {} created: unit={} size={}x{} position={}", detail::label(AdFormat::banner, id),
                   view->unit(), size.width, size.height, position == AdPosition::bottom ? "bottom" : "top");
    return view;
}

BannerView::BannerView(std::shared_ptr<detail::NetworkCore> core, int id, std::string unit, AdSize size,
                       AdPosition position)
    : m_core(std::move(core)), m_id(id), m_unit(std::move(unit)), m_size(size), m_position(position) {}

bool BannerView::is_destroyed() const {
    std::lock_guard lock(m_core->mutex);
    const auto it = m_core->banners.find(m_id);
    // A missing record counts as destroyed.
    return it == m_core->banners.end() || it->second.destroyed;
}

void BannerView::load(const AdRequest& request) {
    auto core = m_core;
    auto self = shared_from_this();
    const std::string name = detail::label(AdFormat::banner, m_id);
    detail::NetworkCore::Outcome outcome;
    std::string request_text;
    std::uint64_t generation = 0;
    AdValue value{"USD", 0};
    AdMode mode = AdMode::fill;
    double due = 0.0;
    {
        std::lock_guard lock(core->mutex);
        auto& state = core->banners[m_id];
        if (!core->alive || state.destroyed) {
            // Logged below, outside the lock.
            generation = 0;
        } else {
            // Numbers this request so its answer can tell whether a newer load overtook it. If
            // load 1 is due at 11.4 s and load 2 at 10.9 s, the answer to load 1 finds generation
            // 2 and returns without raising anything.
            generation = ++state.load_generation;
            mode = core->mode;
            // Drawn at the call, so a later set_mode() does not alter an answer already on its
            // way.
            outcome = core->draw_load_outcome_locked(m_unit);
            request_text = core->describe_request_locked(request);
            value.value = core->draw_paid_value_locked();
            due = core->clock.now() + outcome.latency;
        }
    }
    if (generation == 0) {
        core->log.info("[ads] {} load ignored: the view is destroyed or the network stopped", name);
        return;
    }
    core->log.info("[ads] {} load requested: unit={} {}; answer in {:.2f} s ({})", name, m_unit, request_text,
                   outcome.latency, to_string(mode));
    // Capturing self keeps the view alive until the answer has run, even if the caller drops its
    // handle.
    core->schedule(due, [core, self, name, generation, value, due, error = outcome.error] {
        bool visible = false;
        {
            std::lock_guard lock(core->mutex);
            auto& state = core->banners[self->id()];
            if (!core->alive || state.destroyed) return;
            if (state.load_generation != generation) {
                // A newer load of this view replaced this one; its answer is the one that counts.
                return;
            }
            if (!error) {
                state.loaded = true;
                if (!state.hidden) state.shown_order = core->next_shown_order++;
                visible = !state.hidden;
            }
        }
        if (error) {
            core->log.info("[ads] {} failed to load: {}", name, error->message);
            self->load_failed.raise(*error);
            return;
        }
        core->log.info("[ads] {} loaded{}", name, visible ? " and on screen" : " (hidden)");
        // The mutex is free here, so a handler may call show(), hide() or load() on this view.
        self->loaded.raise();
        // The impression and its revenue follow within the same answer.
        core->schedule_banner_event(due, self, "impression", [](BannerView& b) { b.impression.raise(); });
        core->schedule_banner_event(due, self, fmt::format("paid {} {}", value.currency_code, value.value),
                                    [value](BannerView& b) { b.paid.raise(value); });
    });
}

void BannerView::show() {
    bool changed = false;
    {
        std::lock_guard lock(m_core->mutex);
        auto& state = m_core->banners[m_id];
        if (state.destroyed) return;
        changed = state.hidden;
        state.hidden = false;
        // A repeated show() keeps its place in the order; a new number is taken only after hide()
        // or when the view never had one.
        if (changed || state.shown_order == 0) state.shown_order = m_core->next_shown_order++;
    }
    m_core->log.info("[ads] {} show{}", detail::label(AdFormat::banner, m_id), changed ? "" : " (already shown)");
}

void BannerView::hide() {
    {
        std::lock_guard lock(m_core->mutex);
        auto& state = m_core->banners[m_id];
        if (state.destroyed) return;
        state.hidden = true;
    }
    m_core->log.info("[ads] {} hidden", detail::label(AdFormat::banner, m_id));
}

void BannerView::destroy() {
    std::optional<detail::NetworkCore::Overlay> removed;
    {
        std::lock_guard lock(m_core->mutex);
        auto& state = m_core->banners[m_id];
        if (state.destroyed) return;
        state.destroyed = true;
        // Swapped out rather than reset, so the overlay's references are released when removed
        // goes out of scope, after the lock.
        if (m_core->overlay && m_core->overlay->banner.get() == this) removed.swap(m_core->overlay);
    }
    m_core->log.info("[ads] {} destroyed", detail::label(AdFormat::banner, m_id));
}

}  // namespace nf::ads
