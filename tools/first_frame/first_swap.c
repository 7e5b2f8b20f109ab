// Preloaded into a window run (LD_PRELOAD): writes "FIRSTSWAP <seconds>" on the
// CLOCK_MONOTONIC clock to stderr when the first SDL_GL_SwapWindow returns, the moment
// the first frame is handed to the screen. first_frame.py reads it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    static int reported;
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (!reported) {
        reported = 1;
        struct timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        fprintf(stderr, "FIRSTSWAP %.6f\n", (double)t.tv_sec + (double)t.tv_nsec * 1e-9);
    }
}
