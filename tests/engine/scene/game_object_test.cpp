// Game objects: lookups by name and tag, component lookups, handles, re-parenting and
// activation.

#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"
#include "tests/engine/engine_test_support.h"

namespace nf {
namespace {

using test::Journal;

// Exercises name, tag and component lookups, handles, re-parenting and activation on one small
// object tree, which googletest builds afresh for each test. The component types here carry no
// behaviour: Marker's value tells instances apart, and the chain from Base to Leaf, with Sealed
// beside it, gives the searches both open and final classes. Two rules run through the checks.
// Engine-wide lookups pass over inactive branches, and destroy() only files a request, so a test
// has to call step() before handles read null or a destroyed component drops out of searches.
struct Marker : Component {
    explicit Marker(int v = 0) : value(v) {}
    int value;
};
// No test adds one, so a search for it must come back null, both on a single object and up the
// whole parent chain.
struct Other : Component {};
struct Base : Component {};
// The middle of the chain: a search for Derived must return this type and the Leaf below it, while
// a search for Leaf must reject a plain Derived.
struct Derived : Base {};
struct Leaf final : Derived {};
struct Sealed final : Component {};

class GameObjectTest : public ::testing::Test {
protected:
    // Must stay the first member. Default member initializers run in declaration order, so the
    // engine has to exist before the create_object calls below, and each parent has to be declared
    // before its children.
    Engine e;
    // root ─┬─ a ─── a1
    //       ├─ b (inactive) ─── b1
    //       └─ c
    GameObject* root = e.create_object("root");
    GameObject* a = e.create_object("a", root);
    GameObject* a1 = e.create_object("a1", a);
    GameObject* b = e.create_object("b", root);
    GameObject* b1 = e.create_object("b1", b);
    GameObject* c = e.create_object("c", root);
    // Only b's own flag is cleared. b1 keeps active_self() true and is inactive purely through its
    // parent, which is the case several tests rely on.
    void SetUp() override { b->set_active(false); }
};

TEST_F(GameObjectTest, FindByNameAndTagSeesOnlyActiveObjects) {
    a1->set_tag("Enemy");
    b1->set_tag("Enemy");
    c->set_tag("Enemy");
    GameObject* doomed = e.create_object("doomed");
    doomed->set_tag("Enemy");
    e.destroy(doomed);  // asked for, not yet done: already invisible to lookups

    struct Case {
        const char* name;
        GameObject* expected;
    } cases[] = {
        {"root", root},     // a root
        {"a1", a1},         // a grandchild
        {"b", nullptr},     // inactive itself
        {"b1", nullptr},    // active itself, under an inactive parent
        {"doomed", nullptr},  // destroy requested
        {"nobody", nullptr},  // no such object
    };
    for (const auto& k : cases) EXPECT_EQ(e.find(k.name), k.expected) << k.name;

    EXPECT_EQ(e.find_with_tag("Enemy"), a1) << "first in hierarchy order";
    // b1 carries the tag too but sits under the inactive b, and doomed is waiting to be destroyed,
    // so two of the four tagged objects remain.
    EXPECT_EQ(e.find_all_with_tag("Enemy"), (std::vector<GameObject*>{a1, c}));
    EXPECT_EQ(e.find_with_tag("Boss"), nullptr);
    EXPECT_TRUE(c->compare_tag("Enemy"));

    // Switching b on brings b1 back without touching b1 itself, and it takes its hierarchy place
    // between a1 and c, although it was tagged before c and created before it.
    b->set_active(true);
    EXPECT_EQ(e.find("b1"), b1);
    EXPECT_EQ(e.find_all_with_tag("Enemy"), (std::vector<GameObject*>{a1, b1, c}));
}

TEST_F(GameObjectTest, ChildLookupsByName) {
    EXPECT_EQ(root->find_child("a"), a);
    EXPECT_EQ(root->find_child("a1"), nullptr) << "direct children only";
    EXPECT_EQ(root->find_descendant("a1"), a1);
    EXPECT_EQ(root->find_descendant("b1"), b1) << "inactive ones included";
    EXPECT_EQ(root->find_descendant("root"), nullptr) << "not the object itself";
    EXPECT_EQ(root->child(0), a);
    EXPECT_EQ(root->child(2), c);
    // The root has three children, so index 3 is one past the end and gives null instead of
    // failing.
    EXPECT_EQ(root->child(3), nullptr);
}

TEST_F(GameObjectTest, ComponentInChildrenFollowsHierarchyOrderAndSkipsInactive) {
    // Markers are added in the order c, b1, a1, the reverse of the hierarchy, so a search that
    // returned them in order of creation would fail the checks below.
    Marker* m_c = c->add_component<Marker>(3);
    Marker* m_b1 = b1->add_component<Marker>(21);
    Marker* m_a1 = a1->add_component<Marker>(11);
    Marker* m_a1_second = a1->add_component<Marker>(12);

    EXPECT_EQ(root->get_component<Marker>(), nullptr);
    EXPECT_EQ(root->get_component_in_children<Marker>(), m_a1) << "depth first: a's subtree before c";
    EXPECT_EQ(root->get_components_in_children<Marker>(), (std::vector<Marker*>{m_a1, m_a1_second, m_c}));
    // Passing true includes inactive objects: b1's marker now appears, between a's subtree and c.
    EXPECT_EQ(root->get_components_in_children<Marker>(true),
              (std::vector<Marker*>{m_a1, m_a1_second, m_b1, m_c}));
    EXPECT_EQ(b->get_component_in_children<Marker>(), nullptr) << "an inactive root finds nothing";
    EXPECT_EQ(b->get_component_in_children<Marker>(true), m_b1);
    EXPECT_EQ(a1->get_components<Marker>(), (std::vector<Marker*>{m_a1, m_a1_second}));
    EXPECT_EQ(a1->get_component_in_parent<Marker>(), m_a1) << "the object itself counts";
    EXPECT_EQ(c->get_component<Other>(), nullptr);

    // The root itself comes first when it has one.
    Marker* m_root = root->add_component<Marker>(0);
    EXPECT_EQ(root->get_component_in_children<Marker>(), m_root);
    EXPECT_EQ(e.find_component<Marker>(), m_root);
    EXPECT_EQ(a1->get_component_in_parent<Other>(), nullptr);

    // A destroyed component is no longer found.
    e.destroy(m_root);
    // Component destruction is deferred like that of objects, so without this step m_root would
    // still be waiting for removal.
    e.step(0.01);
    EXPECT_EQ(root->get_component_in_children<Marker>(), m_a1);
    // Five markers were added. m_root is destroyed and m_b1 is under the inactive b, which leaves
    // the two on a1 and the one on c.
    EXPECT_EQ(e.find_components<Marker>().size(), 3u);
}

// Lookups by a class with subclasses find its subclasses; lookups by a final class take
// a quicker path and must still find exactly it.
TEST_F(GameObjectTest, ComponentLookupsByFinalAndOpenClassesFindTheSameKinds) {
    Derived* derived = a->add_component<Derived>();
    Leaf* leaf = c->add_component<Leaf>();
    Sealed* sealed = c->add_component<Sealed>();
    // Each search returns a vector of its own component type. Converting them all to Component
    // pointers lets one table hold and compare the four results.
    const auto all = [](auto found) { return std::vector<Component*>(found.begin(), found.end()); };
    struct Case {
        const char* what;
        std::vector<Component*> found, expected;
    } cases[] = {
        {"Base", all(e.find_components<Base>()), {derived, leaf}},
        {"Derived", all(e.find_components<Derived>()), {derived, leaf}},
        {"Leaf", all(e.find_components<Leaf>()), {leaf}},
        {"Sealed", all(e.find_components<Sealed>()), {sealed}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.found, k.expected);
    }
    EXPECT_EQ(c->get_component<Leaf>(), leaf);
    EXPECT_EQ(c->get_component<Sealed>(), sealed);
    EXPECT_EQ(a->get_component<Leaf>(), nullptr) << "a Derived is not a Leaf";
    EXPECT_EQ(a->get_component<Sealed>(), nullptr);
    // The cast starts from a Component pointer, so the static type gives no hint and the answer
    // must come from the object's real type.
    EXPECT_EQ(component_cast<Leaf>(static_cast<Component*>(derived)), nullptr);
    EXPECT_EQ(component_cast<Leaf>(static_cast<Component*>(leaf)), leaf);
    EXPECT_EQ(component_cast<Sealed>(nullptr), nullptr);
}

TEST_F(GameObjectTest, HandlesReadNullOnceTheTargetIsDestroyed) {
    Marker* marker = a1->add_component<Marker>(5);
    Marker* lone = c->add_component<Marker>(6);
    Handle<GameObject> to_a(a);
    Handle<GameObject> to_a1(a1);
    Handle<Marker> to_marker(marker);
    Handle<Marker> to_lone(lone);
    // Made from another handle, not from the pointer, yet it follows the same target: it must read
    // null together with to_marker once the marker is gone.
    Handle<Component> as_base(to_marker);
    Handle<Marker> empty;

    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_THROW((void)empty->value, std::logic_error);
    EXPECT_EQ(to_marker->value, 5);
    EXPECT_EQ(as_base.get(), marker);

    // to_a1 and to_marker are never named in a destroy call. They must go null because their
    // targets lie in a's subtree.
    e.destroy(a);     // takes a1 and its marker with it
    e.destroy(lone);  // only the component; c stays
    EXPECT_TRUE(to_a && to_a1 && to_marker && to_lone) << "deferred to the end of the frame";
    e.step(0.01);

    EXPECT_FALSE(to_a);
    EXPECT_FALSE(to_a1);
    EXPECT_FALSE(to_marker);
    EXPECT_FALSE(as_base);
    EXPECT_FALSE(to_lone);
    EXPECT_TRUE(to_a == nullptr);
    EXPECT_THROW((void)to_marker->value, std::logic_error) << "a clear error instead of a crash";
    EXPECT_EQ(root->child_count(), 2u);
    EXPECT_EQ(c->get_component<Marker>(), nullptr);
    EXPECT_EQ(e.find("c"), c);
}

TEST_F(GameObjectTest, ReparentingKeepsWorldOrLocalPlacementAsAsked) {
    GameObject* holder = e.create_object("holder");
    // Position, turn and scale are all set on the parent, so a conversion that leaves out one of
    // them, or applies them in the wrong order, misses the expected numbers.
    holder->transform().set_position({10, 0, 0});
    holder->transform().set_euler_angles({0, 90, 0});
    holder->transform().set_local_scale({2, 2, 2});

    struct Case {
        bool keep_world;
        glm::vec3 world;  // expected world position afterwards
        glm::vec3 local;  // expected local position afterwards
    } cases[] = {
        // Stays where it is: (1,2,3) seen from a parent at x 10, turned 90° and doubled.
        {true, {1, 2, 3}, {-1.5f, 1.0f, -4.5f}},
        // Keeps its local coordinates and moves with the new parent.
        {false, {16, 4, -2}, {1, 2, 3}},
    };
    // Worked through: keeping world, (1,2,3) minus (10,0,0) is (-9,2,3), turned back by 90° is
    // (-3,2,-9), and halved is (-1.5,1,-4.5). Keeping local, (1,2,3) doubled is (2,4,6), turned is
    // (6,4,-2), and moved by 10 in x is (16,4,-2).
    for (const auto& k : cases) {
        SCOPED_TRACE(k.keep_world ? "keep world" : "keep local");
        GameObject* g = e.create_object("g");
        g->transform().set_position({1, 2, 3});
        g->set_parent(holder, k.keep_world);
        EXPECT_EQ(g->parent(), holder);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(g->transform().position(), k.world, 1e-4f)));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(g->transform().local_position(), k.local, 1e-4f)));
        // Keeping the world placement covers scale as well: the overall scale stays 1 under a
        // parent of scale 2, where keeping local values lets it grow to 2.
        EXPECT_TRUE(glm::all(glm::epsilonEqual(g->transform().lossy_scale(),
                                               k.keep_world ? glm::vec3(1) : glm::vec3(2), 1e-4f)));
        // Read after the first move, because the two cases end in different places: (1,2,3) for
        // the first and (16,4,-2) for the second.
        const glm::vec3 world = g->transform().position();
        // Detaching to the scene root with keep-world leaves it in place.
        g->set_parent(nullptr, true);
        EXPECT_EQ(g->parent(), nullptr);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(g->transform().position(), world, 1e-4f)));
        EXPECT_EQ(e.roots().back().get(), g) << "appended to the roots";
    }
}

