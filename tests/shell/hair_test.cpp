// Hair on the player figures: the copy under the head, the per-frame switch and its gate,
// and the random looks of the other figures.

#include "tests/shell/shell_test_support.h"

#include <map>

#include "engine/render/render.h"
#include "shell/display_figure.h"
#include "shell/keys.h"
#include "tests/support/test_level.h"
#include "shell/ui_names.h"

namespace game {
namespace {

using testing::ShellGame;

// Index of the one visible child of the figure's hair set, -1 for none, -2 for several.
int visible_style(const test_figure& f) {
    int shown = -1;
    nf::GameObject* set = f.hair.List_Hair.get();
    for (std::size_t i = 0; set && i < set->child_count(); ++i)
        if (set->child(i)->active_self()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
}

struct HairGame : ShellGame {
    test_figure* gated = nullptr;  // player_lvl1-like
    test_figure* every = nullptr;  // player_die-like
    void start(int stored) {
        if (stored != -99) store().set_int(keys::current_hair, stored);
        register_levels();
        enter_level(1);
        gated = find_any("Player")->get_component<test_figure>();
        every = find_any("Ragdoll")->get_component<test_figure>();
    }
};

TEST(HairAttachment, HangsACopyUnderTheHeadKeepingItsLocalPlacement) {
    HairGame g;
    g.start(-99);
    nf::GameObject* set = g.gated->hair.List_Hair.get();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->parent(), g.gated->hair.HeadTop_End.get());
    EXPECT_EQ(set->transform().local_position(), glm::vec3(0.0f));
    EXPECT_EQ(set->child_count(), 9u);
    EXPECT_NE(g.gated->hair.List_Hair.get(), g.every->hair.List_Hair.get());
}

TEST(HairAttachment, GateCases) {
    struct Case {
        const char* what;
        int stored;              // before the scene (-99: nothing stored)
        bool shop_open;          // the shop is open when the stored style changes
        bool started;            // the level has started when it changes
        int change_to;           // new stored style (-99: no change)
        int gated_now;           // visible on the gated figure one frame after the change
        int every_now;           // visible on the every-frame figure then
        int gated_after_close;   // gated figure one frame after the shop closes (if it was open)
    } cases[] = {
        // Nothing stored: -1 equals the initial index, nothing is switched, the model's
        // own (all hidden) look stays.
        {"nothing stored", -99, false, false, -99, -1, -1, -1},
        // A stored style shows on both at the first frame.
        {"stored style", 4, false, false, -99, 4, 4, 4},
        // Equipping in the open shop: the gated figure waits for the shop to close.
        {"equip in shop", 1, true, false, 3, 1, 3, 3},
        // After the start the gated figure keeps its hair; the every-frame one follows.
        {"after start", 2, false, true, 5, 2, 5, 2},
        // Back to no hair before the start: both hide it.
        {"unequip", 6, false, false, -1, -1, -1, -1},
        // An index beyond the set shows no hair instead of failing.
        {"out of range", 0, false, false, 12, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HairGame g;
        g.start(c.stored);
        g.h.run_frames(1);
        if (c.shop_open) g.hud().OpenSkin();
        if (c.started) g.manager().StartGame();
        if (c.change_to != -99) g.store().set_int(keys::current_hair, c.change_to);
        g.h.run_frames(1);
        EXPECT_EQ(visible_style(*g.gated), c.gated_now);
        EXPECT_EQ(visible_style(*g.every), c.every_now);
        if (c.shop_open) {
            g.hud().backPlayGame();
            g.h.run_frames(1);
        }
        EXPECT_EQ(visible_style(*g.gated), c.gated_after_close);
    }
}

TEST(HairGateOpen, FollowsTheStageManagerFlags) {
    HairGame g;
    g.start(-99);
    struct Case {
        bool started, shop;
        bool gated_open;
    } cases[] = {
        {false, false, true},   // before the start, shop closed
        {false, true, false},   // shop open
        {true, false, false},   // level started
        {true, true, false},    // both
    };
    for (const Case& c : cases) {
        g.manager().startLevel = c.started;
        g.manager().openSkin = c.shop;
        EXPECT_EQ(hair_gate_open(HairGate::before_start_shop_closed), c.gated_open);
        EXPECT_TRUE(hair_gate_open(HairGate::every_frame));
    }
}

TEST(RandomSkinOtherPlayer, EachLookAndTheOwnOneEquallyLikely) {
    nf::Harness h;
    auto own = nf::Material::make("Own", {1, 1, 1, 1});
    std::vector<std::shared_ptr<nf::Material>> looks{nf::Material::make("A", {1, 0, 0, 1}),
                                                     nf::Material::make("B", {0, 1, 0, 1}),
                                                     nf::Material::make("C", {0, 0, 1, 1})};
    constexpr int figures = 2000;
    h.engine().scenes().add_scene("Crowd", [&](nf::Engine& e) {
        e.create_object("Gamemanager")->add_component<Gamemanager>()->list_skin_other = looks;
        for (int i = 0; i < figures; ++i) {
            nf::GameObject* g = e.create_object("Other");
            auto* r = g->add_component<nf::MeshRenderer>();
            r->mesh = nf::primitives::capsule();
            r->set_shared_material(own);
            g->add_component<random_skin_other_player>();
        }
    });
    h.load(0);
    h.run_frames(1);
    std::map<std::string, int> count;
    for (auto* r : h.engine().find_components<nf::MeshRenderer>()) ++count[r->shared_material()->name];
    ASSERT_EQ(count.size(), 4u);
    // Each of the four looks about a quarter (binomial sd ~19 of 500): a wide band that a
    // biased pick (say r in 0..n-1, never the own look) falls far outside.
    for (auto& [name, n] : count) {
        EXPECT_GT(n, 420) << name;
        EXPECT_LT(n, 580) << name;
    }
}

TEST(RandomSkinOtherPlayer, EmptyListKeepsTheOwnLook) {
    nf::Harness h;
    auto own = nf::Material::make("Own", {1, 1, 1, 1});
    h.engine().scenes().add_scene("Crowd", [&](nf::Engine& e) {
        e.create_object("Gamemanager")->add_component<Gamemanager>();
        for (int i = 0; i < 20; ++i) {
            nf::GameObject* g = e.create_object("Other");
            g->add_component<nf::MeshRenderer>()->set_shared_material(own);
            g->add_component<random_skin_other_player>();
        }
    });
    h.load(0);
    h.run_frames(1);
    for (auto* r : h.engine().find_components<nf::MeshRenderer>()) EXPECT_EQ(r->shared_material(), own);
}

}  // namespace
}  // namespace game
