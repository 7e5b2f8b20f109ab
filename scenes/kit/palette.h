#pragma once
// Ninefold's colours, in one place: the nine colours every outfit, prop and set is
// painted from, the neutrals, and the two signal colours kept for signals alone. The
// figure kit, the scene builders and the UI kit all read them from here.
//
//     kit::palette::nine[i % 9]      // an outfit, a bunting flag, an arch segment
//     kit::palette::splash_for(c)    // the paint a hit splashes on an outfit of colour c
//
// Where the game fixes a colour of its own (the glass pane's green flash, a shot runner's
// grey, the candy countdown's red, the hunter's rings, the runner scenery's list, the
// shelf's white on unlock), that colour stands and is not taken from here.

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace kit::palette {

// 0xRRGGBB to an opaque colour.
constexpr glm::vec4 hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

inline constexpr glm::vec4 coral = hex(0xFF6B5B);
inline constexpr glm::vec4 tangerine = hex(0xFFA53D);
inline constexpr glm::vec4 lemon = hex(0xFFD84A);
inline constexpr glm::vec4 lime = hex(0x9AD94B);
inline constexpr glm::vec4 mint = hex(0x35D0B0);
inline constexpr glm::vec4 sky = hex(0x4CB2FF);
inline constexpr glm::vec4 indigo = hex(0x6B6BFF);
inline constexpr glm::vec4 orchid = hex(0xC77DFF);
inline constexpr glm::vec4 rose = hex(0xFF7EB6);

// The nine, in the order of the finish arch (a colour wheel, so neighbours differ).
inline constexpr std::array<glm::vec4, 9> nine{coral, tangerine, lemon, lime, mint, sky, indigo, orchid, rose};

inline constexpr glm::vec4 ink = hex(0x2B2D42);    // text, outlines, eyes
inline constexpr glm::vec4 cream = hex(0xFFF6E9);  // panels, highlights, the player's outfit
inline constexpr glm::vec4 gold = hex(0xFFC23D);   // the player, rewards
inline constexpr glm::vec4 white = hex(0xFFFFFF);  // badges
inline constexpr glm::vec4 brass = hex(0xD9A441);  // the watcher's wind-up key

// Signal colours: for signals only (a watching visor, a locked ring, a go sign).
inline constexpr glm::vec4 danger = hex(0xE63946);
inline constexpr glm::vec4 safe = hex(0x2BB673);

// The same colour at another opacity.
constexpr glm::vec4 faded(glm::vec4 c, float alpha) { return {c.x, c.y, c.z, alpha}; }

// The index of the nine colour nearest to c, or -1 when none is close (a colour from
// elsewhere).
constexpr int index_of(glm::vec4 c) {
    for (std::size_t i = 0; i < nine.size(); ++i) {
        const float dr = nine[i].x - c.x, dg = nine[i].y - c.y, db = nine[i].z - c.z;
        if (dr * dr + dg * dg + db * db < 1e-4f) return static_cast<int>(i);
    }
    return -1;
}

// The paint a hit splashes on an outfit: the nine colour opposite on the wheel, so the
// splash always stands out from the cloth; cream and gold outfits (the player) splash
// indigo, a colour none of the signals use.
constexpr glm::vec4 splash_for(glm::vec4 outfit) {
    const int i = index_of(outfit);
    if (i < 0) return indigo;
    return nine[static_cast<std::size_t>((i + 4) % 9)];
}

}  // namespace kit::palette
