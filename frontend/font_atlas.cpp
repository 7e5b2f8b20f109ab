/*
 * Turns TrueType bytes into a distance-field atlas with metrics and kerning, and moves that atlas
 * to and from a flat byte blob. Baking selects the code points the font has, renders them on a few
 * threads, packs them into shelves and then derives quads and kerning in em. The key hashes the
 * bake settings, the code point list and the font, so reading can reject a stale blob before it
 * parses the glyphs. Writing and reading must go through the same fields in the same order, so a
 * layout change touches both and format_version.
 */
#include "frontend/font_atlas.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include <stb_truetype.h>  // the implementation is in Debian's libstb

namespace nf::frontend {

namespace {

constexpr float bake_px = 48.0f;  // em height of the atlas glyphs, in atlas pixels
constexpr int padding = 6;        // distance range around each glyph, atlas pixels
constexpr unsigned char on_edge = 128;
constexpr int atlas_w = 1024;
// Bumped whenever the stored layout or the way glyphs are placed changes.
constexpr std::uint32_t format_version = 2;
constexpr char magic[4] = {'N', 'F', 'A', 'T'};
// One slot for each ordered pair of the 95 characters 32 to 126, so 9025 floats. The blob stores
// no count for this table, so writer and reader both rely on this constant.
constexpr std::size_t ascii_pairs = 95 * 95;

// The list is part of the atlas key, so adding or removing a character here makes stored atlases
// stale without a format_version bump.
std::vector<char32_t> baked_codepoints() {
    std::vector<char32_t> out;
    for (char32_t c = 32; c < 127; ++c) out.push_back(c);
    for (char32_t c = 0xA1; c <= 0xFF; ++c) out.push_back(c);
    // Punctuation and symbols a HUD writes: quotes, dashes, bullet, ellipsis, euro,
    // arrows, check and cross marks, star, heart.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
                       0x2192, 0x2193, 0x2713, 0x2717, 0x2605, 0x2665, 0x00D7})
        out.push_back(c);
    // Ascending order carries through to FontAtlas::glyphs, which the kerning lookup searches by
    // bisection. Duplicates have to go as well: 0x00D7 is listed above and also lies in the range
    // 0xA1 to 0xFF.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// FNV-1a, eight bytes a step for the font body: the key is checked on every start.
class Hash {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            mix(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        // The tail holds 0 to 7 bytes, so on a little-endian machine its top byte is free for
        // their count. Without the count the inputs {1} and {1, 0} would hash alike, since both
        // pad to the same word.
        mix(tail ^ (static_cast<std::uint64_t>(n - i) << 56));
    }
    template <class T> void value(T v) { bytes(&v, sizeof v); }
    std::uint64_t result() const { return m_h; }

private:
    void mix(std::uint64_t w) {
        m_h ^= w;
        m_h *= 0x100000001b3ULL;
        m_h ^= m_h >> 29;
    }
    std::uint64_t m_h = 0xcbf29ce484222325ULL;
};

class Writer {
public:
    template <class T> void put(T v) {
        const std::size_t at = out.size();
        out.resize(at + sizeof v);
        // Copies the value's raw bytes with no alignment padding between fields. Callers cast
        // integers to fixed-width types so the layout doesn't depend on the platform's int or
        // size_t.
        std::memcpy(out.data() + at, &v, sizeof v);
    }
    std::vector<std::uint8_t> out;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> b) : m_b(b) {}
    template <class T> bool get(T& v) {
        // The position moves only after this check, so it can't pass the end and the unsigned
        // subtraction can't wrap. A short read leaves both v and the position unchanged.
        if (m_b.size() - m_at < sizeof v) return false;
        std::memcpy(&v, m_b.data() + m_at, sizeof v);
        m_at += sizeof v;
        return true;
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        if (m_b.size() - m_at < n) return {};
        auto s = m_b.subspan(m_at, n);
        m_at += n;
        return s;
    }
    bool at_end() const { return m_at == m_b.size(); }

private:
    std::span<const std::uint8_t> m_b;
    std::size_t m_at = 0;
};

}  // namespace

