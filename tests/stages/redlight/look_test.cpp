// Level 1 as the player sees it: outfits from the nine colours, the player apart from
// the crowd (its own look, its random number, its ring), paint where a runner is hit,
// and no shadow left where a runner fell.

#include "tests/stages/redlight/redlight_test_support.h"

#include <set>
#include <string>

#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/palette.h"
#include "scenes/kit/variants.h"

namespace redlight::testing {
namespace {

namespace pal = kit::palette;

kit::FigureRig& rig_of(nf::Component& c) { return *c.game_object().get_component<kit::FigureRig>(); }

bool same_colour(glm::vec4 a, glm::vec4 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-4f))); }

// Dark red is what blood would be: red well above green and blue, and dim.
bool dark_red(glm::vec4 c) { return c.r > 0.3f && c.g < 0.25f && c.b < 0.25f && c.r < 0.85f; }

TEST_F(RedLight, EveryRunnerWearsOneOfTheNineAndTheCrowdShowsThemAll) {
    enter();
    std::set<int> seen;
    for (auto* r : runners()) {
        const glm::vec4 outfit = r->skin->shared_material()->color;
        const int i = pal::index_of(outfit);
        EXPECT_GE(i, 0) << r->game_object().name() << " wears a colour outside the nine";
        seen.insert(i);
        kit::FigureRig& rig = rig_of(*r);
        ASSERT_EQ(rig.badge_renderers.size(), 2u) << "a badge on the chest and one on the back";
        for (auto& badge : rig.badge_renderers) EXPECT_TRUE(same_colour(badge->shared_material()->color, pal::white));
    }
    EXPECT_EQ(seen.size(), pal::nine.size()) << "a crowd of two dozen shows every one of the nine";
}

TEST_F(RedLight, BothBadgesCarryTheRunnersOwnNumber) {
    enter();
    h.run_frames(1);
    for (auto* r : runners()) {
        kit::FigureRig& rig = rig_of(*r);
        ASSERT_TRUE(rig.number && rig.number_front);
        const std::string n = rig.number->text;
        ASSERT_EQ(n.size(), 3u) << "a number from 100 to 899";
        EXPECT_EQ(rig.number_front->text, n);
        // The game's own write reaches the chest too.
        rig.number->text = "123";
        h.run_frames(1);
        EXPECT_EQ(rig.number_front->text, "123");
    }
}

TEST_F(RedLight, ThePlayerStandsApartFromTheCrowd) {
    enter();
    h.run_frames(1);
    kit::FigureRig& me_rig = rig_of(me());
    EXPECT_TRUE(same_colour(me_rig.body_material->color, pal::cream));
    for (auto* r : runners()) EXPECT_FALSE(same_colour(r->skin->shared_material()->color, pal::cream));
    ASSERT_FALSE(me_rig.badge_renderers.empty());
    for (auto& badge : me_rig.badge_renderers) EXPECT_TRUE(same_colour(badge->shared_material()->color, pal::gold));
    EXPECT_TRUE(me_rig.stars.empty()) << "this player has a number, so no star";
    // Its number is the game's random one, on both badges.
    ASSERT_TRUE(me().number);
    const std::string n = me().number->text;
    ASSERT_EQ(n.size(), 3u);
    EXPECT_GE(std::stoi(n), 100);
    EXPECT_LE(std::stoi(n), 899);
    EXPECT_EQ(me_rig.number_front->text, n);
}

TEST(RedLightNumbers, ThePlayersNumberChangesWithTheSeed) {
    // Not fixed in code: over a few seeds the player wears more than one number.
    std::set<std::string> numbers;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        RedLightGame game({.seed = seed});
        game.enter();
        game.h.run_frames(1);
        numbers.insert(game.me().number->text);
    }
    EXPECT_GT(numbers.size(), 1u);
}

