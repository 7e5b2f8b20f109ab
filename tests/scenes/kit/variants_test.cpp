/*
 * Instantiates the kit's figure templates in a running engine and checks how each one behaves as
 * time passes. A test takes the rig component off the new object to reach its parts, drives them
 * through animator parameters, active flags, tweens or physics settings, and lets frames run
 * before it looks at the outcome. Two small components record what the engine reports back:
 * GuardSpy the animation events, TriggerCount the colliders entering a trigger. The order is the
 * same throughout: instantiate, attach a recorder if needed, run a few frames, act, run time,
 * check.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/harness.h"
#include "engine/tween/tween.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/variants.h"

namespace kit::test {
namespace {

// The game side of a guard: the firing clip's events call its two methods.
class GuardSpy final : public nf::Component {
public:
    // Kept in the order raised, so one comparison catches a missing, repeated or misplaced event.
    std::vector<std::string> calls;
    void start() override {
        // The result is used unchecked, so the spy belongs on the object that carries the
        // Animator, as the guard's root does.
        auto* anim = get_component<nf::Animator>();
        anim->on_event(std::string(events::turn_on_gun), [this] { calls.emplace_back("TurnOnGun"); });
        anim->on_event(std::string(events::shoot), [this] { calls.emplace_back("Shoot"); });
    }
};

class TriggerCount final : public nf::Component {
public:
    std::vector<std::string> tags;
    // A collider that enters twice is listed twice; tests count entries, not distinct colliders.
    void on_trigger_enter(nf::Collider& other) override { tags.push_back(other.tag()); }
};

class VariantsTest : public ::testing::Test {
protected:
    nf::Engine& engine() { return h.engine(); }
    nf::Harness h;
};

TEST_F(VariantsTest, GuardFiresShowingTheGunThenTheMuzzle) {
    nf::GameObject* g = engine().instantiate(guard_template({.gun_visible = false}));
    auto* rig = g->get_component<GuardRig>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->gun && rig->muzzle && rig->muzzle_flash && rig->shot);
    EXPECT_FALSE(rig->gun->active_self());
    EXPECT_FALSE(rig->muzzle_flash->active_self());
    EXPECT_EQ(&rig->shot->game_object(), rig->muzzle.get());
    EXPECT_TRUE(rig->gun->is_descendant_of(*g->get_component<FigureRig>()->hand_r));
    auto* spy = g->add_component<GuardSpy>();
    // The spy subscribes in start(), so frames must pass before the trigger is set, or the clip's
    // events could find no listener.
    h.run_frames(2);
    auto* anim = g->get_component<nf::Animator>();
    anim->set_float(params::blend, 1.0f);  // the candy and dice guards stand ready
    h.run_for(0.5);
    anim->set_trigger(params::fire);
    // The first event falls within 0.4 s of the trigger and the second between 0.4 s and 0.9 s,
    // which proves their order as well as their number.
    h.run_for(0.4);
    EXPECT_EQ(spy->calls, std::vector<std::string>{"TurnOnGun"});
    h.run_for(0.5);
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"TurnOnGun", "Shoot"}));
    // At the shot the muzzle points where the guard faces (+z), not at the ground.
    const glm::vec3 aim = rig->muzzle->transform().forward();
    // For a unit vector, z above 0.8 means within about 37 degrees of straight ahead.
    EXPECT_GT(aim.z, 0.8f);
}

TEST_F(VariantsTest, WardenLampFlashesOnlyWhileTheMuzzlePuffShows) {
    nf::GameObject* g = engine().instantiate(guard_template());
    auto* rig = g->get_component<GuardRig>();
    ASSERT_TRUE(rig && rig->lamp_flash && rig->muzzle_flash);
    EXPECT_TRUE(rig->lamp_flash->is_descendant_of(*g->get_component<FigureRig>()->head));
    h.run_frames(2);
    EXPECT_FALSE(rig->lamp_flash->active_self());
    // Only the muzzle flash is switched here. The lamp has to follow by itself, and it gets one
    // frame to do so.
    rig->muzzle_flash->set_active(true);
    h.run_frames(1);
    EXPECT_TRUE(rig->lamp_flash->active_self());
    rig->muzzle_flash->set_active(false);
    h.run_frames(1);
    EXPECT_FALSE(rig->lamp_flash->active_self());
}

TEST_F(VariantsTest, WatcherKeyTurnsWhileItLooksAwayAndRestsWhileItWatches) {
    nf::GameObject* w = engine().instantiate(watcher_template({.height = 7.0f}), {0, 0, 30}, nf::quat_from_euler({0, 0, 0}));
    auto* rig = w->get_component<WatcherRig>();
    ASSERT_TRUE(rig && rig->key);
    // On its back: behind the body's centre along its forward.
    const glm::vec3 to_key = rig->key->transform().position() - w->transform().position();
    // A negative dot product with the forward vector puts the key on the back half of the body.
    EXPECT_LT(glm::dot(to_key, w->transform().forward()), 0.0f);
    auto turn = [&] { return rig->key->transform().local_euler_angles().z; };
    const float before = turn();
    h.run_for(0.5);
    const float away = turn();
    EXPECT_GT(std::abs(away - before), 20.0f) << "looking away: the key turns";
    rig->eyes_glow->set_active(true);
    // Gives the key a frame to notice the glow before the reference angle is read; a last step of
    // turning would otherwise spoil the comparison.
    h.run_frames(1);
    const float watching = turn();
    h.run_for(0.5);
    EXPECT_FLOAT_EQ(turn(), watching) << "watching: the key rests";
}

TEST_F(VariantsTest, WatcherIsGiantAndTurnsOnlyItsHead) {
    nf::GameObject* w = engine().instantiate(watcher_template({.height = 7.0f}), {0, 0, 30}, nf::quat_from_euler({0, 0, 0}));
    auto* rig = w->get_component<WatcherRig>();
    ASSERT_TRUE(rig && rig->head && rig->eyes_glow);
    // Pins the child order: a new child placed before the glow would break code that takes child
    // 0.
    EXPECT_EQ(rig->head->child(0), rig->eyes_glow.get());  // the first child is the glow
    EXPECT_FALSE(rig->eyes_glow->active_self());
    float top = 0.0f;
    // Takes the highest renderer origin, not the top of its mesh, so the limit below stays under
    // the requested height of 7.
    for (auto* r : w->get_components_in_children<nf::MeshRenderer>(true)) top = std::max(top, r->transform().position().y);
    EXPECT_GT(top, 5.5f);  // several times a figure's height
    // Watching turns the head round; the body stays put.
    const glm::vec3 body_forward = w->find_child("Doll")->transform().forward();
    nf::tween::rotate(engine(), rig->head->transform(), rig->head_euler(true), 0.5);
    // Longer than the 0.5 s tween, so the head has arrived when it is checked.
    h.run_for(0.6);
    EXPECT_NEAR(rig->head->transform().forward().z, -1.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(w->find_child("Doll")->transform().forward(), body_forward), 1.0f, 1e-5f);
    nf::tween::rotate(engine(), rig->head->transform(), rig->head_euler(false), 0.5);
    h.run_for(0.6);
    EXPECT_NEAR(rig->head->transform().forward().z, 1.0f, 1e-3f);
}

TEST_F(VariantsTest, OpponentCarriesThreeHiddenWeaponsWhoseHitVolumesWaitForAnAttack) {
    nf::GameObject* o = engine().instantiate(opponent_template());
    auto* rig = o->get_component<FigureRig>();
    ASSERT_EQ(rig->weapons.size(), 3u);
    const char* names[] = {"Bat", "Knife", "Gun"};
    for (std::size_t i = 0; i < 3; ++i) {
        nf::GameObject* w = rig->weapons[i].get();
        EXPECT_EQ(w->name(), names[i]);
        EXPECT_EQ(w->tag(), "Weapon");
        EXPECT_FALSE(w->active_self());
        auto* hit = w->get_component<nf::MeshCollider>();
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->is_trigger());
        EXPECT_FALSE(hit->enabled());
        EXPECT_TRUE(w->is_descendant_of(*rig->weapon_slot));
    }
    // Another figure stands within the bat's reach. A swing with the hit volume off
    // touches nobody; with it on (as during an attack), the victim's trigger hears it.
    nf::GameObject* victim = engine().instantiate(figure_template({.root_trigger = true}), {0.2f, 0, 0.7f},
                                                  nf::quat_from_euler({0, 180, 0}));
    auto* spy = victim->add_component<TriggerCount>();
    // Filters by tag, because other colliders may enter the victim's trigger too.
    auto hits = [&] { return std::count(spy->tags.begin(), spy->tags.end(), "Weapon"); };
    // Showing the weapon leaves its collider disabled; the two are separate switches, and this
    // swing tests the first alone.
    rig->weapons[0]->set_active(true);
    h.run_frames(2);
    rig->animator->set_bool(params::bat, true);
    h.run_for(1.1);
    EXPECT_EQ(hits(), 0);
    rig->animator->set_bool(params::bat, false);
    // Lets the first swing end, so raising the flag again starts a new one.
    h.run_for(0.5);
    rig->weapons[0]->get_component<nf::MeshCollider>()->set_enabled(true);
    rig->animator->set_bool(params::bat, true);
    h.run_for(1.1);
    EXPECT_GE(hits(), 1);
}

TEST_F(VariantsTest, RopeFigureFallsAsOnePiece) {
    // The tug of war: the member stands on a platform edge; at the loss its one body gets
    // gravity and an impulse of 200 towards the gap.
    build_ground(engine(), nullptr, {.size = {4, 4}, .top_centre = {0, 0, 0}});
    // The ground reaches z = 2, so at 1.6 the figure stands 0.4 from the edge. Turned by 180
    // degrees it faces -z, and an impulse against its forward pushes it towards +z, over that
    // edge.
    nf::GameObject* f = engine().instantiate(rope_figure_template(), {0, 0, 1.6f}, nf::quat_from_euler({0, 180, 0}));
    auto* rig = f->get_component<FigureRig>();
    EXPECT_TRUE(rig->bodies.empty());
    auto bodies = f->get_components_in_children<nf::RigidBody>();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(&bodies[0]->game_object(), f);
    ASSERT_NE(f->find_child(std::string(slots::rope)), nullptr);
    h.run_frames(2);
    rig->animator->set_trigger(params::pull);
    h.run_for(0.5);
    const glm::vec3 hand_offset = f->transform().inverse_transform_point(rig->hand_r->transform().position());
    // The animator stops first, since a clip still moving the hand would change the offset just
    // measured. The body must also leave kinematic mode before the impulse, because kinematic
    // bodies do not respond to forces.
    rig->animator->set_enabled(false);
    bodies[0]->set_use_gravity(true);
    bodies[0]->set_kinematic(false);
    bodies[0]->add_force(-200.0f * f->transform().forward(), nf::ForceMode::impulse);
    h.run_for(1.5);
    EXPECT_LT(f->transform().position().y, -2.0f);  // over the edge and down
    EXPECT_GT(f->transform().position().z, 2.0f);
    // Its limbs kept their pose relative to the falling body.
    EXPECT_LT(glm::distance(f->transform().inverse_transform_point(rig->hand_r->transform().position()), hand_offset), 1e-3f);
}

TEST_F(VariantsTest, SeatedFigureSitsOnItsStool) {
    nf::GameObject* s = engine().instantiate(seated_figure_template());
    auto* rig = s->get_component<FigureRig>();
    h.run_frames(3);
    EXPECT_EQ(rig->animator->current_state(), clips::sit);
    nf::GameObject* stool = s->find_child("Stool");
    ASSERT_NE(stool, nullptr);
    // Centre plus half the vertical scale gives the top of the stool, which holds for a mesh one
    // unit high and centred on its origin.
    const float seat = stool->transform().position().y + stool->transform().lossy_scale().y * 0.5f;
    const float hips = rig->hips->transform().position().y;
    EXPECT_GT(hips, seat);
    EXPECT_LT(hips, seat + 0.15f);
    // Kinematic bodies keep gravity from pulling the seated pose apart.
    for (auto& b : rig->bodies) EXPECT_TRUE(b->is_kinematic());
}

}  // namespace
}  // namespace kit::test
