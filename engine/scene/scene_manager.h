#pragma once
// The build list: scenes by index and by name, each built in code by a builder function.
// Loading is deferred to the end of the frame (Engine::step).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nf {

class Engine;

class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;

    // Appends a scene; returns its build index.
    int add_scene(std::string name, Builder builder);
    int scene_count() const { return static_cast<int>(m_scenes.size()); }
    bool has_index(int index) const { return index >= 0 && index < scene_count(); }
    std::optional<int> index_of(std::string_view name) const;
    const std::string& name_of(int index) const { return m_scenes.at(static_cast<std::size_t>(index)).name; }

    // The scene that was loaded last (-1 before the first load).
    int active_index() const { return m_active; }
    std::string active_name() const { return m_active >= 0 ? name_of(m_active) : std::string(); }

    // Requests a load at the end of this frame. A second request in the same frame
    // replaces the first. An index or name not in the build logs an error, returns false
    // and leaves the current scene running.
    bool load(int index);
    bool load(std::string_view name);
    bool load_pending() const { return m_pending.has_value(); }

private:
    friend class Engine;
    struct Entry {
        std::string name;
        Builder builder;
    };
    explicit SceneManager(Engine& engine) : m_engine(engine) {}
    Engine& m_engine;
    std::vector<Entry> m_scenes;
    int m_active = -1;
    std::optional<int> m_pending;
};

}  // namespace nf
