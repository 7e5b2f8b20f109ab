// This level's result, answered: a spike or the ground met too fast, or the foot of the tower reached.

#include "tests/stages/fall/fall_test_support.h"
#include "tests/support/level_answers.h"

namespace fall::testing {
namespace {

TEST(FallAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<FallGame>(); }

}  // namespace
}  // namespace fall::testing
