// The browser build's floating-point std::from_chars: emscripten 3.1.6's libc++ parses
// integers only. Force-included into every file of the web build (cmake/WebDependencies.cmake).
// The C locale is the only one a wasm program has, so strtod reads what from_chars would.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    // from_chars takes no leading whitespace or '+', which strtod would.
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
        return {first, errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    double d = 0;
    const from_chars_result r = from_chars(first, last, d, fmt);
    if (r.ec == errc{}) value = static_cast<float>(d);
    return r;
}
}  // namespace std
#endif
