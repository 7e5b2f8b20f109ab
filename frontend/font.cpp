#include "frontend/font.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include <stb_truetype.h>  // the implementation is in Debian's libstb

extern const unsigned char font_ttf[];
extern const std::size_t font_ttf_size;

namespace nf::frontend {

namespace {

constexpr float bake_px = 48.0f;  // em height of the atlas glyphs, in atlas pixels
constexpr int padding = 6;        // distance range around each glyph, atlas pixels
constexpr unsigned char on_edge = 128;
constexpr int atlas_w = 1024;

std::vector<char32_t> baked_codepoints() {
    std::vector<char32_t> out;
    for (char32_t c = 32; c < 127; ++c) out.push_back(c);
    for (char32_t c = 0xA1; c <= 0xFF; ++c) out.push_back(c);
    // Punctuation and symbols a HUD writes: quotes, dashes, bullet, ellipsis, euro,
    // arrows, check and cross marks, star, heart.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
                       0x2192, 0x2193, 0x2713, 0x2717, 0x2605, 0x2665, 0x00D7})
        out.push_back(c);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

struct Font::Impl {
    stbtt_fontinfo info{};
    float em = 1.0f;  // font units per em
};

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
        bool ok = i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and out-of-range values are malformed too.
        static constexpr char32_t min_for[] = {0, 0x80, 0x800, 0x10000};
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
    static const Font font(font_ttf, font_ttf_size);
    return font;
}

Font::~Font() = default;

Font::Font(const unsigned char* ttf, std::size_t size) : m_impl(std::make_unique<Impl>()) {
    if (!ttf || size < 12 || !stbtt_InitFont(&m_impl->info, ttf, stbtt_GetFontOffsetForIndex(ttf, 0))) return;
    const stbtt_fontinfo& info = m_impl->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, bake_px);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float em = static_cast<float>(asc - desc);
    m_impl->em = em;
    m_ascent = static_cast<float>(asc) / em;
    m_descent = static_cast<float>(desc) / em;
    m_line_height = static_cast<float>(asc - desc + gap) / em;

    struct Baked {
        char32_t cp;
        int index, w, h, xoff, yoff, advance;
        unsigned char* bitmap;
    };
    std::vector<Baked> baked;
    for (char32_t cp : baked_codepoints()) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        if (index == 0) continue;  // not in this font
        Baked b{cp, index, 0, 0, 0, 0, 0, nullptr};
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &b.advance, &lsb);
        baked.push_back(b);
    }
    // The distance fields are most of the window's start-up: glyphs are independent and
    // stb only reads the font, so a few threads share them. Same bitmaps in any order.
    auto render = [&](std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < baked.size(); i += step) {
            Baked& b = baked[i];
            b.bitmap = stbtt_GetGlyphSDF(&info, scale, b.index, padding, on_edge, static_cast<float>(on_edge) / padding,
                                         &b.w, &b.h, &b.xoff, &b.yoff);
        }
    };
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < workers; ++t) helpers.emplace_back(render, t, workers);
    render(0, workers);
    for (std::thread& h : helpers) h.join();

    // Shelf packing, tallest first, one pixel of gutter so linear filtering stays inside.
    std::vector<std::size_t> order(baked.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return baked[a].h > baked[b].h; });
    std::vector<glm::ivec2> place(baked.size());
    int x = 1, y = 1, shelf = 0;
    for (std::size_t i : order) {
        const Baked& b = baked[i];
        if (x + b.w + 1 > atlas_w) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        place[i] = {x, y};
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    m_atlas_width = atlas_w;
    m_atlas_height = (y + shelf + 1 + 3) & ~3;
    m_atlas.assign(static_cast<std::size_t>(m_atlas_width * m_atlas_height), 0);

    const float inv_w = 1.0f / static_cast<float>(m_atlas_width), inv_h = 1.0f / static_cast<float>(m_atlas_height);
    for (std::size_t i = 0; i < baked.size(); ++i) {
        const Baked& b = baked[i];
        for (int row = 0; row < b.h; ++row)
            std::memcpy(&m_atlas[static_cast<std::size_t>((place[i].y + row) * m_atlas_width + place[i].x)],
                        b.bitmap + row * b.w, static_cast<std::size_t>(b.w));
        Glyph g;
        g.index = b.index;
        g.advance = static_cast<float>(b.advance) / em;
        g.min = glm::vec2(static_cast<float>(b.xoff), static_cast<float>(b.yoff)) / bake_px;
        g.max = g.min + glm::vec2(static_cast<float>(b.w), static_cast<float>(b.h)) / bake_px;
        g.uv0 = {static_cast<float>(place[i].x) * inv_w, static_cast<float>(place[i].y) * inv_h};
        g.uv1 = {static_cast<float>(place[i].x + b.w) * inv_w, static_cast<float>(place[i].y + b.h) * inv_h};
        m_glyphs[b.cp] = g;
        if (b.bitmap) stbtt_FreeSDF(b.bitmap, nullptr);
    }
    auto q = m_glyphs.find(U'?');
    if (q != m_glyphs.end()) m_fallback = q->second;

    m_ascii_kerning.assign(95 * 95, 0.0f);
    for (char32_t a = 32; a < 127; ++a)
        for (char32_t b = 32; b < 127; ++b) {
            auto ga = m_glyphs.find(a), gb = m_glyphs.find(b);
            if (ga == m_glyphs.end() || gb == m_glyphs.end()) continue;
            m_ascii_kerning[(a - 32) * 95 + (b - 32)] =
                static_cast<float>(stbtt_GetGlyphKernAdvance(&info, ga->second.index, gb->second.index)) / em;
        }
    m_valid = !m_glyphs.empty();
}

const Glyph& Font::glyph(char32_t cp) const {
    auto it = m_glyphs.find(cp);
    return it != m_glyphs.end() ? it->second : m_fallback;
}

float Font::kerning(const Glyph& left, const Glyph& right) const {
    if (left.index == 0 || right.index == 0) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&m_impl->info, left.index, right.index)) / m_impl->em;
}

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
                w += m_ascii_kerning[(prev_cp - 32) * 95 + (c - 32)];
            else
                w += kerning(*prev, g);
        }
        w += g.advance;
        prev = &g;
        prev_cp = c;
    }
    return w;
}

TextLayout Font::layout(std::string_view utf8, float size, TextAlign align, const Rect& box, bool wrap) const {
    TextLayout out;
    if (!m_valid || size <= 0.0f) return out;
    const std::u32string text = decode_utf8(utf8);

    // Advance of each character after the one before it (kerning folded in), in em.
    auto pair_kern = [&](char32_t a, char32_t b) {
        if (a >= 32 && a < 127 && b >= 32 && b < 127) return m_ascii_kerning[(a - 32) * 95 + (b - 32)];
        return kerning(glyph(a), glyph(b));
    };

    struct Line {
        std::size_t begin, end;  // [begin, end) in text
        float width;             // em
    };
    std::vector<Line> lines;
    const float max_width = wrap && box.size().x > 0.0f ? box.size().x / size : 0.0f;
    std::size_t para = 0;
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
                    width_at_space = w;
                }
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
    const float block_height = size + static_cast<float>(lines.size() - 1) * line_step;
    const float top = box.center().y - block_height * 0.5f;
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
            if (i > line.begin) x += pair_kern(text[i - 1], text[i]) * size;
            const Glyph& g = glyph(text[i]);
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
