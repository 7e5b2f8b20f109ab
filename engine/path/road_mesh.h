#pragma once
// A road band laid along a sampled path: at every vertex the two top edges sit
// `half_width` to either side of the centre line (along the path's normal) and the two
// bottom edges `thickness` below them (against the surface's up, tangent x normal). The
// mesh holds three parts, each a contiguous run of its index list: top, underside and
// the two sides, every triangle wound so its geometric normal points out of the band.
//
// RoadMeshCreator is the component form: pathUpdate() rebuilds the band from the path
// component on the same object and gives it to the renderer of the road surface.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/path/path_creator.h"
#include "engine/path/vertex_path.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "engine/scene/game_object.h"

namespace nf {

struct RoadSettings {
    float half_width = 1.5f;      // units from the centre line to each top edge
    float thickness = 0.15f;      // units from the top edges down to the bottom edges
    float texture_tiling = 1.0f;  // colour stripes per unit along the road (0: none)
    glm::vec4 stripe_tint{0.92f, 0.92f, 0.92f, 1.0f};  // vertex tint of every other stripe
};

struct IndexRange {
    std::size_t first = 0;  // into Mesh::indices
    std::size_t count = 0;
};

struct RoadBand {
    std::shared_ptr<Mesh> mesh;
    IndexRange top, underside, sides;
};

RoadBand build_road_band(const VertexPath& path, const RoadSettings& settings = {});

class RoadMeshCreator final : public Component {
public:
    NF_CLONEABLE(RoadMeshCreator)
    RoadSettings settings;
    Handle<MeshRenderer> road_surface;  // shows the band; a copy of the road points at its own

    void on_cloned(const CloneMap& map) override { road_surface = map.remap(road_surface); }

    // Rebuilds the band from the path component on this object (named as the road code
    // calls it), into the same mesh each time, so every renderer that shares it follows.
    // Without a path component nothing is built and false is returned.
    bool pathUpdate();

    // The band of the last rebuild (empty before the first).
    const RoadBand& band() const { return m_band; }

private:
    RoadBand m_band;
};

}  // namespace nf
