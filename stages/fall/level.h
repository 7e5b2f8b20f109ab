#pragma once
// Level: assembles one course from block models. Each block model carries, as its first
// child, the point where the next block attaches; a course is a start block, any
// sequence of blocks and an end block, all under one root named "Level_" + number.

#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace fall {

class Level final : public nf::Component {
public:
    nf::Handle<nf::GameObject> StartLine;  // where the next block begins
    int LevelNumber = 0;
    nf::Template _StartBlock, Block1, Block2, Block3, Block4, Block5, EndBlock;
    nf::Handle<nf::GameObject> Empty;      // the course root being built

    void CreateLevelEmpty();
    void StartBlock();
    void block1();
    void block2();
    void block3();
    void block4();
    void block5();
    void endblock();

private:
    void attach(const nf::Template& block);
    void adopt(nf::GameObject& block);
};

}  // namespace fall