std::uint64_t font_atlas_key(const unsigned char* ttf, std::size_t size) {
    Hash h;
    h.value(format_version);
    h.value(bake_px);
    h.value(padding);
    h.value(on_edge);
    h.value(atlas_w);
    for (char32_t c : baked_codepoints()) h.value(c);
    // The size is hashed even when there are no bytes, so the (nullptr, 0) key still covers every
    // setting above.
    h.value(static_cast<std::uint64_t>(size));
    if (ttf) h.bytes(ttf, size);
    return h.result();
}

FontAtlas build_font_atlas(const unsigned char* ttf, std::size_t size) {
    FontAtlas out;
    stbtt_fontinfo info{};
    // A missing, too short or unreadable font returns the default FontAtlas, with no glyphs and a
    // width and height of 0.
    if (!ttf || size < 12 || !stbtt_InitFont(&info, ttf, stbtt_GetFontOffsetForIndex(ttf, 0))) return out;
    const float scale = stbtt_ScaleForPixelHeight(&info, bake_px);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // An em here is the span from ascent to descent, the same span that stb scales to bake_px.
    // With asc 1600, desc -400 and gap 300 it is 2000 units, giving ascent 0.8, descent -0.2 and
    // line height 1.15.
    const float em = static_cast<float>(asc - desc);
    out.ascent = static_cast<float>(asc) / em;
    out.descent = static_cast<float>(desc) / em;
    out.line_height = static_cast<float>(asc - desc + gap) / em;

    struct Baked {
        char32_t cp;
        int index, w, h, xoff, yoff, advance;
        unsigned char* bitmap;
    };
    std::vector<Baked> baked;
    for (char32_t cp : baked_codepoints()) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        if (index == 0) continue;  // not in this font
        // The zero sizes matter: a glyph without an outline, such as the space, gets a null bitmap
        // and keeps them, so it takes no atlas pixels but still has its advance.
        Baked b{cp, index, 0, 0, 0, 0, 0, nullptr};
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &b.advance, &lsb);
        baked.push_back(b);
    }
    // The distance fields are the whole cost: glyphs are independent and stb only reads
    // the font, so a few threads share them. Same bitmaps in any order.
    auto render = [&](std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < baked.size(); i += step) {
            Baked& b = baked[i];
            // One pixel of distance is worth 128 / 6, about 21.3 levels: the outline is 128, 3
            // pixels outside is 64, 6 pixels outside is 0, and the inside saturates at 255.
            b.bitmap = stbtt_GetGlyphSDF(&info, scale, b.index, padding, on_edge, static_cast<float>(on_edge) / padding,
                                         &b.w, &b.h, &b.xoff, &b.yoff);
        }
    };
    // hardware_concurrency may return 0, which the clamp raises to 1. With 4 workers this thread
    // takes glyphs 0, 4, 8 and the first helper 1, 5, 9, so no element of baked is written by two
    // threads.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < workers; ++t) helpers.emplace_back(render, t, workers);
    render(0, workers);
    // Packing needs the bitmap sizes, so every helper must have finished before the sort below.
    for (std::thread& t : helpers) t.join();

    // Shelf packing, tallest first, one pixel of gutter so linear filtering stays inside.
    std::vector<std::size_t> order(baked.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return baked[a].h > baked[b].h; });
    std::vector<glm::ivec2> place(baked.size());
    int x = 1, y = 1, shelf = 0;
    for (std::size_t i : order) {
        const Baked& b = baked[i];
        // The extra 1 keeps a gutter column at the right edge. At x = 970 a glyph 53 wide still
        // fits (1024), while one 54 wide opens a new shelf.
        if (x + b.w + 1 > atlas_w) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        place[i] = {x, y};
        x += b.w + 1;
        shelf = std::max(shelf, b.h);
    }
    out.width = atlas_w;
    // Rounds up to a multiple of 4: with y = 1 and a shelf of 51 the 53 rows needed become 56.
    out.height = (y + shelf + 1 + 3) & ~3;
    out.owned.assign(static_cast<std::size_t>(out.width * out.height), 0);

    const float inv_w = 1.0f / static_cast<float>(out.width), inv_h = 1.0f / static_cast<float>(out.height);
    for (std::size_t i = 0; i < baked.size(); ++i) {
        const Baked& b = baked[i];
        for (int row = 0; row < b.h; ++row)
            std::memcpy(&out.owned[static_cast<std::size_t>((place[i].y + row) * out.width + place[i].x)],
                        b.bitmap + row * b.w, static_cast<std::size_t>(b.w));
        Glyph g;
        g.index = b.index;
        g.advance = static_cast<float>(b.advance) / em;
        // stb's offsets and sizes include the padding, so the quad reaches past the visible
        // outline by the distance range. The advance doesn't include it.
        g.min = glm::vec2(static_cast<float>(b.xoff), static_cast<float>(b.yoff)) / bake_px;
        g.max = g.min + glm::vec2(static_cast<float>(b.w), static_cast<float>(b.h)) / bake_px;
        g.uv0 = {static_cast<float>(place[i].x) * inv_w, static_cast<float>(place[i].y) * inv_h};
        g.uv1 = {static_cast<float>(place[i].x + b.w) * inv_w, static_cast<float>(place[i].y + b.h) * inv_h};
        out.glyphs.push_back({b.cp, g});
        if (b.bitmap) stbtt_FreeSDF(b.bitmap, nullptr);
    }
    // The span points into owned's heap buffer. Moving a FontAtlas keeps it valid, but a copy's
    // span would still refer to the source's buffer.
    out.atlas = out.owned;

    out.ascii_kerning.assign(ascii_pairs, 0.0f);
    auto find = [&](char32_t c) -> const Glyph* {
        auto it = std::lower_bound(out.glyphs.begin(), out.glyphs.end(), c,
                                   [](const AtlasGlyph& g, char32_t v) { return g.codepoint < v; });
        return it != out.glyphs.end() && it->codepoint == c ? &it->glyph : nullptr;
    };
    for (char32_t a = 32; a < 127; ++a)
        for (char32_t b = 32; b < 127; ++b) {
            const Glyph *ga = find(a), *gb = find(b);
            if (!ga || !gb) continue;
            // Row is the left character, column the right: 'A' (65) before 'V' (86) lands in 33 *
            // 95 + 54 = 3189. Pairs with a character the font lacks stay 0.
            out.ascii_kerning[(a - 32) * 95 + (b - 32)] =
                static_cast<float>(stbtt_GetGlyphKernAdvance(&info, ga->index, gb->index)) / em;
        }
    for (const AtlasGlyph& a : out.glyphs)
        for (const AtlasGlyph& b : out.glyphs)
            if (const int k = stbtt_GetGlyphKernAdvance(&info, a.glyph.index, b.glyph.index); k != 0)
                out.pair_kerning.push_back({a.glyph.index, b.glyph.index, static_cast<float>(k) / em});
    std::sort(out.pair_kerning.begin(), out.pair_kerning.end(), [](const KernPair& p, const KernPair& q) {
        return p.left != q.left ? p.left < q.left : p.right < q.right;
    });
    return out;
}

