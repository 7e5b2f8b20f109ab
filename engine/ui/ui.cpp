/*
 * Lays out UI rects, finds what lies under a point and turns pointer events into clicks and stick
 * axes. dispatch() converts each event to canvas units and asks hit(), which searches draw_list()
 * from the top down; that list comes from the canvas registry, ordered by scene position and
 * sort_order. Rects are computed from the parent chain on each call, so moved or scaled elements
 * are hit where they are now. m_presses links a finger's press to its later moves and release.
 */
#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/engine.h"

namespace nf {

// Both anchors become one point, so the anchored span is zero and size is the element's full size
// before scaling.
void UiRect::place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 sz, glm::vec2 piv) {
    anchor_min = anchor_max = anchor;
    pivot = piv;
    size = sz;
    transform().set_local_position({offset.x, offset.y, 0.0f});
}

// Fills the parent less the insets. In a 1080 × 1920 parent, insets (40, 100) and (20, 60) give
// size (-60, -160) and shift (10, 20), so rect() runs from (40, 100) to (1060, 1860).
void UiRect::stretch(glm::vec2 inset_min, glm::vec2 inset_max) {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    pivot = {0.5f, 0.5f};
    size = -(inset_min + inset_max);
    glm::vec2 shift = (inset_min - inset_max) * 0.5f;
    transform().set_local_position({shift.x, shift.y, 0.0f});
}

// Resolves the parent first, recursively; a parent without a UiRect counts as the whole canvas.
// The parent's scale moves the anchors, but does not multiply this element's size or offset.
Rect UiRect::rect() const {
    Rect parent_rect{{0, 0}, engine().ui().canvas_size()};
    if (GameObject* p = game_object().parent())
        if (auto* pr = p->get_component<UiRect>()) parent_rect = pr->rect();
    const glm::vec2 psize = parent_rect.size();
    const glm::vec2 amin = parent_rect.min + psize * anchor_min;
    const glm::vec2 amax = parent_rect.min + psize * anchor_max;
    const glm::vec2 sz = (amax - amin) + size;
    const glm::vec3 lp = transform().local_position();
    const glm::vec2 anchor_ref = amin + (amax - amin) * pivot;
    const glm::vec2 pivot_pos = anchor_ref + glm::vec2(lp.x, lp.y);
    const glm::vec3 ls = transform().local_scale();
    const glm::vec2 scaled = sz * glm::vec2(ls.x, ls.y);
    Rect r;
    // Scaling keeps the pivot point fixed: size 200 with pivot 0.5 at 570 spans 470 to 670, and at
    // scale 0.5 it spans 520 to 620.
    r.min = pivot_pos - scaled * pivot;
    r.max = r.min + scaled;
    return r;
}

// Does not look at interactable or enabled(); dispatch() tests those before calling.
void UiButton::click() {
    // Copy: a listener may add or clear listeners (a panel that rebuilds itself).
    auto listeners = m_listeners;
    for (auto& l : listeners) l();
}

// ---- UiCanvas ----

namespace {
// One list for the whole process, created on first use, so it can hold canvases of several
// engines.
std::vector<UiCanvas*>& canvas_registry() {
    static std::vector<UiCanvas*> all;
    return all;
}
}  // namespace

UiCanvas::UiCanvas() { canvas_registry().push_back(this); }
// A copied canvas is a separate object and has to register itself, or draw_list() would never find
// it.
UiCanvas::UiCanvas(const UiCanvas& other) : Component(other), sort_order(other.sort_order) {
    canvas_registry().push_back(this);
}
UiCanvas::~UiCanvas() { std::erase(canvas_registry(), this); }
const std::vector<UiCanvas*>& UiCanvas::all() { return canvas_registry(); }

// ---- UiSystem ----

glm::vec2 UiSystem::canvas_size(glm::vec2 screen) {
    const float scale = canvas_scale(screen);
    // The height stays at the reference and the width varies: at scale 0.5, a screen 720 pixels
    // wide is 1440 units wide.
    if (scale <= 0.0f) return UiCanvas::reference;
    return {screen.x / scale, UiCanvas::reference.y};
}

void UiSystem::set_screen(glm::vec2 screen) {
    m_scale = canvas_scale(screen);
    if (m_scale <= 0.0f) m_scale = 1.0f;
    m_canvas = canvas_size(screen);
}

namespace {
// Lists parents before their children, so later entries lie on top. An inactive or dying object
// hides its whole subtree, while one without a UiRect is left out but its children are still
// visited.
void walk(GameObject& g, std::vector<GameObject*>& out) {
    if (!g.active_in_hierarchy() || g.destroy_requested()) return;
    if (g.get_component<UiRect>()) out.push_back(&g);
    for (std::size_t i = 0; i < g.child_count(); ++i) walk(*g.child(i), out);
}


// Where an object stands in the scene's walk (roots in order, then each object before
// its children in order), as the child index at each level from the root; false when
// the object is not in this engine's scene (a graveyard object, a detached copy).
bool scene_path(const Engine& engine, const GameObject& g, std::vector<std::size_t>& path) {
    path.clear();
    const GameObject* o = &g;
    for (; o->parent(); o = o->parent()) {
        const GameObject& p = *o->parent();
        std::size_t i = 0;
        while (i < p.child_count() && p.child(i) != o) ++i;
        if (i == p.child_count()) return false;
        path.push_back(i);
    }
    const auto& roots = engine.roots();
    std::size_t i = 0;
    while (i < roots.size() && roots[i].get() != o) ++i;
    if (i == roots.size()) return false;
    path.push_back(i);
    std::reverse(path.begin(), path.end());
    return true;
}
}  // namespace