TEST_F(GameObjectTest, ReparentingFollowsTheNewParentsActiveState) {
    Journal j;
    auto* probe = c->add_component<test::Probe>(j, "c");
    // Drops whatever adding the probe recorded, so that the first take() shows only what the
    // re-parenting caused.
    j.clear();
    c->set_parent(b);  // under the inactive b
    EXPECT_FALSE(c->active_in_hierarchy());
    EXPECT_TRUE(c->active_self());
    EXPECT_EQ(j.take(), (std::vector<std::string>{"c.on_disable"}));
    c->set_parent(a);
    EXPECT_TRUE(c->active_in_hierarchy());
    EXPECT_EQ(j.take(), (std::vector<std::string>{"c.on_enable"}));
    // a already had a1 as child 0, so the newcomer is appended after it.
    EXPECT_EQ(a->child(1), c);
    EXPECT_TRUE(probe->is_active_and_enabled());
}

TEST_F(GameObjectTest, ReparentingThatWouldMakeALoopIsRefused) {
    Log& log = e.log();
    // Capture has to be on before the refused call, or there would be no recorded text for
    // contains() to search.
    log.enable_capture();
    a->set_parent(a1);
    EXPECT_EQ(a->parent(), root);
    EXPECT_TRUE(log.contains("Cannot parent a under a1: that would make a loop"));
    // The shortest loop, an object under itself, is refused as well and leaves the old parent in
    // place.
    a->set_parent(a);
    EXPECT_EQ(a->parent(), root);
    EXPECT_TRUE(a1->is_descendant_of(*root));
    EXPECT_FALSE(root->is_descendant_of(*a1));
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
    EXPECT_TRUE(a1->active_in_hierarchy());
    // Turns off the grandparent, not the direct parent: a1's effective state changes while its own
    // flag stays true.
    root->set_active(false);
    EXPECT_FALSE(a1->active_in_hierarchy());
    EXPECT_TRUE(a1->active_self());
    // b's own flag becomes true here without effect. It counts only once root is switched on
    // again, which then activates b1 with no further call on b.
    b->set_active(true);  // its parent is still off
    EXPECT_FALSE(b1->active_in_hierarchy());
    root->set_active(true);
    EXPECT_TRUE(b1->active_in_hierarchy());
    EXPECT_TRUE(a1->active_in_hierarchy());
}

}  // namespace
}  // namespace nf
