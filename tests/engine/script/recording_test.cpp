/*
 * Turns a small recording into text with serialize_recording, reads it back with parse_recording,
 * and compares the result or the error. Each test starts from a fresh sample(), so a change in one
 * case can't leak into the next. Where the damage is made matters: text edited after serializing
 * carries a stale checksum, while a recording altered before serializing gets a matching one, so
 * only the checks on its contents can turn it down. A refusal has to be a RecordingError, and a
 * piece of its message is matched so that the right check is known to have fired.
 */
#include "engine/script/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// Three frames that differ on purpose: no events, one press after a closed ad, then a move and a
// release in one frame. Other tests rely on these values: "p 0 540.25" is searched for in the
// serialized text, and frame 1 must keep its single event at index 0. The store digest and the
// remote outcomes stay unset.
nf::Recording sample() {
    nf::Recording r;
    r.seed = 42;
    r.args = {"--level", "1", "--autoplay=win"};
    r.frames.push_back({1.0 / 60.0, {}, 0});
    r.frames.push_back({0.0213456789012345, {{nf::PointerAction::press, 0, {540.25f, 1500.5f}}}, 1});
    r.frames.push_back({0.01, {{nf::PointerAction::move, 0, {541, 1400}}, {nf::PointerAction::release, 0, {541, 1400}}}, 0});
    return r;
}

TEST(Recording, RoundTripsExactly) {
    nf::Recording r = sample();
    // Needs all 64 bits: a detour through double would round the final ...def up to ...df0.
    r.store_digest = 0x0123456789abcdefull;
    const nf::Recording back = nf::parse_recording(nf::serialize_recording(r));
    EXPECT_EQ(back.seed, 42u);
    EXPECT_EQ(back.store_digest, r.store_digest);
    EXPECT_FALSE(nf::parse_recording(nf::serialize_recording(sample())).store_digest);  // older files have none
    EXPECT_EQ(back.args, r.args);
    // ASSERT rather than EXPECT, since the loop below indexes all three frames and must not run on
    // a shorter result.
    ASSERT_EQ(back.frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.frames[i].dt, r.frames[i].dt) << i;  // bit-exact frame times
        EXPECT_EQ(back.frames[i].closed_ads, r.frames[i].closed_ads) << i;
        ASSERT_EQ(back.frames[i].events.size(), r.frames[i].events.size());
        for (std::size_t j = 0; j < r.frames[i].events.size(); ++j) {
            EXPECT_EQ(back.frames[i].events[j].action, r.frames[i].events[j].action);
            EXPECT_EQ(back.frames[i].events[j].position, r.frames[i].events[j].position);
        }
    }
}

