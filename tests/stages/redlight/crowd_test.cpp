// The crowd runners and the stage manager's crowd operations on the real level.

#include "tests/stages/redlight/redlight_test_support.h"

#include <algorithm>
#include <set>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "scenes/kit/figure.h"
#include "stages/common/dummy_kill.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight::testing {
namespace {

constexpr double frame = 1.0 / 60.0;

nf::GameObject* find_root(nf::Engine& e, std::string_view name) {
    for (auto& r : e.roots())
        if (r->name() == name) return r.get();
    for (auto& r : e.roots())
        if (auto* g = r->find_descendant(name)) return g;
    return nullptr;
}

TEST_F(RedLight, EveryRunnerTakesItsOwnFinishPoint) {
    enter();
    const auto crowd = runners();
    ASSERT_GE(crowd.size(), 20u);
    std::set<nf::GameObject*> points;
    for (auto* r : crowd) {
        ASSERT_TRUE(r->movePos) << r->game_object().name();
        EXPECT_EQ(r->movePos->parent(), nullptr) << "taken points leave the parent";
        points.insert(r->movePos.get());
    }
    EXPECT_EQ(points.size(), crowd.size()) << "no two runners share a point";
    nf::GameObject* parent = find_root(h.engine(), names::finish_points);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->child_count(), 6u) << "the spare points stay";
    for (auto* p : points) EXPECT_GT(p->transform().position().z, field::finish_z) << "beyond the line";
}

TEST_F(RedLight, EachRunnerWearsOneLookAndTheCrowdIsVaried) {
    enter();
    std::set<const nf::Material*> looks;
    for (auto* r : runners()) {
        auto* rig = r->game_object().get_component<kit::FigureRig>();
        ASSERT_NE(rig, nullptr);
        const auto& torso = r->skin->shared_material();
        for (auto& part : rig->body_renderers)
            EXPECT_EQ(part->shared_material(), torso) << r->game_object().name() << ": the whole suit in one color";
        looks.insert(torso.get());
    }
    EXPECT_GE(looks.size(), 3u) << "shirts drawn from the stage manager's looks, not one uniform";
}

TEST_F(RedLight, RunnersSetOffWhenTheLevelStartsAndHeadForTheirPoints) {
    enter();
    h.run_for(1.0);
    for (auto* r : runners()) EXPECT_FLOAT_EQ(r->agent->speed, 0.0f) << "waiting for the start";
    start_level();
    watcher().buzztimer = -1.0f;
    h.run_frames(2);  // sent off, then the timed call "run" of StartRun(0)
    for (auto* r : runners()) {
        EXPECT_TRUE(r->startrun);
        EXPECT_FALSE(r->canRun);
        EXPECT_GE(r->moveSpeed, 2.0f);
        EXPECT_LE(r->moveSpeed, 3.1f);
        EXPECT_FLOAT_EQ(r->agent->speed, r->moveSpeed);
        EXPECT_NEAR(glm::distance(r->agent->destination(), r->movePos->transform().position()), 0.0f, 0.3f);
    }
    const float z0 = runners().front()->transform().position().z;
    h.run_for(2.0);
    EXPECT_GT(runners().front()->transform().position().z, z0 + 3.0f) << "running down the field";
}

// Alert with fewer runners left than marks drawn: every pass that finds the list empty
// does nothing; an empty list leaves the last marks as they were.
TEST_F(RedLight, MarkingWhenFewerRunnersRemainThanMarks) {
    enter();
    struct Case {
        int left;          // runners still in the running list
        int min_marked;    // the marks that must land (2 to 4 are drawn)
        int max_marked;
    } cases[] = {
        {3, 2, 3},  // 2, 3 or 4 drawn: at most all three
        {1, 1, 1},  // any draw takes the last one; the rest of the passes find nothing
        {2, 2, 2},  // both, whatever was drawn
    };
    const auto crowd = runners();
    bool saw_all_three = false;
    for (const auto& c : cases) {
        for (int trial = 0; trial < 20; ++trial) {
            for (auto* r : crowd) r->alert->set_active(false);
            lists().enemiesList.assign(crowd.begin(), crowd.begin() + c.left);
            lists().DummyList.clear();
            gm().Alert();
            const int marked = static_cast<int>(lists().DummyList.size());
            EXPECT_GE(marked, c.min_marked) << c.left;
            EXPECT_LE(marked, c.max_marked) << c.left;
            EXPECT_EQ(static_cast<int>(lists().enemiesList.size()), c.left - marked);
            std::set<redlight::enemies*> distinct;
            for (auto& m : lists().DummyList) {
                distinct.insert(m.get());
                EXPECT_TRUE(m->alert->active_self()) << "marked runners show their marker";
            }
            EXPECT_EQ(static_cast<int>(distinct.size()), marked);
            if (c.left == 3 && marked == 3) saw_all_three = true;
        }
    }
    EXPECT_TRUE(saw_all_three) << "with three left, a draw of 3 or 4 marks them all";

    // Nobody left to mark: the marked list keeps the last lot.
    const auto last = lists().DummyList;
    lists().enemiesList.clear();
    gm().Alert();
    EXPECT_EQ(lists().DummyList, last);
}

