// This level's result, answered: it cannot be lost: the lose bot's weak hits still knock the boss out in the end, and that is celebrated.

#include "tests/stages/boss/boss_test_support.h"
#include "tests/support/level_answers.h"

namespace boss::testing {
namespace {

TEST(BossAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<BossGame>(/*losable=*/false); }

}  // namespace
}  // namespace boss::testing
