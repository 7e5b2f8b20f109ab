/*
 * Keeps a GPU version of each mesh the scene draws, rebuilds it when its source changes and
 * deletes it after the source has gone. upload converts the mesh to one interleaved vertex array
 * and hands it to reserve_copies, which fills the buffers with as many repeats as are needed.
 * Without copies mode there is one repeat, and point_instances supplies the per-object attributes
 * instead.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/render.h"

namespace nf::frontend {

// Entries are keyed by address, which a new mesh may inherit from a dead one, so the weak pointer
// and version must match as well. Returns null when no triangle is drawable, and that outcome is
// cached too. The pointer survives later insertions into the map, but not the entry's removal by
// sweep_meshes.
SceneRenderer::GpuMesh* SceneRenderer::upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& gpu = m_meshes[mesh.get()];
    const bool current = gpu.vao && gpu.source.lock() == mesh && gpu.version == mesh->version;
    if (current) return gpu.index_count > 0 ? &gpu : nullptr;

    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    gpu.source = mesh;
    gpu.version = mesh->version;
    gpu.cull = mesh->kind != PrimitiveKind::none || mesh->outward;

    // Interleaved position, normal, colour; missing normals point up, missing colours are white.
    const std::size_t n = mesh->positions.size();
    std::vector<float>& vertices = gpu.vertices;
    vertices.clear();
    vertices.reserve(n * 10);
    // An attribute whose count differs from the positions is replaced as a whole, so the loop
    // never reads past its end.
    const bool normals = mesh->normals.size() == n, colors = mesh->colors.size() == n;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh->positions[i];
        const glm::vec3 nr = normals ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec4 c = colors ? mesh->colors[i] : glm::vec4(1.0f);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, c.r, c.g, c.b, c.a});
    }
    // Indices that point past the vertices would read out of bounds on the GPU: drop
    // the triangles that hold them.
    std::vector<std::uint32_t>& indices = gpu.indices;
    indices.clear();
    indices.reserve(mesh->indices.size());
    // A leftover of one or two indices is ignored: 7 indices give two triangles. With 4 vertices,
    // the triangle 0, 1, 4 is dropped.
    for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
        if (a < n && b < n && c < n) indices.insert(indices.end(), {a, b, c});
    }
    gpu.index_count = static_cast<GLsizei>(indices.size());
    gpu.vertex_count = static_cast<GLsizei>(n);

    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glEnableVertexAttribArray(0);
    // Ten floats make 40 bytes per vertex, with the normal at byte 12 and the colour at 24.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 40, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<const void*>(24));
    if (!m_copies) {
        // glVertexAttribPointer records the array buffer bound at the time, so the instance buffer
        // has to replace the vertex buffer before point_instances.
        glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer);
        for (GLuint loc = 3; loc < 12; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        point_instances(0);
    }
    glBindVertexArray(0);
    // A changed mesh is rebuilt with as many copies as it had. The count is zeroed because
    // reserve_copies returns early when enough copies seem present.
    const int copies = std::max(gpu.copies, 1);
    gpu.copies = 0;
    reserve_copies(gpu, copies);
    if (!m_copies) {
        // Instanced meshes never grow: their one copy is on the GPU, and a changed mesh
        // is made again from its source.
        std::vector<float>().swap(gpu.vertices);
        std::vector<std::uint32_t>().swap(gpu.indices);
    }
    return gpu.index_count > 0 ? &gpu : nullptr;
}

// Needs the mesh's vertex array and the instance buffer bound. `offset` is where a draw's first
// object starts, so many draws can share one buffer.
void SceneRenderer::point_instances(std::size_t offset) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint i = 0; i < 9; ++i) {
        // Locations 7 to 9 are the normal columns: three floats are read, yet each still occupies
        // 16 bytes.
        const GLint size = (i >= 4 && i < 7) ? 3 : 4;
        glVertexAttribPointer(3 + i, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + static_cast<std::size_t>(i) * sizeof(glm::vec4)));
    }
}

int SceneRenderer::max_copies(const GpuMesh& mesh) const {
    if (!m_copies) return 1;
    // A large mesh drawn for many objects at once would take megabytes in copies: past
    // 64k vertices the objects are split over more draws.
    const int by_size = static_cast<int>(65536 / std::max<GLsizei>(mesh.vertex_count, 1));
    // 1000 vertices allow 65 copies; 100000 give 0, raised to 1 so the mesh can still be drawn.
    return std::clamp(by_size, 1, m_chunk);
}

// Returns true only when the buffers were rewritten. A request above the limit is cut down to it,
// so callers cannot assume they got all they asked for.
bool SceneRenderer::reserve_copies(GpuMesh& mesh, int copies) {
    copies = std::min(copies, max_copies(mesh));
    if (copies <= mesh.copies) return false;
    // At least doubles within the limit: 4 held and 5 wanted gives 8.
    copies = std::min(std::max(copies, mesh.copies * 2), max_copies(mesh));
    const std::size_t n = static_cast<std::size_t>(mesh.vertex_count);
    std::vector<float> vertices;
    vertices.reserve(mesh.vertices.size() * static_cast<std::size_t>(copies));
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size() * static_cast<std::size_t>(copies));
    for (int k = 0; k < copies; ++k) {
        vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        // Copy 2 of a 24-vertex mesh starts at vertex 48, so dividing the vertex id by 24 finds
        // object 2.
        const auto base = static_cast<std::uint32_t>(static_cast<std::size_t>(k) * n);
        for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
    }
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // Bound while the vertex array is, which stores this binding for later draws.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    mesh.copies = copies;
    return true;
}

// Frees the GL objects of meshes nobody owns any more. erase returns the next entry, which keeps
// the loop valid.
void SceneRenderer::sweep_meshes() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace nf::frontend
