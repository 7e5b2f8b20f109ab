// The ragdoll switch family: each member's hold and release, and the push each gives,
// measured on every bone's velocity across one call: a held bone starts from rest when it
// is released, one already free keeps its motion, and either gains J / m straight
// against the figure's forward.

#include "tests/stages/redlight/redlight_test_support.h"

#include <functional>

#include "engine/scene/template.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/hair_set.h"
#include "stages/redlight/player.h"
#include "stages/common/corpse_rest.h"
#include "stages/common/enemy_die.h"
#include "stages/common/player_die.h"
#include "stages/common/player_idle.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight::testing {
namespace {

namespace texts = redlight::texts;

class Ragdoll : public RedLight {
public:
    void SetUp() override { enter(); }

    // A kit figure built with one of the stage's figure components on its root; the
    // component's fields are set inside the build, before its creation call.
    template <class T>
    T* spawn(glm::vec3 at, float yaw, std::function<void(T&, kit::FigureRig&)> fill = {}) {
        nf::Template t("Ragdoll", [fill](nf::GameObject& root) {
            kit::FigureRig* rig = kit::build_figure(root, {.kind = kit::FigureKind::runner_bools});
            T* c = root.add_component<T>();
            c->anim = rig->animator;
            if (fill) fill(*c, *rig);
        });
        nf::GameObject* g = h.engine().instantiate(t, at, nf::quat_from_euler({0.0f, yaw, 0.0f}));
        h.run_frames(1);  // its start
        return g->get_component<T>();
    }
};

// The motion each bone keeps through a switch: a held (kinematic) bone has none of its own.
std::vector<glm::vec3> free_motion(const game::ragdoll::Bodies& bodies) {
    std::vector<glm::vec3> out;
    for (auto& b : bodies) out.push_back(b->is_kinematic() ? glm::vec3(0.0f) : b->velocity());
    return out;
}

void expect_push(const game::ragdoll::Bodies& bodies, const std::vector<glm::vec3>& before, glm::vec3 forward,
                 float push, bool kinematic_after, const char* member) {
    ASSERT_EQ(bodies.size(), before.size());
    ASSERT_FALSE(bodies.empty()) << member;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (kinematic_after) continue;  // a held bone's velocity is its animation's
        const glm::vec3 dv = bodies[i]->velocity() - before[i];
        const glm::vec3 expected = -push * forward / bodies[i]->mass();
        EXPECT_NEAR(glm::distance(dv, expected), 0.0f, 1e-3f)
            << member << " bone " << bodies[i]->game_object().name() << " dv (" << dv.x << ", " << dv.y << ", "
            << dv.z << ")";
    }
}

struct Member {
    game::ragdoll::Bodies* bodies;
    nf::GameObject* root;           // the figure whose forward the push is against
    std::function<void()> release;  // the call measured
};

TEST_F(Ragdoll, EachMemberPushesAsTabled) {
    const float yaw = 30.0f;  // not along an axis, so a wrong direction shows
    struct Case {
        const char* member;
        std::function<Member(Ragdoll&)> make;  // brings the member into the scene
        float push;           // impulse strength against forward
        bool animator_off;    // the switch stops the animator itself
        bool kinematic_after;
    } cases[] = {
        {"player_lvl1.IsKinematic(false)",
         [&](Ragdoll& f) {
             f.me().transform().set_euler_angles({0.0f, yaw, 0.0f});
             return Member{&f.me().rbs, &f.me().game_object(), [&f] { f.me().IsKinematic(false); }};
         },
         2.0f, true, false},
        {"player.IsKinematic(false)",
         [&](Ragdoll& f) {
             auto* p = f.spawn<redlight::player>({4.0f, 0.0f, 6.0f}, yaw);
             return Member{&p->rbs, &p->game_object(), [p] { p->IsKinematic(false); }};
         },
         2.0f, true, false},
        {"player_die.IsKinematic(false), again after its own start",
         [&](Ragdoll& f) {
             auto* p = f.spawn<game::player_die>({-4.0f, 0.0f, 6.0f}, yaw);
             return Member{&p->rbs, &p->game_object(), [p] { p->IsKinematic(false); }};
         },
         2.0f, true, false},
        {"enemy_die.Die()",
         [&](Ragdoll& f) {
             auto* p = f.spawn<game::enemy_die>({8.0f, 0.0f, 6.0f}, yaw);
             return Member{&p->rbs, &p->game_object(), [p] { p->Die(); }};
         },
         2.0f, true, false},
        {"enemies.AddForce(false, 10)",
         [&](Ragdoll& f) {
             auto* r = f.runners().front();
             r->transform().set_euler_angles({0.0f, yaw, 0.0f});
             return Member{&r->rbs, &r->game_object(), [r] { r->AddForce(false, 10.0f); }};
         },
         10.0f, false, false},
        {"enemies.AddForce(true, 10): held bodies take no push",
         [&](Ragdoll& f) {
             auto* r = f.runners().back();
             r->transform().set_euler_angles({0.0f, yaw, 0.0f});
             return Member{&r->rbs, &r->game_object(), [r] { r->AddForce(true, 10.0f); }};
         },
         0.0f, false, true},
    };
    for (const auto& c : cases) {
        Member m = c.make(*this);
        game::ragdoll::Bodies* bodies = m.bodies;
        ASSERT_FALSE(bodies->empty()) << c.member;
        auto* anim = m.root->get_component<nf::Animator>();
        ASSERT_NE(anim, nullptr) << c.member;
        const glm::vec3 forward = m.root->transform().forward();
        const auto before = free_motion(*bodies);
        m.release();
        expect_push(*bodies, before, forward, c.push, c.kinematic_after, c.member);
        for (auto& b : *bodies) EXPECT_EQ(b->is_kinematic(), c.kinematic_after) << c.member;
        if (c.animator_off)
            EXPECT_FALSE(anim->enabled()) << c.member;
        else
            EXPECT_TRUE(anim->enabled()) << c.member << " leaves the animator to its caller";
    }
}

