// This level's result, answered: struck down, or the last rival down.

#include "tests/stages/hunter/hunter_test_support.h"
#include "tests/support/level_answers.h"

namespace hunter::testing {
namespace {

TEST(HunterAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<HunterGame>(); }

}  // namespace
}  // namespace hunter::testing
