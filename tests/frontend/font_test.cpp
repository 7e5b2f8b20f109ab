#include "frontend/font.h"
#include "frontend/font_atlas.h"

#include <cstring>

#include <gtest/gtest.h>

// Declared outside the namespaces because the arrays are defined at global scope; inside nf these
// would name different objects.
extern const unsigned char font_ttf[];
extern const std::size_t font_ttf_size;
extern const unsigned char font_atlas_blob[];
extern const std::size_t font_atlas_blob_size;

namespace nf::frontend {
namespace {

// Each rejected byte in these cases becomes its own U+FFFD and decoding resumes at the very next
// byte. That is why the surrogate's three bytes give three marks, and why '(' survives between two
// bad bytes.
TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* bytes;
        std::u32string expect;
    } cases[] = {
        {"abc", U"abc"},                                 // plain ASCII
        {"\xC3\xA9", U"\u00E9"},                         // two bytes: é
        {"\xE2\x82\xAC", U"\u20AC"},                     // three bytes: €
        {"\xF0\x9F\x98\x80", U"\U0001F600"},             // four bytes
        {"a\xC3", U"a\uFFFD"},                           // cut off at the end
        {"\x80z", U"\uFFFDz"},                           // a stray continuation byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                   // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},         // a UTF-16 surrogate
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},              // a bad second byte
    };
    for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.expect) << c.bytes;
}

class FontLayout : public ::testing::Test {
protected:
    const Font& font = Font::embedded();
    // 400 wide and 100 high with its centre at (300, 250). It does not start at the origin, so a
    // layout that ignored the box's position would fail.
    const Rect box{{100.0f, 200.0f}, {500.0f, 300.0f}};
};

TEST_F(FontLayout, EmbeddedFontBakesAnAtlas) {
    ASSERT_TRUE(font.valid());
    EXPECT_GT(font.atlas_width(), 0);
    EXPECT_GT(font.atlas_height(), 0);
    // One byte per texel.
    EXPECT_EQ(font.atlas().size(), static_cast<std::size_t>(font.atlas_width() * font.atlas_height()));
    for (char32_t c : std::u32string(U"AZaz09?!\u00E9\u20AC")) {
        ASSERT_TRUE(font.has_glyph(c)) << static_cast<unsigned>(c);
        const Glyph& g = font.glyph(c);
        EXPECT_GT(g.uv1.x, g.uv0.x);
        EXPECT_GT(g.uv1.y, g.uv0.y);
        EXPECT_LE(g.uv1.x, 1.0f);
        EXPECT_LE(g.uv1.y, 1.0f);
        EXPECT_GT(g.advance, 0.0f);
    }
    // Metrics are fractions of the font size, so a single line is exactly `size` high.
    EXPECT_NEAR(font.ascent() - font.descent(), 1.0f, 1e-4f);
}

TEST_F(FontLayout, AlignsEachLineInTheBox) {
    struct Case {
        TextAlign align;
        float expect_min_x, expect_max_x;  // NAN: not pinned
    } cases[] = {
        {TextAlign::left, 100.0f, NAN},   // starts at the box's left edge
        {TextAlign::right, NAN, 500.0f},  // ends at its right edge
        {TextAlign::center, NAN, NAN},    // centred (checked below)
    };
    const float size = 40.0f;
    // line_width() is for size 1 and has to be scaled up to compare with a layout.
    const float width = font.line_width("Score 120") * size;
    for (const Case& c : cases) {
        const TextLayout l = font.layout("Score 120", size, c.align, box);
        EXPECT_EQ(l.lines, 1);
        EXPECT_NEAR(l.bounds.size().x, width, 0.01f);
        if (!std::isnan(c.expect_min_x)) {
            EXPECT_NEAR(l.bounds.min.x, c.expect_min_x, 0.01f);
        }
        if (!std::isnan(c.expect_max_x)) {
            EXPECT_NEAR(l.bounds.max.x, c.expect_max_x, 0.01f);
        }
        if (c.align == TextAlign::center) {
            EXPECT_NEAR(l.bounds.center().x, box.center().x, 0.01f);
        }
        // Vertically centred whatever the alignment, and every quad inside the line box.
        EXPECT_NEAR(l.bounds.center().y, box.center().y, 0.01f);
        // Glyph shapes may reach a little past their advance, so quads get a slack of a fifth of
        // the size, 8 units here.
        for (const GlyphQuad& q : l.quads) {
            EXPECT_GE(q.min.x, l.bounds.min.x - size * 0.2f);
            EXPECT_LE(q.max.x, l.bounds.max.x + size * 0.2f);
        }
    }
}

