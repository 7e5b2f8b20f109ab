// The browser build has no libstb.so to link: the header libraries' implementations are
// compiled here, once (the desktop build takes them from Debian's library instead).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
