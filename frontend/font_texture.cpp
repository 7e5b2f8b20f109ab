/*
 * Uploads a font's distance atlas as a single-channel texture and deletes it with the object. The
 * font is held by pointer and must outlive it; creation and destruction both need the GL context
 * current.
 */
#include "frontend/font_texture.h"

namespace nf::frontend {

FontTexture::FontTexture(const Font& font) : m_font(&font) {
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Rows are packed bytes; GL's default alignment of 4, restored below, would expect padding at
    // other widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlas_width(), font.atlas_height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.atlas().empty() ? nullptr : font.atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

FontTexture::~FontTexture() {
    if (m_texture) glDeleteTextures(1, &m_texture);
}

}  // namespace nf::frontend
