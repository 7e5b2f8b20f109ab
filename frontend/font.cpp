/*
 * Turns UTF-8 text into textured quads using a glyph atlas and kerning data. Construction takes a
 * stored atlas when one can be read, or else builds one from the font bytes, and both routes end
 * in adopt(), which fills the lookup tables. Measuring and layout then decode the string, look up
 * glyphs with a fallback, and add advances and kerning. Widths stay in em until layout multiplies
 * them by the requested size.
 */
#include "frontend/font.h"

#include <algorithm>
#include <utility>

#include <stb_truetype.h>  // the implementation is in Debian's libstb

extern const unsigned char font_ttf[];
extern const std::size_t font_ttf_size;
// The atlas the build baked from font_ttf (tools/font_bake); empty when the build had no
// baking tool (the browser build), and then baked at start.
extern const unsigned char font_atlas_blob[];
extern const std::size_t font_atlas_blob_size;

namespace nf::frontend {

namespace {

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

// The stb_truetype info keeps a pointer into the font bytes rather than a copy, so those bytes
// must outlive the Font.
struct Font::Impl {
    stbtt_fontinfo info{};
    float em = 1.0f;  // font units per em
};

// Decodes without failing: a malformed sequence yields U+FFFD and skips a single byte, so decoding
// picks up again at the next valid lead byte. For E2 82 AC the lead gives 0x2, then 0x82, then
// 0x20AC.
std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string is rejected here, before its missing bytes
        // would be read.
        bool ok = i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and out-of-range values are malformed too.
        static constexpr char32_t min_for[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it becomes two U+FFFD, one
        // for each byte.
        if (ok && (cp < min_for[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

const Font& Font::embedded() {
    static const Font font(font_ttf, font_ttf_size, {font_atlas_blob, font_atlas_blob_size});
    return font;
}

Font::~Font() = default;

Font::Font(const unsigned char* ttf, std::size_t size) : Font(ttf, size, {}) {}

Font::Font(const unsigned char* ttf, std::size_t size, std::span<const std::uint8_t> stored)
    : m_impl(std::make_unique<Impl>()) {
    // A build that ships the stored atlas alone (the browser page) kerns from its pairs.
    if ((!ttf || size == 0) && !stored.empty()) {
        if (auto read = read_font_atlas(stored, font_atlas_key(nullptr, 0))) {
            m_from_stored = true;
            adopt(std::move(*read));
        }
        // m_has_tables is not set on this route, which sends kerning() to the stored pairs instead
        // of the font tables.
        return;
    }
    // The tables stay for kerning pairs outside printable ASCII (few, and cheap to look up).
    if (!ttf || size < 12 || !stbtt_InitFont(&m_impl->info, ttf, stbtt_GetFontOffsetForIndex(ttf, 0))) return;
    m_has_tables = true;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&m_impl->info, &asc, &desc, &gap);
    // One em here is the full ascent-to-descent height, with descent negative: 800 and -200 give
    // 1000 units. kerning() divides by it to match the em-based advances.
    m_impl->em = static_cast<float>(asc - desc);
    if (!stored.empty()) {
        if (auto read = read_font_atlas(stored, font_atlas_key(ttf, size))) {
            m_from_stored = true;
            adopt(std::move(*read));
            return;
        }
    }
    adopt(build_font_atlas(ttf, size));
}

void Font::adopt(FontAtlas atlas) {
    m_atlas = std::move(atlas);
    if (!m_atlas.owned.empty()) m_atlas.atlas = m_atlas.owned;  // the move may have moved the bytes
    m_ascent = m_atlas.ascent;
    m_descent = m_atlas.descent;
    m_line_height = m_atlas.line_height;
    m_glyphs.reserve(m_atlas.glyphs.size());
    for (const AtlasGlyph& g : m_atlas.glyphs) m_glyphs[g.codepoint] = g.glyph;
    // The question mark stands in for characters the atlas lacks; glyph() returns it.
    auto q = m_glyphs.find(U'?');
    if (q != m_glyphs.end()) m_fallback = q->second;
    // Rows are the left character and columns the right, both counted from code 32, so 'A' then
    // 'V' is 33 * 95 + 54 = 3189. A table of another size is replaced by zeros, which keeps such
    // indices in range and means no kerning.
    if (m_atlas.ascii_kerning.size() != 95 * 95) m_atlas.ascii_kerning.assign(95 * 95, 0.0f);
    m_valid = !m_glyphs.empty();
}

const Glyph& Font::glyph(char32_t cp) const {
    auto it = m_glyphs.find(cp);
    return it != m_glyphs.end() ? it->second : m_fallback;
}

float Font::kerning(const Glyph& left, const Glyph& right) const {
    if (left.index == 0 || right.index == 0) return 0.0f;
    if (!m_has_tables) {
        const auto& pairs = m_atlas.pair_kerning;
        // The binary search relies on pairs sorted by left index, then right.
        auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair{left.index, right.index},
                                   [](const KernPair& k, std::pair<int, int> v) {
                                       return k.left != v.first ? k.left < v.first : k.right < v.second;
                                   });
        // The search returns the first pair not below the wanted one, so both indices must be
        // compared: looking for (5, 9) among (5, 7) and (5, 12) lands on (5, 12) and gives 0.
        return it != pairs.end() && it->left == left.index && it->right == right.index ? it->em : 0.0f;
    }
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&m_impl->info, left.index, right.index)) / m_impl->em;
}

// Measures up to the first newline, in em, so the result scales with any font size. Unlike
// layout(), it counts trailing spaces.
float Font::line_width(std::string_view utf8) const {
    const std::u32string text = decode_utf8(utf8);
    float w = 0.0f;
    const Glyph* prev = nullptr;
    char32_t prev_cp = 0;
    for (char32_t c : text) {
        if (c == U'\n') break;
        const Glyph& g = glyph(c);
        if (prev) {
            if (prev_cp >= 32 && prev_cp < 127 && c >= 32 && c < 127)
                w += m_atlas.ascii_kerning[(prev_cp - 32) * 95 + (c - 32)];
            else
                w += kerning(*prev, g);
        }
        w += g.advance;
        prev = &g;
        prev_cp = c;
    }
    return w;
}

// Works in two passes: the text is first split into lines measured in em, then each line is
// aligned in the box and its glyphs become quads. The whole block is centred vertically and may
// extend beyond the box, as nothing is clipped.
TextLayout Font::layout(std::string_view utf8, float size, TextAlign align, const Rect& box, bool wrap) const {
    TextLayout out;
    if (!m_valid || size <= 0.0f) return out;
    const std::u32string text = decode_utf8(utf8);

    // Advance of each character after the one before it (kerning folded in), in em.
    auto pair_kern = [&](char32_t a, char32_t b) {
        if (a >= 32 && a < 127 && b >= 32 && b < 127) return m_atlas.ascii_kerning[(a - 32) * 95 + (b - 32)];
        return kerning(glyph(a), glyph(b));
    };

    struct Line {
        std::size_t begin, end;  // [begin, end) in text
        float width;             // em
    };
    std::vector<Line> lines;
    // The limit is converted to em, so a 300-unit box at size 60 holds 5 em. Zero turns wrapping
    // off.
    const float max_width = wrap && box.size().x > 0.0f ? box.size().x / size : 0.0f;
    std::size_t para = 0;
    // The <= lets empty text and a trailing newline produce an empty line. At least one line
    // therefore exists, which keeps lines.size() - 1 below from wrapping around.
    while (para <= text.size()) {
        std::size_t para_end = text.find(U'\n', para);
        if (para_end == std::u32string::npos) para_end = text.size();
        // Greedy wrapping inside the paragraph at spaces.
        std::size_t start = para;
        while (true) {
            float w = 0.0f;
            std::size_t i = start, last_space = std::u32string::npos;
            float width_at_space = 0.0f;
            bool broke = false;
            for (; i < para_end; ++i) {
                const float add = glyph(text[i]).advance + (i > start ? pair_kern(text[i - 1], text[i]) : 0.0f);
                if (is_space(text[i])) {
                    last_space = i;
                    // Taken before the space's own advance is added, so a line broken here does
                    // not count it.
                    width_at_space = w;
                }
                // A break needs a space after the line's start. A single word wider than the limit
                // therefore runs over instead of being split, and each break moves start forward,
                // so the loop ends.
                if (max_width > 0.0f && w + add > max_width && !is_space(text[i]) && last_space != std::u32string::npos &&
                    last_space > start) {
                    lines.push_back({start, last_space, width_at_space});
                    start = last_space;
                    while (start < para_end && is_space(text[start])) ++start;
                    broke = true;
                    break;
                }
                w += add;
            }
            if (!broke) {
                // Trailing spaces take no room on an aligned line.
                std::size_t end = para_end;
                // The glyph advances of trailing spaces are taken back out, so right-aligned and
                // centred text lines up on its last visible character.
                while (end > start && is_space(text[end - 1])) {
                    w -= glyph(text[end - 1]).advance;
                    --end;
                }
                lines.push_back({start, end, std::max(0.0f, w)});
                break;
            }
        }
        para = para_end + 1;
    }

    out.lines = static_cast<int>(lines.size());
    const float line_step = m_line_height * size;
    // The first line counts as one font size and later ones as a line step: three lines at size 40
    // with line height 1.2 take 40 + 2 * 48 = 136.
    const float block_height = size + static_cast<float>(lines.size() - 1) * line_step;
    const float top = box.center().y - block_height * 0.5f;
    // The horizontal bounds start inside out, at the opposite box edges, so the lines' own extents
    // replace them in the loop.
    out.bounds.min = {box.max.x, top};
    out.bounds.max = {box.min.x, top + block_height};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float w = line.width * size;
        float x = align == TextAlign::left ? box.min.x : align == TextAlign::right ? box.max.x - w : box.center().x - w * 0.5f;
        const float baseline = top + m_ascent * size + static_cast<float>(li) * line_step;
        out.bounds.min.x = std::min(out.bounds.min.x, x);
        out.bounds.max.x = std::max(out.bounds.max.x, x + w);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            // Kerning moves the pen before the glyph is placed. It is skipped at the line's start,
            // so a character before a wrap has no effect on the next line.
            if (i > line.begin) x += pair_kern(text[i - 1], text[i]) * size;
            const Glyph& g = glyph(text[i]);
            // Spaces and glyphs without width add no quad but still advance the pen.
            if (g.max.x > g.min.x && !is_space(text[i]))
                out.quads.push_back({{x + g.min.x * size, baseline + g.min.y * size},
                                     {x + g.max.x * size, baseline + g.max.y * size}, g.uv0, g.uv1});
            x += g.advance * size;
        }
    }
    if (out.bounds.min.x > out.bounds.max.x) out.bounds.min.x = out.bounds.max.x = box.center().x;
    return out;
}

}  // namespace nf::frontend
