/*
 * Checks input scripts from text to effect. The parser turns script lines into commands stamped
 * with a time and a line number, and throws ScriptError for a line it cannot accept. The player is
 * then called before each frame and feeds the due commands to a running engine, where a button
 * listener, a counting component and an ad callback record what arrived.
 */
#include "engine/script/input_script.h"

#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "engine/ui/ui.h"

namespace {

// A wait yields no command but moves the clock for those after it, so nine lines give five
// commands and the release falls at 1.5 + 0.25 = 1.75.
TEST(InputScript, ParsesCommandsOnTheScriptClock) {
    const auto cmds = nf::parse_input_script(
        "# start, hold, let go\n"
        "tap StartButton\n"
        "wait 1.5\n"
        "press 540 1500   # thumb on the field\n"
        "\n"
        "move 540.5 1400\n"
        "wait 0.25\n"
        "release\n"
        "close-ad\n");
    // Stops the test on a wrong count, since the lines below index up to cmds[4].
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[0].action, nf::ScriptAction::tap);
    EXPECT_EQ(cmds[0].control, "StartButton");
    EXPECT_DOUBLE_EQ(cmds[0].at, 0.0);
    EXPECT_EQ(cmds[1].action, nf::ScriptAction::press);
    EXPECT_DOUBLE_EQ(cmds[1].at, 1.5);
    EXPECT_EQ(cmds[1].canvas, glm::vec2(540, 1500));
    EXPECT_EQ(cmds[2].canvas, glm::vec2(540.5f, 1400));
    EXPECT_EQ(cmds[2].line, 6);
    EXPECT_DOUBLE_EQ(cmds[3].at, 1.75);
    EXPECT_EQ(cmds[4].action, nf::ScriptAction::close_ad);
}

TEST(InputScript, RefusesMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* expected;  // part of the message
    } cases[] = {
        {"jump 3\n", 1, "expected one of"},                          // unknown command
        {"wait\n", 1, "wait SECONDS"},                               // missing argument
        {"wait -1\n", 1, "seconds"},                                 // negative wait
        {"wait 1s\n", 1, "seconds"},                                 // trailing unit
        {"# ok\npress 10\n", 2, "press X Y"},                        // one coordinate
        {"press 10 abc\n", 1, "two numbers"},                        // not a number
        {"press 2000 10\n", 1, "canvas coordinates"},                // off the canvas
        {"wait 1\nrelease now\n", 2, "release"},                     // stray argument
        {"tap\n", 1, "tap CONTROL_NAME"},                            // no control name
        {"tap Start Button\n", 1, "tap CONTROL_NAME"},               // name with a space
        {"close-ad please\n", 1, "close-ad"},                        // stray argument
        {"wait nan\n", 1, "seconds"},                                // not finite
    };
    for (const Case& c : cases) {
        try {
            nf::parse_input_script(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const nf::ScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line) + ":"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Counts the updates in which the input reports a press or a release, which shows when the queued
// events reach game code.
class Counter final : public nf::Component {
public:
    int downs = 0, ups = 0;
    void update() override {
        if (engine().input().pointer_down()) ++downs;
        if (engine().input().pointer_up()) ++ups;
    }
};

TEST(ScriptPlayer, QueuesInputAtItsGameTimeAndTapsControlsByName) {
    nf::Harness h;
    auto* canvas = h.engine().create_object("Canvas");
    canvas->add_component<nf::UiCanvas>();
    auto* button = h.engine().create_object("Go", canvas);
    button->add_component<nf::UiRect>()->place({0.5f, 0.5f}, {0, 0}, {300, 200});
    int clicks = 0;
    button->add_component<nf::UiButton>()->add_listener([&] { ++clicks; });
    auto* counter = h.engine().create_object("Counter")->add_component<Counter>();

    int closes = 0;
    // Nothing waits after the release, so it shares the time 1.0 with both taps and the close-ad.
    nf::ScriptPlayer player(nf::parse_input_script("wait 0.5\npress 100 100\nwait 0.5\nrelease\ntap Go\nclose-ad\ntap Missing\n"),
                            [&] { ++closes; return true; });
    double pressed_at = -1, released_at = -1;
    for (int i = 0; i < 90; ++i) {
        // Comes before the frame runs, so that input due in this frame is already queued when
        // components update.
        player.before_frame(h.engine(), h.frame_time());
        h.run_frames(1);
        // The negative start value marks a time not yet taken, so later frames cannot overwrite
        // the first one.
        if (counter->downs == 1 && pressed_at < 0) pressed_at = h.engine().time().time;
        if (counter->ups == 1 && released_at < 0) released_at = h.engine().time().time;
    }
    EXPECT_TRUE(player.finished());
    // Input can only take effect on a frame, so it may be off by up to one frame; the 1e-9 absorbs
    // rounding in the summed time.
    EXPECT_NEAR(pressed_at, 0.5, h.frame_time() + 1e-9);
    EXPECT_NEAR(released_at, 1.0, h.frame_time() + 1e-9);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 1);
    // An unknown control is logged with its script line and counted, and the player still runs to
    // its end.
    EXPECT_TRUE(h.log().contains("Input script line 7: no visible control named Missing"));
    EXPECT_EQ(player.missed_taps(), 1u);  // Go was found; Missing was not
}

}  // namespace
