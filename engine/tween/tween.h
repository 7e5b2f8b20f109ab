#pragma once
// Tweens: move, rotate, colour and any float over a duration on scaled game time.
//
//   nf::tween::move_local_x(engine, loading->transform(), 264, 10).ease(nf::Ease::out_sine)
//       .on_complete([this] { startLoadScene(); });
//   nf::tween::kill(engine, head);   // stops where it is; completion callbacks never run
//
// Each tween has a target (a transform, a material, or any object you name as target)
// so kill() can stop them all. A tween whose target was destroyed stops quietly. The
// default ease is out-quad. Loops restart from the start value; -1 loops forever.

#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/object.h"

namespace nf {

class Engine;
class Transform;
struct Material;

enum class Ease { linear, out_sine, out_quad, in_quad, in_out_quad, in_out_sine, out_back, out_cubic };
float apply_ease(Ease ease, float t);

enum class RotateMode { shortest, full };  // full: Euler lerp, for multi-turn spins

struct TweenState;

// Builder handed back by every tween function; set options before the next frame.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : m_state(std::move(s)) {}
    Tween& delay(double seconds);
    Tween& ease(Ease e);
    Tween& loops(int count);  // total plays; -1 = endless
    Tween& on_complete(std::function<void()> callback);
    void kill();
    bool active() const;

private:
    std::shared_ptr<TweenState> m_state;
};

namespace tween {
Tween move(Engine& e, Transform& t, glm::vec3 to, double duration);        // world position
Tween move_local(Engine& e, Transform& t, glm::vec3 to, double duration);
Tween move_x(Engine& e, Transform& t, float to, double duration);
Tween move_y(Engine& e, Transform& t, float to, double duration);
Tween move_z(Engine& e, Transform& t, float to, double duration);
Tween move_local_x(Engine& e, Transform& t, float to, double duration);
Tween move_local_y(Engine& e, Transform& t, float to, double duration);
Tween move_local_z(Engine& e, Transform& t, float to, double duration);
Tween rotate(Engine& e, Transform& t, glm::vec3 euler_to, double duration, RotateMode mode = RotateMode::shortest);
Tween rotate_local(Engine& e, Transform& t, glm::vec3 euler_to, double duration, RotateMode mode = RotateMode::shortest);
Tween scale(Engine& e, Transform& t, glm::vec3 to, double duration);
// target: the object that owns the material (kill(e, *object) stops it).
Tween color(Engine& e, const Object& target, std::shared_ptr<Material> material, glm::vec4 to, double duration);
Tween value(Engine& e, const Object& target, std::function<float()> getter, std::function<void(float)> setter,
            float to, double duration);
// Stops every tween of the target where it is, without completion callbacks.
// For a transform pass its game object.
int kill(Engine& e, const Object& target);
int kill(Engine& e, const Transform& target);
}  // namespace tween

// Owned by the engine; advanced once per frame after routines.
class TweenManager {
public:
    explicit TweenManager(Engine& engine) : m_engine(engine) {}
    ~TweenManager();
    std::shared_ptr<TweenState> add(std::shared_ptr<TweenState> state);
    void advance(double dt);
    int kill(const Object* target);
    std::size_t count() const;
    void clear();

private:
    Engine& m_engine;
    std::vector<std::shared_ptr<TweenState>> m_tweens;
    bool m_advancing = false;
};

}  // namespace nf
