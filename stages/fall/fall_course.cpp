/*
 * Builds the six fall courses as templates, each a column of blocks: a start on top, a chosen run
 * of coins, moving bars and narrow walls, then the goal. course_template hands a Level one
 * template per block kind and calls on it in the order course_blocks gives. block_template picks
 * the colours, sets the marker for the next block, dresses the shaft and lets one fill function
 * add the contents. Positions inside a block run down from its top at y 0, so contents must fit
 * the height block_height returns.
 */
#include "stages/fall/fall_course.h"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/audio/synth.h"
#include "scenes/kit/build.h"
#include "scenes/kit/palette.h"
#include "stages/fall/checker.h"
#include "stages/fall/ground_collison.h"
#include "stages/fall/kill_zone.h"
#include "stages/fall/level.h"
#include "stages/fall/obstacle_control.h"
#include "stages/fall/simple_collectible_script.h"
#include "stages/fall/fall_texts.h"
#include "stages/fall/shuttle.h"

namespace fall {

namespace {

constexpr float pi = 3.14159265f;
constexpr float shaft_half = 4.0f;  // the side pillars stand here

struct Theme {
    glm::vec4 back, stripe, pillar;
};
// One look per course, so the six read as different places: a tower of toy blocks in
// tangerine and lemon, its pillars in one of the nine each time.
glm::vec4 soft(glm::vec4 c, float k) { return glm::mix(c, kit::palette::cream, k); }
// Indexed by the course number wrapped to 0..5. The second argument of soft is the share of cream:
// 0.45 keeps 55 percent of the colour.
const std::array<Theme, 6> themes{{
    {soft(kit::palette::lemon, 0.45f), kit::palette::tangerine, kit::palette::sky},
    {soft(kit::palette::tangerine, 0.5f), kit::palette::lemon, kit::palette::indigo},
    {soft(kit::palette::lemon, 0.3f), soft(kit::palette::tangerine, 0.2f), kit::palette::mint},
    {soft(kit::palette::tangerine, 0.35f), soft(kit::palette::lemon, 0.1f), kit::palette::orchid},
    {soft(kit::palette::lemon, 0.6f), kit::palette::tangerine, kit::palette::rose},
    {soft(kit::palette::tangerine, 0.6f), kit::palette::lemon, kit::palette::lime},
}};

// What blows the figure up is the danger colour, edged in ink.
const glm::vec4 obstacle_red = kit::palette::danger;
const glm::vec4 obstacle_dark = kit::palette::ink;

// The shaft behind and beside a block: a back wall with stripes and two pillars.
void shaft(const kit::Build& b, nf::GameObject& root, float h, const Theme& t) {
    auto back = kit::lit("Back", t.back), stripe = kit::lit("Stripe", t.stripe), pillar = kit::lit("Pillar", t.pillar);
    b.mesh(&root, {.name = "BackWall", .mesh = nf::primitives::cube(), .material = back, .position = {0.0f, -h / 2, 2.6f}, .scale = {2 * shaft_half + 1.0f, h, 0.3f}});
    // Stripes stop short of the block's lower end: a height of 14 gets them at -2, -6 and -10, a
    // height of 18 one more at -14. Their back faces lie at z 2.445, just in front of the wall's
    // face at 2.45, so the two surfaces don't flicker through each other.
    for (float y = -2.0f; y > -h; y -= 4.0f)
        b.mesh(&root, {.name = "Stripe", .mesh = nf::primitives::cube(), .material = stripe, .position = {0.0f, y, 2.42f}, .scale = {2 * shaft_half, 0.5f, 0.05f}});
    for (float side : {-1.0f, 1.0f})
        b.mesh(&root, {.name = "Pillar", .mesh = nf::primitives::cube(), .material = pillar, .position = {side * shaft_half, -h / 2, 0.8f}, .scale = {0.5f, h, 3.8f}});
}

// An obstacle block: a red trigger box that blows the figure up.
nf::GameObject* obstacle(const kit::Build& b, nf::GameObject& parent, std::string_view name, glm::vec3 at, glm::vec3 size) {
    auto red = kit::lit("Obstacle", obstacle_red);
    // The size goes to the meshes and the collider, never to this object's own scale, so children
    // added later, such as the spikes, are not stretched. Look is built before Edge, and fill_end
    // counts on that order.
    nf::GameObject* g = b.object(&parent, {.name = name, .position = at});
    b.mesh(g, {.name = "Look", .mesh = nf::primitives::cube(), .material = red, .scale = size});
    b.mesh(g, {.name = "Edge", .mesh = nf::primitives::cube(), .material = kit::lit("ObstacleEdge", obstacle_dark), .position = {0.0f, -size.y / 2, 0.0f}, .scale = {size.x + 0.05f, 0.12f, size.z + 0.05f}});
    g->add_component<nf::BoxCollider>(size)->set_trigger(true);
    g->add_component<ObstacleControl>();
    return g;
}

// centre is the x the block swings about within its parent, so callers repeat the x they built the
// obstacle at. The pointer returned is the component on g.
Shuttle* shuttle(nf::GameObject& g, float centre, float amplitude, float period, float phase) {
    auto* s = g.add_component<Shuttle>();
    s->centre = centre;
    s->amplitude = amplitude;
    s->period = period;
    s->phase = phase;
    return s;
}

void coin(const kit::Build& b, nf::GameObject& parent, glm::vec3 at) {
    nf::GameObject* g = b.object(&parent, {.name = "Coin", .position = at});
    // The flattening and the quarter turn that makes the disc face along z sit on the child mesh,
    // so the parent's sphere collider keeps its plain radius of 0.45.
    b.mesh(g, {.name = "Face", .mesh = nf::primitives::cylinder(), .material = kit::lit("Coin", kit::palette::gold), .scale = {0.7f, 0.06f, 0.7f}, .euler = {90.0f, 0.0f, 0.0f}});
    g->add_component<nf::SphereCollider>(0.45f)->set_trigger(true);
    auto* c = g->add_component<SimpleCollectibleScript>();
    c->CollectibleType = CollectibleTypes::Type1;
    c->rotate = true;
    c->rotationSpeed = 120.0f;
    c->collectSound = nf::synth::coin();
}

void fill_start(const kit::Build& b, nf::GameObject& root) {
    // The figure's place is looked up by tag. At -3.2 in a block 8 high, it leaves 4.8 of fall
    // before the next block begins.
    nf::GameObject* spawn = b.object(&root, {.name = "SpawnPoint", .position = {0.0f, -3.2f, 0.0f}});
    spawn->set_tag(texts::tag_spawn);
    auto metal = kit::lit("Hanger", kit::palette::cream);
    // The underside is at 0.3 - 0.3 = 0, the block's top, so the roof takes no room from the
    // shaft.
    b.mesh(&root, {.name = "Roof", .mesh = nf::primitives::cube(), .material = metal, .position = {0.0f, 0.3f, 0.8f}, .scale = {2 * shaft_half + 0.5f, 0.6f, 3.8f}});
}

void fill_coins(const kit::Build& b, nf::GameObject& root) {
    // A zigzag: x is -1.1 for even i and 1.1 for odd, at heights -3, -5.4, -7.8 and -10.2.
    for (int i = 0; i < 4; ++i) {
        const float y = -3.0f - 2.4f * static_cast<float>(i);
        const float x = (i % 2 ? 1.0f : -1.0f) * 1.1f;
        coin(b, root, {x, y, 0.0f});
    }
    // Scenery at the sides: no collider or hazard component is added, and the inner ends stay 2.6
    // from the centre line.
    auto ledge = kit::lit("Ledge", kit::palette::cream);
    for (float side : {-1.0f, 1.0f})
        b.mesh(&root, {.name = "Ledge", .mesh = nf::primitives::cube(), .material = ledge, .position = {side * 3.2f, -9.0f, 0.8f}, .scale = {1.2f, 0.4f, 3.0f}});
}

void fill_gate(const kit::Build& b, nf::GameObject& root) {
    constexpr float half = 3.2f;
    // At their centres the halves leave a gap of 0.8, from -2 + 1.6 = -0.4 to 0.4. Both share the
    // period 3, so the half turn between their phases stays constant; unequal periods would let
    // the two drift out of step.
    shuttle(*obstacle(b, root, "GateL", {-2.0f, -7.0f, 0.0f}, {half, 0.6f, 2.2f}), -2.0f, 1.6f, 3.0f, 0.0f);
    shuttle(*obstacle(b, root, "GateR", {2.0f, -7.0f, 0.0f}, {half, 0.6f, 2.2f}), 2.0f, 1.6f, 3.0f, pi);
}

void fill_narrows(const kit::Build& b, nf::GameObject& root) {
    nf::GameObject* zone = b.object(&root, {.name = course_names::narrows, .position = {0.0f, -7.0f, 0.0f}});
    auto glow = kit::unlit("KillGlow", kit::palette::danger);
    auto wall = kit::lit("NarrowWall", glm::mix(kit::palette::danger, kit::palette::ink, 0.55f));
    for (float side : {-1.0f, 1.0f}) {
        // Each wall is 2.8 wide and centred 2.25 out, so its inner face is at 2.25 - 1.4 = 0.85
        // and the free way is 1.7 wide, from -3 down to -11. Widening a wall means changing mesh,
        // collider and glow offset together.
        nf::GameObject* w = b.object(zone, {.name = side < 0 ? "KillL" : "KillR", .position = {side * 2.25f, 0.0f, 0.0f}});
        b.mesh(w, {.name = "Wall", .mesh = nf::primitives::cube(), .material = wall, .scale = {2.8f, 8.0f, 2.2f}});
        // The strip's centre lies at 2.25 - 1.42 = 0.83, so it stands 0.05 proud of the wall's
        // inner face and stays visible.
        b.mesh(w, {.name = "Glow", .mesh = nf::primitives::cube(), .material = glow, .position = {-side * 1.42f, 0.0f, 0.0f}, .scale = {0.06f, 8.0f, 2.25f}});
        w->add_component<nf::BoxCollider>(glm::vec3(2.8f, 8.0f, 2.2f))->set_trigger(true);
        w->add_component<KillZone>();
    }
}

void fill_bar(const kit::Build& b, nf::GameObject& root) {
    // One coin waits 4 above the bar's centre and one 4 below, on opposite sides, so taking both
    // means crossing over.
    shuttle(*obstacle(b, root, "Bar", {0.0f, -7.0f, 0.0f}, {3.0f, 0.7f, 2.2f}), 0.0f, 3.2f, 2.6f, 0.0f);
    coin(b, root, {1.1f, -3.0f, 0.0f});
    coin(b, root, {-1.1f, -11.0f, 0.0f});
}

void fill_bars(const kit::Build& b, nf::GameObject& root) {
    // The periods differ on purpose of the layout: 2.2 and 3.4 come back into the same relation
    // only after 37.4, which is 17 rounds of one and 11 of the other.
    shuttle(*obstacle(b, root, "BarTop", {0.0f, -5.0f, 0.0f}, {2.6f, 0.6f, 2.2f}), 0.0f, 3.0f, 2.2f, 0.0f);
    shuttle(*obstacle(b, root, "BarLow", {0.0f, -13.0f, 0.0f}, {2.6f, 0.6f, 2.2f}), 0.0f, 3.0f, 3.4f, pi / 2);
}

void fill_end(const kit::Build& b, nf::GameObject& root) {
    nf::GameObject* goal = b.object(&root, {.name = course_names::goal, .position = {0.0f, -10.2f, 0.0f}});
    // The trigger spans -10.2 + 2.2 = -8 down to -12.4. The two goal lines below sit at 2.2 and
    // -2.2 to mark these edges, so they must change with the box height.
    goal->add_component<nf::BoxCollider>(glm::vec3(7.0f, 4.4f, 3.0f))->set_trigger(true);
    goal->add_component<Checker>();
    auto green = kit::unlit("GoalGlow", kit::palette::safe);
    for (float y : {2.2f, -2.2f})
        b.mesh(goal, {.name = "GoalLine", .mesh = nf::primitives::cube(), .material = green, .position = {0.0f, y, 0.9f}, .scale = {7.2f, 0.15f, 0.15f}});
    nf::GameObject* sign = b.object(goal, {.name = "GoalSign", .position = {0.0f, 0.0f, 2.3f}});
    auto* t = sign->add_component<nf::Text3D>();
    t->text = "GOAL";
    t->size = 1.2f;
    t->color = kit::palette::safe;
    t->billboard = false;

    // The spikes' trigger runs from -14.7 to -15.7, where the floor's top begins. A figure that
    // passes the goal has 2.3 of fall left before it touches them.
    nf::GameObject* spikes = obstacle(b, root, course_names::spikes, {0.0f, -15.2f, 0.0f}, {7.5f, 1.0f, 2.8f});
    // Hides the block's Look so the cones show in its place. Only that child is switched off: the
    // trigger and ObstacleControl sit on the parent and go on working.
    spikes->get_component_in_children<nf::MeshRenderer>()->game_object().set_active(false);
    auto steel = kit::lit("Spike", kit::palette::orchid);  // orchid cones
    // Seven cones, from -3.3 to 3.3. The bound has 0.01 to spare because repeated float additions
    // of 1.1 may land slightly past 3.3 and drop the last one.
    for (float x = -3.3f; x <= 3.31f; x += 1.1f)
        b.mesh(spikes, {.name = "Spike", .mesh = nf::primitives::cone(), .material = steel, .position = {x, 0.0f, 0.0f}, .scale = {0.8f, 1.0f, 0.8f}});

    nf::GameObject* floor = b.mesh(&root, {.name = course_names::floor, .mesh = nf::primitives::cube(), .material = kit::lit("Floor", glm::mix(kit::palette::indigo, kit::palette::ink, 0.5f)), .position = {0.0f, -16.2f, 0.8f}, .scale = {2 * shaft_half + 6.0f, 1.0f, 8.0f}});
    floor->set_tag(texts::tag_ground);
    // Unlike the obstacles, the floor carries its size as its own scale, so a unit box is
    // stretched to 14 by 1 by 8. Passing the full size here would scale it twice. It is not set as
    // a trigger.
    floor->add_component<nf::BoxCollider>(glm::vec3(1.0f));
    floor->add_component<GroundCollison>();
}

}  // namespace

// Also the offset of the marker where the next block goes, so a wrong height opens a gap or makes
// blocks overlap. A kind without a case of its own gets 14.
float block_height(BlockKind kind) {
    switch (kind) {
    case BlockKind::start: return 8.0f;
    case BlockKind::bars: return 18.0f;
    case BlockKind::end: return 18.0f;
    default: return 14.0f;
    }
}

// The middle blocks of course k, from top to bottom; start and end are left out because
// course_template adds them itself.
std::vector<BlockKind> course_blocks(int k) {
    using enum BlockKind;
    static const std::array<std::vector<BlockKind>, 6> orders{{
        {coins, bar},
        {coins, gate, narrows},
        {bar, narrows, bars},
        {gate, coins, bars, narrows},
        {bars, narrows, gate, bar},
        {narrows, bar, bars, gate, coins},
    }};
    // In C++ the remainder of a negative number is negative, hence the added 6: k = -1 gives -1 +
    // 6 = 5, and k = 7 gives 1.
    return orders[static_cast<std::size_t>(((k % 6) + 6) % 6)];
}

nf::Template block_template(BlockKind kind, int k) {
    // Indexed by the enum's numeric value, so the names must stay in BlockKind's order.
    static constexpr std::array names{"StartBlock", "Block1", "Block2", "Block3", "Block4", "Block5", "EndBlock"};
    const Theme theme = themes[static_cast<std::size_t>(((k % 6) + 6) % 6)];
    // kind and theme are captured by value, so the template does not lean on locals that are gone
    // once this function returns.
    return nf::Template(names[static_cast<std::size_t>(kind)], [kind, theme](nf::GameObject& root) {
        const kit::Build b{root.engine()};
        const float h = block_height(kind);
        b.object(&root, {.name = course_names::next, .position = {0.0f, -h, 0.0f}});  // first child: the next block's place
        shaft(b, root, h, theme);
        switch (kind) {
        case BlockKind::start: fill_start(b, root); break;
        case BlockKind::coins: fill_coins(b, root); break;
        case BlockKind::gate: fill_gate(b, root); break;
        case BlockKind::narrows: fill_narrows(b, root); break;
        case BlockKind::bar: fill_bar(b, root); break;
        case BlockKind::bars: fill_bars(b, root); break;
        case BlockKind::end: fill_end(b, root); break;
        }
    });
}

// Course 0 is start, coins, bar and end: 8 + 14 + 14 = 36 of blocks above the end block, which
// puts the goal's centre at -36 - 10.2 = -46.2 below the course's top.
nf::Template course_template(int k) {
    return nf::Template(fmt::format("Course{}", k), [k](nf::GameObject& root) {
        auto* level = root.add_component<Level>();
        level->LevelNumber = k;
        // The block calls below draw on these templates, so all are filled in first. Block1 to
        // Block5 pair with the same kinds as block1() to block5() in the switch.
        level->_StartBlock = block_template(BlockKind::start, k);
        level->Block1 = block_template(BlockKind::coins, k);
        level->Block2 = block_template(BlockKind::gate, k);
        level->Block3 = block_template(BlockKind::narrows, k);
        level->Block4 = block_template(BlockKind::bar, k);
        level->Block5 = block_template(BlockKind::bars, k);
        level->EndBlock = block_template(BlockKind::end, k);
        level->CreateLevelEmpty();
        level->StartBlock();
        for (BlockKind kind : course_blocks(k)) {
            switch (kind) {
            case BlockKind::coins: level->block1(); break;
            case BlockKind::gate: level->block2(); break;
            case BlockKind::narrows: level->block3(); break;
            case BlockKind::bar: level->block4(); break;
            case BlockKind::bars: level->block5(); break;
            // A start or end in the list would be skipped here: each is placed once, outside the
            // loop.
            default: break;
            }
        }
        level->endblock();
        // Done last, when the column is complete, so that it hangs under the template's root. With
        // no Empty there is nothing to attach.
        if (auto* course = level->Empty.get()) course->set_parent(&root, true);
    });
}

// Entry k holds the course with LevelNumber k. A seventh course needs more than this bound: the
// themes, the orders and both wraps by 6 must grow with it, or course 6 repeats the blocks and
// colours of course 0.
std::vector<nf::Template> course_templates() {
    std::vector<nf::Template> out;
    for (int k = 0; k < 6; ++k) out.push_back(course_template(k));
    return out;
}

}  // namespace fall
