#pragma once
// SimpleCollectibleScript: a pick-up on the course. It may spin; a stick touching it
// collects it (a sound, an effect, and it is gone). Collecting scores nothing.

#include <memory>

#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/scene/template.h"

namespace fall {

enum class CollectibleTypes : int { NoType = 0, Type1 = 1, Type2 = 2, Type3 = 3, Type4 = 4, Type5 = 5 };

class SimpleCollectibleScript final : public nf::Component {
public:
    NF_CLONEABLE(SimpleCollectibleScript)
    CollectibleTypes CollectibleType = CollectibleTypes::NoType;
    bool rotate = false;
    float rotationSpeed = 0.0f;                        // degrees per second
    std::shared_ptr<const nf::AudioClip> collectSound; // optional
    nf::Template collectEffect;                        // optional

    void update() override;
    void on_trigger_enter(nf::Collider& other) override;

private:
    void Collect();
};

}  // namespace fall
