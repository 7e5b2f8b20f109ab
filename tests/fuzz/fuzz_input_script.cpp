// Input scripts (--input FILE): any text parses or is refused with a ScriptError naming
// a line; commands come out in script-clock order.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/script/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto commands = nf::parse_input_script(text);
        double at = 0.0;
        for (const auto& c : commands) {
            if (!(c.at >= at)) std::abort();  // never earlier than the one before, never nan
            at = c.at;
        }
    } catch (const nf::ScriptError& e) {
        if (e.line() < 1) std::abort();
    }
    return 0;
}
