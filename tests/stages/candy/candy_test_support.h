#pragma once
// The real level 2 scene, headless, with short ways to reach the guard and the candy in
// play and to put a finger on a piece as the player sees it (its screen point through
// the camera that draws).

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/render/render.h"
#include "shell/canvasmanager.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"
#include "shell/ui_names.h"
#include "stages/candy/candy_level.h"
#include "stages/candy/candy_soilder.h"
#include "stages/candy/candy_stage.h"
#include "stages/candy/candy_texts.h"
#include "tests/support/stage_fixture.h"
#include "tests/support/timeline.h"

namespace candy::testing {

// The stage's entry with a scene that stores another countdown.
inline game::StageEntry entry_with_timer(float seconds) {
    game::StageEntry e = stage_entry();
    e.level.build = [seconds](nf::Engine& engine) { build_level(engine, {.timer = seconds}); };
    return e;
}

class CandyGame : public game::testing::StageGame {
public:
    explicit CandyGame(game::StageEntry entry = stage_entry(), nf::HarnessOptions options = {})
        : StageGame(std::move(entry), std::move(options)) {}

    candySoilder& guard() { return *h.engine().find_component<candySoilder>(); }
    game::Gamemanager& gm() { return manager(); }

    // The chosen candy (after the start) and its two groups.
    nf::GameObject* candy() { return find_any(names::candies)->child(static_cast<std::size_t>(guard().chosen_candy())); }
    std::vector<nf::GameObject*> outer() { return children(candy()->child(1)); }
    std::vector<nf::GameObject*> inside() { return children(candy()->child(0)); }

    // Where a piece is on the screen now.
    glm::vec2 screen_of(const nf::GameObject& piece) {
        const nf::Camera* cam = nf::Camera::main(h.engine());
        EXPECT_NE(cam, nullptr);
        auto p = cam->world_to_screen(piece.transform().position(), h.engine().input().screen_size());
        EXPECT_TRUE(p.has_value());
        return p.value_or(glm::vec2(-1.0f));
    }
    void press_on(const nf::GameObject& piece) { h.press(screen_of(piece)); }
    void slide_to(const nf::GameObject& piece) { h.move(screen_of(piece)); }

    // Starts the level and waits until touches count.
    void start_and_open() {
        start_level();
        run_to(now() + timing::touch_open_delay + 0.05);
    }

    // The outer piece nearest to a shape piece, and that shape piece.
    std::pair<nf::GameObject*, nf::GameObject*> edge_pair() {
        std::pair<nf::GameObject*, nf::GameObject*> best{nullptr, nullptr};
        float d = 1e9f;
        for (auto* o : outer())
            for (auto* i : inside()) {
                const float dd = glm::length(o->transform().position() - i->transform().position());
                if (dd < d) d = dd, best = {o, i};
            }
        return best;
    }

    int log_count(std::string_view line) { return static_cast<int>(h.log().count(line)); }

    static std::vector<nf::GameObject*> children(nf::GameObject* g) {
        std::vector<nf::GameObject*> out;
        for (std::size_t i = 0; g && i < g->child_count(); ++i) out.push_back(g->child(i));
        return out;
    }
};

class Candy : public ::testing::Test, public CandyGame {};

}  // namespace candy::testing
