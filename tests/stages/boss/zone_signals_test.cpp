// The power zones told without their colours: tick marks at the band edges, the powers
// written over their bands, and a tick heard each time the sweeping marker passes an edge.

#include <algorithm>
#include <map>
#include <vector>

#include "engine/ui/ui.h"
#include "stages/boss/zone_ticks.h"
#include "tests/stages/boss/boss_test_support.h"

namespace boss::testing {
namespace {

// Looks at direct children only and keeps their child order; with no match the result is empty, so
// the callers' loops then run zero times without failing by themselves.
std::vector<nf::GameObject*> children_named(nf::GameObject& parent, std::string_view name) {
    std::vector<nf::GameObject*> out;
    for (std::size_t i = 0; i < parent.child_count(); ++i)
        if (parent.child(i)->name() == name) out.push_back(parent.child(i));
    return out;
}

float x_of(nf::GameObject& g) { return g.transform().local_position().x; }

TEST_F(Boss, ATickMarkStandsAtEveryBandEdgeOnBothSides) {
    enter();
    std::vector<float> at;
    for (auto* t : children_named(*find_any(texts::names::power_bar), texts::names::zone_tick)) at.push_back(x_of(*t));
    std::sort(at.begin(), at.end());
    // Sorting makes the comparison independent of child order. The floats must match exactly, and
    // a missing, extra or doubled mark fails too.
    EXPECT_EQ(at, (std::vector<float>{-235.0f, -132.0f, -41.0f, 41.0f, 132.0f, 235.0f}));
}

TEST_F(Boss, EachNumberStandsOverTheBandOfThatPower) {
    enter();
    std::map<std::string, int> seen;
    for (auto* g : children_named(*find_any(texts::names::power_bar), texts::names::zone_label)) {
        const std::string text = g->get_component<nf::UiText>()->text;
        ++seen[text];
        // The power a marker stopped under the number would give is the number.
        EXPECT_EQ(auto_move_slider_boss::power_at(x_of(*g)), std::stof(text)) << text << " stands over another power's band";
    }
    // This count catches missing labels, which the loop above would pass over. The 1.5 bands carry
    // no number, so only five labels are expected.
    EXPECT_EQ(seen, (std::map<std::string, int>{{"1", 2}, {"2", 2}, {"3", 1}}));
}

TEST_F(Boss, BandsCountInwardsWithTheEdgesGoingToTheOuterBand) {
    // The cases sit on both sides of the edges: 40 is still in the centre band 3, while 41, the
    // edge itself, already counts as band 2.
    const struct { float x; int band; } cases[] = {
        {-300.0f, 0}, {-235.0f, 0}, {-234.0f, 1}, {-132.0f, 1}, {-131.0f, 2}, {-41.0f, 2}, {-40.0f, 3},
        {0.0f, 3},    {40.0f, 3},   {41.0f, 2},   {132.0f, 1},  {235.0f, 0},  {300.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(zone_ticks::band_at(c.x), c.band) << "x " << c.x;
}

std::vector<double> tick_times(nf::Harness& h) {
    std::vector<double> out;
    for (const auto& r : h.engine().audio().records())
        if (r.clip == "tick") out.push_back(r.time);
    return out;
}

TEST_F(Boss, OneTickIsHeardAtEachEdgeTheSweepingMarkerPasses) {
    enter_and_start();
    h.engine().audio().clear_records();
    int crossings = 0;
    std::vector<double> when;
    float last = marker().transform().local_position().x;
    // Two sweeps bring the marker back to where it began, so each edge is passed twice wherever in
    // the bar the count starts.
    const double end = now() + 2.0 * timing::sweep_seconds;
    while (now() < end) {
        h.run_frames(1);
        const float x = marker().transform().local_position().x;
        // Comparing bands gives the expected ticks from position alone, apart from the audio. A
        // frame that stepped over two edges would count once at most, and the total would fall
        // short of 12.
        if (zone_ticks::band_at(x) != zone_ticks::band_at(last)) {
            ++crossings;
            when.push_back(now());
        }
        last = x;
    }
    // There and back: six edges each way.
    EXPECT_EQ(crossings, 12);
    // The times are compared exactly, so a tick one frame late fails as surely as a missing or
    // doubled one.
    EXPECT_EQ(tick_times(h), when) << "a tick belongs to each crossing, in its frame";
    for (const auto& r : h.engine().audio().records())
        if (r.clip == "tick") {
            EXPECT_EQ(r.category, nf::AudioCategory::effect);
        }
}

TEST_F(Boss, NoTickWhileTheMarkerStandsOrBeforePlayBegins) {
    enter();
    h.engine().audio().clear_records();
    run_to(now() + 2.0 * timing::sweep_seconds);
    EXPECT_TRUE(tick_times(h).empty()) << "the menu's sweep ticks before the hit control is shown";

    start_level();
    hit_at(-150.0f);  // frozen in the 1.5 band while the hit lands
    // Cleared after the marker has been put at -150 and HIT tapped, so only sounds from the frozen
    // half second count.
    h.engine().audio().clear_records();
    run_to(now() + 0.5);
    EXPECT_TRUE(tick_times(h).empty()) << "a frozen marker ticked";
}

}  // namespace
}  // namespace boss::testing
