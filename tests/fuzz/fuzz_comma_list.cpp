// The stored comma lists (open-level order, owned hair): any text reads without a crash,
// and what was read writes back to a text that reads the same, with nothing bad in it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/comma_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::CommaList list = game::parse_comma_list(text);
    const game::CommaList again = game::parse_comma_list(game::join_comma_list(list.values));
    if (again.values != list.values || !again.bad.empty()) std::abort();
    return 0;
}
