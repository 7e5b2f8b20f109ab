#pragma once
// Frames as images: reading the framebuffer back, PNG files, and the few statistics the
// smoke tests use to tell a drawn frame from a blank one.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace nf::frontend {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    glm::u8vec4 at(int x, int y) const {
        const auto* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// The current read framebuffer (the back buffer before a swap), rows flipped to top first.
Image read_framebuffer(glm::ivec2 size);
// False when the file cannot be written.
bool write_png(const std::string& path, const Image& image);
// An empty image when the file is missing or not a PNG.
Image read_png(const std::string& path);

struct ImageStats {
    std::size_t distinct_colors = 0;
    double luminance_mean = 0.0;
    double luminance_variance = 0.0;
};
ImageStats image_stats(const Image& image);

}  // namespace nf::frontend
