#pragma once
// The font's signed-distance atlas and metrics, made from the TrueType bytes. The build
// makes it once (tools/font_bake) and embeds the result, so a start only reads it; the
// same code runs at start when the embedded atlas is missing or was made from another
// font or other settings. Pure CPU and stb_truetype: the baking tool links nothing else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace nf::frontend {

struct Glyph {
    glm::vec2 uv0{0.0f}, uv1{0.0f};  // atlas texture coordinates
    glm::vec2 min{0.0f}, max{0.0f};  // quad relative to the pen on the baseline, y down, in em
    float advance = 0.0f;           // em
    int index = 0;                  // the font's glyph index (kerning)
};

struct AtlasGlyph {
    char32_t codepoint = 0;
    Glyph glyph;
};

// The kerning of one pair of glyphs (by the font's glyph index), em.
struct KernPair {
    int left = 0, right = 0;
    float em = 0.0f;
};

// Everything a Font needs besides the TrueType tables it keeps for rare kerning pairs.
// The atlas bytes are either owned (`owned`) or borrowed from an embedded blob.
struct FontAtlas {
    float ascent = 0.8f, descent = -0.2f, line_height = 1.15f;  // em
    int width = 0, height = 0;
    std::vector<AtlasGlyph> glyphs;     // ascending code points
    std::vector<float> ascii_kerning;   // [left - 32][right - 32] for printable ASCII, em
    // Every pair of baked glyphs whose kerning is not zero, by (left, right): what a font
    // stored without its TrueType bytes kerns with.
    std::vector<KernPair> pair_kerning;
    std::span<const std::uint8_t> atlas;  // R8, width × height, distance 0.5 = edge
    std::vector<std::uint8_t> owned;
};

// Renders the atlas from the font bytes (a few threads share the glyphs). An unreadable
// font gives an atlas with no glyphs.
FontAtlas build_font_atlas(const unsigned char* ttf, std::size_t size);

// What a stored atlas was made from: the font bytes, the bake settings and the stored
// format. A stored atlas whose key differs is stale. An atlas stored for a build that
// ships no font bytes (the browser page) is keyed with no bytes: (nullptr, 0).
std::uint64_t font_atlas_key(const unsigned char* ttf, std::size_t size);

// The stored form (little-endian, the atlas bytes last).
std::vector<std::uint8_t> serialize_font_atlas(const FontAtlas& atlas, std::uint64_t key);
// Reads a stored atlas; nothing when the bytes are malformed or their key is not `key`.
// The result borrows its atlas bytes from `blob`, which must outlive it.
std::optional<FontAtlas> read_font_atlas(std::span<const std::uint8_t> blob, std::uint64_t key);

}  // namespace nf::frontend
