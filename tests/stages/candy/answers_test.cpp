// This level's result, answered: a shape piece cracked or the clock run out, or the candy cleared.

#include "tests/stages/candy/candy_test_support.h"
#include "tests/support/level_answers.h"

namespace candy::testing {
namespace {

TEST(CandyAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<CandyGame>(); }

}  // namespace
}  // namespace candy::testing