// A marked runner leaves the running for good: its crowd path goes, but its agent stays
// on the mesh, standing in the others' way, and the next start leaves it where it is.
TEST_F(RedLight, AMarkedRunnerDropsItsPathButStaysInTheCrowd) {
    enter();
    start_level();
    watcher().buzztimer = -1.0f;
    h.run_for(1.0);
    gm().StopAI();
    gm().Alert();
    ASSERT_FALSE(lists().DummyList.empty());
    redlight::enemies* marked = lists().DummyList.front().get();
    redlight::enemies* running = lists().enemiesList.front().get();
    EXPECT_FALSE(marked->agent->has_path());
    EXPECT_TRUE(running->agent->has_path()) << "a runner still in the race keeps its way";
    const glm::vec3 stood = marked->transform().position();
    const glm::vec3 was = running->transform().position();
    gm().StartAI(0.0f);
    h.run_for(1.0);
    EXPECT_FALSE(marked->agent->has_path()) << "not sent off again";
    EXPECT_TRUE(marked->agent->is_on_navmesh()) << "still an obstacle to the crowd";
    EXPECT_FLOAT_EQ(marked->agent->speed, 0.0f);
    EXPECT_LT(glm::distance(marked->transform().position(), stood), 0.3f) << "at most nudged";
    EXPECT_GT(running->transform().position().z, was.z + 1.0f) << "the others run on";
}

TEST_F(RedLight, TheLastMarkedRunnersAreSparedAndStayTargets) {
    enter();
    start_level();
    // One runner left running: the next lot takes it and empties the list.
    const auto crowd = runners();
    lists().enemiesList.assign(crowd.begin(), crowd.begin() + 1);
    redlight::enemies* last = crowd.front();
    const double t0 = run_to_red_light();
    run_to(t0 + 2.4);
    ASSERT_EQ(lists().DummyList.size(), 1u);
    EXPECT_EQ(lists().DummyList.front().get(), last);
    EXPECT_TRUE(lists().enemiesList.empty());
    // DestroyAI found the running list empty: no death.
    EXPECT_TRUE(last->anim->enabled());
    EXPECT_TRUE(last->alert->active_self());
    for (auto& b : last->rbs) EXPECT_TRUE(b->is_kinematic());
    // Every guard aimed its shot at the spared runner.
    for (auto* g : guards()) {
        EXPECT_EQ(g->bulletParticle->play_count(), 1);
        const glm::vec3 to = glm::normalize(last->transform().position() - g->bulletParticle->transform().position());
        EXPECT_GT(glm::dot(g->bulletParticle->transform().forward(), to), 0.999f) << g->game_object().name();
    }
    // The next red light: the list is empty, the lot keeps its runner, the guards fire again.
    const double t1 = run_to_red_light();
    run_to(t1 + 2.0);
    EXPECT_EQ(lists().DummyList.size(), 1u);
    for (auto* g : guards()) EXPECT_EQ(g->bulletParticle->play_count(), 2);
    EXPECT_TRUE(last->anim->enabled());
}

TEST_F(RedLight, WithoutMarkedRunnersTheGuardsAreOnlyHeard) {
    enter();
    start_level();
    lists().enemiesList.clear();  // a level without a crowd to mark
    const double t0 = run_to_red_light();
    h.engine().audio().clear_records();
    run_to(t0 + 2.0);
    int shots = 0;
    for (const auto& r : h.engine().audio().records())
        if (r.source.rfind("Guard", 0) == 0) ++shots;
    EXPECT_EQ(shots, 6) << "every guard's shot is heard";
    for (auto* g : guards()) EXPECT_EQ(g->bulletParticle->play_count(), 0) << "but none is seen";
}

