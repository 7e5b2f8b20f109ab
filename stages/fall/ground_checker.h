#pragma once
// GroundChecker: on the figure's ground sensor. Near the ground the view switches from
// the falling camera to the ground camera.

#include "engine/physics/collider.h"
#include "engine/render/render.h"

namespace fall {

class GroundChecker final : public nf::Component {
public:
    nf::Handle<nf::Camera> vCam1;  // the falling view
    nf::Handle<nf::Camera> vCam2;  // the ground view

    void on_trigger_enter(nf::Collider& other) override;
};

}  // namespace fall
