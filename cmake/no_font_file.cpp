// The browser page ships the font's stored atlas alone (tools/font_bake --without-font):
// no TrueType bytes.
#include <cstddef>
extern const unsigned char font_ttf[];
extern const std::size_t font_ttf_size;
const unsigned char font_ttf[1] = {0};
const std::size_t font_ttf_size = 0;
