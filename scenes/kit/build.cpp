#include "scenes/kit/build.h"

#include <string>

#include "engine/engine.h"
#include "engine/render/render_settings.h"

namespace kit {

std::shared_ptr<nf::Material> lit(std::string_view name, glm::vec4 color) {
    return nf::Material::make(std::string(name), color);
}

std::shared_ptr<nf::Material> unlit(std::string_view name, glm::vec4 color) {
    auto m = nf::Material::make(std::string(name), color);
    m->unlit = true;
    return m;
}

nf::GameObject* Build::object(nf::GameObject* parent, const ObjectDef& def) const {
    nf::GameObject* g = e.create_object(def.name, parent);
    g->transform().set_local_position(def.position);
    g->transform().set_local_euler_angles(def.euler);
    g->transform().set_local_scale(def.scale);
    return g;
}

nf::GameObject* Build::mesh(nf::GameObject* parent, const MeshDef& def) const {
    nf::GameObject* g = object(parent, {.name = def.name, .position = def.position, .euler = def.euler, .scale = def.scale});
    auto* r = g->add_component<nf::MeshRenderer>();
    r->mesh = def.mesh;
    r->set_shared_material(def.material);
    return g;
}

nf::ParticleSystem* Build::particles(nf::GameObject* parent, const ParticleDef& def) const {
    nf::GameObject* g = object(parent, {.name = def.name, .position = def.position, .euler = def.euler});
    auto* p = g->add_component<nf::ParticleSystem>();
    p->settings() = def.emit;
    return p;
}

nf::AudioSource* Build::audio(nf::GameObject& on, const AudioDef& def) const {
    auto* a = on.add_component<nf::AudioSource>();
    a->settings() = def;
    return a;
}

nf::Light* Build::lighting(nf::GameObject* world, const LightingDef& def) const {
    e.render_settings().atmosphere() = def.atmosphere;
    auto* sun = object(world, {.name = "Sun", .euler = def.sun_euler})->add_component<nf::Light>();
    sun->intensity = def.sun_intensity;
    return sun;
}

}  // namespace kit
