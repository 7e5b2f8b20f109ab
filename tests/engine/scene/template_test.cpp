// Templates and copies of live objects: every copy is independent and its internal
// references point into the copy.

#include "engine/scene/template.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

// Checks the two ways of making copies, building from a Template and cloning a live object, with a
// Gun whose handles point inside and outside its own figure. A template runs its build function
// anew for each copy, so references made there belong to that copy from the start. A clone starts
// from existing field values, so on_cloned() must redirect its handles through the CloneMap. In
// both paths awake() comes last, and Gun records what it saw there so that the tests can check the
// order.
struct Gun final : Component {
    NF_CLONEABLE(Gun)
    Handle<GameObject> muzzle;  // a child of the same figure
    // Stands for a reference that cloning must leave alone: remap() gives back the same target
    // when it is not part of the copied tree.
    Handle<GameObject> target;  // something outside the figure
    Handle<Gun> partner;        // another gun inside the figure
    int ammo = 6;
    bool muzzle_was_mine_in_awake = false;
    // A count and not a flag, so that a second awake() on the same component would show up as 2.
    int awakes = 0;

    void awake() override {
        ++awakes;
        // The handle is tested first because using an empty one throws, and some guns here have no
        // muzzle set when they awaken.
        muzzle_was_mine_in_awake = muzzle && muzzle->is_descendant_of(game_object());
    }
    // Without these lines the handles in a copy would still lead to the original's objects. A
    // component with handles has to remap each one that may point inside the copied tree.
    void on_cloned(const CloneMap& map) override {
        muzzle = map.remap(muzzle);
        target = map.remap(target);
        partner = map.remap(partner);
    }
};

// Has no NF_CLONEABLE, so cloning its object must leave it out and log that, while the rest is
// still copied.
struct NotCopyable final : Component {};

Template figure_template() {
    return Template("Figure", [](GameObject& root) {
        // Created under the root passed in, so every run of the build makes a new muzzle belonging
        // to that copy alone.
        GameObject* muzzle = root.engine().create_object("Muzzle", &root);
        muzzle->transform().set_local_position({0, 1, 2});
        root.add_component<Gun>()->muzzle = muzzle;
    });
}

TEST(TemplateTest, EveryCopyIsIndependentAndPointsIntoItself) {
    Harness h;
    Engine& e = h.engine();
    const Template figure = figure_template();
    GameObject* first = e.instantiate(figure);
    GameObject* second = e.instantiate(figure, {5, 0, 0}, quat_from_euler({0, 180, 0}));
    Gun* g1 = first->get_component<Gun>();
    Gun* g2 = second->get_component<Gun>();
    ASSERT_TRUE(g1 && g2);

    EXPECT_EQ(first->name(), "Figure");
    EXPECT_NE(first, second);
    EXPECT_EQ(g1->muzzle.get(), first->find_child("Muzzle"));
    EXPECT_EQ(g2->muzzle.get(), second->find_child("Muzzle"));
    EXPECT_TRUE(g1->muzzle_was_mine_in_awake) << "awake runs after the build set the fields";
    EXPECT_TRUE(g2->muzzle_was_mine_in_awake);
    // The muzzle's local (0,1,2) turned by 180° about y is (0,1,-2), and moved by (5,0,0) it is
    // (5,1,-2).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(g2->muzzle->transform().position(), glm::vec3(5, 1, -2), 1e-4f)))
        << "placed and turned as asked";

    g1->ammo = 0;
    g1->muzzle->transform().set_local_position({9, 9, 9});
    EXPECT_EQ(g2->ammo, 6);
    EXPECT_EQ(g2->muzzle->transform().local_position(), glm::vec3(0, 1, 2));

    // Copied out before the destroy because g1 itself goes away with its object, and reading
    // g1->muzzle afterwards would touch a dead component.
    Handle<GameObject> first_muzzle = g1->muzzle;
    e.destroy(first);
    h.run_frames(1);
    EXPECT_FALSE(first_muzzle) << "only the handle into the gone copy reads null";
    ASSERT_TRUE(g2->muzzle);
    EXPECT_EQ(g2->muzzle->name(), "Muzzle");
}

TEST(TemplateTest, InstantiateUnderAParent) {
    Harness h;
    Engine& e = h.engine();
    GameObject* holder = e.create_object("holder");
    holder->transform().set_position({0, 10, 0});
    GameObject* copy = e.instantiate(figure_template(), holder);
    EXPECT_EQ(copy->parent(), holder);
    // No position was given, so the copy sits at its parent's origin, and the holder's height of
    // 10 becomes its world position.
    EXPECT_EQ(copy->transform().position(), glm::vec3(0, 10, 0));
    EXPECT_EQ(copy->get_component<Gun>()->awakes, 1);

    // An empty template still gives an empty, named object.
    GameObject* blank = e.instantiate(Template("Blank", {}));
    // Passing {} supplies no build step, and instantiate must cope with that and still create the
    // named root.
    EXPECT_EQ(blank->name(), "Blank");
    EXPECT_EQ(blank->child_count(), 0u);
}

