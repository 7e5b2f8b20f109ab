/*
 * Spawns figures from the kit's template, steps them through a harness and checks them in both of
 * their modes: held, with kinematic bodies following the animator, and released, with the bodies
 * falling under physics. The tests reach bones, bodies, renderers and labels through the
 * references in FigureRig, and the cloning tests check that a copy's references lead into the
 * copy. Pose and physics are read after frames have run, except where the effect of a release must
 * be seen before the first step. The rest covers the animation controllers, hair set, ground,
 * palette colours and the looks put on a figure.
 */
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/harness.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/hair_set.h"
#include "scenes/kit/kit_names.h"
#include "scenes/kit/palette.h"

namespace kit::test {
namespace {

class FigureTest : public ::testing::Test {
protected:
    nf::Engine& engine() { return h.engine(); }
    // Instantiates a template made from the options and returns the rig on its root object. The
    // yaw is in degrees: 0 faces +z and 90 faces +x.
    FigureRig* spawn(FigureOptions o = {}, glm::vec3 at = {0, 0, 0}, float yaw = 0.0f) {
        nf::GameObject* g = engine().instantiate(figure_template(std::move(o)), at, nf::quat_from_euler({0, yaw, 0}));
        return g->get_component<FigureRig>();
    }
    // The lowest point of a bone's collider, in world space (its shape's bottom).
    static float lowest(const nf::GameObject& bone) {
        const nf::Transform& t = bone.transform();
        // Starts above any real height so that the first measured point replaces it. A bone with
        // none of the three collider shapes returns this value unchanged.
        float low = 1e9f;
        if (auto* c = bone.get_component<nf::CapsuleCollider>()) {
            const glm::vec3 centre = t.transform_point(c->center());
            const glm::vec3 up = t.rotation() * glm::vec3(0, 1, 0);
            // Distance from the capsule's centre to the centre of either end cap. A height of 1.0
            // and a radius of 0.2 give 0.3: upright, the lowest point is 0.3 + 0.2 = 0.5 below the
            // centre; lying flat, only the radius, 0.2. A height under twice the radius would go
            // negative, so it is cut to 0 and the shape counts as a sphere.
            const float half = std::max(0.0f, c->height() * 0.5f - c->radius());
            low = std::min(centre.y + up.y * half, centre.y - up.y * half) - c->radius();
        } else if (auto* s = bone.get_component<nf::SphereCollider>()) {
            low = t.transform_point(s->center()).y - s->radius();
        } else if (auto* b = bone.get_component<nf::BoxCollider>()) {
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i choose the signs of x, y and z, which gives the eight
                // corners. For i = 5 (binary 101) the corner is +x, -y, +z. Each is transformed
                // separately, as a tilted box can have any of them lowest.
                const glm::vec3 corner = b->center() + 0.5f * b->size() * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                low = std::min(low, t.transform_point(corner).y);
            }
        }
        return low;
    }
    nf::Harness h;
};

TEST_F(FigureTest, FigureHasEveryPartAndHoldsItsBodies) {
    FigureRig* rig = spawn();
    h.run_frames(2);
    ASSERT_NE(rig, nullptr);
    // Eleven bones with a body each, but only ten joints further down: the hips are the root and
    // hang from nothing.
    EXPECT_EQ(rig->bones().size(), 11u);
    EXPECT_EQ(rig->bodies.size(), 11u);
    for (auto& b : rig->bodies) {
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->is_kinematic());
    }
    // Ten joints, each to the bone above it.
    int joints = 0;
    for (nf::GameObject* bone : rig->bones())
        if (auto* j = bone->get_component<nf::Joint>()) {
            ++joints;
            ASSERT_TRUE(j->connected_body);
            EXPECT_EQ(&j->connected_body->game_object(), bone->parent());
        }
    EXPECT_EQ(joints, 10);
    // The physics world's own count shows that the joints exist in the simulation and not only as
    // components on the bones.
    EXPECT_EQ(engine().system<nf::PhysicsWorld>().stats().joints, 10);
    ASSERT_TRUE(rig->head_top);
    EXPECT_EQ(rig->head_top->name(), bones::head_top);
    EXPECT_NEAR(rig->head_top->transform().position().y, 1.95f, 0.05f);
    ASSERT_TRUE(rig->number);
    EXPECT_TRUE(rig->number->text.empty()) << "no number until the game gives one";
    EXPECT_GT(rig->marker_slot->transform().position().y, rig->head_top->transform().position().y);
    ASSERT_TRUE(rig->animator);
    EXPECT_EQ(rig->animator->current_state(), clips::idle);
    ASSERT_TRUE(rig->body_renderer);
    EXPECT_EQ(rig->body_renderer->shared_material(), rig->body_material);
    for (const auto& line : h.log().captured()) EXPECT_NE(line.level, nf::LogLevel::error) << line.text;
}

