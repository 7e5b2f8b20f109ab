#pragma once
// The game's one typeface as a signed-distance atlas, so the same texture draws crisp
// text from 20 to 200 pixels, and text laid out into glyph quads. The build bakes the
// atlas (frontend/font_atlas.h); a start only reads it, or bakes it itself when the
// embedded one is missing or stale. Pure CPU: the renderers upload the atlas and draw
// the quads.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui.h"
#include "frontend/font_atlas.h"

namespace nf::frontend {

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
    // The font embedded into the binary, with the atlas the build baked for it (or, when
    // that is missing or stale, one baked now), made once per process (thread-safe).
    static const Font& embedded();

    // Bakes the atlas from the font bytes now.
    Font(const unsigned char* ttf, std::size_t size);
    // Takes a stored atlas (frontend/font_atlas.h) when its key matches these font bytes,
    // else bakes one now; the font bytes and the stored atlas must outlive the font. With
    // no font bytes (nullptr, 0) the stored atlas is all there is: kept when it was stored
    // without font bytes, else the font is not valid.
    Font(const unsigned char* ttf, std::size_t size, std::span<const std::uint8_t> stored);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return m_valid; }
    // True when the atlas came from the stored one rather than a bake at start.
    bool from_stored_atlas() const { return m_from_stored; }
    // A glyph for the code point; characters the atlas lacks draw as '?'.
    const Glyph& glyph(char32_t codepoint) const;
    bool has_glyph(char32_t codepoint) const { return m_glyphs.count(codepoint) != 0; }
    float kerning(const Glyph& left, const Glyph& right) const;  // em

    // Metrics in em (ascent − descent = 1 em: a font size is the height of that span).
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; }  // negative
    float line_height() const { return m_line_height; }

    int atlas_width() const { return m_atlas.width; }
    int atlas_height() const { return m_atlas.height; }
    std::span<const std::uint8_t> atlas() const { return m_atlas.atlas; }  // R8, distance 0.5 = edge

    // Width of one line at size 1 (no wrapping, stops at '\n').
    float line_width(std::string_view utf8) const;

    // Lays text out at `size` (units per em) inside `box`: lines split at '\n' and, when
    // a line is wider than the box, at spaces; each line aligned horizontally, the block
    // centred vertically. Quads are in the box's units.
    TextLayout layout(std::string_view utf8, float size, TextAlign align, const Rect& box, bool wrap = true) const;

private:
    void adopt(FontAtlas atlas);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_valid = false;
    bool m_from_stored = false;
    bool m_has_tables = false;  // the TrueType tables are read (else kerning comes from the atlas)
    std::unordered_map<char32_t, Glyph> m_glyphs;
    Glyph m_fallback;
    FontAtlas m_atlas;
    float m_ascent = 0.8f, m_descent = -0.2f, m_line_height = 1.15f;
};

// Decodes UTF-8; malformed bytes come out as U+FFFD, one per byte.
std::u32string decode_utf8(std::string_view utf8);

}  // namespace nf::frontend