TEST(TemplateTest, AnObjectActivatedFromInsideABuildIsStillAwakened) {
    Harness h;
    Engine& e = h.engine();
    GameObject* waiting = e.create_object("Waiting");
    waiting->set_active(false);
    Gun* gun = waiting->add_component<Gun>();  // not awake: its object is inactive
    // A template whose build switches on an object that already exists.
    e.instantiate(Template("Switch", [waiting](GameObject&) { waiting->set_active(true); }));
    // Checked before any frame has run: the pending awake() must be done by the time instantiate
    // returns, even though waiting is not part of the new copy.
    EXPECT_EQ(gun->awakes, 1);
    h.run_frames(1);
    EXPECT_EQ(gun->awakes, 1);
}

TEST(CloneTest, CopyOfALiveObjectRemapsReferencesIntoTheCopy) {
    Harness h;
    Engine& e = h.engine();
    GameObject* outside = e.create_object("Player");
    GameObject* road = e.create_object("Road");
    road->set_tag("Ground");
    road->transform().set_position({1, 2, 3});
    road->transform().set_local_scale({4, 1, 4});
    GameObject* surface = e.create_object("Surface", road);
    surface->transform().set_local_position({0, 0.5f, 0});
    GameObject* decal = e.create_object("Decal", surface);
    decal->set_active(false);
    // Left without a muzzle or partner, so cloning also meets empty handles.
    Gun* side_gun = surface->add_component<Gun>();
    Gun* gun = road->add_component<Gun>();
    // One handle for each kind of target: a child object, an object outside the tree, and a
    // component on a child.
    gun->muzzle = surface;
    gun->target = outside;
    gun->partner = side_gun;
    gun->ammo = 3;
    road->add_component<NotCopyable>();
    // Runs a frame first so that the source is a live object already in play, not one just set up.
    h.run_frames(1);

    GameObject* copy = e.clone(*road);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(h.log().contains("Cloning Road: a component of it cannot be copied and was left out"));

    Gun* copy_gun = copy->get_component<Gun>();
    ASSERT_NE(copy_gun, nullptr);
    GameObject* copy_surface = copy->find_child("Surface");
    ASSERT_NE(copy_surface, nullptr);
    EXPECT_NE(copy_surface, surface);
    EXPECT_EQ(copy->name(), "Road");
    EXPECT_EQ(copy->tag(), "Ground");
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->transform().local_scale(), glm::vec3(4, 1, 4));
    EXPECT_EQ(copy_surface->transform().local_position(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(copy->get_component<NotCopyable>(), nullptr);
    EXPECT_EQ(copy_gun->ammo, 3);

    // Inside the copy: remapped. Outside it: kept.
    EXPECT_EQ(copy_gun->muzzle.get(), copy_surface);
    // The map covers components as well as objects: the partner must be the gun on the copied
    // surface, not side_gun.
    EXPECT_EQ(copy_gun->partner.get(), copy_surface->get_component<Gun>());
    EXPECT_EQ(copy_gun->target.get(), outside);
    EXPECT_TRUE(copy_gun->muzzle_was_mine_in_awake) << "awake runs after the handles are remapped";

    // An inactive child stays inactive in the copy.
    GameObject* copy_decal = copy_surface->find_child("Decal");
    ASSERT_NE(copy_decal, nullptr);
    EXPECT_FALSE(copy_decal->active_self());

    // Independent: changing or destroying the original leaves the copy alone.
    gun->ammo = 0;
    surface->transform().set_local_position({7, 7, 7});
    // From here gun, surface and side_gun must not be used, since the next frame removes them with
    // road.
    e.destroy(road);
    h.run_frames(1);
    EXPECT_EQ(copy_gun->ammo, 3);
    ASSERT_TRUE(copy_gun->muzzle);
    EXPECT_EQ(copy_gun->muzzle->transform().local_position(), glm::vec3(0, 0.5f, 0));
    // The original is gone, so the object found under this name is the copy, which kept the name
    // Road.
    EXPECT_NE(e.find("Road"), nullptr);
}

TEST(CloneTest, CopyOfAnInactiveObjectIsInactiveAndNotAwake) {
    Harness h;
    Engine& e = h.engine();
    GameObject* original = e.create_object("Original");
    original->set_active(false);
    original->add_component<Gun>();  // never awake: its object was never active
    GameObject* copy = e.clone(*original, nullptr);
    EXPECT_FALSE(copy->active_self());
    // The original's count is 0 too, so this 0 and the 1 after activation count only the copy's
    // own awake() calls.
    EXPECT_EQ(copy->get_component<Gun>()->awakes, 0);
    copy->set_active(true);
    EXPECT_EQ(copy->get_component<Gun>()->awakes, 1);
}

}  // namespace
}  // namespace nf
