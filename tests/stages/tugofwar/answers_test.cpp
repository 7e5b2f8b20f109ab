// This level's result, answered: pulled over the edge, or the other team pulled.

#include "tests/stages/tugofwar/tugofwar_test_support.h"
#include "tests/support/level_answers.h"

namespace tugofwar::testing {
namespace {

TEST(TugAnswers, ALossIsFeltAndAWinCelebrated) { game::testing::expect_results_answered<TugGame>(); }

}  // namespace
}  // namespace tugofwar::testing
