#pragma once
// CharacterScroller: the character shelf. The catalogue's models stand in a row along x;
// the one at the centre is larger, stands forward and turns. A sideways swipe slides the
// row, lifting the finger snaps the nearest model to the centre. The labels and buttons
// follow the centred character: its price (none for a free or owned one), select when it
// is unlocked, buy when the coins cover it, locked otherwise. The first time the shelf
// ever opens, a swipe hint shows until the first swipe (our own addition).

#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace fall {

class Character;

class CharacterScroller final : public nf::Component {
public:
    float minScale = 1.0f;
    float maxScale = 1.5f;
    float characterSpace = 3.0f;          // between neighbours along x
    float moveForwardAmount = 2.0f;       // the centred model's step forward
    float swipeThresholdX = 5.0f;         // pixels per frame, at least
    float swipeThresholdY = 30.0f;        // pixels per frame, at most
    float rotateSpeed = 30.0f;            // degrees per second
    float snapTime = 0.3f;                // seconds
    float resetRotateSpeed = 180.0f;      // degrees per second
    float scrollSpeedFactor = 0.25f;
    glm::vec3 centerPoint{0.0f};
    glm::vec3 originalScale{1.0f};
    glm::vec3 originalRotation{0.0f};
    nf::Handle<nf::UiText> totalCoins;
    nf::Handle<nf::UiText> priceText;
    nf::Handle<nf::UiImage> priceImg;
    nf::Handle<nf::GameObject> selectButon;
    nf::Handle<nf::GameObject> unlockButton;
    nf::Handle<nf::GameObject> lockButton;
    nf::Handle<nf::GameObject> swipeHint;  // shown on the shelf's first opening, until a swipe
    std::vector<nf::Handle<nf::GameObject>> listCharacter;
    nf::Handle<nf::GameObject> currentCharacter;
    nf::Handle<nf::GameObject> lastCurrentCharacter;
    bool isCurrentCharacterRotating = false;
    bool hasMoved = false;

    void start() override;
    void update() override;

    void UnlockButton();
    void SelectButton();
    void Exit();

    Character* centred() const;

private:
    void swipe();
    void move_all(float dx);
    void rescale(nf::GameObject& model) const;
    void start_turning(nf::GameObject& model);
    void stop_turning();
    void update_labels();
    nf::Routine snap(float dx);

    glm::vec2 m_sample_pos{0.0f};
    double m_sample_time = 0.0;
    nf::RoutineId m_snap{};
};

}  // namespace fall
