#pragma once
// Templates (prefabs): a recipe that builds a fresh, independent copy of an object
// hierarchy on request. Because every copy is built anew, the references a copy's
// components hold point into that copy.

#include <functional>
#include <memory>
#include <string>

namespace nf {

class GameObject;

class Template {
public:
    // build fills in `root` (already created, named after the template): children,
    // components and their fields. Awake calls run after build returns.
    using Build = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Build build) : m_name(std::move(name)), m_build(std::make_shared<Build>(std::move(build))) {}

    const std::string& name() const { return m_name; }
    bool valid() const { return m_build && *m_build; }
    void build(GameObject& root) const { (*m_build)(root); }

private:
    std::string m_name;
    std::shared_ptr<Build> m_build;  // shared: templates are cheap to copy into fields
};

}  // namespace nf
