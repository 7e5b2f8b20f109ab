#pragma once
// The open-level order, mended: a stored or remote comma list keeps its good entries in
// order; pieces that are not numbers and numbers that are not levels of this build are
// dropped with an error line; when nothing usable is left the default order is used.
// The default order 1..9 is itself cut to the levels this build holds (a level that is
// not built yet is simply not there), so the next-level step always finds a level.

#include <string_view>
#include <vector>

namespace nf { class Engine; }

namespace game {

std::vector<int> default_open_levels(nf::Engine& engine);
// text: the stored or fetched value; an empty text gives the default order (no error).
std::vector<int> read_open_levels(nf::Engine& engine, std::string_view text);

}  // namespace game