TEST_F(Ragdoll, AHeldRunnerKeepsNoPushForLater) {
    auto* r = runners().front();
    r->AddForce(true, 10.0f);   // held: the push goes nowhere
    r->AddForce(false, 0.0f);   // released without a push: every bone starts from rest
    for (auto& b : r->rbs) EXPECT_NEAR(glm::length(b->velocity()), 0.0f, 1e-4f) << b->game_object().name();
}

TEST_F(Ragdoll, DeadFiguresCollapseAtTheirFirstFrame) {
    auto* pd = spawn<game::player_die>({-4.0f, 0.0f, 6.0f}, 0.0f);
    auto* ed = spawn<game::enemy_die>({4.0f, 0.0f, 6.0f}, 0.0f);
    for (auto* anim : {pd->anim.get(), ed->anim.get()}) {
        EXPECT_FALSE(anim->enabled());
        EXPECT_FALSE(anim->get_bool(texts::bool_run));
        EXPECT_TRUE(anim->get_bool(texts::bool_idle));
        EXPECT_FALSE(anim->get_bool(texts::bool_jump_goal));
    }
    for (auto& b : pd->rbs) EXPECT_FALSE(b->is_kinematic());
    for (auto& b : ed->rbs) EXPECT_FALSE(b->is_kinematic());
    // They fall and come to rest on the ground.
    h.run_for(4.0);
    for (auto& b : pd->rbs) EXPECT_GT(b->transform().position().y, -0.05f) << b->game_object().name();
    EXPECT_LT(pd->rbs.front()->transform().position().y, 0.6f) << "the hips lie on the ground";
}

// Figures that die on the ground among many are laid to rest (corpse_rest.h): a shot
// runner once it lies still, one kept stirring at the cap, and a corpse released again
// falls anew before it is laid down again. The player's own figure is not one of them.
class Rest : public Ragdoll {
public:
    static bool all_held(const game::ragdoll::Bodies& bodies) {
        for (auto& b : bodies)
            if (!b->is_kinematic()) return false;
        return true;
    }
    // Runs until the figure's corpse_rest lays it down (or `limit` seconds pass); the
    // seconds it took.
    double until_at_rest(nf::GameObject& root, double limit = 5.0) {
        const double from = now();
        while (now() < from + limit) {
            h.run_frames(1);
            auto* rest = root.get_component<game::corpse_rest>();
            if (rest && rest->at_rest()) break;
        }
        return now() - from;
    }
};

TEST_F(Rest, AShotRunnerIsLaidDownWhereItLies) {
    auto* r = runners().front();
    r->Die();
    const double took = until_at_rest(r->game_object());
    EXPECT_LT(took, game::RestRule{}.cap) << "still on open ground before the cap";
    EXPECT_TRUE(all_held(r->rbs));
    std::vector<glm::vec3> lying;
    for (auto& b : r->rbs) lying.push_back(b->transform().position());
    h.run_for(2.0);
    for (std::size_t i = 0; i < lying.size(); ++i)
        EXPECT_EQ(r->rbs[i]->transform().position(), lying[i]) << r->rbs[i]->game_object().name();
}

TEST_F(Rest, ACorpseThatKeepsStirringIsLaidDownAtTheCap) {
    auto* r = runners().front();
    r->Die();
    const double fell = now();
    auto* rest = r->get_component<game::corpse_rest>();
    ASSERT_NE(rest, nullptr);
    // A limb kept twitching, as a figure walking into it would.
    nf::RigidBody* limb = r->rbs[r->rbs.size() - 1].get();
    while (!rest->at_rest() && now() < fell + 5.0) {
        if (!limb->is_kinematic()) limb->set_velocity({0.0f, 0.0f, 1.0f});
        h.run_frames(1);
    }
    EXPECT_NEAR(now() - fell, game::RestRule{}.cap, 2.0 * h.frame_time());
    EXPECT_TRUE(all_held(r->rbs));
}

