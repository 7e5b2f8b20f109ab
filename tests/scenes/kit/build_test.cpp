// The construction kit's definition structs reach the engine whole: what a def sets
// arrives on the component, and what it leaves out is the engine's own default.

#include <gtest/gtest.h>

#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "engine/render/render_settings.h"
#include "engine/testing/harness.h"
#include "scenes/kit/build.h"

namespace kit::test {
namespace {

// Compares one setting at a time with non-fatal checks, so a single run reports each setting that
// differs. Floats may differ by a few units in the last place; the burst and both colours must
// match exactly. A setting that has no line here is not compared, so one added to the struct needs
// a line too.
void expect_same(const nf::ParticleSettings& got, const nf::ParticleSettings& want) {
    EXPECT_EQ(got.burst, want.burst);
    EXPECT_FLOAT_EQ(got.rate, want.rate);
    EXPECT_FLOAT_EQ(got.duration, want.duration);
    EXPECT_FLOAT_EQ(got.lifetime, want.lifetime);
    EXPECT_FLOAT_EQ(got.speed, want.speed);
    EXPECT_FLOAT_EQ(got.spread, want.spread);
    EXPECT_FLOAT_EQ(got.size, want.size);
    EXPECT_FLOAT_EQ(got.gravity, want.gravity);
    EXPECT_EQ(got.color_start, want.color_start);
    EXPECT_EQ(got.color_end, want.color_end);
}

// The same comparison for an atmosphere: colours exactly, fog distances as nearly equal floats.
void expect_same(const nf::Atmosphere& got, const nf::Atmosphere& want) {
    EXPECT_EQ(got.ambient, want.ambient);
    EXPECT_EQ(got.fog_color, want.fog_color);
    EXPECT_FLOAT_EQ(got.fog_start, want.fog_start);
    EXPECT_FLOAT_EQ(got.fog_end, want.fog_end);
}

// The harness must stay declared before the builder: members are initialised in declaration order,
// and the builder is made from the harness's engine. GoogleTest constructs the fixture anew for
// each test, so render settings changed by one test do not reach the next.
class BuildTest : public ::testing::Test {
protected:
    nf::Engine& engine() { return h.engine(); }
    nf::Harness h;
    Build b{h.engine()};
};

TEST_F(BuildTest, ParticlesTakeEverySettingOfTheirDef) {
    // Every setting away from its default, so one the kit dropped shows.
    const nf::ParticleSettings emit{.burst = 7, .rate = 30.0f, .duration = 1.25f, .lifetime = 2.5f, .speed = 3.0f,
                                    .spread = 40.0f, .size = 0.4f, .gravity = 2.0f,
                                    .color_start = {0.1f, 0.2f, 0.3f, 0.4f}, .color_end = {0.5f, 0.6f, 0.7f, 0.8f}};
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    nf::ParticleSystem* p = b.particles(world, {.name = "Sparks", .position = {1.0f, 2.0f, 3.0f}, .emit = emit});

    expect_same(p->settings(), emit);
    EXPECT_EQ(p->game_object().name(), "Sparks");
    EXPECT_EQ(p->game_object().parent(), world);
    EXPECT_EQ(p->transform().local_position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(BuildTest, ParticlesLeftOutKeepTheEngineDefaults) {
    // Only the burst and the end colour are named; the other members of the def's settings fall
    // back to their own defaults, which have to agree with the engine's.
    nf::ParticleSystem* p = b.particles(nullptr, {.name = "Puff", .emit = {.burst = 5, .color_end = {1.0f, 1.0f, 1.0f, 0.0f}}});
    // A system the engine made on its own is what the kit's leaving-out must match.
    const nf::ParticleSystem* plain = engine().create_object("Plain")->add_component<nf::ParticleSystem>();
    // A copy of the engine's settings, changed in the same two places as the def. Reading them
    // from a live system keeps the test right when an engine default is changed.
    nf::ParticleSettings want = plain->settings();
    want.burst = 5;
    want.color_end = {1.0f, 1.0f, 1.0f, 0.0f};
    expect_same(p->settings(), want);
}

TEST_F(BuildTest, LightingSetsTheAtmosphereAndTheSunButKeepsTheSky) {
    // The sky goes in before the lighting call, and the same pointer must still be there
    // afterwards.
    auto sky = std::make_shared<nf::SkyMaterial>();
    engine().render_settings().sky = sky;
    const nf::Atmosphere atmosphere{.ambient = {0.2f, 0.3f, 0.4f}, .fog_color = {0.5f, 0.5f, 0.6f}, .fog_start = 10.0f,
                                    .fog_end = 30.0f};
    nf::GameObject* world = b.object(nullptr, {.name = "World"});
    nf::Light* sun = b.lighting(world, {.atmosphere = atmosphere, .sun_euler = {40.0f, 0.0f, 0.0f}, .sun_intensity = 0.8f});

    expect_same(engine().render_settings().atmosphere(), atmosphere);
    EXPECT_EQ(engine().render_settings().sky, sky) << "lighting a scene must not take its sky away";
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->game_object().name(), "Sun");
    EXPECT_EQ(sun->game_object().parent(), world);
    EXPECT_FLOAT_EQ(sun->intensity, 0.8f);
    // The angle gets a tolerance of 0.001 because a rotation does not come back from its Euler
    // angles bit for bit.
    EXPECT_NEAR(sun->transform().local_euler_angles().x, 40.0f, 1e-3f);
}

TEST_F(BuildTest, LightingLeftOutKeepsTheEngineFog) {
    // Fog set by an earlier scene is not kept: a def without fog gets the engine's.
    engine().render_settings().fog_start = 1.0f;
    engine().render_settings().fog_end = 2.0f;
    // The def names the ambient colour and nothing else, so the fog distances 1 and 2 set above
    // must be overwritten, not left standing.
    b.lighting(nullptr, {.atmosphere = {.ambient = {0.6f, 0.6f, 0.6f}}});
    // The expected values come from newly constructed render settings, since the engine's own were
    // changed above and can no longer show the defaults.
    nf::Atmosphere want = nf::RenderSettings{}.atmosphere();
    want.ambient = {0.6f, 0.6f, 0.6f};
    expect_same(engine().render_settings().atmosphere(), want);
}

TEST_F(BuildTest, AudioTakesEverySettingOfItsDef) {
    auto clip = nf::synth::shot();
    nf::GameObject* g = b.object(nullptr, {.name = "Speaker"});
    nf::AudioSource* a = b.audio(*g, {.clip = clip, .volume = 0.3f, .loop = true, .play_on_awake = true});
    EXPECT_EQ(a->clip, clip);
    EXPECT_FLOAT_EQ(a->volume, 0.3f);
    EXPECT_TRUE(a->loop);
    EXPECT_TRUE(a->play_on_awake);

    // And what it leaves out is the engine's.
    nf::AudioSource* quiet = b.audio(*b.object(nullptr, {.name = "Quiet"}), {.volume = 0.5f});
    // A source added without the kit gives the reference values. The volume is not compared with
    // it, because the def did set that one.
    const nf::AudioSource* plain = engine().create_object("Plain")->add_component<nf::AudioSource>();
    EXPECT_EQ(quiet->clip, plain->clip);
    EXPECT_EQ(quiet->loop, plain->loop);
    EXPECT_EQ(quiet->play_on_awake, plain->play_on_awake);
}

}  // namespace
}  // namespace kit::test
