// The six courses as the level builds them: distinct block orders, each block hung at
// the attach point of the one above, a start block first and the goal block last.

#include "tests/stages/fall/fall_test_support.h"

#include <set>
#include <vector>

#include "stages/fall/level.h"
#include "stages/fall/fall_course.h"

namespace fall::testing {
namespace {

TEST(FallCourses, SixDistinctOrdersOfTheFiveBlocks) {
    std::set<std::vector<BlockKind>> orders;
    std::set<BlockKind> used;
    for (int k = 0; k < timing::course_count; ++k) {
        const auto blocks = course_blocks(k);
        EXPECT_GE(blocks.size(), 2u) << k;
        for (BlockKind b : blocks) {
            EXPECT_NE(b, BlockKind::start) << k;
            EXPECT_NE(b, BlockKind::end) << k;
            used.insert(b);
        }
        orders.insert(blocks);
    }
    EXPECT_EQ(orders.size(), 6u);
    EXPECT_EQ(used.size(), 5u) << "every block kind is played somewhere";
}

TEST_F(Fall, EachCourseIsItsBlocksHungOneBelowTheOther) {
    for (int k = 0; k < timing::course_count; ++k) {
        FallGame g;
        g.enter_course(k);
        nf::GameObject* root = g.run().course->find_child(std::string(texts::level_prefix) + std::to_string(k));
        ASSERT_NE(root, nullptr) << k;
        const auto kinds = course_blocks(k);
        ASSERT_EQ(root->child_count(), kinds.size() + 2) << "start, the blocks, end";
        float top = 0.0f;
        for (std::size_t i = 0; i < root->child_count(); ++i) {
            nf::GameObject* block = root->child(i);
            const BlockKind kind = i == 0 ? BlockKind::start : i == root->child_count() - 1 ? BlockKind::end : kinds[i - 1];
            EXPECT_NEAR(block->transform().position().y, top, 1e-4f) << "course " << k << " block " << i;
            nf::GameObject* next = block->child(0);
            ASSERT_EQ(next->name(), course_names::next);
            EXPECT_NEAR(next->transform().position().y, top - block_height(kind), 1e-4f);
            top = next->transform().position().y;
        }
        EXPECT_NE(root->child(0)->find_descendant("SpawnPoint"), nullptr) << k;
        EXPECT_NE(root->child(root->child_count() - 1)->find_descendant(course_names::goal), nullptr) << k;
        EXPECT_EQ(g.h.engine().find_all_with_tag(texts::tag_spawn).size(), 1u) << "one course only";
    }
}

TEST(FallLevel, AssemblesBlocksWithoutAStartLine) {
    // The authoring steps on their own: blocks follow one another from the start block's
    // attach point; a block missing from the set adds nothing.
    nf::Harness h;
    auto* level = h.engine().create_object("Author")->add_component<Level>();
    level->LevelNumber = 12;
    level->_StartBlock = block_template(BlockKind::start, 0);
    level->Block3 = block_template(BlockKind::narrows, 0);
    level->EndBlock = block_template(BlockKind::end, 0);
    level->CreateLevelEmpty();
    ASSERT_EQ(level->Empty->name(), "Level_12");
    level->StartBlock();
    level->block3();
    level->block1();  // no such block in this set
    level->endblock();
    ASSERT_EQ(level->Empty->child_count(), 3u);
    EXPECT_NEAR(level->Empty->child(2)->transform().position().y,
                -(block_height(BlockKind::start) + block_height(BlockKind::narrows)), 1e-4f);
    EXPECT_NEAR(level->StartLine->transform().position().y,
                -(block_height(BlockKind::start) + block_height(BlockKind::narrows) + block_height(BlockKind::end)), 1e-4f);
}

}  // namespace
}  // namespace fall::testing
