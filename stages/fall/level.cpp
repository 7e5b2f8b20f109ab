/*
 * Chains block models into a course. CreateLevelEmpty must come first, because adopt leaves a
 * block unparented while Empty is null; StartBlock then sets the first attach point, and each
 * later block moves it on.
 */
#include "stages/fall/level.h"

#include <string>

#include "engine/engine.h"
#include "stages/fall/fall_texts.h"

namespace fall {

void Level::CreateLevelEmpty() {
    Empty = engine().create_object(std::string(texts::level_prefix) + std::to_string(LevelNumber));
}

void Level::adopt(nf::GameObject& block) {
    StartLine = block.child(0);
    if (auto* root = Empty.get()) block.set_parent(root, true);
}

void Level::StartBlock() {
    if (!_StartBlock.valid()) return;
    adopt(*engine().instantiate(_StartBlock));
}

void Level::attach(const nf::Template& block) {
    if (!block.valid()) return;
    nf::GameObject* g = engine().instantiate(block);
    // Read before adopt moves StartLine to this block's own attach point; with no StartLine the
    // block stays where it was instantiated.
    if (auto* at = StartLine.get()) g->transform().set_position(at->transform().position());
    adopt(*g);
}

void Level::block1() { attach(Block1); }
void Level::block2() { attach(Block2); }
void Level::block3() { attach(Block3); }
void Level::block4() { attach(Block4); }
void Level::block5() { attach(Block5); }
void Level::endblock() { attach(EndBlock); }

}  // namespace fall
