#pragma once
// The font atlas on the GPU: one R8 texture shared by the UI and the 3D text.

#include <epoxy/gl.h>

#include "frontend/font.h"

namespace nf::frontend {

class FontTexture {
public:
    explicit FontTexture(const Font& font = Font::embedded());
    ~FontTexture();
    FontTexture(const FontTexture&) = delete;
    FontTexture& operator=(const FontTexture&) = delete;

    const Font& font() const { return *m_font; }
    GLuint id() const { return m_texture; }

private:
    const Font* m_font;
    GLuint m_texture = 0;
};

}  // namespace nf::frontend
