// Bakes the font's distance-field atlas at build time, so a start reads it instead of
// rendering every glyph: font_bake <font.ttf> <out.cpp> <symbol>. The output defines
//   extern const unsigned char SYMBOL[]; extern const std::size_t SYMBOL_size;
// holding the stored atlas (frontend/font_atlas.h) keyed to the font bytes it was made from,
// or, with --without-font, keyed for a build that ships the atlas alone (the browser page).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/font_atlas.h"

int main(int argc, char** argv) {
    const bool without_font = argc == 5 && std::string(argv[4]) == "--without-font";
    if (argc != 4 && !without_font) {
        std::fprintf(stderr, "usage: font_bake <font.ttf> <out.cpp> <symbol> [--without-font]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) {
        std::fprintf(stderr, "font_bake: cannot read %s\n", argv[1]);
        return 1;
    }
    const nf::frontend::FontAtlas atlas = nf::frontend::build_font_atlas(ttf.data(), ttf.size());
    if (atlas.glyphs.empty()) {
        std::fprintf(stderr, "font_bake: %s is not a font stb_truetype can read\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> blob =
        nf::frontend::serialize_font_atlas(atlas, without_font ? nf::frontend::font_atlas_key(nullptr, 0)
                                                    : nf::frontend::font_atlas_key(ttf.data(), ttf.size()));

    const std::string symbol = argv[3];
    std::string text = "// made by tools/font_bake from " + std::string(argv[1]) + ": do not edit\n#include <cstddef>\n";
    text += "extern const unsigned char " + symbol + "[];\nextern const std::size_t " + symbol + "_size;\n";
    text += "alignas(16) const unsigned char " + symbol + "[] = {\n";
    // Decimal, 40 a line: the shortest text, so the generated file compiles quickly.
    for (std::size_t i = 0; i < blob.size(); ++i) {
        text += std::to_string(blob[i]);
        text += (i + 1) % 40 == 0 ? ",\n" : ",";
    }
    text += "\n};\nconst std::size_t " + symbol + "_size = " + std::to_string(blob.size()) + ";\n";

    // Written beside the target and renamed, so a failed run leaves no half file behind.
    const std::string out = argv[2], part = out + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f) {
            std::fprintf(stderr, "font_bake: cannot write %s\n", part.c_str());
            return 1;
        }
    }
    if (std::rename(part.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "font_bake: cannot rename %s to %s\n", part.c_str(), out.c_str());
        return 1;
    }
    std::printf("font_bake: %dx%d atlas, %zu glyphs, %zu bytes\n", atlas.width, atlas.height, atlas.glyphs.size(),
                blob.size());
    return 0;
}
