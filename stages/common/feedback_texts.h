#pragma once
// The feedback kit's trace lines. Every effect and every haptic call writes one of these
// to the log (and so to --trace), so a test or a QA session can see that an action
// answered without looking at the screen.

#include <string_view>

namespace game::fx::texts {

inline constexpr std::string_view shake = "fx shake";
inline constexpr std::string_view tint = "fx tint";
inline constexpr std::string_view flash = "fx flash";
inline constexpr std::string_view float_text = "fx text";
inline constexpr std::string_view coins = "fx coins";
inline constexpr std::string_view confetti = "fx confetti";
inline constexpr std::string_view toast = "fx toast";
// What a shake, a tint pulse or a hit flash becomes with "reduce flashing" on.
inline constexpr std::string_view fade = "fx fade";

inline constexpr std::string_view haptic_tick = "haptic tick";        // a light tap: a shot, a button
inline constexpr std::string_view haptic_thud = "haptic thud";        // a heavy hit: the player down
inline constexpr std::string_view haptic_warning = "haptic warning";  // a red light begins
inline constexpr std::string_view haptic_success = "haptic success";  // a win, a purchase

// The name of the overlay canvas the screen effects draw on, above the HUD.
inline constexpr std::string_view overlay_canvas = "FxCanvas";

}  // namespace game::fx::texts

namespace game::fx::texts {

// What the HUD's answers say on screen.
inline constexpr std::string_view not_enough_cash = "NOT ENOUGH CASH";
inline constexpr std::string_view new_style = "NEW STYLE!";
inline constexpr std::string_view banner_requested = "BANNER REQUESTED";

}  // namespace game::fx::texts