TEST(Recording, RefusesOtherVersionsAndDamagedFiles) {
    const std::string good = nf::serialize_recording(sample());
    // Edits the first match only and leaves the stored checksum as it was. If the text isn't
    // found, find gives npos and std::string::replace throws out_of_range, so a changed format
    // fails the test instead of passing an undamaged copy.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {replace("ninefold-recording 2", "ninefold-recording 0"), "version 0 is not supported"},  // older format
        // Version 1 kept --remote-config among its args, and a replay fetched from it again.
        {replace("ninefold-recording 2", "ninefold-recording 1"), "version 1 is not supported (this build reads version 2)"},
        {"hello\n", "not a Ninefold recording"},                                                // another file
        {good.substr(0, good.size() / 2), "cut short"},                                         // truncated
        {replace("p 0 540.25", "p 0 940.25"), "checksum"},                                      // altered
        {"", "not a Ninefold recording"},                                                       // empty
    };
    for (const Case& c : cases) {
        try {
            nf::parse_recording(c.text);
            // Reached only when parsing didn't throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted a bad recording expecting: " << c.expected;
        } catch (const nf::RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(Recording, RemoteOutcomesRoundTripWithTheFrameAtWhoseStartTheyCame) {
    nf::Recording r = sample();
    const nf::RecordedRemote good{true, "http://***@example.test/doc?***",
                                  {{"config_level_open", "3,1,2"}, {"note", "two\nlines \"quoted\" é"}}, ""};
    const nf::RecordedRemote failed{false, "/tmp/remote.json", {}, "cannot open /tmp/remote.json (No such file)"};
    r.frames[1].remote = {good};
    // Two outcomes in one frame, the failed one first, so the comparison below also fails if their
    // order is lost.
    r.frames[2].remote = {failed, good};
    const std::string text = nf::serialize_recording(r);
    const nf::Recording back = nf::parse_recording(text);
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_TRUE(back.frames[0].remote.empty());
    EXPECT_EQ(back.frames[1].remote, std::vector<nf::RecordedRemote>{good});
    EXPECT_EQ(back.frames[2].remote, (std::vector<nf::RecordedRemote>{failed, good}));
    EXPECT_EQ(back.frames[1].closed_ads, 1);  // the closes before a frame are still its own
    // One line per outcome, whatever its texts hold.
    const std::string plain = nf::serialize_recording(sample());
    // One outcome in frame 1 and two in frame 2 make three extra lines. The newline inside "note"
    // has to be escaped: written raw, it would add one more for each of the two copies of good,
    // giving five.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(plain.begin(), plain.end(), '\n') + 3);
}

TEST(Recording, RefusesSignedRemoteLinesThatAreNotOutcomes) {
    // An arg with a newline inside is written as it stands: a way to sign any line.
    const char* lines[] = {
        "remote",                                                                 // nothing
        "remote {\"ok\":true}",                                                   // fields missing
        "remote {\"ok\":1,\"source\":\"\",\"values\":{},\"error\":\"\"}",            // ok not a boolean
        "remote {\"ok\":true,\"source\":\"\",\"values\":{\"k\":1},\"error\":\"\"}",  // a value not text
        "remote {\"ok\":true,\"source\":\"\",\"values\":{},\"error\":\"\",\"url\":\"x\"}",  // an extra field
        "remote [1, 2]",                                                          // not an object
        "remote {\"ok\":true,",                                                   // cut short
    };
    for (const char* line : lines) {
        nf::Recording r = sample();
        // The newline ends the arg's own line, so what follows stands as a line of its own, and it
        // is there before the checksum is computed.
        r.args.push_back(std::string("x\n") + line);
        try {
            nf::parse_recording(nf::serialize_recording(r));
            ADD_FAILURE() << "accepted " << line;
        } catch (const nf::RecordingError& e) {
            // Asking for "is malformed" shows that the remote line itself was refused, not the
            // checksum.
            EXPECT_NE(std::string(e.what()).find("is malformed"), std::string::npos) << line << ": " << e.what();
        }
    }
}

TEST(Recording, RefusesSignedRecordingsWithValuesNoFrameCanHave) {
    // serialize_recording signs whatever it is given, as a re-signed edit would be: the
    // checksum holds, so the values themselves must be checked.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr float fnan = std::numeric_limits<float>::quiet_NaN();
    constexpr float finf = std::numeric_limits<float>::infinity();
    // Each case spoils one value and keeps the other ordinary, so a refusal can only come from the
    // spoiled one.
    struct Case {
        const char* what;
        double dt;
        glm::vec2 at;
    } cases[] = {
        {"a frame time that is not a number", nan, {540, 1500}},
        {"an endless frame time", inf, {540, 1500}},
        {"a negative frame time", -0.01, {540, 1500}},
        {"a pointer x that is not a number", 0.016, {fnan, 1500}},
        {"a pointer y off to infinity", 0.016, {540, -finf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nf::Recording r = sample();
        r.frames[1].dt = c.dt;
        r.frames[1].events[0].position = c.at;
        try {
            nf::parse_recording(nf::serialize_recording(r));
            ADD_FAILURE() << "accepted";
        } catch (const nf::RecordingError& e) {
            EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
        }
    }
}

}  // namespace