TEST_F(FontLayout, BreaksLinesAtNewlinesAndWrapsAtSpaces) {
    const float size = 40.0f;
    const TextLayout three = font.layout("ONE\nTWO\nTHREE", size, TextAlign::center, box);
    EXPECT_EQ(three.lines, 3);
    // The first line takes `size`, and each further one adds a line height: two more for three
    // lines.
    EXPECT_NEAR(three.bounds.size().y, size + 2.0f * font.line_height() * size, 0.01f);
    EXPECT_NEAR(three.bounds.center().y, box.center().y, 0.01f);

    const char* sentence = "the quick brown fox jumps over the lazy dog again and again";
    const TextLayout wrapped = font.layout(sentence, size, TextAlign::left, box);
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(wrapped.bounds.size().x, box.size().x + 0.01f);
    // The last argument turns wrapping off, so the sentence runs past the box on one line.
    const TextLayout unwrapped = font.layout(sentence, size, TextAlign::left, box, false);
    EXPECT_EQ(unwrapped.lines, 1);
    EXPECT_GT(unwrapped.bounds.size().x, box.size().x);
    // Wrapping moves glyphs, it never drops or adds any.
    EXPECT_EQ(wrapped.quads.size(), unwrapped.quads.size());

    // A single word wider than the box stays whole on its line.
    const TextLayout word = font.layout("Supercalifragilistic", size, TextAlign::left, {{0, 0}, {50, 50}});
    EXPECT_EQ(word.lines, 1);
}

TEST_F(FontLayout, SpacesTakeRoomButDrawNothing) {
    const TextLayout l = font.layout("a b", 40.0f, TextAlign::left, box);
    EXPECT_EQ(l.quads.size(), 2u);
    EXPECT_GT(font.line_width("a b"), font.line_width("ab"));
    // Trailing spaces do not push a right-aligned line off its edge.
    const TextLayout r = font.layout("end   ", 40.0f, TextAlign::right, box);
    EXPECT_NEAR(r.bounds.max.x, box.max.x, 0.01f);
}

TEST_F(FontLayout, MissingCharactersDrawAsQuestionMarks) {
    // Precondition: were this character in the atlas, the comparison below would not test the
    // fallback. The bytes laid out next are its UTF-8 form.
    ASSERT_FALSE(font.has_glyph(U'\u4E2D'));
    const TextLayout missing = font.layout("\xE4\xB8\xAD", 40.0f, TextAlign::left, box);
    const TextLayout question = font.layout("?", 40.0f, TextAlign::left, box);
    ASSERT_EQ(missing.quads.size(), 1u);
    ASSERT_EQ(question.quads.size(), 1u);
    EXPECT_EQ(missing.quads[0].uv0, question.quads[0].uv0);
    EXPECT_EQ(missing.quads[0].min, question.quads[0].min);
}

TEST_F(FontLayout, KernsPairsThatTuckTogether) {
    // "AV" sits tighter than its letters set apart.
    EXPECT_LT(font.line_width("AV"), font.line_width("A") + font.line_width("V"));
    // The control pair: H and H have no kerning, so their widths simply add up.
    EXPECT_NEAR(font.line_width("HH"), 2.0f * font.line_width("H"), 1e-4f);
}

// The two fonts draw the same: same metrics, same glyph boxes, the same atlas bytes.
void expect_same_font(const Font& a, const Font& b) {
    EXPECT_EQ(a.ascent(), b.ascent());
    EXPECT_EQ(a.descent(), b.descent());
    EXPECT_EQ(a.line_height(), b.line_height());
    ASSERT_EQ(a.atlas_width(), b.atlas_width());
    ASSERT_EQ(a.atlas_height(), b.atlas_height());
    // Has to hold before the memcmp below, which reads the same number of bytes from both atlases.
    ASSERT_EQ(a.atlas().size(), b.atlas().size());
    EXPECT_TRUE(std::memcmp(a.atlas().data(), b.atlas().data(), a.atlas().size()) == 0) << "the atlas bytes differ";
    int glyphs = 0;
    // Both fonts must agree on which characters are absent too, so every code point in the range
    // is asked for, not only the known ones.
    for (char32_t c = 0; c < 0x2800; ++c) {
        ASSERT_EQ(a.has_glyph(c), b.has_glyph(c)) << static_cast<unsigned>(c);
        if (!a.has_glyph(c)) continue;
        ++glyphs;
        const Glyph &ga = a.glyph(c), &gb = b.glyph(c);
        EXPECT_EQ(ga.index, gb.index) << static_cast<unsigned>(c);
        EXPECT_EQ(ga.advance, gb.advance) << static_cast<unsigned>(c);
        EXPECT_EQ(ga.uv0, gb.uv0) << static_cast<unsigned>(c);
        EXPECT_EQ(ga.uv1, gb.uv1) << static_cast<unsigned>(c);
        EXPECT_EQ(ga.min, gb.min) << static_cast<unsigned>(c);
        EXPECT_EQ(ga.max, gb.max) << static_cast<unsigned>(c);
    }
    // Guards against an empty comparison: two fonts without glyphs would pass the loop.
    EXPECT_GT(glyphs, 190);
    // Kerning: the stored ASCII table and the pairs looked up in the font's own tables.
    for (const char* text : {"AVATAR Ty. Wo,", "\u00C0V \u20AC7 \u2014T"})
        EXPECT_EQ(a.line_width(text), b.line_width(text)) << text;
}