TEST_F(FigureTest, RecoloringTheBodyChangesEveryClothedPartOfThatFigureOnly) {
    FigureRig* a = spawn();
    FigureRig* b = spawn({}, {2, 0, 0});
    a->set_body_color({0.5f, 0.5f, 0.5f, 1.0f});
    // Every clothed renderer must show the new colour, while the second figure's material stays as
    // it was; a material shared between figures would fail the check below.
    for (auto& r : a->body_renderers) EXPECT_EQ(r->shared_material()->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_NE(b->body_material->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_GE(a->body_renderers.size(), 10u);
    // A live copy (cloning) gets its own look too.
    nf::GameObject* copy = engine().clone(a->game_object());
    auto* c = copy->get_component<FigureRig>();
    c->set_body_color({1, 0, 0, 1});
    EXPECT_EQ(a->body_material->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // The copy's hips must lie inside the copy. A reference still leading to the original would
    // make changes to one figure act on the other.
    EXPECT_TRUE(c->hips->is_descendant_of(*copy));
    for (auto& r : c->body_renderers) EXPECT_EQ(r->shared_material()->color, glm::vec4(1, 0, 0, 1));
}

TEST_F(FigureTest, HeldBodiesFollowTheAnimation) {
    FigureRig* rig = spawn({.kind = FigureKind::runner_triggers});
    h.run_frames(2);
    rig->animator->set_trigger(params::run);
    auto* thigh = rig->upper_leg_l->get_component<nf::RigidBody>();
    // Start values beyond any real position, so the first sample sets both ends of the range.
    float lowest_z = 1e9f, highest_z = -1e9f;
    for (int i = 0; i < 60; ++i) {
        h.run_frames(1);
        // Read from the rigid body and not from the bone's transform, so the test sees whether the
        // held body itself moves with the animation.
        const glm::vec3 c = thigh->world_center_of_mass();
        lowest_z = std::min(lowest_z, c.z);
        highest_z = std::max(highest_z, c.z);
    }
    EXPECT_EQ(rig->animator->current_state(), clips::run);
    // The left thigh swings forward and back with the stride, its body with it.
    EXPECT_GT(highest_z - lowest_z, 0.2f);
}

// Releases figures from several poses, directions and pushes, and asks the same of each: a figure
// lying on the floor, whole and still, after five seconds.
TEST_F(FigureTest, ReleasedFigureCollapsesAndComesToRestOnTheGround) {
    // Each row: how the figure is standing when the switch lets go, and the push.
    struct Case {
        const char* what;
        FigureKind kind;
        const char* trigger;  // put into this state first (nullptr: idle)
        float push;           // impulse against the figure's forward, per body
        float yaw;
        bool frozen = false;  // the pose held still for a second first: its held bodies asleep
    } cases[] = {
        {"standing, the figures' push of 2", FigureKind::runner_triggers, nullptr, 2.0f, 0.0f},
        {"running, the crowd's push of 10", FigureKind::runner_triggers, "Run", 10.0f, 90.0f},
        {"landing the finish jump, no push", FigureKind::runner_triggers, "JumpGoal", 0.0f, 200.0f},
        {"swinging a bat", FigureKind::hunter, nullptr, 2.0f, 30.0f},
        {"standing, pushed hard the other way round", FigureKind::runner_triggers, nullptr, 10.0f, 180.0f},
        {"frozen mid-stride, then shot", FigureKind::runner_triggers, "Run", 2.0f, 45.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own harness, so no body or ground from an earlier case is in the way.
        // The fixture's harness is not used here.
        nf::Harness fresh;
        nf::Engine& e = fresh.engine();
        build_ground(e, nullptr, {.size = {40, 40}});
        nf::GameObject* g = e.instantiate(figure_template({.kind = c.kind}), {1, 0, -2}, nf::quat_from_euler({0, c.yaw, 0}));
        auto* rig = g->get_component<FigureRig>();
        fresh.run_frames(2);
        if (c.trigger) rig->animator->set_trigger(c.trigger);
        // The hunter is set swinging by a bool, not a trigger, which is why its row has no
        // trigger.
        if (c.kind == FigureKind::hunter) rig->animator->set_bool(params::bat, true);
        // Less than half a second in, so the switch comes while the pose is still in motion.
        fresh.run_for(0.45);
        if (c.frozen) {
            // With the animator off nothing moves the bones any more, and the held bodies get a
            // second to fall asleep. The release then has to wake them.
            rig->animator->set_enabled(false);
            fresh.run_for(1.0);
        }
        // The hips' position and the joint offsets must be taken before the release, because
        // physics moves the bones from then on.
        const glm::vec3 start = rig->hips->transform().position();
        std::vector<glm::vec3> bind;  // where each bone's joint sits on its parent
        for (nf::GameObject* bone : rig->bones()) bind.push_back(bone->transform().local_position());
        // The push is against the way the figure faces: at yaw 90 forward is +x, so a push of 10
        // is the impulse (-10, 0, 0).
        release(*rig, -c.push * g->transform().forward());
        EXPECT_FALSE(rig->animator->enabled());
        // Five seconds later: on the ground, every bone above the floor, at rest, near where it fell.
        fresh.run_for(5.0);
        EXPECT_LT(rig->hips->transform().position().y, 0.45f);
        EXPECT_LT(rig->head->transform().position().y, 0.55f);
        EXPECT_LT(glm::distance(rig->hips->transform().position(), start), 4.0f);  // pushed, not blown apart
        for (nf::GameObject* bone : rig->bones()) {
            SCOPED_TRACE(bone->name());
            // Resting contacts may sink slightly into each other, so up to 0.04 below the floor's
            // top at 0 is accepted.
            EXPECT_GT(lowest(*bone), -0.04f);
            auto* rb = bone->get_component<nf::RigidBody>();
            EXPECT_FALSE(rb->is_kinematic());
            EXPECT_LT(glm::length(rb->velocity()), 0.2f);
        }
        // The joints held: each bone's origin is still where its joint sits on its parent
        // (the hips are held by nothing).
        const auto bones_now = rig->bones();
        // Starts at 1 because bone 0 is the hips. The saved offsets were collected in the order of
        // the same bone list, so index i means the same bone in both.
        for (std::size_t i = 1; i < bones_now.size(); ++i)
            EXPECT_LT(glm::distance(bones_now[i]->transform().local_position(), bind[i]), 0.05f) << bones_now[i]->name();
    }
}

TEST_F(FigureTest, ReleaseIsABackwardPushThatMovesLightBonesMore) {
    build_ground(engine(), nullptr, {.size = {40, 40}});
    FigureRig* rig = spawn({}, {0, 0, 0}, 90.0f);  // facing +x: the push goes to -x
    h.run_frames(2);
    // Facing +x, this is the impulse (-2, 0, 0) given to each body.
    release(*rig, -2.0f * rig->transform().forward());
    auto* hips = rig->hips->get_component<nf::RigidBody>();
    auto* forearm = rig->lower_arm_l->get_component<nf::RigidBody>();
    // Right after the switch, before any step: dv = J / m along the push.
    EXPECT_NEAR(hips->velocity().x, -2.0f / bone_mass(bones::hips), 1e-4f);
    // The same impulse makes a light bone faster: a mass of 4 would give -0.5, a mass of 1 would
    // give -2. The velocity is read before any frame runs, since a step would add gravity and the
    // pull of the joints.
    EXPECT_NEAR(forearm->velocity().x, -2.0f / bone_mass(bones::lower_arm_l), 1e-4f);
    h.run_for(1.0);
    EXPECT_LT(rig->hips->transform().position().x, -0.05f);  // it went over backwards
}

TEST_F(FigureTest, HoldMakesEveryBodyKinematicWithoutRestartingTheAnimator) {
    build_ground(engine(), nullptr);
    FigureRig* rig = spawn();
    h.run_frames(2);
    release(*rig, {0, 0, -2});
    h.run_for(0.5);
    hold(*rig);
    for (auto& b : rig->bodies) EXPECT_TRUE(b->is_kinematic());
    // The animator has to stay off: if it ran again it would pull the fallen figure back into an
    // animated pose.
    EXPECT_FALSE(rig->animator->enabled());
    const glm::vec3 hips = rig->hips->transform().position();
    h.run_for(1.0);
    // Compared exactly, without a tolerance: gravity does not move a kinematic body, so a held
    // figure must not drift at all.
    EXPECT_EQ(rig->hips->transform().position(), hips);  // held where it was
}

TEST_F(FigureTest, EveryControllerIsSoundAndLeadsWhereItsParametersSay) {
    for (FigureKind k : {FigureKind::runner_bools, FigureKind::runner_triggers, FigureKind::hunter, FigureKind::pull,
                         FigureKind::glass, FigureKind::guard, FigureKind::seated, FigureKind::fall,
                         FigureKind::track_runner}) {
        auto c = controller(k);
        EXPECT_TRUE(c->problems().empty()) << c->name() << ": " << (c->problems().empty() ? "" : c->problems()[0]);
        // One channel for each of the figure's eleven bones.
        EXPECT_EQ(c->channels().size(), 11u) << c->name();
    }
    // Bool runner: the player's three bools.
    struct Step {
        bool run, idle, jump;
        const char* state;
    } steps[] = {
        {true, false, false, "run"},         // touch down
        {false, true, false, "idle"},        // touch up
        {true, false, false, "run"},
        {false, false, true, "jump_goal"},   // the finish (isRun false, isJumpGoal true)
        {false, true, false, "idle"},        // BackIdle after the clip's length
    };
    // One rig goes through all the steps in order, so each step starts in the state the one before
    // left. Reordering the rows changes which transitions are tested.
    FigureRig* rig = spawn();
    h.run_frames(1);
    for (const Step& s : steps) {
        rig->animator->set_bool(params::is_run, s.run);
        rig->animator->set_bool(params::is_idle, s.idle);
        rig->animator->set_bool(params::is_jump_goal, s.jump);
        // Waits longer than the finish jump lasts. The jump step must therefore still be in its
        // state after the clip has ended, and only the next step's idle bool brings the runner
        // back.
        h.run_for(rig->animator->clip_length(clips::jump_goal) + 0.1);
        EXPECT_EQ(rig->animator->current_state(), s.state);
    }
    // A clip of almost no length would cut the waits above to about 0.1 s, so they would prove
    // little.
    EXPECT_GT(rig->animator->clip_length(clips::jump_goal), 0.5f);
}

TEST_F(FigureTest, TriggerRunnerLeavesNoTriggerWaiting) {
    FigureRig* rig = spawn({.kind = FigureKind::runner_triggers});
    h.run_frames(1);
    // A red light stops an arrived runner (Idle while already idle), then restarts it.
    rig->animator->set_trigger(params::jump_goal);
    // Long enough for the jump to finish and return to idle without another trigger.
    h.run_for(2.0);
    EXPECT_EQ(rig->animator->current_state(), clips::idle);  // the finish jump ends in idle
    rig->animator->set_trigger(params::idle);
    h.run_frames(2);
    // The trigger must be used up even though the runner is already idle. Left waiting, it could
    // fire after the run trigger and stop the runner again, which the last check would show.
    EXPECT_FALSE(rig->animator->is_trigger_set(params::idle));
    rig->animator->set_trigger(params::run);
    h.run_for(1.0);
    EXPECT_EQ(rig->animator->current_state(), clips::run);
}

TEST_F(FigureTest, HairSetHasNineHiddenStylesThatSitOnTheHead) {
    nf::GameObject* set = engine().instantiate(hair_set_template());
    ASSERT_EQ(set->child_count(), 9u);
    std::set<std::string> colors;
    for (std::size_t i = 0; i < 9; ++i) {
        nf::GameObject* style = set->child(i);
        EXPECT_EQ(style->name(), "Hair" + std::to_string(i));
        EXPECT_FALSE(style->active_self());
        // The argument includes inactive objects; the styles are hidden, so without it nothing
        // would be found.
        auto renderers = style->get_components_in_children<nf::MeshRenderer>(true);
        ASSERT_FALSE(renderers.empty());
        const glm::vec4 c = renderers[0]->shared_material()->color;
        // The colour becomes a text key because glm vectors have no ordering that std::set could
        // use. Alpha is left out, so two styles differing only in alpha would count as one look.
        colors.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
    }
    EXPECT_EQ(colors.size(), 9u);  // nine readable looks
    // Hung under a figure's head top with its own local placement, each style's pieces
    // sit around the head: not in the face, not floating off.
    FigureRig* rig = spawn();
    set->set_parent(rig->head_top.get(), false);
    // A point 0.19 above the head bone's origin, in the head's own space, taken as the middle of
    // the head for the distances below.
    const glm::vec3 centre = rig->head->transform().transform_point({0, 0.19f, 0});
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        for (auto* r : set->child(i)->get_components_in_children<nf::MeshRenderer>(true)) {
            const glm::vec3 p = r->transform().position();
            EXPECT_LT(glm::distance(p, centre), 0.45f);
            // The distance alone would also allow pieces far down over the face or neck, so the
            // height is limited separately.
            EXPECT_GT(p.y, centre.y - 0.3f);
        }
    }
}

TEST_F(FigureTest, GroundIsSolidAndWalkable) {
    nf::GameObject* ground = build_ground(engine(), nullptr, {.size = {20, 60}, .top_centre = {0, 0, 20}});
    // The given point is the centre of the top face, while the object's origin is half a unit
    // below it.
    EXPECT_NEAR(ground->transform().position().y, -0.5f, 1e-6f);
    // A length of 60 centred on z = 20 reaches from -10 to 50. The ray at z = 40 therefore lands
    // on the top at height 0, and the one at z = 55 passes the edge and hits nothing.
    auto hit = engine().system<nf::PhysicsWorld>().raycast({{3, 5, 40}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, ground);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_FALSE(engine().system<nf::PhysicsWorld>().raycast({{3, 5, 55}, {0, -1, 0}}));
}

}  // namespace
}  // namespace kit::test

namespace kit::test {
namespace {

// Equal when all four channels, alpha included, differ by less than 0.0001. One step of an 8-bit
// channel is about 0.0039, so neighbouring hex colours still count as different.
bool same_colour(glm::vec4 a, glm::vec4 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-4f))); }

TEST(Palette, TheSplashOnEachOfTheNineIsAnotherOfTheNineAndTheIndexFindsThem) {
    for (std::size_t i = 0; i < palette::nine.size(); ++i) {
        EXPECT_EQ(palette::index_of(palette::nine[i]), static_cast<int>(i));
        const glm::vec4 paint = palette::splash_for(palette::nine[i]);
        EXPECT_GE(palette::index_of(paint), 0);
        EXPECT_FALSE(same_colour(paint, palette::nine[i]));
        // Opposite on the wheel: never a neighbour, which would barely show on the cloth.
        const int j = palette::index_of(paint), n = static_cast<int>(palette::nine.size());
        // The shorter way round the circle, n being added so the remainder never turns negative.
        // For i = 8, j = 1 and n = 9 the two ways are 2 and 7, so the distance is 2 and the check
        // would fail. With nine colours the greatest distance is 4, so a splash must lie 3 or 4
        // places away.
        const int apart = std::min((j - static_cast<int>(i) + n) % n, (static_cast<int>(i) - j + n) % n);
        EXPECT_GE(apart, 3) << i;
    }
    // A colour outside the nine has index -1, yet it must still get a splash that differs from it.
    EXPECT_EQ(palette::index_of(palette::cream), -1);
    EXPECT_EQ(palette::index_of({0.5f, 0.5f, 0.5f, 1.0f}), -1);
    EXPECT_FALSE(same_colour(palette::splash_for(palette::cream), palette::cream));
    // The bytes are read as red, green, blue: FF is 255, 6B is 107 and 5B is 91, each divided by
    // 255, with alpha set to 1.
    EXPECT_TRUE(same_colour(palette::hex(0xFF6B5B), {1.0f, 107.0f / 255.0f, 91.0f / 255.0f, 1.0f}));
}

class LookTest : public ::testing::Test {
protected:
    FigureRig* spawn() {
        nf::GameObject* g = h.engine().instantiate(figure_template({}), {0, 0, 0}, nf::quat_from_euler({0, 0, 0}));
        return g->get_component<FigureRig>();
    }
    nf::Harness h;
};

TEST_F(LookTest, RunnerLooksCycleThroughTheNineWithWhiteBadges) {
    // Two full rounds, so that wrapping is tested: look 9 must have the colour of look 0 again.
    for (std::size_t i = 0; i < 2 * palette::nine.size(); ++i) {
        FigureRig* rig = spawn();
        dress(*rig, runner_look(i));
        EXPECT_TRUE(same_colour(rig->body_material->color, palette::nine[i % palette::nine.size()]));
        // Compares the material itself and not just its colour: all clothed parts share one, so a
        // single change recolours the whole figure.
        for (auto& part : rig->body_renderers) EXPECT_EQ(part->shared_material(), rig->body_material);
        ASSERT_EQ(rig->badge_renderers.size(), 2u);
        for (auto& b : rig->badge_renderers) EXPECT_TRUE(same_colour(b->shared_material()->color, palette::white));
        EXPECT_TRUE(rig->stars.empty());
        EXPECT_FALSE(rig->ground_ring);
    }
}

TEST_F(LookTest, APlayerWithoutANumberWearsAStarOnBothGoldBadges) {
    FigureRig* rig = spawn();
    rig->number->text = "777";  // whatever was on it
    dress(*rig, player_look(false));
    h.run_frames(2);
    EXPECT_TRUE(same_colour(rig->body_material->color, palette::cream));
    EXPECT_TRUE(rig->number->text.empty());
    EXPECT_TRUE(rig->number_front->text.empty());
    ASSERT_EQ(rig->stars.size(), 2u);
    // The order matters: the first star belongs to the number label, the second to the front one.
    EXPECT_TRUE(rig->stars[0]->is_descendant_of(rig->number->game_object()));
    EXPECT_TRUE(rig->stars[1]->is_descendant_of(rig->number_front->game_object()));
    for (auto& b : rig->badge_renderers) EXPECT_TRUE(same_colour(b->shared_material()->color, palette::gold));
    ASSERT_TRUE(rig->ground_ring);
    EXPECT_TRUE(rig->ground_ring->active_in_hierarchy());
    // Gold trim: some drawn part of the figure besides the badges is gold.
    int gold = 0;
    for (auto* r : rig->game_object().get_components_in_children<nf::MeshRenderer>(true))
        if (same_colour(r->shared_material()->color, palette::gold)) ++gold;
    // The two badges are gold themselves, so a count above 2 is needed to show that another part
    // is gold too.
    EXPECT_GT(gold, 2);
}

TEST_F(LookTest, ALiveCopyOfADressedPlayerKeepsItsOwnRingAndStars) {
    FigureRig* rig = spawn();
    dress(*rig, player_look(false));
    // Cloned after dressing, so the ring and the stars are there to be copied and the copy's
    // references to them can be checked.
    nf::GameObject* copy = h.engine().clone(rig->game_object());
    auto* c = copy->get_component<FigureRig>();
    ASSERT_TRUE(c->ground_ring);
    EXPECT_NE(c->ground_ring.get(), rig->ground_ring.get());
    EXPECT_TRUE(c->ground_ring->is_descendant_of(*copy));
    ASSERT_EQ(c->stars.size(), 2u);
    for (auto& s : c->stars) EXPECT_TRUE(s->is_descendant_of(*copy));
    // Releasing the copy hides its ring only.
    release(*c, {0, 0, 0});
    EXPECT_FALSE(c->ground_ring->active_self());
    EXPECT_TRUE(rig->ground_ring->active_self());
}

}  // namespace
}  // namespace kit::test
