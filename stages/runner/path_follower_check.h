#pragma once
// PathFollowerCheck: the scout. It runs along the road's path ahead of the runner at a
// constant speed, reveals each enemy group when it reaches the group's cell (dropping
// it in from above, in a random lane), and scatters scenery beside the road at fixed
// fractions of the path. It hides itself once past the path's end.

#include <vector>

#include "engine/path/path_creator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace runner {

class PathFollowerCheck final : public nf::Component {
public:
    float pathProgress = 0.0f;                       // distance / path length (not clamped)
    nf::Handle<nf::PathCreator> roadPath;            // assigned by the track builder
    nf::EndOfPathInstruction endOfPathInstruction = nf::EndOfPathInstruction::stop;
    float speed = 5.0f;                              // units/s
    float distanceTravelled = 0.0f;
    bool is_run = true;
    int count_Land = 0;                              // next scenery mark
    std::vector<nf::Template> list_ob_land;          // scenery pieces
    std::vector<nf::Template> list_ob_cloud;         // clouds over scenery
    nf::Handle<nf::GameObject> Parrent_Road;         // holder of scenery and clouds
    std::vector<float> arr_pos_object_land = default_marks();

    void update() override;
    void resetCheckFollow();
    void randomCloud(nf::GameObject& land);

    static std::vector<float> default_marks();  // 0.05, 0.10, ... 0.95

private:
    void reveal(nf::GameObject& group, const glm::vec3& s);
    void lay_scenery(const glm::vec3& s);
    void land_piece(float x, const glm::vec3& s);
};

}  // namespace runner
