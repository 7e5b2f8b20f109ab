#pragma once
// Engine-wide systems that components register with (physics, navigation, particles…).
// The engine calls their hooks at fixed points of the frame; see Engine::step.

namespace nf {

class Engine;
class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Once per fixed step, after every component's fixed_update.
    virtual void fixed_step(double /*dt*/) {}
    // After the fixed step: deliver events collected during it (trigger enters).
    virtual void after_fixed_step() {}
    // After the components' frame calls and routines, before tweens (navigation agents).
    virtual void frame_update(double /*dt*/) {}
    // After late_update, before drawing (particles, audio voices).
    virtual void late_frame(double /*dt*/) {}
    // An object is about to be freed (its components are still readable).
    virtual void on_object_destroyed(GameObject& /*object*/) {}
    // A new scene finished building (navigation meshes are built here).
    virtual void on_scene_loaded() {}
};

}  // namespace nf
