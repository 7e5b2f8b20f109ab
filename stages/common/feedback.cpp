/*
 * Builds short-lived screen, camera and figure effects, each from one call that logs a trace line
 * and then creates the objects or components that play it. Tints, texts, coins and toasts are
 * children of one shared overlay canvas, found by name, while confetti lives in the world, a flash
 * on the figure and a shake on the camera. The components in the unnamed namespace count their age
 * in unscaled time and remove themselves or their object when done, except the shake, which stays
 * on the camera and is kicked again. Canvas positions have y running down, so rising means
 * subtracting.
 */
#include "stages/common/feedback.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/palette.h"
#include "stages/common/feedback_texts.h"

namespace game::fx {

namespace {

float unscaled_dt(nf::Engine& e) { return static_cast<float>(e.time().unscaled_delta); }

// Undoes last frame's offset before the frame calls (so a follow camera reads its true
// place), then adds this frame's after every late call has placed the camera.
class camera_shake final : public nf::Component {
public:
    // With duration at zero the age test in late_update returns at once, so a new component stays
    // idle until its first kick.
    float strength = 0.0f, duration = 0.0f, frequency = 26.0f, age = 0.0f;
    // Compares the newcomer with what is left of the running shake, taken as a straight line down
    // to zero. A 0.5 shake halfway through has 0.25 left, so a 0.3 replaces it and a 0.2 is
    // dropped; a tie goes to the newcomer.
    void kick(const ShakeSettings& s) {
        const float left = duration > 0.0f ? strength * std::max(0.0f, 1.0f - age / duration) : 0.0f;
        if (s.strength >= left) {
            strength = s.strength;
            // The floor keeps the divisions by duration in kick and late_update away from zero.
            duration = std::max(0.01f, s.duration);
            frequency = s.frequency;
            age = 0.0f;
        }
    }
    // Clearing the offset after removing it matters once the shake is over: late_update then sets
    // no new one, and a stale value would be subtracted again every frame.
    void update() override {
        transform().set_position(transform().position() - m_offset);
        m_offset = glm::vec3(0.0f);
    }
    void late_update() override {
        if (age >= duration) return;
        age += unscaled_dt(engine());
        const float k = std::max(0.0f, 1.0f - age / duration);
        const float p = age * frequency * 6.2831853f;
        // Two incommensurate waves per axis read as a jolt, not a wobble.
        const glm::vec3 local{std::sin(p) + 0.5f * std::sin(p * 2.7f + 1.3f),
                              std::cos(p * 1.3f) + 0.5f * std::sin(p * 3.1f), 0.0f};
        // Each wave sum stays within 1.5, so the factor 0.66 keeps the shift along either axis to
        // about strength. The camera's own right and up keep the jolt in the picture plane, and
        // the squared k makes it settle fast at first and softly at the end.
        m_offset = (transform().right() * local.x + transform().up() * local.y) * (strength * k * k * 0.66f);
        transform().set_position(transform().position() + m_offset);
    }

private:
    // The part of the camera's present position that belongs to the shake, still to be taken off
    // by the next update.
    glm::vec3 m_offset{0.0f};
};

// An alpha envelope on one image: rise, fall, gone.
class screen_pulse final : public nf::Component {
public:
    nf::Handle<nf::UiImage> image;
    glm::vec4 color{1.0f};
    bool outline = false;
    float peak = 0.3f, rise = 0.08f, fall = 0.5f, age = 0.0f;
    void update() override {
        age += unscaled_dt(engine());
        // Goes linearly from 0 to 1 over rise, then back to 0 over fall. With a rise of 0.08 and a
        // fall of 0.5, age 0.04 gives 0.5 and so does age 0.33. The small minimums guard against
        // division by a zero setting.
        const float a = age < rise ? age / std::max(rise, 1e-4f) : std::max(0.0f, 1.0f - (age - rise) / std::max(fall, 1e-4f));
        if (auto* img = image.get()) {
            glm::vec4 c = color;
            c.a = peak * a;
            if (outline) img->outline_color = c;
            else img->color = c;
        }
        if (age >= rise + fall) engine().destroy(&game_object());
    }
};

// Adds a fading light to the emission of the materials listed in parts. hit_flash fills that list,
// with each base taken before any glow is added.
class flash_glow final : public nf::Component {
public:
    struct Part {
        std::shared_ptr<nf::Material> material;
        glm::vec3 base;
    };
    std::vector<Part> parts;
    glm::vec3 glow{1.0f};
    float duration = 0.2f, age = 0.0f;
    // Puts back the recorded emissions. It runs at the end of a flash and also when hit_flash cuts
    // one short, so the next flash records the true look as its base.
    void restore() {
        for (auto& p : parts) p.material->emission = p.base;
    }
    void late_update() override {
        age += unscaled_dt(engine());
        const float k = std::max(0.0f, 1.0f - age / std::max(duration, 1e-4f));
        // Computed from the base each time, not added to the present value, so nothing builds up
        // over the frames. Halfway through, k is 0.5 and a quarter of the glow remains.
        for (auto& p : parts) p.material->emission = p.base + glow * (k * k);
        if (age >= duration) {
            restore();
            // Only the component goes; the figure it sits on stays.
            engine().destroy(this);
        }
    }
};

class rising_text final : public nf::Component {
public:
    nf::Handle<nf::UiText> text;
    glm::vec2 from{0.0f};
    glm::vec4 color{1.0f};
    float rise = 160.0f, duration = 0.9f, age = 0.0f;
    void update() override {
        age += unscaled_dt(engine());
        const float t = std::min(1.0f, age / std::max(duration, 1e-4f));
        // Ease-out: half the time covers three quarters of the climb, so the text shoots up and
        // then slows.
        const float ease = 1.0f - (1.0f - t) * (1.0f - t);
        transform().set_local_position({from.x, from.y - rise * ease, 0.0f});
        // A little pop at the start, then steady; the fade takes the last third.
        const float pop = 1.0f + 0.35f * std::max(0.0f, 1.0f - t * 6.0f);
        transform().set_local_scale({pop, pop, 1.0f});
        // Three times the remaining share, capped at 1, leaves the colour's own alpha untouched
        // until two thirds of the duration have passed.
        if (auto* tx = text.get()) tx->color = {color.r, color.g, color.b, color.a * std::min(1.0f, 3.0f * (1.0f - t))};
        if (age >= duration) engine().destroy(&game_object());
    }
};

class coin_flight final : public nf::Component {
public:
    glm::vec2 from{0.0f}, to{0.0f}, bend{0.0f};
    float delay = 0.0f, duration = 0.6f, age = 0.0f;
    void update() override {
        age += unscaled_dt(engine());
        // Before the delay is over the difference is negative and the clamp holds the coin at its
        // start.
        const float t = std::clamp((age - delay) / std::max(duration, 1e-4f), 0.0f, 1.0f);
        const float e = t * t * (3.0f - 2.0f * t);
        // A quadratic arc through a bent middle point, shrinking as it reaches the counter.
        const glm::vec2 mid = (from + to) * 0.5f + bend;
        // The curve does not pass through mid itself: halfway it lies at the middle of the
        // straight line plus half of bend.
        const glm::vec2 p = (1 - e) * (1 - e) * from + 2 * (1 - e) * e * mid + e * e * to;
        transform().set_local_position({p.x, p.y, 0.0f});
        // A waiting coin has no size, so it is unseen until its turn; in flight it shrinks from 1
        // to 0.55.
        const float s = age < delay ? 0.0f : 1.0f - 0.45f * e;
        transform().set_local_scale({s, s, 1.0f});
        if (age >= delay + duration) engine().destroy(&game_object());
    }
};

class expire final : public nf::Component {
public:
    float left = 1.0f;
    void update() override {
        left -= unscaled_dt(engine());
        if (left <= 0.0f) engine().destroy(&game_object());
    }
};

class toast_fade final : public nf::Component {
public:
    nf::Handle<nf::UiImage> back;
    nf::Handle<nf::UiText> text;
    glm::vec4 back_color{0.0f}, text_color{1.0f};
    float duration = 1.4f, age = 0.0f;
    void update() override {
        age += unscaled_dt(engine());
        // Stays at 1 for three quarters of the duration, then drops to 0; with 1.4 seconds the
        // fade starts at 1.05.
        const float a = std::clamp(4.0f * (1.0f - age / std::max(duration, 1e-4f)), 0.0f, 1.0f);
        if (auto* b = back.get()) b->color = {back_color.r, back_color.g, back_color.b, back_color.a * a};
        if (auto* t = text.get()) t->color = {text_color.r, text_color.g, text_color.b, text_color.a * a};
        if (age >= duration) engine().destroy(&game_object());
    }
};

// A child of the overlay placed by its centre in canvas units from the top-left.
nf::GameObject* overlay_item(nf::Engine& e, std::string_view name, glm::vec2 at, glm::vec2 size) {
    nf::GameObject* g = e.create_object(name, &overlay(e));
    auto* r = g->add_component<nf::UiRect>();
    r->place({0.0f, 0.0f}, at, size);
    return g;
}

}  // namespace

// Reuses the canvas by name, but only if the object found really carries a canvas and is not
// already marked for destruction, since an effect hung under a dying object would go with it.
nf::GameObject& overlay(nf::Engine& e) {
    if (nf::GameObject* found = e.find(texts::overlay_canvas))
        if (found->get_component<nf::UiCanvas>() && !found->destroy_requested()) return *found;
    nf::GameObject* g = e.create_object(texts::overlay_canvas);
    g->add_component<nf::UiCanvas>()->sort_order = 40;  // over the HUD, under the ad cards
    return *g;
}

void shake(nf::Engine& e, const ShakeSettings& s) {
    e.log().info(texts::shake);
    nf::Camera* cam = nf::Camera::main(e);
    // Without a main camera the call leaves its log line and nothing else.
    if (!cam) return;
    // One component per camera: a second would add its own offset on top, whereas kick lets the
    // stronger shake win.
    auto* sh = cam->game_object().get_component<camera_shake>();
    if (!sh) sh = cam->game_object().add_component<camera_shake>();
    sh->kick(s);
}

void tint(nf::Engine& e, const TintSettings& s) {
    e.log().info(texts::tint);
    nf::GameObject* g = e.create_object("Tint", &overlay(e));
    g->add_component<nf::UiRect>()->stretch();
    auto* img = g->add_component<nf::UiImage>();
    img->shape = nf::UiShape::rect;
    // Starts clear so the image does not show before the pulse first sets its alpha. With a
    // vignette the fill stays clear for good, as the pulse then writes only the outline colour.
    img->color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto* p = g->add_component<screen_pulse>();
    p->image = img;
    p->color = s.color;
    p->peak = s.peak;
    p->rise = s.rise;
    p->fall = s.fall;
    if (s.vignette) {
        // A thick rim and nothing inside: the colour closes in from the edges.
        img->outline = s.edge;
        img->hollow = true;
        img->outline_color = {0.0f, 0.0f, 0.0f, 0.0f};
        p->outline = true;
    }
}

void hit_flash(nf::GameObject& figure, const FlashSettings& s) {
    nf::Engine& e = figure.engine();
    e.log().info(texts::flash);
    if (auto* old = figure.get_component<flash_glow>()) {
        // A flash over a flash starts again from the figure's own look.
        old->restore();
        e.destroy(old);
    }
    auto* f = figure.add_component<flash_glow>();
    f->glow = s.glow;
    f->duration = s.duration;
    // Only looks that are this figure's own glow: a material the crowd shares would
    // light every figure wearing it.
    const auto* rig = figure.get_component<kit::FigureRig>();
    // Several meshes may wear the same material. Listed twice, it would be lit twice, and its
    // second base would already include the glow, so restore would leave it bright.
    std::vector<const nf::Material*> seen;
    for (nf::MeshRenderer* r : figure.get_components_in_children<nf::MeshRenderer>()) {
        const auto& m = r->shared_material();
        if (!m) continue;
        // Besides a renderer's own material, the rig's body and skin materials count as the
        // figure's, even where several of its meshes share them.
        const bool own = r->has_own_material() || (rig && (m == rig->body_material || m == rig->skin_material));
        if (!own || std::find(seen.begin(), seen.end(), m.get()) != seen.end()) continue;
        seen.push_back(m.get());
        // The base has to be stored before the glow is added below.
        f->parts.push_back({m, m->emission});
        // Lit at once: the component's own frame calls begin only next frame.
        m->emission += s.glow;
    }
}

void float_text(nf::Engine& e, const FloatTextSettings& s) {
    e.log().info(fmt::format("{} {}", texts::float_text, s.text));
    nf::GameObject* g = overlay_item(e, "FloatText", s.at, {900.0f, s.font_size * 1.3f});
    auto* t = g->add_component<nf::UiText>();
    t->text = s.text;
    t->font_size = s.font_size;
    t->color = s.color;
    t->shadow = true;
    auto* r = g->add_component<rising_text>();
    r->text = t;
    r->from = s.at;
    r->color = s.color;
    r->rise = s.rise;
    r->duration = s.duration;
}

// Takes the settings by value because it overwrites the position. If there is no camera or the
// point has no screen position, the text still appears, at the position passed in.
void float_text_at(nf::Engine& e, const glm::vec3& world, FloatTextSettings s) {
    if (nf::Camera* cam = nf::Camera::main(e)) {
        const glm::vec2 screen = e.input().screen_size();
        // Screen pixels become canvas units by the ratio of heights: on a reference height of
        // 1920, a screen 960 high doubles both coordinates.
        if (auto px = cam->world_to_screen(world, screen); px && screen.y > 0.0f)
            s.at = *px * (nf::UiCanvas::reference.y / screen.y);
    }
    float_text(e, s);
}

void coins_to_counter(nf::Engine& e, const CoinFlightSettings& s) {
    e.log().info(fmt::format("{} {}", texts::coins, s.count));
    // The coins' scatter is their own: drawing it from the game's generator would shift
    // every later draw of a seeded run.
    std::uint32_t seed = 0x9e3779b9u;
    // A small generator whose unsigned arithmetic wraps by design. Dropping the low 8 bits leaves
    // 24, which a float holds exactly, so the fraction runs from 0 to just under 1. The seed
    // starts afresh in each call, so every shower scatters alike.
    auto spread = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < s.count; ++i) {
        nf::GameObject* g = overlay_item(e, "FlyingCoin", s.from, {s.size, s.size});
        // Hides the coin until coin_flight takes over its scale.
        g->transform().set_local_scale({0.0f, 0.0f, 1.0f});
        auto* img = g->add_component<nf::UiImage>();
        img->shape = nf::UiShape::icon;
        img->icon = "coin";
        img->color = gold;
        auto* c = g->add_component<coin_flight>();
        // Only the start is scattered; the coins all land on the same point.
        c->from = s.from + glm::vec2(spread(-60.0f, 60.0f), spread(-40.0f, 40.0f));
        c->to = s.to;
        c->bend = {spread(-260.0f, 260.0f), spread(-120.0f, 80.0f)};
        // With the default stagger of 0.06 the eighth coin leaves after 0.42 seconds.
        c->delay = s.stagger * static_cast<float>(i);
        c->duration = s.duration;
    }
}