TEST_F(RedLight, ADyingRunnerGreysAloneAndFallsBack) {
    enter();
    start_level();
    h.run_frames(3);
    const auto crowd = runners();
    redlight::enemies* victim = crowd[0];
    redlight::enemies* other = crowd[1];
    // Both wear the same look: the victim's grey must not spread to the other.
    other->skin->set_shared_material(victim->skin->shared_material());
    const glm::vec4 before = other->skin->shared_material()->color;
    victim->Die();
    EXPECT_FALSE(victim->anim->enabled());
    EXPECT_FLOAT_EQ(victim->agent->speed, 0.0f);
    EXPECT_TRUE(victim->bloodParticle->active_self());
    EXPECT_TRUE(victim->audio->is_playing()) << "a death cry";
    h.run_for(0.6);
    const glm::vec4 grey = victim->skin->shared_material()->color;
    EXPECT_NEAR(grey.r, 0.5f, 1e-3f);
    EXPECT_NEAR(grey.g, 0.5f, 1e-3f);
    EXPECT_NEAR(grey.b, 0.5f, 1e-3f);
    EXPECT_EQ(other->skin->shared_material()->color, before);
    EXPECT_NE(victim->skin->shared_material(), other->skin->shared_material());
}

TEST_F(RedLight, ARunnerShotInFullStrideFallsFromItsRunningPose) {
    // Running down the open field, most runners' bones are out of the simulation (parked);
    // shot, a runner's bones start where its stride had them and then fall.
    enter();
    start_level();
    watcher().buzztimer = -1.0f;  // no red light in the way
    h.run_for(1.5);
    auto& physics = h.engine().system<nf::PhysicsWorld>();
    EXPECT_GT(physics.stats().parked_bodies, 0) << "runners with nothing near are parked";
    redlight::enemies* victim = nullptr;
    for (auto* r : runners())
        if (r->agent->speed > 0.0f) victim = r;
    ASSERT_NE(victim, nullptr);
    std::vector<glm::vec3> stride;
    for (auto& b : victim->rbs) stride.push_back(b->world_center_of_mass());
    victim->Die();
    for (std::size_t i = 0; i < stride.size(); ++i)
        EXPECT_LT(glm::distance(victim->rbs[i]->world_center_of_mass(), stride[i]), 1e-3f)
            << victim->rbs[i]->game_object().name() << " starts from the stride";
    const float hips_y = stride.front().y;
    h.run_for(2.0);
    EXPECT_LT(victim->rbs.front()->world_center_of_mass().y, hips_y - 0.4f) << "the hips came down";
    for (auto& b : victim->rbs) EXPECT_FALSE(b->is_kinematic());
}

TEST_F(RedLight, AnArrivedRunnerJumpsOnceAndStaysInTheRace) {
    enter();
    start_level();
    watcher().buzztimer = -1.0f;
    h.run_frames(3);
    redlight::enemies* r = runners()[0];
    // Put it on its point: the next frame notices the arrival.
    r->agent->warp(r->movePos->transform().position());
    h.run_frames(2);
    EXPECT_TRUE(r->isDead) << "arrived";
    EXPECT_FLOAT_EQ(r->agent->speed, 0.0f);
    EXPECT_EQ(std::count_if(lists().enemiesList.begin(), lists().enemiesList.end(), [&](auto& e) { return e.get() == r; }), 1);
    // A restart runs it on the spot; the arrival step does not repeat.
    r->StartRun(0.0f);
    h.run_frames(2);
    EXPECT_GT(r->agent->speed, 0.0f);
    EXPECT_TRUE(r->isDead);
}

TEST_F(RedLight, DummyKillRemovesItsObjectSixSecondsAfterItStarts) {
    enter();
    nf::GameObject* body = h.engine().create_object("LeftOnTheField");
    body->add_component<game::DummyKill>();
    nf::Handle<nf::GameObject> handle(body);
    h.run_frames(1);  // its first frame
    const double started = now();
    run_to(started + 5.95);
    EXPECT_TRUE(handle);
    run_to(started + 6.0 + 2 * frame);
    EXPECT_FALSE(handle) << "gone";
}

}  // namespace
}  // namespace redlight::testing
