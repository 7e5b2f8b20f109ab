/*
 * Turns stored comma text into integers and back: the parser cuts at each comma and sorts the
 * pieces into good and bad, and what join_comma_list writes parses back to the same values.
 */
#include "shell/comma_list.h"

#include <charconv>
#include <cstdint>

namespace game {

namespace {
bool parse_piece(std::string_view piece, int& out) {
    if (piece.empty()) return false;
    std::string_view digits = piece;
    if (digits.front() == '+') digits.remove_prefix(1);  // "+3" reads as 3, like a decimal parse
    if (digits.empty() || digits.front() == '+') return false;
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
    // from_chars stops at the first character it cannot use, so "3a" ends short of the piece, and
    // 3000000000 sets an error.
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    out = v;
    return true;
}
}  // namespace

CommaList parse_comma_list(std::string_view text) {
    CommaList list;
    if (text.empty()) return list;
    std::size_t begin = 0;
    while (true) {
        std::size_t comma = text.find(',', begin);
        std::string_view piece = text.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
        int v = 0;
        if (parse_piece(piece, v))
            list.values.push_back(v);
        else
            list.bad.emplace_back(piece);
        // The last piece is handled before this exit, so "1,,2," gives 1 and 2 plus two empty bad
        // pieces.
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
    return list;
}

std::string join_comma_list(const std::vector<int>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

}  // namespace game