class StoredAtlas : public ::testing::Test {
protected:
    // Baked once and shared by the tests, on first use. Without a blob argument the constructor
    // has nothing stored to take.
    static const Font& baked_now() {
        static const Font font(font_ttf, font_ttf_size);
        return font;
    }
    std::span<const std::uint8_t> stored{font_atlas_blob, font_atlas_blob_size};
};

TEST_F(StoredAtlas, EqualsTheAtlasBakedAtStart) {
    // The window build always bakes its atlas with the build, and the game takes it.
    ASSERT_GT(stored.size(), 0u);
    ASSERT_TRUE(Font::embedded().from_stored_atlas());
    // Makes sure the two fonts came by different routes; otherwise the comparison would prove
    // nothing about the stored atlas.
    ASSERT_FALSE(baked_now().from_stored_atlas());
    expect_same_font(Font::embedded(), baked_now());
}

TEST_F(StoredAtlas, StaleOrDamagedIsBakedAgainAtStart) {
    const std::vector<std::uint8_t> good(stored.begin(), stored.end());
    // The same font with a byte more: a font the stored atlas was not made from.
    std::vector<unsigned char> other_font(font_ttf, font_ttf + font_ttf_size);
    // The byte is added before the table below takes data(), since growing the vector may move its
    // storage. `other_font` must also outlive the cases, which hold only a pointer.
    other_font.push_back(0);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> blob;
        const unsigned char* ttf;
        std::size_t ttf_size;
    };
    // Returns a copy with one byte altered. XOR with a nonzero value changes the byte whatever it
    // held, and `good` stays intact for the next case.
    auto changed = [&](std::size_t at) {
        auto b = good;
        b[at] ^= 0x5A;
        return b;
    };
    std::vector<Case> cases{
        {"made from another font", good, other_font.data(), other_font.size()},
        {"another key", changed(8), font_ttf, font_ttf_size},
        {"another format version", changed(4), font_ttf, font_ttf_size},
        {"not an atlas", changed(0), font_ttf, font_ttf_size},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), font_ttf, font_ttf_size},
        {"cut in its header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10), font_ttf, font_ttf_size},
        {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }(), font_ttf, font_ttf_size},
        {"missing", {}, font_ttf, font_ttf_size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Font font(c.ttf, c.ttf_size, c.blob);
        EXPECT_FALSE(font.from_stored_atlas());
        ASSERT_TRUE(font.valid());
        // Holds for the longer font too: the extra byte at its end changes no glyph, only whether
        // the stored atlas matches.
        expect_same_font(font, baked_now());
    }
    // The undamaged copy is taken.
    const Font taken(font_ttf, font_ttf_size, good);
    EXPECT_TRUE(taken.from_stored_atlas());
}

TEST_F(StoredAtlas, WithoutTheFontFileDrawsAndKernsTheSame) {
    // The browser page ships the atlas alone: every kerning pair comes from it.
    const std::vector<std::uint8_t> alone =
        serialize_font_atlas(build_font_atlas(font_ttf, font_ttf_size), font_atlas_key(nullptr, 0));
    const Font font(nullptr, 0, alone);
    ASSERT_TRUE(font.valid());
    EXPECT_TRUE(font.from_stored_atlas());
    expect_same_font(font, baked_now());
    for (const char* text : {"\u00C4T \u00D6V \u00E0y \u201CA\u201D \u2026V", "L\u2019Y \u00DDo"})
        EXPECT_EQ(font.line_width(text), baked_now().line_width(text)) << text;
    // An atlas keyed to font bytes is not one made to stand alone.
    const Font keyed(nullptr, 0, stored);
    EXPECT_FALSE(keyed.valid());
}

}  // namespace
}  // namespace nf::frontend
