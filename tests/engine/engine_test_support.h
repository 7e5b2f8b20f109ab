#pragma once
// Shared pieces of the engine tests: a journal that records calls in the order they
// happen, and a probe component that writes every lifecycle call into it.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace nf::test {

class Journal {
public:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return m_lines; }
    // Everything recorded since the last take.
    std::vector<std::string> take() { return std::exchange(m_lines, {}); }
    void clear() { m_lines.clear(); }
    // Position of the first line equal to `line`, or -1.
    long index_of(std::string_view line) const {
        auto it = std::find(m_lines.begin(), m_lines.end(), line);
        return it == m_lines.end() ? -1 : static_cast<long>(it - m_lines.begin());
    }
    std::size_t count(std::string_view line) const {
        return static_cast<std::size_t>(std::count(m_lines.begin(), m_lines.end(), line));
    }

private:
    std::vector<std::string> m_lines;
};

// Logs "<label>.<hook>" for each lifecycle call; tests hang actions on the hooks.
class Probe : public Component {
public:
    Probe(Journal& journal, std::string label) : m_journal(&journal), m_label(std::move(label)) {}

    std::function<void(Probe&)> on_awake_do;
    std::function<void(Probe&)> on_start_do;
    std::function<void(Probe&)> on_update_do;
    std::function<void(Probe&)> on_late_update_do;
    int updates = 0;

    void awake() override { note("awake", on_awake_do); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start", on_start_do); }
    void fixed_update() override { note("fixed_update"); }
    void update() override {
        ++updates;
        note("update", on_update_do);
    }
    void late_update() override { note("late_update", on_late_update_do); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }

    const std::string& label() const { return m_label; }
    Journal& journal() const { return *m_journal; }

private:
    void note(const char* hook, const std::function<void(Probe&)>& action = {}) {
        m_journal->add(m_label + "." + hook);
        // A copy: the action may clear itself (one-shot actions) while it runs.
        if (auto act = action) act(*this);
    }
    Journal* m_journal;
    std::string m_label;
};

// An object named `label` carrying one probe labelled the same.
inline Probe* add_probe(Engine& e, Journal& j, const std::string& label, GameObject* parent = nullptr) {
    return e.create_object(label, parent)->add_component<Probe>(j, label);
}

// Lines of `all` that belong to one label, hook names only.
inline std::vector<std::string> hooks_of(const std::vector<std::string>& all, std::string_view label) {
    std::vector<std::string> out;
    const std::string prefix = std::string(label) + ".";
    for (const auto& l : all)
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

}  // namespace nf::test
