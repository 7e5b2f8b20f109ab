/*
 * Spins a pick-up each frame if asked, and on a stick's touch plays its sound, spawns its effect
 * and destroys it.
 */
#include "stages/fall/simple_collectible_script.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "stages/fall/fall_texts.h"

namespace fall {

void SimpleCollectibleScript::update() {
    if (!rotate) return;
    const float deg = rotationSpeed * static_cast<float>(engine().time().delta);
    const glm::quat spin = glm::angleAxis(glm::radians(deg), glm::vec3(0.0f, 1.0f, 0.0f));
    // The spin multiplies from the left, so it turns about the fixed y axis rather than the
    // object's own tilted one. At 90 degrees per second, a 0.02 s frame adds 1.8 degrees.
    transform().set_rotation(spin * transform().rotation());
}

void SimpleCollectibleScript::on_trigger_enter(nf::Collider& other) {
    if (other.tag() == texts::tag_stick) Collect();
}

void SimpleCollectibleScript::Collect() {
    const glm::vec3 at = transform().position();
    if (collectSound) engine().audio().play(collectSound, 1.0f, false, game_object().name(), engine().time().time);
    if (collectEffect.valid()) engine().instantiate(collectEffect, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    engine().destroy(&game_object());
}

}  // namespace fall
