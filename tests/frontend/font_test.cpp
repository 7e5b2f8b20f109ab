#include "frontend/font.h"

#include <gtest/gtest.h>

namespace nf::frontend {
namespace {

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
    const Rect box{{100.0f, 200.0f}, {500.0f, 300.0f}};
};

TEST_F(FontLayout, EmbeddedFontBakesAnAtlas) {
    ASSERT_TRUE(font.valid());
    EXPECT_GT(font.atlas_width(), 0);
    EXPECT_GT(font.atlas_height(), 0);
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
    EXPECT_NEAR(three.bounds.size().y, size + 2.0f * font.line_height() * size, 0.01f);
    EXPECT_NEAR(three.bounds.center().y, box.center().y, 0.01f);

    const char* sentence = "the quick brown fox jumps over the lazy dog again and again";
    const TextLayout wrapped = font.layout(sentence, size, TextAlign::left, box);
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(wrapped.bounds.size().x, box.size().x + 0.01f);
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
    EXPECT_NEAR(font.line_width("HH"), 2.0f * font.line_width("H"), 1e-4f);
}

}  // namespace
}  // namespace nf::frontend
