/*
 * Turns a recorded run into line-based text and back again, with a save and a load that wrap the
 * two in file access. The writer puts what happened before a frame ahead of that frame's f line
 * and its pointer events after it; the reader relies on that order to hand each line to the right
 * frame. An end line with a frame count and a checksum closes the text, and the reader verifies
 * the checksum before it interprets the lines in between. Both directions must change together,
 * along with the format version.
 */
#include "engine/script/recording.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace nf {

namespace {

// The result is stored in recordings and compared later, so changing the constants or the order of
// the two steps makes existing files fail their checksum.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    // Bytes are taken as unsigned: a signed char of 0xE9 would widen to -23 and flip the upper
    // bits of the hash too, giving different results on different platforms.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// These letters are the ones parse_recording maps back to actions.
char action_letter(PointerAction a) {
    switch (a) {
    case PointerAction::press: return 'p';
    case PointerAction::move: return 'm';
    case PointerAction::release: return 'r';
    }
    return 'p';
}

// Succeeds only if the whole word is the number: "12x", an empty word and a value too large for T
// all fail.
template <class T>
bool parse_num(std::string_view w, T& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size();
}

// Splits on spaces alone; runs of spaces yield no empty words. The views point into the text
// behind s, which must outlive them.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = s.find(' ', i);
        if (j == std::string_view::npos) j = s.size();
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string remote_line(const RecordedRemote& r) {
    nlohmann::json j = {{"ok", r.ok}, {"source", r.source}, {"values", r.values}, {"error", r.error}};
    // One line whatever the texts hold (newlines are escaped); bytes that are not UTF-8
    // (a file name's) are replaced rather than failing the whole recording.
    return "remote " + j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Takes the JSON that remote_line writes and returns nullopt, without throwing, on bad syntax or
// an unexpected shape.
std::optional<RecordedRemote> parse_remote(std::string_view text) {
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // Exactly four members, together with the four lookups below, means that an unknown extra key
    // is refused as well.
    if (j.is_discarded() || !j.is_object() || j.size() != 4) return std::nullopt;
    const auto ok = j.find("ok");
    const auto source = j.find("source");
    const auto values = j.find("values");
    const auto error = j.find("error");
    if (ok == j.end() || !ok->is_boolean() || source == j.end() || !source->is_string() || values == j.end() ||
        !values->is_object() || error == j.end() || !error->is_string())
        return std::nullopt;
    RecordedRemote r;
    r.ok = ok->get<bool>();
    r.source = source->get<std::string>();
    r.error = error->get<std::string>();
    for (const auto& [key, value] : values->items()) {
        if (!value.is_string()) return std::nullopt;
        r.values[key] = value.get<std::string>();
    }
    return r;
}

}  // namespace

// Entry order affects the result, so both tables must be listed in the same order to compare
// equal.
std::uint64_t store_digest(const std::vector<StoreEntry>& entries) {
    std::string text;
    for (const StoreEntry& e : entries) {
        text += e.key;
        text += '\0';
        // Appended piece by piece: GCC 12 takes "i" + to_string(...) for an overflow here.
        if (const auto* i = std::get_if<std::int32_t>(&e.value)) {
            // The type letter keeps the integer 7 ("i7") distinct from the text "7" ("s7").
            text += 'i';
            text += std::to_string(*i);
        } else {
            text += 's';
            text += std::get<std::string>(e.value);
        }
        text += '\0';
    }
    return fnv1a(text);
}

std::string serialize_recording(const Recording& r) {
    std::string body = fmt::format("ninefold-recording {}\nseed {}\n", Recording::version, r.seed);
    for (auto& a : r.args) body += fmt::format("arg {}\n", a);
    for (auto& f : r.frames) {
        // A count becomes repeated lines: two closed advertisements give two c lines ahead of the
        // f line.
        for (int i = 0; i < f.closed_ads; ++i) body += "c\n";
        for (auto& remote : f.remote) body += remote_line(remote);
        // Seventeen significant digits bring a double back exactly, so the replayed clock adds up
        // to the same times; nine do the same for a float.
        body += fmt::format("f {:.17g}\n", f.dt);
        for (auto& e : f.events)
            body += fmt::format("{} {} {:.9g} {:.9g}\n", action_letter(e.action), e.finger, e.position.x, e.position.y);
    }
    if (r.store_digest) body += fmt::format("store {:016x}\n", *r.store_digest);
    // The checksum is computed before this line is appended, so it covers everything up to and
    // including the newline before "end".
    body += fmt::format("end {} {:016x}\n", r.frames.size(), fnv1a(body));
    return body;
}

Recording parse_recording(const std::string& text) {
    const std::string_view all(text);
    const auto end_pos = all.rfind("\nend ");
    if (all.rfind("ninefold-recording ", 0) != 0)
        throw RecordingError("not a Ninefold recording (it does not start with 'ninefold-recording')");
    {
        auto first = words(all.substr(0, all.find('\n')));
        int v = 0;
        if (first.size() != 2 || !parse_num(first[1], v))
            throw RecordingError("damaged recording: unreadable version line");
        // Checked ahead of the end line and checksum, so a file in another format version is
        // reported as that and not as damaged.
        if (v != Recording::version)
            throw RecordingError(fmt::format("recording format version {} is not supported (this build reads version {})",
                                             v, Recording::version));
    }
    if (end_pos == std::string_view::npos)
        throw RecordingError("damaged recording: it is cut short (no end line)");
    // Keeps the newline before "end", to match the bytes the writer hashed. It also means every
    // line in body ends in a newline, so the search in the loop below always finds one.
    const std::string_view body = all.substr(0, end_pos + 1);
    auto end_words = words(all.substr(end_pos + 1, all.find('\n', end_pos + 1) - end_pos - 1));
    std::size_t count = 0;
    std::uint64_t sum = 0;
    if (end_words.size() != 3 || !parse_num(end_words[1], count) ||
        std::from_chars(end_words[2].data(), end_words[2].data() + end_words[2].size(), sum, 16).ec != std::errc())
        throw RecordingError("damaged recording: unreadable end line");
    if (sum != fnv1a(body)) throw RecordingError("damaged recording: its checksum does not match its contents");

    Recording r;
    // Closes and remote outcomes come before their frame's f line, so they wait here until that
    // line creates the frame.
    int pending_closes = 0;
    std::vector<RecordedRemote> pending_remote;
    std::size_t pos = 0;
    int line_no = 0;
    while (pos < body.size()) {
        std::size_t nl = body.find('\n', pos);
        std::string_view line = body.substr(pos, nl - pos);
        pos = nl + 1;
        ++line_no;
        if (line_no == 1) continue;
        auto w = words(line);
        // Only builds the error; the caller throws it. line_no is captured by reference, so the
        // message names the current line.
        auto bad = [&] { return RecordingError(fmt::format("damaged recording: line {} is malformed", line_no)); };
        if (w.empty()) throw bad();
        if (w[0] == "seed") {
            if (w.size() != 2 || !parse_num(w[1], r.seed)) throw bad();
        } else if (w[0] == "arg") {
            // Cut from the raw line, not from the words, so spaces inside an argument survive:
            // "arg a  b" gives "a  b".
            r.args.emplace_back(line.size() > 4 ? line.substr(4) : std::string_view());
        } else if (w[0] == "f") {
            RecordedFrame f;
            // A re-signed file can carry any number: nan would end the replay's clock at once.
            if (w.size() != 2 || !parse_num(w[1], f.dt) || !std::isfinite(f.dt) || f.dt < 0) throw bad();
            f.closed_ads = pending_closes;
            pending_closes = 0;
            f.remote = std::move(pending_remote);
            pending_remote.clear();
            r.frames.push_back(std::move(f));
        } else if (w[0] == "store") {
            std::uint64_t digest = 0;
            if (w.size() != 2 || r.store_digest ||
                std::from_chars(w[1].data(), w[1].data() + w[1].size(), digest, 16).ec != std::errc())
                throw bad();
            r.store_digest = digest;
        } else if (w[0] == "c") {
            ++pending_closes;
        } else if (w[0] == "remote") {
            // The JSON may contain spaces, so the rest of the line is passed on whole.
            auto remote = parse_remote(line.substr(std::string_view("remote").size()));
            if (!remote) throw bad();
            pending_remote.push_back(std::move(*remote));
        } else if (w[0] == "p" || w[0] == "m" || w[0] == "r") {
            // Pointer events belong to the latest f line, so one that comes before any frame is
            // malformed.
            if (r.frames.empty() || w.size() != 4) throw bad();
            PointerEvent e;
            e.action = w[0] == "p" ? PointerAction::press : w[0] == "m" ? PointerAction::move : PointerAction::release;
            if (!parse_num(w[1], e.finger) || !parse_num(w[2], e.position.x) || !parse_num(w[3], e.position.y) ||
                !std::isfinite(e.position.x) || !std::isfinite(e.position.y))
                throw bad();
            r.frames.back().events.push_back(e);
        } else {
            throw bad();
        }
    }
    if (r.frames.size() != count) throw RecordingError("damaged recording: its frame count does not match");
    return r;
}

void save_recording(const Recording& r, const std::filesystem::path& file) {
    // Binary mode, here and when loading, keeps newlines from being translated, so the text read
    // back is the text that was hashed.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw RecordingError("cannot write the recording " + file.string());
    out << serialize_recording(r);
    if (!out) throw RecordingError("cannot write the recording " + file.string());
}

Recording load_recording(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError("cannot read the recording " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return parse_recording(ss.str());
}

}  // namespace nf