void confetti(nf::Engine& e, const ConfettiSettings& s) {
    e.log().info(texts::confetti);
    nf::GameObject* root = e.create_object("Confetti");
    root->transform().set_position(s.at);
    // Removes the root and the three parts under it, half a second after the particles' lifetime.
    root->add_component<expire>()->left = s.lifetime + 0.5f;
    const glm::vec4 colors[] = {kit::palette::gold, kit::palette::rose, kit::palette::sky};
    int n = 0;
    for (const glm::vec4& c : colors) {
        nf::GameObject* g = e.create_object("ConfettiPart", root);
        // Up, leaning a little in turn, so the three colours spread apart.
        g->transform().set_local_euler_angles({-90.0f + 12.0f * static_cast<float>(n - 1), 0.0f, 0.0f});
        auto* p = g->add_component<nf::ParticleSystem>();
        // Whole-number division: 150 gives 50 per colour, 100 gives 33. At least one piece per
        // colour is kept for tiny counts.
        p->burst = std::max(1, s.count / 3);
        p->lifetime = s.lifetime;
        p->speed = s.speed;
        p->spread = s.spread;
        p->size = s.size;
        p->gravity = -5.0f;
        p->color_start = c;
        p->color_end = {c.r, c.g, c.b, 0.0f};
        p->play();
        ++n;
    }
}

