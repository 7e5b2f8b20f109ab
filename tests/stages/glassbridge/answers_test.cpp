// This level's result, answered: a pane that breaks underfoot, or the far platform reached.

#include "tests/stages/glassbridge/glassbridge_test_support.h"
#include "tests/support/level_answers.h"

namespace glassbridge::testing {
namespace {

TEST(GlassAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<GlassGame>(); }

}  // namespace
}  // namespace glassbridge::testing