TEST_F(Rest, ACorpseReleasedAgainFallsAnewThenRestsAgain) {
    auto* ed = spawn<game::enemy_die>({8.0f, 0.0f, 6.0f}, 0.0f);
    until_at_rest(ed->game_object());
    ASSERT_TRUE(all_held(ed->rbs));
    ed->Die();  // the second release of a corpse: a push of its own
    for (auto& b : ed->rbs) {
        EXPECT_FALSE(b->is_kinematic());
        EXPECT_NEAR(glm::length(b->velocity()), game::ragdoll::default_push / b->mass(), 1e-3f) << "from rest";
    }
    EXPECT_FALSE(ed->get_component<game::corpse_rest>()->at_rest());
    EXPECT_LT(until_at_rest(ed->game_object()), game::RestRule{}.cap + 0.1);
    EXPECT_TRUE(all_held(ed->rbs));
}

TEST_F(Rest, ThePlayersFigureIsLeftToThePhysics) {
    // The level's player shares its figure class with the track runner, whose falls are not
    // all on flat ground: nothing lays it down.
    me().IsKinematic(false);
    h.run_for(4.0);
    EXPECT_EQ(me().get_component<game::corpse_rest>(), nullptr);
    for (auto& b : me().rbs) EXPECT_FALSE(b->is_kinematic());
}

TEST_F(Ragdoll, AHoldDoesNotRestartAStoppedAnimator) {
    me().IsKinematic(false);
    ASSERT_FALSE(me().anim->enabled());
    me().IsKinematic(true);
    for (auto& b : me().rbs) EXPECT_TRUE(b->is_kinematic());
    EXPECT_FALSE(me().anim->enabled());
}

TEST_F(Ragdoll, AReleaseWithoutBodiesOnlyStopsTheAnimator) {
    nf::Template t("Empty", [](nf::GameObject& root) {
        auto* anim = root.add_component<nf::Animator>(kit::controller(kit::FigureKind::runner_bools));
        root.add_component<game::enemy_die>()->anim = anim;
    });
    auto* ed = h.engine().instantiate(t)->get_component<game::enemy_die>();
    h.run_frames(1);
    EXPECT_TRUE(ed->rbs.empty());
    EXPECT_FALSE(ed->anim->enabled());
}

TEST_F(Ragdoll, IdleFigureStandsInItsBasePose) {
    auto* idle = spawn<game::player_idle>({0.0f, 0.0f, 8.0f}, 0.0f);
    EXPECT_FALSE(idle->rbs.empty());
    for (auto& b : idle->rbs) EXPECT_TRUE(b->is_kinematic()) << "the bodies stay as built";
    EXPECT_TRUE(idle->anim->enabled());
    EXPECT_FALSE(idle->anim->get_bool(texts::bool_run));
    EXPECT_FALSE(idle->anim->get_bool(texts::bool_idle));
    EXPECT_FALSE(idle->anim->get_bool(texts::bool_jump_goal));
}

TEST_F(Ragdoll, EnemyDieTakesTheGivenSkinOnItsFirstChild) {
    auto skin = nf::Material::make("Opponent", {0.2f, 0.3f, 0.9f, 1.0f});
    nf::Template t("Body", [skin](nf::GameObject& root) {
        nf::GameObject* body = root.engine().create_object("Body", &root);
        body->add_component<nf::MeshRenderer>()->mesh = nf::primitives::capsule();
        auto* ed = root.add_component<game::enemy_die>();
        ed->SetSkin(skin);
    });
    nf::GameObject* g = h.engine().instantiate(t);
    EXPECT_EQ(g->child(0)->get_component<nf::MeshRenderer>()->shared_material(), skin);
}

TEST_F(Ragdoll, PlayerDieWearsTheEquippedHairEveryFrame) {
    auto* pd = spawn<game::player_die>({0.0f, 0.0f, 8.0f}, 0.0f, [](game::player_die& c, kit::FigureRig& rig) {
        c.hair.HeadTop_End = rig.head_top;
        c.hair.pre_Hair = kit::hair_set_template();
    });
    ASSERT_TRUE(pd->hair.List_Hair);
    EXPECT_EQ(pd->hair.List_Hair->parent(), pd->hair.HeadTop_End.get());
    gm().startLevel = true;  // no gate: it follows the shop even in play
    store().set_int("morvek_3d_current_hair", 3);
    h.run_frames(1);
    EXPECT_EQ(pd->hair.cur_skin_hair, 3);
    EXPECT_TRUE(pd->hair.List_Hair->child(3)->active_self());
    EXPECT_FALSE(pd->hair.List_Hair->child(0)->active_self());
}

}  // namespace
}  // namespace redlight::testing
