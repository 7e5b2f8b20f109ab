// Remote-configuration documents as a fetch receives them: any bytes give values or a
// message, never an exception or a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/remoteconfig/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = nf::remoteconfig::parse_document(text, &error);
    // Exactly one of the two answers: values, or a reason for the log line.
    if (values.has_value() == !error.empty()) std::abort();
    if (values)
        for (const auto& [key, value] : *values)
            if (key.empty()) std::abort();
    return 0;
}
