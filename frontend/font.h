#pragma once
// The game's one typeface, baked at start-up into a signed-distance atlas so the same
// texture draws crisp text from 20 to 200 pixels, and lays text out into glyph quads.
// Pure CPU: the renderers upload the atlas and draw the quads.

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui.h"

namespace nf::frontend {

struct Glyph {
    glm::vec2 uv0{0.0f}, uv1{0.0f};  // atlas texture coordinates
    glm::vec2 min{0.0f}, max{0.0f};  // quad relative to the pen on the baseline, y down, in em
    float advance = 0.0f;           // em
    int index = 0;                  // the font's glyph index (kerning)
};

// One laid-out glyph: a quad in the caller's units (y down) and its atlas window.
struct GlyphQuad {
    glm::vec2 min, max;
    glm::vec2 uv0, uv1;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Rect bounds;     // the union of the lines' boxes (advance widths, line heights)
    int lines = 0;
};

class Font {
public:
    // The font embedded into the binary, baked once per process (thread-safe).
    static const Font& embedded();

    Font(const unsigned char* ttf, std::size_t size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return m_valid; }
    // A glyph for the code point; characters the atlas lacks draw as '?'.
    const Glyph& glyph(char32_t codepoint) const;
    bool has_glyph(char32_t codepoint) const { return m_glyphs.count(codepoint) != 0; }
    float kerning(const Glyph& left, const Glyph& right) const;  // em

    // Metrics in em (ascent − descent = 1 em: a font size is the height of that span).
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; }  // negative
    float line_height() const { return m_line_height; }

    int atlas_width() const { return m_atlas_width; }
    int atlas_height() const { return m_atlas_height; }
    const std::vector<std::uint8_t>& atlas() const { return m_atlas; }  // R8, distance 0.5 = edge

    // Width of one line at size 1 (no wrapping, stops at '\n').
    float line_width(std::string_view utf8) const;

    // Lays text out at `size` (units per em) inside `box`: lines split at '\n' and, when
    // a line is wider than the box, at spaces; each line aligned horizontally, the block
    // centred vertically. Quads are in the box's units.
    TextLayout layout(std::string_view utf8, float size, TextAlign align, const Rect& box, bool wrap = true) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_valid = false;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    Glyph m_fallback;
    std::vector<float> m_ascii_kerning;  // [left - 32][right - 32] for printable ASCII
    float m_ascent = 0.8f, m_descent = -0.2f, m_line_height = 1.15f;
    int m_atlas_width = 0, m_atlas_height = 0;
    std::vector<std::uint8_t> m_atlas;
};

// Decodes UTF-8; malformed bytes come out as U+FFFD, one per byte.
std::u32string decode_utf8(std::string_view utf8);

}  // namespace nf::frontend
