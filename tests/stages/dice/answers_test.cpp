// This level's result, answered: the wrong call shot down, or the right one cheered.

#include "tests/stages/dice/dice_test_support.h"
#include "tests/support/level_answers.h"

namespace dice::testing {
namespace {

TEST(DiceAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<DiceGame>(); }

}  // namespace
}  // namespace dice::testing
