#pragma once
// Draws, once, every program the renderers use with each state the real passes give it,
// so that a driver which builds shader code on first use (Mesa's software rasteriser
// with a cold cache; a phone's GL driver) does that while the boot and loading scenes
// show, not in a level's first frames. One piece of work a frame, run after the frame's
// swap (in the idle time before the next one is due) and drawn into the back buffer,
// which the next frame clears, so nothing of it is ever seen.

#include <memory>

#include <glm/glm.hpp>

namespace nf {
class Engine;
}

namespace nf::frontend {

class SceneRenderer;
class UiRenderer;

class ShaderWarmup {
public:
    ShaderWarmup();
    ~ShaderWarmup();
    ShaderWarmup(const ShaderWarmup&) = delete;
    ShaderWarmup& operator=(const ShaderWarmup&) = delete;

    // Draws the next piece; false once every piece has been drawn (nothing is left).
    bool step(SceneRenderer& scene, UiRenderer& ui, glm::vec2 screen, glm::ivec2 drawable);
    bool done() const { return m_next >= pieces(); }
    static int pieces();  // each kind of scene draw under one sun, then each interface program

private:
    struct Scene;
    std::unique_ptr<Scene> m_scene;  // an engine and scene of its own, never the game's
    int m_next = 0;
};

}  // namespace nf::frontend