void toast(nf::Engine& e, const ToastSettings& s) {
    e.log().info(fmt::format("{} {}", texts::toast, s.text));
    // One message at a time: a new one replaces the one still showing.
    nf::GameObject& layer = overlay(e);
    // Runs before the new toast is made, so the name test cannot match it.
    for (std::size_t i = 0; i < layer.child_count(); ++i)
        if (layer.child(i)->name() == "Toast") e.destroy(layer.child(i));
    nf::GameObject* g = overlay_item(e, "Toast", {540.0f, s.y}, {760.0f, 120.0f});
    auto* img = g->add_component<nf::UiImage>();
    img->color = s.back;
    // Half the pill's height of 120, which makes its ends round.
    img->corner_radius = 60.0f;
    nf::GameObject* label = e.create_object("ToastText", g);
    label->add_component<nf::UiRect>()->stretch();
    auto* t = label->add_component<nf::UiText>();
    t->text = s.text;
    t->font_size = 58.0f;
    t->color = s.color;
    auto* f = g->add_component<toast_fade>();
    f->back = img;
    f->text = t;
    // The fade scales these starting colours each frame, so the pill's own transparency is kept
    // while it shows.
    f->back_color = s.back;
    f->text_color = s.color;
    f->duration = s.duration;
}

}  // namespace game::fx