TEST_F(RedLight, TheGoldRingFollowsThePlayerAndGoesWhenItFalls) {
    enter();
    kit::FigureRig& me_rig = rig_of(me());
    ASSERT_TRUE(me_rig.ground_ring);
    nf::GameObject* ring = me_rig.ground_ring.get();
    EXPECT_TRUE(ring->active_in_hierarchy());
    start_level();
    press();
    h.run_for(2.0);
    const glm::vec3 feet = me().transform().position(), at = ring->transform().position();
    EXPECT_GT(feet.z, field::player_z + 1.0f) << "the player ran";
    EXPECT_NEAR(at.x, feet.x, 0.05f);
    EXPECT_NEAR(at.z, feet.z, 0.05f);
    EXPECT_LT(std::abs(at.y - feet.y), 0.1f) << "on the ground under the feet";
    // Shot (the player's own ragdoll switch), the ring does not stay to mark the spot.
    me().IsKinematic(false);
    EXPECT_FALSE(ring->active_in_hierarchy());
}

TEST_F(RedLight, AShotRunnerSplashesPaintThatStandsOutFromItsOutfitNeverDarkRed) {
    enter();
    start_level();
    h.run_frames(3);
    for (auto* r : runners()) {
        auto* paint = r->bloodParticle->get_component<nf::ParticleSystem>();
        ASSERT_NE(paint, nullptr);
        const glm::vec4 outfit = r->skin->shared_material()->color;
        EXPECT_TRUE(same_colour(paint->color_start, pal::splash_for(outfit))) << r->game_object().name();
        EXPECT_FALSE(same_colour(paint->color_start, outfit));
        EXPECT_FALSE(dark_red(paint->color_start));
        EXPECT_FALSE(dark_red(paint->color_end));
    }
    // And no particle system anywhere in the level, shot or splash, is blood-coloured.
    for (auto* p : h.engine().find_components<nf::ParticleSystem>(true)) {
        EXPECT_FALSE(dark_red(p->color_start)) << p->game_object().name();
        EXPECT_FALSE(dark_red(p->color_end)) << p->game_object().name();
    }
}

TEST_F(RedLight, AFallenRunnersShadowGoesWithItsBody) {
    enter();
    start_level();
    h.run_frames(3);
    redlight::enemies* victim = runners()[0];
    auto shadows = victim->game_object().get_components_in_children<nf::BlobShadow>(true);
    ASSERT_EQ(shadows.size(), 1u);
    nf::BlobShadow* shadow = shadows.front();
    const glm::vec3 stood = victim->transform().position();
    victim->Die();
    h.run_for(3.0);
    kit::FigureRig& rig = rig_of(*victim);
    const glm::vec3 body = rig.hips->transform().position(), under = shadow->transform().position();
    ASSERT_GT(glm::length(glm::vec2(body.x - stood.x, body.z - stood.z)), 0.3f) << "the push carried the body off its spot";
    EXPECT_NEAR(under.x, body.x, 1e-3f);
    EXPECT_NEAR(under.z, body.z, 1e-3f);
}

TEST_F(RedLight, TheWatchersVisorShowsOnlyWhileItWatches) {
    enter();
    auto* rig = h.engine().find_component<kit::WatcherRig>();
    ASSERT_NE(rig, nullptr);
    ASSERT_EQ(watcher().dollHead.get(), rig->head.get());
    EXPECT_EQ(rig->head->child(0), rig->eyes_glow.get()) << "the game hides and shows the head's first child";
    EXPECT_FALSE(rig->eyes_glow->active_self());
    start_level();
    press();
    run_to_red_light(20.0);
    h.run_for(0.6);
    EXPECT_TRUE(rig->eyes_glow->active_self()) << "watching";
    // The visor faces the field: in front of the head, toward the runners (-z).
    const glm::vec3 head = rig->head->transform().position();
    for (auto* r : rig->eyes_glow->get_components_in_children<nf::MeshRenderer>(true))
        EXPECT_LT(r->transform().position().z, head.z - 0.5f) << "the visor on the side facing the field";
    for (auto* r : rig->eyes_glow->get_components_in_children<nf::MeshRenderer>(true))
        EXPECT_TRUE(same_colour(r->shared_material()->color, pal::danger));
}

}  // namespace
}  // namespace redlight::testing
