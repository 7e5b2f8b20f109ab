// The watcher: the countdown and its text, the start gate, the red-light sequence's
// timeline on the real level, and the time-out failure.

#include "tests/stages/redlight/redlight_test_support.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/nav/nav_mesh_agent.h"
#include "stages/common/corpse_rest.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight::testing {
namespace {

namespace texts = redlight::texts;
constexpr double frame = 1.0 / 60.0;

// An event seen in the frame at `seen` that was due at `due`: a wait ends in the first
// frame whose time has reached it, so each wait in the chain that led there may end up
// to one frame late (`waits` of them).
void expect_due(double seen, double due, int waits, const std::string& what) {
    EXPECT_GE(seen, due - 1e-6) << what << " came early";
    EXPECT_LE(seen, due + waits * frame + 1e-6) << what << " came late";
}

TEST(DetectorTimeText, WholeMinutesAndSecondsWithoutLeadingZeros) {
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {
        {60.0f, "1:0"},    // a full minute
        {59.5f, "0:59"},   // seconds are floored
        {9.2f, "0:9"},     // no leading zero
        {9.5f, "0:9"},
        {75.25f, "1:15"},
        {0.01f, "0:0"},    // under a second
        {0.0f, "0:0"},     // time is up
        {-0.4f, "0:0"},    // a countdown that overshot never shows a negative time
    };
    for (const auto& c : cases) EXPECT_EQ(redlight::Detector::time_text(c.seconds), c.shown) << c.seconds;
}

TEST_F(RedLight, WithoutTheStartTapNothingCountsAndTheHeadNeverTurns) {
    enter();
    const glm::quat head_before = watcher().dollHead->transform().rotation();
    const glm::vec3 player_before = me().transform().position();
    h.run_for(12.0);  // longer than any first red light could wait
    EXPECT_EQ(watcher().timerText->text, "") << "the time text is not updated before the start";
    EXPECT_FLOAT_EQ(watcher().timer, 60.0f);
    EXPECT_FALSE(watcher().turnhead);
    EXPECT_FALSE(h.log().contains(texts::log_turn_head));
    EXPECT_NEAR(glm::dot(head_before, watcher().dollHead->transform().rotation()), 1.0f, 1e-5f);
    EXPECT_FALSE(watcher().dollHead->child(0)->active_self()) << "the eyes stay dark";
    EXPECT_EQ(me().transform().position(), player_before);
    for (auto* r : runners()) EXPECT_FALSE(r->startrun) << r->game_object().name();
}

TEST_F(RedLight, TimeTextOverARun) {
    enter();
    start_level();
    // The first played frame shows the whole minute.
    h.run_frames(1);
    EXPECT_EQ(watcher().timerText->text, "1:0");
    // The text shows the time at the start of the frame; set it and let one frame show it.
    struct Case {
        float timer;
        const char* shown;
    } cases[] = {
        {59.5f, "0:59"},  // half a second in
        {9.2f, "0:9"},    // late in the level
    };
    for (const auto& c : cases) {
        watcher().timer = c.timer;
        h.run_frames(1);
        EXPECT_EQ(watcher().timerText->text, c.shown) << c.timer;
    }
    // Running out: 0:0, and it stays there.
    watcher().timer = 0.5f;
    h.run_for(1.0);
    EXPECT_EQ(watcher().timerText->text, "0:0");
    EXPECT_TRUE(gm().gameOver);
    h.run_for(5.0);
    EXPECT_EQ(watcher().timerText->text, "0:0");
    EXPECT_FLOAT_EQ(watcher().timer, 0.0f);
}

TEST_F(RedLight, TimeRunningOutFailsWithOneSecondDelay) {
    enter();
    start_level();
    // Nobody touches: the player stands, never caught, and the minute runs out.
    std::optional<double> out_at;
    ASSERT_TRUE(h.run_until([&] {
        if (!out_at && gm().gameOver) out_at = now();
        return out_at.has_value();
    }, 62.0));
    EXPECT_FLOAT_EQ(watcher().timer, 0.0f);
    EXPECT_FALSE(me().isDead);
    EXPECT_TRUE(h.engine().time().time >= 60.0) << "the whole minute ran";
    // Fail(1): the panel shows one second after the time ran out, not before.
    run_to(*out_at + 0.95);
    EXPECT_FALSE(panel_shown(game::ui_names::FailPanel));
    run_to(*out_at + 1.0 + frame);
    EXPECT_TRUE(panel_shown(game::ui_names::FailPanel));
    const auto sent = event_names();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Level_1_Fail"), 1);
    // No red light begins once the level is decided.
    const auto turns = h.log().count(texts::log_turn_head);
    h.run_for(8.0);
    EXPECT_EQ(h.log().count(texts::log_turn_head), turns);
}

// Everything one red light does, against its table: the flag, the freeze and the lot,
// the volley, the deaths and the restart.
TEST_F(RedLight, RedLightTimeline) {
    enter();
    start_level();
    const double t0 = run_to_red_light();
    EXPECT_TRUE(h.log().contains(texts::log_turn_head));
    EXPECT_TRUE(watcher().dollHead->child(0)->active_self()) << "eyes glow from the first moment";
    const auto all = runners();

    std::optional<double> flag_up, flag_down, frozen, marked_at, turned_back, restarted;
    float green = 0.0f;
    std::vector<redlight::enemies*> marked;
    std::map<std::string, double> first_play;  // audio source -> first play time after t0
    std::size_t seen_records = 0;
    bool restart_same_frame = true;
    while (now() < t0 + 4.0) {
        h.run_frames(1);
        const double t = now();
        if (!flag_up && gm().stopmovement) flag_up = t;
        if (flag_up && !flag_down && !gm().stopmovement) flag_down = t;
        if (!marked_at && !lists().DummyList.empty()) {
            marked_at = t;
            for (auto& m : lists().DummyList) marked.push_back(m.get());
        }
        if (!frozen && std::all_of(all.begin(), all.end(), [](redlight::enemies* r) { return r->canRun; })) frozen = t;
        if (flag_down && !turned_back && !watcher().turnhead) {
            turned_back = t;
            green = watcher().timer - watcher().buzztimer;
        }
        if (flag_down && !restarted) {
            int running = 0, listed = 0;
            for (auto& r : lists().enemiesList) {
                ++listed;
                if (r->agent->speed > 0.0f) ++running;
            }
            if (running > 0) {
                restarted = t;
                restart_same_frame = running == listed;
            }
        }
        const auto records = h.engine().audio().records();
        for (; seen_records < records.size(); ++seen_records) {
            const auto& r = records[seen_records];
            if (r.kind == nf::AudioRecord::Kind::play && r.time >= t0 && !first_play.count(r.source))
                first_play[r.source] = r.time;
        }
    }

    // 0.0 s: the doll's sound; the head turns to face the field over half a second.
    ASSERT_TRUE(first_play.count(std::string(names::watcher)));
    EXPECT_NEAR(first_play[std::string(names::watcher)], t0, 1e-9);

    // 0.5 s: every runner stops, 2 to 4 are marked, the flag rises.
    ASSERT_TRUE(frozen && marked_at && flag_up);
    expect_due(*frozen, t0 + 0.5, 1, "freeze");
    expect_due(*marked_at, t0 + 0.5, 1, "marking");
    expect_due(*flag_up, t0 + 0.5, 1, "flag up");
    EXPECT_GE(marked.size(), 2u);
    EXPECT_LE(marked.size(), 4u);
    for (auto* m : marked) {
        EXPECT_TRUE(std::find_if(lists().enemiesList.begin(), lists().enemiesList.end(),
                                 [&](auto& e) { return e.get() == m; }) == lists().enemiesList.end())
            << "a marked runner leaves the running list";
    }

    // 1.3 s + 0.1 s per guard: one shot each, in guard order.
    const auto gs = guards();
    ASSERT_EQ(gs.size(), 6u);
    for (std::size_t i = 0; i < gs.size(); ++i) {
        const std::string name = gs[i]->game_object().name();
        ASSERT_TRUE(first_play.count(name)) << name << " never fired";
        expect_due(first_play[name], t0 + 1.2 + 0.1 * static_cast<double>(i + 1), 3 + static_cast<int>(i), name);
        EXPECT_EQ(gs[i]->bulletParticle->play_count(), 1) << "a marked runner to aim at: a visible shot";
    }

    // 1.5 s on: the marked runners die one by one, 0.1 s apart.
    for (std::size_t k = 0; k < marked.size(); ++k) {
        const std::string name = marked[k]->game_object().name();
        ASSERT_TRUE(first_play.count(name)) << name << " never cried";
        expect_due(first_play[name], t0 + 1.5 + 0.1 * static_cast<double>(k), 3 + static_cast<int>(k), name);
        EXPECT_FALSE(marked[k]->anim->enabled());
        EXPECT_FALSE(marked[k]->alert->active_self());
        EXPECT_TRUE(marked[k]->bloodParticle->active_self());
        // Released: falling, or already lying still and laid to rest where it fell.
        const auto* rest = marked[k]->get_component<game::corpse_rest>();
        ASSERT_NE(rest, nullptr) << name << " was never released";
        for (auto& b : marked[k]->rbs) EXPECT_TRUE(!b->is_kinematic() || rest->at_rest()) << name;
    }

    // 2.5 s: the flag falls, the head turns away, the eyes go dark.
    ASSERT_TRUE(flag_down && turned_back);
    expect_due(*flag_down, t0 + 2.5, 4, "flag down");
    expect_due(*turned_back, t0 + 2.5, 4, "green light");
    EXPECT_FALSE(watcher().dollHead->child(0)->active_self());
    // The next green light: 2 to 5 whole seconds of countdown from that moment.
    EXPECT_NEAR(green, std::round(green), 1e-4f);
    EXPECT_GE(std::round(green), 2.0f);
    EXPECT_LE(std::round(green), 5.0f);

    // 2.5 s + d, d in [0.2, 1.0]: every runner still in the list starts together.
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(restart_same_frame) << "one delay for the whole crowd";
    EXPECT_GE(*restarted, *turned_back + 0.2 - 1e-6);
    EXPECT_LE(*restarted, *turned_back + 1.0 + frame + 1e-6);
}

TEST_F(RedLight, TheHeadFacesTheFieldWhileWatching) {
    enter();
    start_level();
    const double t0 = run_to_red_light();
    run_to(t0 + 0.55);
    const glm::vec3 looking = watcher().dollHead->transform().forward();
    EXPECT_LT(looking.z, -0.99f) << "turned to look down the field at the runners";
    // Back at the far side's pose once the red light is over.
    run_to(t0 + 3.1);
    EXPECT_GT(watcher().dollHead->transform().forward().z, 0.99f);
}

}  // namespace
}  // namespace redlight::testing
