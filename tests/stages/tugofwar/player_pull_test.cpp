// The player's figure on the rope: held still, wearing the equipped hair, which follows
// the shop only until the level starts.

#include "tests/stages/tugofwar/tugofwar_test_support.h"

#include "shell/keys.h"

namespace tugofwar::testing {
namespace {

int shown_hair(const player_pull& p) {
    const nf::GameObject* set = p.hair.List_Hair.get();
    if (!set) return -2;
    for (std::size_t i = 0; i < set->child_count(); ++i)
        if (set->child(i)->active_self()) return static_cast<int>(i);
    return -1;
}

TEST_F(Tug, ThePlayerStandsAmongItsTeamHeldAndWearingTheHair) {
    store().set_int(game::keys::current_hair, 5);
    enter();
    h.run_frames(1);
    player_pull& p = me();
    ASSERT_FALSE(p.rbs.empty());
    for (const auto& rb : p.rbs) EXPECT_TRUE(rb->is_kinematic());
    EXPECT_EQ(shown_hair(p), 5);
    EXPECT_TRUE(p.game_object().compare_tag(texts::tag_player));
    // Its body is one of the team's, so it is flung with them.
    bool in_team = false;
    for (const auto& rb : zone().playerRb) in_team = in_team || rb.get() == p.rbs.front().get();
    EXPECT_TRUE(in_team);
}

TEST_F(Tug, TheHairFollowsTheStoreOnlyUntilTheStart) {
    enter();
    store().set_int(game::keys::current_hair, 2);
    h.run_frames(1);
    EXPECT_EQ(shown_hair(me()), 2);
    start_level();
    store().set_int(game::keys::current_hair, 7);
    h.run_frames(2);
    EXPECT_EQ(shown_hair(me()), 2) << "once the level has started the figure keeps its hair";
}

}  // namespace
}  // namespace tugofwar::testing
