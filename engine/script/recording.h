#pragma once
// Session recordings (--record FILE / --replay FILE): the seed, the command line that
// shapes the run, and for every frame its frame time, the pointer events applied in it,
// the advertisements closed before it and the remote-configuration outcomes activated at
// its start. Replaying feeds the same frames back, so the same log lines and the same
// stored table follow. A recording holds the remote values the run received, never where
// they came from: a replay fetches and reads nothing a recording names.
//
// Text format, version 2:
//   ninefold-recording 2
//   seed 7
//   arg --level
//   arg 1
//   f 0.016666666666666666          one line per frame: its frame time
//   p 0 540 1500                    pointer events of that frame: p/m/r finger x y
//   c                               an advertisement closed before that frame
//   remote {"ok":true,...}          a fetch's outcome activated at the start of that frame:
//                                   {"ok", "source" (redacted), "values" {key: text}, "error"}
//   store 5be1…                     the stored table at the end of the run (store_digest)
//   end 1234 9f3a…                  frame count and a checksum of everything above
// A file from another version, or one that is cut short or altered, is refused.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/store/key_value_store.h"

namespace nf {

// How one remote-configuration fetch ended, as the run's main loop received it.
struct RecordedRemote {
    bool ok = false;
    std::string source;  // as the log showed it, its login and query hidden
    std::map<std::string, std::string> values;
    std::string error;
    bool operator==(const RecordedRemote&) const = default;
};

struct RecordedFrame {
    double dt = 0.0;
    std::vector<PointerEvent> events;
    int closed_ads = 0;
    std::vector<RecordedRemote> remote;  // activated at the start of this frame
};

struct Recording {
    // 2: remote outcomes are recorded, and --remote-config is no longer among the args.
    static constexpr int version = 2;
    std::uint64_t seed = 1;
    std::vector<std::string> args;
    std::vector<RecordedFrame> frames;
    // The stored table the recorded run ended with; a replay that ends elsewhere failed.
    std::optional<std::uint64_t> store_digest;
};

// A digest of a stored table (entries sorted by key), to compare a replay with its run.
std::uint64_t store_digest(const std::vector<StoreEntry>& entries);

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string serialize_recording(const Recording& r);
// Throws RecordingError with a message that says what is wrong.
Recording parse_recording(const std::string& text);

void save_recording(const Recording& r, const std::filesystem::path& file);
Recording load_recording(const std::filesystem::path& file);

}  // namespace nf
