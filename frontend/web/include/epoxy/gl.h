#pragma once
// The browser build's stand-in for libepoxy: the renderer is written against the GLES 3.0
// subset, which WebGL 2 is, so its GL calls go straight to emscripten's GLES 3 headers.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
