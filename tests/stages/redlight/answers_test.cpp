// Level 1's result, answered: caught and shot, or across the line.

#include "tests/stages/redlight/redlight_test_support.h"
#include "tests/support/level_answers.h"

namespace redlight::testing {
namespace {

TEST(RedLightAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<RedLightGame>(); }

}  // namespace
}  // namespace redlight::testing