std::vector<std::uint8_t> serialize_font_atlas(const FontAtlas& a, std::uint64_t key) {
    Writer w;
    // A glyph takes 44 bytes: code point, index and nine floats. The kerning pairs aren't counted,
    // so the buffer may still grow.
    w.out.reserve(64 + a.glyphs.size() * 44 + ascii_pairs * sizeof(float) + a.atlas.size());
    for (char c : magic) w.put(c);
    w.put(format_version);
    w.put(key);
    w.put(a.ascent);
    w.put(a.descent);
    w.put(a.line_height);
    w.put(static_cast<std::int32_t>(a.width));
    w.put(static_cast<std::int32_t>(a.height));
    w.put(static_cast<std::uint32_t>(a.glyphs.size()));
    for (const AtlasGlyph& g : a.glyphs) {
        w.put(static_cast<std::uint32_t>(g.codepoint));
        w.put(static_cast<std::int32_t>(g.glyph.index));
        for (float f : {g.glyph.uv0.x, g.glyph.uv0.y, g.glyph.uv1.x, g.glyph.uv1.y, g.glyph.min.x, g.glyph.min.y,
                        g.glyph.max.x, g.glyph.max.y, g.glyph.advance})
            w.put(f);
    }
    // Always writes the full table, filling with 0 when the atlas has a shorter one, because the
    // reader expects exactly ascii_pairs floats.
    for (std::size_t i = 0; i < ascii_pairs; ++i) w.put(i < a.ascii_kerning.size() ? a.ascii_kerning[i] : 0.0f);
    w.put(static_cast<std::uint32_t>(a.pair_kerning.size()));
    for (const KernPair& k : a.pair_kerning) {
        w.put(static_cast<std::int32_t>(k.left));
        w.put(static_cast<std::int32_t>(k.right));
        w.put(k.em);
    }
    const std::size_t at = w.out.size();
    w.out.resize(at + a.atlas.size());
    if (!a.atlas.empty()) std::memcpy(w.out.data() + at, a.atlas.data(), a.atlas.size());
    return std::move(w.out);
}

