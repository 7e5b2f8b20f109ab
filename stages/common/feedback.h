#pragma once
// The feedback kit: the small answers that make an action feel like it landed. Each is
// one call with a settings aggregate whose defaults look right, so a stage writes
//
//     fx::shake(e, {.strength = 0.5f});
//     fx::tint(e, {.colour = fx::red, .vignette = true});
//     fx::hit_flash(*figure);
//     fx::float_text(e, {.text = "+150", .at = {540, 900}});
//     fx::coins_to_counter(e, {.from = {540, 1000}, .to = {900, 150}});
//     fx::confetti(e, {.at = player_position});
//     fx::haptic(e, fx::Haptic::tick);
//
// Every call writes its line to the log ("fx shake", "haptic tick"...), so --trace and
// tests see it. The effects live in the current scene: a scene load ends them with it.
// They run on unscaled time, so a slowed or frozen game still shows its answer.
//
// The player's "reduce flashing" switch (shell/settings.h) is read at every call: while
// it is on, a shake, a tint pulse and a hit flash each become a gentle fade instead (a
// soft colour that comes and goes over about a second, the camera left still), logged
// as "fx fade" in place of their own line. Sounds and haptics are the callers' and stay.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"
#include "stages/common/haptics.h"

namespace nf { class Engine; }

namespace game::fx {

inline constexpr glm::vec4 red{0.95f, 0.08f, 0.12f, 1.0f};
inline constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 gold{1.0f, 0.80f, 0.20f, 1.0f};

// The active camera jolts and settles. A second shake while one runs keeps the stronger.
struct ShakeSettings {
    float strength = 0.3f;   // world units of the largest offset
    float duration = 0.35f;  // seconds to settle
    float frequency = 26.0f; // jolts per second
};
void shake(nf::Engine& engine, const ShakeSettings& settings = {});

// The whole screen takes a colour and lets it go: a quick rise, a slower fall. With
// vignette the colour gathers at the edges and leaves the middle clear.
struct TintSettings {
    glm::vec4 color = red;
    float peak = 0.32f;   // alpha at the top of the pulse
    float rise = 0.08f;   // seconds
    float fall = 0.55f;   // seconds
    bool vignette = false;
    float edge = 190.0f;  // canvas units of the vignette's band
};
void tint(nf::Engine& engine, const TintSettings& settings = {});

// A figure glows for a moment (every mesh under it), then returns to its own look.
struct FlashSettings {
    glm::vec3 glow{1.0f, 1.0f, 1.0f};  // added light at the start of the flash
    float duration = 0.2f;
};
void hit_flash(nf::GameObject& figure, const FlashSettings& settings = {});

// A short text rises from a point and fades ("+150", "-1", "x2").
struct FloatTextSettings {
    std::string text;
    glm::vec2 at{540.0f, 900.0f};  // canvas units (1080 x 1920, top-left origin)
    glm::vec4 color = gold;
    float font_size = 96.0f;
    float rise = 170.0f;           // canvas units travelled
    float duration = 0.9f;
};
void float_text(nf::Engine& engine, const FloatTextSettings& settings);
// The same from a point in the world, placed where the active camera sees it.
void float_text_at(nf::Engine& engine, const glm::vec3& world, FloatTextSettings settings);

// Coins fly in an arc from where cash was earned to the cash counter.
struct CoinFlightSettings {
    glm::vec2 from{540.0f, 1000.0f};  // canvas units
    glm::vec2 to{900.0f, 150.0f};
    int count = 8;
    float duration = 0.65f;  // each coin's flight, seconds
    float stagger = 0.06f;   // between two coins' departures
    float size = 72.0f;
};
void coins_to_counter(nf::Engine& engine, const CoinFlightSettings& settings = {});

// A burst of confetti in the world, in three colours, that clears itself.
struct ConfettiSettings {
    glm::vec3 at{0.0f};
    int count = 150;
    float speed = 9.0f;
    float spread = 50.0f;   // cone half-angle about straight up, degrees
    float lifetime = 2.0f;
    float size = 0.16f;
    // 0: drawn from the game's generator, as the finish of level 1 always has been; any
    // other value gives the burst its own stream and leaves the game's draws alone.
    std::uint64_t seed = 0;
};
void confetti(nf::Engine& engine, const ConfettiSettings& settings = {});

// A short message in a pill near the top of the screen, then gone ("NOT ENOUGH CASH").
struct ToastSettings {
    std::string text;
    float y = 560.0f;        // canvas units from the top
    float duration = 1.4f;   // seconds on screen, fades in its last quarter
    glm::vec4 back{0.10f, 0.11f, 0.20f, 0.92f};
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};
void toast(nf::Engine& engine, const ToastSettings& settings);

// The overlay canvas the screen effects draw on (made on first use, above the HUD).
nf::GameObject& overlay(nf::Engine& engine);

}  // namespace game::fx
