// Session recordings (--replay FILE): any bytes are refused with a RecordingError, or read
// into frames a replay can run (finite times and positions) that write back to the same
// recording, remote outcomes and all.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "engine/script/recording.h"

namespace {

// The recording's own checksum, so that most inputs reach the lines behind it: a body
// without an end line is signed as a re-signed edit would be.
std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string signed_text(std::string text) {
    if (text.find("\nend ") != std::string::npos) return text;
    if (!text.empty() && text.back() != '\n') text += '\n';
    std::size_t frames = 0;
    for (std::size_t at = text.find("\nf "); at != std::string::npos; at = text.find("\nf ", at + 1)) ++frames;
    return text + fmt::format("end {} {:016x}\n", frames, fnv1a(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = signed_text(std::string(reinterpret_cast<const char*>(data), size));
    nf::Recording r;
    try {
        r = nf::parse_recording(text);
    } catch (const nf::RecordingError&) {
        return 0;
    }
    for (const auto& f : r.frames) {
        if (!std::isfinite(f.dt) || f.dt < 0 || f.closed_ads < 0) std::abort();
        for (const auto& e : f.events)
            if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) std::abort();
    }
    const nf::Recording back = nf::parse_recording(nf::serialize_recording(r));
    if (back.frames.size() != r.frames.size() || back.seed != r.seed || back.args != r.args ||
        back.store_digest != r.store_digest)
        std::abort();
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        if (back.frames[i].remote != r.frames[i].remote || back.frames[i].closed_ads != r.frames[i].closed_ads)
            std::abort();
    return 0;
}
