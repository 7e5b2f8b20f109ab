// The candy level's answers under the vibration switch: the win's pay at NEXT is felt
// through the shared feedback kit, and with vibration off nothing in the level calls the
// motor, while the coins still fly.

#include <algorithm>

#include "tests/stages/candy/candy_test_support.h"

namespace candy::testing {
namespace {

TEST(CandySettings, VibrationOffMeansNoHapticCallFromStartToNext) {
    struct Case {
        const char* what;
        int haptics;  // stored; -1 leaves the key unwritten (its default, on)
        bool felt;
    } cases[] = {
        {"the default", -1, true},
        {"vibration off", 0, false},
        {"vibration on again", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CandyGame g;
        if (c.haptics >= 0) g.store().set_int("settings_haptics", c.haptics);
        const auto result = g.play_with_bot({.goal = game::AutoplayGoal::win, .seconds = 45});
        ASSERT_TRUE(result) << "no result within 45 s";
        ASSERT_TRUE(result->win);
        const auto lines = g.h.log().captured_texts();
        const bool any_haptic =
            std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("haptic", 0) == 0; });
        EXPECT_EQ(any_haptic, c.felt);
        EXPECT_EQ(g.h.log().count("haptic success") > 0, c.felt) << "the pay at NEXT";
        EXPECT_GT(g.h.log().count("fx coins 8"), 0u) << "the coins fly whatever the switch";
    }
}

}  // namespace
}  // namespace candy::testing