std::optional<FontAtlas> read_font_atlas(std::span<const std::uint8_t> blob, std::uint64_t key) {
    Reader r(blob);
    char m[4];
    for (char& c : m)
        if (!r.get(c)) return std::nullopt;
    std::uint32_t version = 0;
    std::uint64_t stored_key = 0;
    if (std::memcmp(m, magic, 4) != 0 || !r.get(version) || version != format_version || !r.get(stored_key) ||
        stored_key != key)
        return std::nullopt;
    FontAtlas a;
    std::int32_t w = 0, h = 0;
    std::uint32_t count = 0;
    if (!r.get(a.ascent) || !r.get(a.descent) || !r.get(a.line_height) || !r.get(w) || !r.get(h) || !r.get(count))
        return std::nullopt;
    // Bounds the sizes before they are used, so a damaged header can't ask for a huge glyph array.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || count > 0x10000) return std::nullopt;
    a.width = w;
    a.height = h;
    a.glyphs.resize(count);
    for (AtlasGlyph& g : a.glyphs) {
        std::uint32_t cp = 0;
        std::int32_t index = 0;
        if (!r.get(cp) || !r.get(index)) return std::nullopt;
        g.codepoint = cp;
        g.glyph.index = index;
        for (float* f : {&g.glyph.uv0.x, &g.glyph.uv0.y, &g.glyph.uv1.x, &g.glyph.uv1.y, &g.glyph.min.x,
                         &g.glyph.min.y, &g.glyph.max.x, &g.glyph.max.y, &g.glyph.advance})
            if (!r.get(*f)) return std::nullopt;
    }
    a.ascii_kerning.resize(ascii_pairs);
    for (float& k : a.ascii_kerning)
        if (!r.get(k)) return std::nullopt;
    std::uint32_t pairs = 0;
    if (!r.get(pairs) || pairs > count * count) return std::nullopt;
    a.pair_kerning.resize(pairs);
    for (KernPair& k : a.pair_kerning) {
        std::int32_t left = 0, right = 0;
        if (!r.get(left) || !r.get(right) || !r.get(k.em)) return std::nullopt;
        k.left = left;
        k.right = right;
    }
    a.atlas = r.take(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Width and height are positive here, so an empty span means too few bytes. Leftover bytes are
    // refused too: the blob must end exactly with the atlas.
    if (a.atlas.empty() || !r.at_end()) return std::nullopt;
    return a;
}

}  // namespace nf::frontend
