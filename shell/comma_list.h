#pragma once
// The stored comma lists ("1,2,3"): decimal 32-bit integers joined by "," with no spaces
// and no trailing separator. Reading keeps every good piece in order and reports the bad
// ones (a letter, an empty piece from ",," or a trailing ",", a number out of range), so
// one damaged piece never costs the player the rest of the list.

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct CommaList {
    std::vector<int> values;        // the good pieces, in order
    std::vector<std::string> bad;   // the pieces that are not decimal 32-bit integers
};

// An empty text is an empty list (no bad piece).
CommaList parse_comma_list(std::string_view text);
std::string join_comma_list(const std::vector<int>& values);

}  // namespace game
