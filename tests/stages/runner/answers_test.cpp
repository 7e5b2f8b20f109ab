// This level's result, answered: a hazard hit, or the finish line crossed.

#include "tests/stages/runner/runner_test_support.h"
#include "tests/support/level_answers.h"

namespace runner::testing {
namespace {

TEST(RunnerAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<RunnerGame>(); }

}  // namespace
}  // namespace runner::testing
