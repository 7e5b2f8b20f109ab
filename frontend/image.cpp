/*
 * Moves RGBA pixels between the GL framebuffer, PNG files and memory, and summarises an image's
 * colours. Images are tightly packed, four bytes per pixel, and failures to read give an empty
 * image rather than an error.
 */
#include "frontend/image.h"

#include <cstring>
#include <unordered_set>

#include <epoxy/gl.h>
#include <stb_image.h>        // implementations are in Debian's libstb
#include <stb_image_write.h>

namespace nf::frontend {

Image read_framebuffer(glm::ivec2 size) {
    Image img;
    if (size.x <= 0 || size.y <= 0) return img;
    img.width = size.x;
    img.height = size.y;
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    // GL's rows start at the bottom.
    for (int y = 0; y < size.y; ++y)
        std::memcpy(&img.rgba[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(size.y - 1 - y) * row], row);
    // The window is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool write_png(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // The last argument is the row stride in bytes, which equals width * 4 because rows have no
    // padding.
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

Image read_png(const std::string& path) {
    Image img;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files, so the copy below can rely on four
    // bytes per pixel whatever n says.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

ImageStats image_stats(const Image& image) {
    ImageStats s;
    const std::size_t n = image.rgba.size() / 4;
    if (n == 0) return s;
    std::unordered_set<std::uint32_t> colors;
    double sum = 0.0, sum_sq = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        // Packs the colour into 24 bits and leaves alpha out, so pixels that differ only in alpha
        // count as one colour.
        colors.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
        const double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += l;
        sum_sq += l * l;
    }
    s.distinct_colors = colors.size();
    s.luminance_mean = sum / static_cast<double>(n);
    // Mean of the squares minus the square of the mean, which needs just one pass. One black and
    // one white pixel give a mean of 127.5 and a variance of 32512.5 - 16256.25 = 16256.25; a
    // single flat colour gives about 0.
    s.luminance_variance = sum_sq / static_cast<double>(n) - s.luminance_mean * s.luminance_mean;
    return s;
}

}  // namespace nf::frontend