std::vector<GameObject*> UiSystem::draw_list(const Engine& engine) const {
    // The canvases Engine::find_components would find (live, on objects active in this
    // engine's scene), in its order: the scene's walk.
    std::vector<std::pair<std::vector<std::size_t>, UiCanvas*>> found;
    std::vector<std::size_t> path;
    for (UiCanvas* c : UiCanvas::all()) {
        if (!c->alive()) continue;  // made only by add_component, so it has an owner
        const GameObject& g = c->game_object();
        // The registry is shared between engines, so canvases of the others are dropped here.
        if (&g.engine() != &engine || !g.active_in_hierarchy()) continue;
        if (!scene_path(engine, g, path)) continue;
        // Two canvases on one object: in the object's component order.
        std::size_t k = 0;
        while (k < g.components().size() && g.components()[k].get() != c) ++k;
        path.push_back(k);
        found.emplace_back(path, c);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UiCanvas*> canvases;
    canvases.reserve(found.size());
    for (auto& f : found) canvases.push_back(f.second);
    // The stable sort keeps the order from above for canvases with equal sort_order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sort_order < b->sort_order; });
    std::vector<GameObject*> out;
    // Starts at the children: a UiRect on the canvas object itself is not listed, though its
    // children are still laid out against it.
    for (UiCanvas* c : canvases)
        for (std::size_t i = 0; i < c->game_object().child_count(); ++i) walk(*c->game_object().child(i), out);
    return out;
}

// Returns the topmost element that takes the pointer. Text and plain images let it through, but a
// disabled button still takes it and so shields what lies beneath.
GameObject* UiSystem::hit(const Engine& engine, glm::vec2 p) const {
    auto list = draw_list(engine);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        GameObject* g = *it;
        auto* r = g->get_component<UiRect>();
        if (!r->rect().contains(p)) continue;
        auto* img = g->get_component<UiImage>();
        bool takes = g->get_component<UiButton>() || g->get_component<Joystick>() || (img && img->raycast_target);
        if (takes) return g;
    }
    return nullptr;
}

// Null also when something else that takes the pointer covers the button.
UiButton* UiSystem::button_at(const Engine& engine, glm::vec2 canvas_point) const {
    GameObject* g = hit(engine, canvas_point);
    if (!g) return nullptr;
    auto* b = g->get_component<UiButton>();
    return b && b->interactable && b->enabled() ? b : nullptr;
}

// True for sticks and for usable buttons that fire on release. A fire_on_press button does not
// claim its touch, nor does a blocking image or a disabled button.
bool UiSystem::claims_press(const Engine& engine, glm::vec2 screen_px) const {
    GameObject* g = hit(engine, screen_to_canvas(screen_px));
    if (!g) return false;
    if (g->get_component<Joystick>()) return true;
    auto* b = g->get_component<UiButton>();
    return b && b->interactable && b->enabled() && !b->fire_on_press;
}

// Forgets held presses without clicking. A later release finds no entry for its finger and does
// nothing.
void UiSystem::cancel_presses() {
    for (Press& press : m_presses) {
        if (UiButton* b = press.button.get()) b->m_pressed = false;
        if (Joystick* stick = press.stick.get()) {
            stick->m_axes = {0, 0};
            stick->m_finger = -1;
        }
    }
    m_presses.clear();
}

void UiSystem::dispatch(Engine& engine) {
    for (const PointerEvent& e : engine.input().frame_events()) {
        const glm::vec2 p = screen_to_canvas(e.position);
        auto press = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& x) { return x.finger == e.finger; });
        switch (e.action) {
        case PointerAction::press: {
            GameObject* g = hit(engine, p);
            // Changes on presses only, so it tells where the latest press landed, even after the
            // finger moves.
            m_over_ui = g != nullptr;
            Press entry{e.finger, nullptr, nullptr};
            if (g) {
                if (auto* stick = g->get_component<Joystick>()) {
                    stick->m_finger = e.finger;
                    // Axes are measured from the centre of the stick's rect, not from the touch
                    // point, and stay unchanged until the first move.
                    stick->m_center = g->get_component<UiRect>()->rect().center();
                    entry.stick = stick;
                } else if (auto* b = g->get_component<UiButton>(); b && b->interactable && b->enabled()) {
                    if (b->fire_on_press) {
                        b->click();
                    } else {
                        b->m_pressed = true;
                        entry.button = b;
                    }
                }
            }
            // A finger has at most one entry; a second press without a release replaces the first.
            if (press != m_presses.end()) m_presses.erase(press);
            m_presses.push_back(entry);
            break;
        }
        case PointerAction::move:
            if (press != m_presses.end())
                if (Joystick* stick = press->stick.get()) {
                    // A finger (80, -120) units from the centre with radius 160 gives (0.5,
                    // -0.75), and flipping y makes up positive: (0.5, 0.75). Beyond the radius
                    // only the direction is kept, at length 1. The max prevents division by zero.
                    glm::vec2 d = (p - stick->m_center) / std::max(1.0f, stick->radius);
                    d.y = -d.y;
                    float len = glm::length(d);
                    stick->m_axes = len > 1.0f ? d / len : d;
                }
            break;
        case PointerAction::release:
            if (press != m_presses.end()) {
                if (Joystick* stick = press->stick.get()) {
                    stick->m_axes = {0, 0};
                    stick->m_finger = -1;
                }
                if (UiButton* b = press->button.get()) {
                    // Cleared before the click, so listeners already see the button as up.
                    b->m_pressed = false;
                    // A standard click: released over the same button it went down on.
                    if (button_at(engine, p) == b) b->click();
                }
                m_presses.erase(press);
            }
            break;
        }
    }
}

}  // namespace nf
