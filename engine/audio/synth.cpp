/*
 * Builds sound effects, voices and looping music from arithmetic: each recipe fills a mono float
 * buffer with oscillators, seeded noise and filters under decaying envelopes, then scales it to a
 * chosen peak. The public functions wrap the recipes in lazy clips, one shared object per sound,
 * whose lengths come from the same constants the recipes use, so a voice can be timed before any
 * samples exist. A name table serves lookup and listing, while a second lookup runs a recipe
 * directly. Warmup asks for the samples ahead of play, on one worker thread per lane.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/gtc/constants.hpp>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#endif

namespace nf::synth {

namespace {

constexpr float rate = static_cast<float>(AudioClip::sample_rate);
constexpr float two_pi = glm::two_pi<float>();

// A small fixed generator: clips must come out the same on every run and every machine,
// so they never touch the engine's seeded random stream.
class Noise {
public:
    // A state of zero would stay zero through every shift and xor below, so seed 0 becomes 1.
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    std::uint32_t next_u32() {
        // The seed fixes the whole sequence, so adding, removing or reordering a draw in a recipe
        // changes every later value and with it the sound.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // The top 24 bits fit a float exactly: 0 to 16777215 divided by 2^23 runs from 0 to just under
    // 2, and subtracting 1 centres it.
    float next() { return static_cast<float>(next_u32() >> 8) / 8388608.0f - 1.0f; }  // [-1, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * (next() * 0.5f + 0.5f); }

private:
    std::uint32_t m_state;
};

struct OnePole {
    float a = 1.0f;
    float y = 0.0f;
    // Turns a cutoff into the share of the gap closed per sample: 500 Hz gives about 0.069, while
    // higher cutoffs come nearer to 1 and follow the input more closely.
    static OnePole low(float cutoff_hz) { return OnePole{1.0f - std::exp(-two_pi * cutoff_hz / rate)}; }
    // The filter keeps its last output, so it needs one call per sample in order. Callers subtract
    // the result from the input to get the high part instead.
    float process(float x) { return y += a * (x - y); }
};

// RBJ band-pass (constant peak gain), used for vowel formants and noise bands.
struct BandPass {
    float b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // This filter has no x1 term, which is why there is no b1. A larger q narrows the band around
    // the centre.
    static BandPass make(float center_hz, float q) {
        const float w = two_pi * center_hz / rate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        BandPass f;
        f.b0 = alpha / a0;
        f.b2 = -alpha / a0;
        f.a1 = -2.0f * std::cos(w) / a0;
        f.a2 = (1.0f - alpha) / a0;
        return f;
    }
    float process(float x) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // The older slot is filled before the newer one is overwritten; the other way round both
        // would hold the current sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Rounds in the same way as frames_of(), so a recipe's buffer matches the length its clip was
// declared with: 0.45 s is 19845 samples.
std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * AudioClip::sample_rate)), 0.0f);
}

float time_of(std::size_t i) { return static_cast<float>(i) / rate; }

// A short fade at both ends keeps one-shots from clicking.
void fade_edges(std::vector<float>& s, float fade_in = 0.002f, float fade_out = 0.01f) {
    // The default fade-in covers 88 samples (0.002 * 44100, cut down). The min keeps a fade from
    // running past a buffer shorter than itself.
    const auto n_in = std::min(s.size(), static_cast<std::size_t>(fade_in * rate));
    const auto n_out = std::min(s.size(), static_cast<std::size_t>(fade_out * rate));
    // The ramps start at 0, so the very first and very last samples become exactly zero.
    for (std::size_t i = 0; i < n_in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(n_in);
    for (std::size_t i = 0; i < n_out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n_out);
}

// Finds the loudest sample and scales everything so that it lands on peak, which lets recipes mix
// layers at any level. A buffer of pure silence is returned as it is, avoiding a division by zero.
std::vector<float> normalised(std::vector<float> samples, float peak) {
    float max_abs = 0.0f;
    for (float v : samples) max_abs = std::max(max_abs, std::abs(v));
    if (max_abs > 0.0f)
        for (float& v : samples) v *= peak / max_abs;
    return samples;
}

// Twelve semitones double the frequency: 12 gives 880 Hz, 0 gives 440 Hz and 3 gives about 523 Hz.
float note_hz(float semitones_from_a4) { return 440.0f * std::pow(2.0f, semitones_from_a4 / 12.0f); }

// A band-limited-ish sawtooth from a few harmonics; enough for voices and basses.
float saw(float phase, int harmonics) {
    float v = 0.0f;
    // Harmonic h is added at 1/h strength. Stopping at a few keeps the highest partial under half
    // the sample rate, above which it would fold back as a false tone.
    for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
    return v * 0.6f;
}

// Adds a plucked or sung note into `out` starting at `start` seconds; samples past the
// end wrap to the beginning when `wrap` is set (seamless loops).
void add_note(std::vector<float>& out, float start, float length, float hz, float gain, float decay,
              const std::function<float(float phase, float t)>& wave, bool wrap) {
    // The start must not be negative, because it is cast to an unsigned index.
    const auto first = static_cast<std::size_t>(start * rate);
    const auto count = static_cast<std::size_t>(length * rate);
    float phase = 0.0f;
    const float step = two_pi * hz / rate;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = first + k;
        // Without wrap the tail is cut at the end of the buffer; with it, a note that overruns by
        // 100 samples continues in the first 100, where it sounds when the loop comes round.
        if (i >= out.size()) {
            if (!wrap) break;
            i %= out.size();
        }
        const float t = static_cast<float>(k) / rate;
        // The note rises over 4 ms and falls over its last 20 ms, so it neither starts nor ends
        // with a click whatever its decay.
        const float attack = std::min(1.0f, t / 0.004f);
        const float release = std::min(1.0f, (length - t) / 0.02f);
        out[i] += wave(phase, t) * gain * attack * release * std::exp(-decay * t);
        phase += step;
        // Takes off 64 whole turns at once: sines of the phase and of its whole multiples are
        // unchanged, while the float stays small enough to keep its precision.
        if (phase > two_pi * 64.0f) phase -= two_pi * 64.0f;
    }
}

// ---- the clips ----

// Each clip's length, known without making it: a lazy clip's voice plays and ends on
// time from these alone.
struct CryVoice {
    // Length is in seconds; the pitch falls from f_start to f_end, and formant is the centre of
    // the first vowel filter, all three in Hz.
    float length, f_start, f_end, formant;
};
// The position in this table is the variant number, and cry() and the name table both count on
// exactly three entries.
constexpr CryVoice cry_voices[] = {
    {0.95f, 560.0f, 240.0f, 950.0f},  // a high voice falling far
    {1.05f, 380.0f, 170.0f, 750.0f},  // a low, longer groan
    {0.8f, 700.0f, 330.0f, 1100.0f},  // a short shriek
};

// An original sing-song phrase: (semitones from A4, beats).
struct SongNote {
    float pitch, beats;
};
// The beats add up to 13, which at 0.2 s each makes 2.6 s of melody.
constexpr SongNote doll_melody[] = {{3, 1}, {7, 1}, {10, 1}, {7, 0.5f}, {12, 1.5f}, {10, 1}, {7, 1},
                                    {5, 1}, {7, 0.5f}, {3, 1.5f}, {0, 1}, {3, 2}};
constexpr float doll_beat = 0.2f;

// The settings that make one track differ from another; make_music() turns them into bass,
// arpeggio and optional drums on a shared four-bar plan.
struct MusicTrack {
    float bpm;
    float root;                 // semitones from A4 of the key's tonic
    std::array<int, 4> chords;  // scale degrees of the bar chords (0-based)
    bool minor;
    bool drums;
    float arp_decay;
};
// Indexed by track number, three entries as music() expects. A root of -9 is the C below A4, about
// 262 Hz.
constexpr MusicTrack music_tracks[] = {
    {120.0f, -9.0f, {0, 4, 5, 3}, false, true, 9.0f},  // bright: C major, I V vi IV
    {132.0f, 0.0f, {0, 5, 6, 4}, true, true, 14.0f},   // tense: A minor, i VI VII V
    {96.0f, -4.0f, {0, 2, 3, 4}, false, false, 5.0f},  // calm: F major, I iii IV V
};
// Four bars of four beats, matching the four chords per track and the bar loop in make_music().
constexpr int music_beats = 16;

namespace seconds {
// Each length is read twice, by the recipe for its buffer and by the clip for its frame count.
// Changing it here keeps the two in step; a recipe with a length of its own would be cut or
// padded.
constexpr double shot = 0.45;
constexpr double buzzer = 0.9;
constexpr double glass_break = 1.1;
constexpr double crack = 0.3;
constexpr double click = 0.06;
constexpr double coin = 0.42;
constexpr double chime = 1.6;
constexpr double pop = 0.15;
constexpr double footsteps = 0.56;
constexpr double blip = 0.12;
constexpr float cheer = 2.2f;
constexpr double fanfare = 1.35;
constexpr double fail = 1.25;
constexpr double thud = 0.27;
constexpr double bonk = 0.33;
constexpr double whirr = 0.62;
constexpr double tick = 0.07;
double rising_note(int step) { return 0.70 + 0.01 * step; }
// The extra 0.45 s gives the last note room: it runs 0.12 s past its beats, ending at 2.72 s of a
// 3.05 s clip.
float doll_song() {
    float total = 0.0f;
    for (auto& n : doll_melody) total += n.beats * doll_beat;
    return total + 0.45f;
}
// Sixteen beats at 120 a minute last 8 s, and at 96 a minute 10 s.
float music(int track) { return 60.0f / music_tracks[track].bpm * music_beats; }
}  // namespace seconds

std::vector<float> make_shot() {
    auto s = silence(seconds::shot);
    Noise noise(11);
    // All three are low-pass filters; hp serves as a high-pass because its output is subtracted
    // from the noise.
    OnePole body = OnePole::low(1800.0f), tail = OnePole::low(500.0f), hp = OnePole::low(3000.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        const float n = noise.next();
        // The four layers share one noise source but die at different rates: the crack fades by a
        // factor of e in 1/70 s, the rumble in 1/5 s, so the shot opens sharp and ends low.
        const float crack = (n - hp.process(n)) * std::exp(-t * 70.0f);
        const float boom = body.process(n) * std::exp(-t * 14.0f);
        const float rumble = tail.process(n) * std::exp(-t * 5.0f) * 0.6f;
        // The phase is summed sample by sample because the pitch is falling, from 135 Hz towards
        // 45 Hz. Multiplying the current pitch by the time would bend it wrongly.
        phase += two_pi * (45.0f + 90.0f * std::exp(-t * 25.0f)) / rate;
        const float thump = std::sin(phase) * std::exp(-t * 16.0f);
        s[i] = crack * 1.4f + boom * 2.0f + rumble + thump * 0.9f;
    }
    // The fade-in is only half a millisecond, so it removes the click without softening the
    // attack.
    fade_edges(s, 0.0005f, 0.03f);
    return normalised(std::move(s), 0.95f);
}

std::vector<float> make_buzzer() {
    auto s = silence(seconds::buzzer);
    // Two pulses of a harsh, slightly detuned pair.
    const float pulses[][2] = {{0.0f, 0.36f}, {0.46f, 0.84f}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        float gate = 0.0f;
        // The gate opens in 6 ms and closes in 20 ms inside each pulse, and stays 0 in the gap and
        // after the last one, where samples are left silent.
        for (auto& p : pulses)
            if (t >= p[0] && t < p[1]) gate = std::min({1.0f, (t - p[0]) / 0.006f, (p[1] - t) / 0.02f});
        if (gate <= 0.0f) continue;
        // Driving tanh with three times the sine flattens its tops into a near square wave. The
        // two pitches are 3.5 Hz apart, so the pair beats 3.5 times a second.
        const float a = std::tanh(3.0f * std::sin(two_pi * 196.0f * t));
        const float b = std::tanh(3.0f * std::sin(two_pi * 199.5f * t));
        s[i] = (a + b) * 0.5f * gate;
    }
    return normalised(std::move(s), 0.8f);
}

std::vector<float> make_glass_break() {
    auto s = silence(seconds::glass_break);
    Noise noise(23);
    OnePole lp = OnePole::low(2500.0f);
    BandPass band = BandPass::make(5200.0f, 1.5f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        const float n = noise.next();
        const float impact = (n - lp.process(n)) * std::exp(-t * 28.0f);
        const float hiss = band.process(n) * std::exp(-t * 5.0f) * 1.2f;
        s[i] = impact * 1.2f + hiss;
    }
    // Shards: bright inharmonic pings scattered over the first half second.
    for (int k = 0; k < 22; ++k) {
        // The first eight shards fall within 50 ms of the impact; the rest are spread up to 0.6 s
        // and quieter. The latest ends by 1.05 s, inside the 1.1 s clip.
        const float start = k < 8 ? noise.range(0.0f, 0.05f) : noise.range(0.05f, 0.6f);
        // Each draw has its own statement: as arguments of a single call their order would be left
        // to the compiler, and the clip could differ between builds.
        const float hz = noise.range(2200.0f, 7200.0f);
        const float gain = noise.range(0.15f, 0.45f) * (k < 8 ? 1.0f : 0.6f);
        const float decay = noise.range(9.0f, 28.0f);
        add_note(s, start, 0.45f, hz, gain, decay, [](float ph, float) { return std::sin(ph); }, false);
    }
    fade_edges(s, 0.0005f, 0.05f);
    return normalised(std::move(s), 0.9f);
}

std::vector<float> make_crack() {
    auto s = silence(seconds::crack);
    Noise noise(31);
    BandPass band = BandPass::make(1600.0f, 2.0f);
    const float snaps[] = {0.0f, 0.018f, 0.041f, 0.07f};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        const float n = noise.next();
        float v = band.process(n) * std::exp(-t * 22.0f) * 1.5f;
        // Each snap is a 4 ms burst fading to nothing, and later ones are weaker: the one at 0.07
        // s plays at 1 - 0.42 = 0.58 strength.
        for (float at : snaps)
            if (t >= at && t < at + 0.004f) v += n * (1.0f - (t - at) / 0.004f) * (1.0f - at * 6.0f);
        s[i] = v;
    }
    fade_edges(s, 0.0005f, 0.03f);
    return normalised(std::move(s), 0.9f);
}

std::vector<float> make_cheer() {
    const float length = seconds::cheer;
    auto s = silence(length);
    Noise noise(47);
    // The whole crowd swells over 0.25 s and dies away over the last 0.9 s, from 1.3 s on.
    auto envelope = [&](float t) { return std::min(1.0f, t / 0.25f) * std::min(1.0f, (length - t) / 0.9f); };
    // Voices: sung "ah"s rising in pitch, each through two vowel formants.
    for (int v = 0; v < 20; ++v) {
        const float f0 = noise.range(170.0f, 430.0f);
        const float rise = noise.range(1.05f, 1.35f);
        const float vib = noise.range(4.0f, 7.0f);
        const float start = noise.range(0.0f, 0.35f);
        const float gain = noise.range(0.5f, 1.0f);
        BandPass f1 = BandPass::make(noise.range(700.0f, 900.0f), 4.0f);
        BandPass f2 = BandPass::make(noise.range(1100.0f, 1400.0f), 5.0f);
        float phase = 0.0f;
        // The voice writes from its own start, and t counts from there, so its rise and attack do
        // not depend on when it joins.
        for (std::size_t i = static_cast<std::size_t>(start * rate); i < s.size(); ++i) {
            const float t = time_of(i) - start;
            // The pitch climbs to f0 * rise within 0.6 s and then holds, with a 2 percent vibrato:
            // 200 Hz with a rise of 1.2 settles around 240 Hz.
            const float hz = f0 * (1.0f + (rise - 1.0f) * std::min(1.0f, t / 0.6f)) * (1.0f + 0.02f * std::sin(two_pi * vib * t));
            phase += two_pi * hz / rate;
            if (phase > two_pi * 64.0f) phase -= two_pi * 64.0f;
            const float src = saw(phase, 8);
            s[i] += (f1.process(src) + 0.6f * f2.process(src)) * gain * std::min(1.0f, t / 0.08f);
        }
    }
    // Applause: a dense rain of short noise bursts over a soft wash.
    OnePole wash = OnePole::low(2500.0f);
    std::vector<float> claps(s.size(), 0.0f);
    // A clap is at most 400 samples, about 9 ms, fading by a factor of e every 70. Claps are
    // summed in a buffer of their own so they can be weighted against the voices afterwards.
    for (int c = 0; c < 110; ++c) {
        const auto at = static_cast<std::size_t>(noise.range(0.05f, length - 0.2f) * rate);
        const float gain = noise.range(0.3f, 1.0f);
        for (std::size_t k = 0; k < 400 && at + k < claps.size(); ++k)
            claps[at + k] += noise.next() * gain * std::exp(-static_cast<float>(k) / 70.0f);
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        // The envelope multiplies the finished mix, so voices, claps and wash swell and fade
        // together.
        s[i] = (s[i] * 0.35f + claps[i] * 0.5f + wash.process(noise.next()) * 0.6f) * envelope(t);
    }
    return normalised(std::move(s), 0.85f);
}

std::vector<float> make_cry(int variant) {
    // The variant is used as an index unchecked, so it must be 0 to 2; cry() only ever passes
    // those.
    const CryVoice& v = cry_voices[variant];
    auto s = silence(v.length);
    BandPass f1 = BandPass::make(v.formant, 3.0f);
    BandPass f2 = BandPass::make(v.formant * 1.9f, 4.0f);
    // A different seed per variant gives each cry its own breath noise.
    Noise noise(61u + static_cast<std::uint32_t>(variant));
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        const float u = t / v.length;
        // Squaring u holds the pitch up at first and drops it faster later: the first voice,
        // falling from 560 to 240 Hz, is still near 453 Hz halfway through.
        const float hz = v.f_start * std::pow(v.f_end / v.f_start, u * u) * (1.0f + 0.03f * std::sin(two_pi * 6.5f * t));
        phase += two_pi * hz / rate;
        if (phase > two_pi * 64.0f) phase -= two_pi * 64.0f;
        const float src = saw(phase, 10) + noise.next() * 0.15f;  // a breathy edge
        // u stays below 1 inside the buffer, so the power never gets a negative base; the curve
        // reaches silence at the clip's end.
        const float env = std::min(1.0f, t / 0.04f) * std::pow(1.0f - u, 0.7f);
        s[i] = (f1.process(src) + 0.5f * f2.process(src) + src * 0.08f) * env;
    }
    fade_edges(s);
    return normalised(std::move(s), 0.85f);
}

std::vector<float> make_click() {
    auto s = silence(seconds::click);
    Noise noise(71);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        // A 1700 Hz ping carries the click, while the noise dies almost four times as fast and
        // only roughens its onset.
        s[i] = std::sin(two_pi * 1700.0f * t) * std::exp(-t * 110.0f) + noise.next() * std::exp(-t * 400.0f) * 0.4f;
    }
    fade_edges(s, 0.0003f, 0.005f);
    return normalised(std::move(s), 0.7f);
}

std::vector<float> make_coin() {
    auto s = silence(seconds::coin);
    // The first three odd harmonics at 1, 1/3 and 1/5 strength approximate a square wave.
    auto square = [](float ph, float) {
        return std::sin(ph) + std::sin(3.0f * ph) / 3.0f + std::sin(5.0f * ph) / 5.0f;
    };
    add_note(s, 0.0f, 0.08f, note_hz(14), 0.6f, 4.0f, square, false);   // B5
    // Starts 5 ms before the first note ends, so there is no gap, and finishes at 0.42 s, exactly
    // the clip's length.
    add_note(s, 0.075f, 0.345f, note_hz(19), 0.6f, 7.0f, square, false);  // E6
    return normalised(std::move(s), 0.75f);
}

std::vector<float> make_doll_song() {
    auto s = silence(seconds::doll_song());
    auto voice = [](float ph, float t) {
        // The vibrato is added to the phase, not the pitch: after the factor of 6 it sways the
        // fundamental by up to 0.24 radians, 5.5 times a second.
        const float vib = 0.04f * std::sin(two_pi * 5.5f * t);
        return std::sin(ph + vib * 6.0f) + 0.35f * std::sin(2.0f * ph) + 0.12f * std::sin(3.0f * ph);
    };
    float at = 0.0f;
    for (auto& n : doll_melody) {
        // Each note rings 0.12 s beyond its beats while the position moves on by the beats alone,
        // so neighbouring notes overlap and the tune sounds sung rather than tapped.
        add_note(s, at, n.beats * doll_beat + 0.12f, note_hz(n.pitch), 0.5f, 1.5f, voice, false);
        at += n.beats * doll_beat;
    }
    fade_edges(s, 0.002f, 0.05f);
    return normalised(std::move(s), 0.8f);
}

std::vector<float> make_chime() {
    auto s = silence(seconds::chime);
    const float base = note_hz(12);  // A5
    // Each row is a frequency ratio, a loudness and a decay rate. The ratios are not whole
    // numbers, which gives the metallic colour, and the higher partials fade sooner, as in a
    // struck bell.
    const float partials[][3] = {{1.0f, 1.0f, 2.5f}, {2.76f, 0.5f, 4.0f}, {5.4f, 0.25f, 6.5f}, {8.93f, 0.12f, 9.0f}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        float v = 0.0f;
        for (auto& p : partials) v += std::sin(two_pi * base * p[0] * t) * p[1] * std::exp(-t * p[2]);
        s[i] = v;
    }
    fade_edges(s, 0.001f, 0.05f);
    return normalised(std::move(s), 0.7f);
}

std::vector<float> make_pop() {
    auto s = silence(seconds::pop);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        // The pitch sweeps up from 280 to 1180 Hz in the first 40 ms and then stays there while
        // the sound decays.
        phase += two_pi * (280.0f + 900.0f * std::min(1.0f, t / 0.04f)) / rate;
        s[i] = std::sin(phase) * std::exp(-t * 30.0f);
    }
    fade_edges(s, 0.001f, 0.01f);
    return normalised(std::move(s), 0.8f);
}

std::vector<float> make_blip() {
    auto s = silence(seconds::blip);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        // Rises from 880 to 1540 Hz, a little under an octave, within 50 ms.
        phase += two_pi * (880.0f + 660.0f * std::min(1.0f, t / 0.05f)) / rate;
        s[i] = (std::sin(phase) + 0.3f * std::sin(3.0f * phase)) * std::exp(-t * 18.0f);
    }
    fade_edges(s, 0.001f, 0.015f);
    return normalised(std::move(s), 0.7f);
}

std::vector<float> make_footsteps() {
    auto s = silence(seconds::footsteps);
    Noise noise(83);
    // The two steps are 0.28 s apart in a 0.56 s clip, so a looping voice keeps an even pace
    // across the seam.
    for (float at : {0.0f, 0.28f}) {
        // A new filter per step, so the second does not begin with what is left of the first.
        OnePole lp = OnePole::low(320.0f);
        const auto first = static_cast<std::size_t>(at * rate);
        for (std::size_t k = 0; first + k < s.size(); ++k) {
            const float t = static_cast<float>(k) / rate;
            const float n = noise.next();
            s[first + k] += lp.process(n) * std::exp(-t * 32.0f) * 3.0f + n * std::exp(-t * 300.0f) * 0.2f;
        }
    }
    return normalised(std::move(s), 0.6f);
}

// Lays bass, arpeggio and drums into one loop of exactly sixteen beats. Tails that pass the end
// wrap to the start, and there is no edge fade, which would leave a dip at every repeat. The track
// must be 0 to 2.
std::vector<float> make_music(int track) {
    const MusicTrack& tr = music_tracks[track];
    const float beat = 60.0f / tr.bpm;
    const int beats = music_beats;
    auto s = silence(beat * beats);
    const int major[] = {0, 2, 4, 5, 7, 9, 11};
    const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = tr.minor ? minor : major;
    auto degree = [&](int d) {
        // Rounds the octave down for negative degrees too: degree -1 is the seventh note one
        // octave lower, and degree 11 is the fifth note one octave up, 7 + 12 = 19 semitones in a
        // major key.
        const int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return static_cast<float>(scale[((d % 7) + 7) % 7] + 12 * octave);
    };
    auto pluck = [](float ph, float) { return std::sin(ph) + 0.3f * std::sin(2.0f * ph) + 0.1f * std::sin(3.0f * ph); };
    auto bass = [](float ph, float) { return std::sin(ph) + 0.25f * std::sin(2.0f * ph); };
    for (int bar = 0; bar < 4; ++bar) {
        const int c = tr.chords[static_cast<std::size_t>(bar)];
        const float bar_start = static_cast<float>(bar * 4) * beat;
        // Bass: root on every beat, an octave jump on the off-beats.
        for (int b = 0; b < 4; ++b) {
            // The bass sits two octaves under the chord: the first bar of track 0 gives -9 + 0 -
            // 24 = -33, about 65 Hz.
            const float root = tr.root + degree(c) - 24.0f;
            add_note(s, bar_start + static_cast<float>(b) * beat, beat * 0.55f, note_hz(root), 0.55f, 3.0f, bass, true);
            add_note(s, bar_start + (static_cast<float>(b) + 0.5f) * beat, beat * 0.4f, note_hz(root + 12.0f), 0.3f, 5.0f,
                     bass, true);
        }
        // Arpeggio in eighths over the chord's root, third and fifth.
        const int pattern[] = {0, 2, 4, 7, 4, 2, 0, 4};
        // Notes start every half beat but last 0.9 of one, so they ring into each other; the final
        // one ends at beat 16.4 and its tail lands at the start of the loop.
        for (int e = 0; e < 8; ++e) {
            const float pitch = tr.root + degree(c + pattern[e]);
            add_note(s, bar_start + static_cast<float>(e) * beat * 0.5f, beat * 0.9f, note_hz(pitch), 0.22f, tr.arp_decay,
                     pluck, true);
        }
    }
    if (tr.drums) {
        Noise noise(97u + static_cast<std::uint32_t>(track));
        for (int b = 0; b < beats; ++b) {
            // The beat's position is worked out from its number instead of being added up, so
            // rounding does not build up over the loop.
            const auto at = static_cast<std::size_t>(static_cast<float>(b) * beat * rate);
            // Kick on every beat, a soft hat on the off-beat.
            float phase = 0.0f;
            for (std::size_t k = 0; k < static_cast<std::size_t>(0.18f * rate); ++k) {
                const float t = static_cast<float>(k) / rate;
                // The kick drops from 160 Hz towards 50 Hz, most of the way within a tenth of a
                // second.
                phase += two_pi * (50.0f + 110.0f * std::exp(-t * 30.0f)) / rate;
                s[(at + k) % s.size()] += std::sin(phase) * std::exp(-t * 18.0f) * 0.5f;
            }
            const auto hat = static_cast<std::size_t>((static_cast<float>(b) + 0.5f) * beat * rate);
            OnePole lp = OnePole::low(6000.0f);
            for (std::size_t k = 0; k < static_cast<std::size_t>(0.05f * rate); ++k) {
                const float n = noise.next();
                // The hat is noise with its low part removed, lasting 50 ms; the modulo keeps a
                // hit near the end inside the loop.
                s[(hat + k) % s.size()] += (n - lp.process(n)) * std::exp(-static_cast<float>(k) / rate * 80.0f) * 0.25f;
            }
        }
    }
    // The lowest peak of all the recipes, so at equal volume the music stays under the effects.
    return normalised(std::move(s), 0.55f);
}

// A toy horn: a few odd harmonics under a soft low-pass, so it reads as plastic, not brass.
float toy_horn(float ph, float t) {
    // The vibrato grows in over 0.15 s, so short notes stay nearly straight and only held ones
    // waver.
    const float vib = 0.02f * std::sin(two_pi * 5.0f * t) * std::min(1.0f, t / 0.15f);
    const float p = ph + vib * 8.0f;
    return std::sin(p) + 0.2f * std::sin(2.0f * p) + 0.15f * std::sin(3.0f * p);
}

std::vector<float> make_fanfare() {
    auto s = silence(seconds::fanfare);
    // Up the major triad and a held octave (C5 E5 G5, then C6 with a third beneath).
    const float notes[][3] = {{0.0f, 0.12f, 3.0f}, {0.12f, 0.12f, 7.0f}, {0.24f, 0.12f, 10.0f}, {0.38f, 0.85f, 15.0f}};
    // Rows are start, length and semitones from A4. Every note rings 0.1 s over its length, and
    // the long one gets a slower decay so that it holds.
    for (auto& n : notes) add_note(s, n[0], n[1] + 0.1f, note_hz(n[2]), 0.5f, n[1] > 0.5f ? 2.2f : 6.0f, toy_horn, false);
    add_note(s, 0.38f, 0.95f, note_hz(10.0f), 0.3f, 2.4f, toy_horn, false);
    // A bell sparkle on the last note.
    add_note(s, 0.38f, 0.9f, note_hz(27.0f), 0.18f, 5.0f, [](float ph, float) { return std::sin(ph); }, false);
    fade_edges(s, 0.002f, 0.08f);
    return normalised(std::move(s), 0.8f);
}

std::vector<float> make_fail() {
    auto s = silence(seconds::fail);
    // Three notes stepping down, the last one bending lower: a friendly "oh no".
    const float notes[][3] = {{0.0f, 0.26f, 3.0f}, {0.28f, 0.26f, 2.0f}, {0.56f, 0.6f, 1.0f}};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& n = notes[k];
        const bool last = k == 2;
        const auto first = static_cast<std::size_t>(n[0] * rate);
        const auto count = static_cast<std::size_t>(n[1] * rate);
        // The filter and the phase are new for each note, so the three notes start alike.
        BandPass mute = BandPass::make(700.0f, 1.2f);  // a cupped toy horn
        float phase = 0.0f;
        for (std::size_t i = 0; i < count && first + i < s.size(); ++i) {
            const float t = static_cast<float>(i) / rate;
            // Only the last note bends, by two semitones over its length: it starts near 233 Hz
            // and ends near 208 Hz.
            const float bend = last ? std::pow(2.0f, -2.0f * std::min(1.0f, t / n[1]) / 12.0f) : 1.0f;
            const float wah = 0.6f + 0.4f * std::sin(two_pi * 4.0f * t);
            phase += two_pi * note_hz(n[2] - 12.0f) * bend / rate;
            if (phase > two_pi * 64.0f) phase -= two_pi * 64.0f;
            // Rises over 20 ms and reaches zero at the note's end, so the short gaps between notes
            // are silent and free of clicks.
            const float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (n[1] - t) / 0.06f);
            const float src = saw(phase, 6);
            s[first + i] += (mute.process(src) * 2.0f * wah + src * 0.15f) * env;
        }
    }
    fade_edges(s, 0.002f, 0.05f);
    return normalised(std::move(s), 0.7f);
}

std::vector<float> make_thud() {
    auto s = silence(seconds::thud);
    Noise noise(101);
    OnePole lp = OnePole::low(400.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        // The body falls quickly from 150 Hz towards 70 Hz, and the low-passed noise added to it
        // dies about twice as fast, marking the contact.
        phase += two_pi * (70.0f + 80.0f * std::exp(-t * 40.0f)) / rate;
        s[i] = std::sin(phase) * std::exp(-t * 18.0f) + lp.process(noise.next()) * std::exp(-t * 35.0f) * 1.5f;
    }
    fade_edges(s, 0.001f, 0.04f);
    return normalised(std::move(s), 0.85f);
}

std::vector<float> make_bonk() {
    auto s = silence(seconds::bonk);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        // A rubber toy: a pitch that drops and wobbles back as it settles.
        const float hz = 330.0f * (1.0f + 0.5f * std::exp(-t * 30.0f)) * (1.0f + 0.06f * std::sin(two_pi * 18.0f * t));
        // The pitch opens at 495 Hz, one and a half times its resting 330 Hz, then settles with an
        // 18 Hz wobble of 6 percent that lasts as long as the sound.
        phase += two_pi * hz / rate;
        s[i] = (std::sin(phase) + 0.3f * std::sin(2.0f * phase)) * std::exp(-t * 11.0f);
    }
    fade_edges(s, 0.001f, 0.04f);
    return normalised(std::move(s), 0.8f);
}

std::vector<float> make_whirr() {
    const float length = static_cast<float>(seconds::whirr);
    auto s = silence(length);
    Noise noise(107);
    BandPass band = BandPass::make(900.0f, 3.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        const float u = t / length;
        // Swells as the blade nears and falls away, its pitch a little lower as it leaves.
        const float swell = std::sin(glm::pi<float>() * u);
        const float hz = 180.0f * (1.1f - 0.2f * u);
        phase += two_pi * hz / rate;
        if (phase > two_pi * 64.0f) phase -= two_pi * 64.0f;
        // Opens and closes the sound 42 times a second between silence and full level, which gives
        // the chopping of a toothed blade.
        const float teeth = 0.5f + 0.5f * std::sin(two_pi * 42.0f * t);
        // Squaring the swell narrows it: a quarter of the way in, the level is 0.5 instead of
        // 0.71.
        s[i] = (saw(phase, 5) * 0.6f + band.process(noise.next()) * 1.5f) * teeth * swell * swell;
    }
    fade_edges(s, 0.005f, 0.03f);
    return normalised(std::move(s), 0.6f);
}

std::vector<float> make_tick() {
    auto s = silence(seconds::tick);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        // Two unrelated high tones fading by a factor of e in 1/90 s read as a hard tap, not as a
        // note.
        s[i] = (std::sin(two_pi * 1250.0f * t) + 0.4f * std::sin(two_pi * 2900.0f * t)) * std::exp(-t * 90.0f);
    }
    fade_edges(s, 0.0005f, 0.01f);
    return normalised(std::move(s), 0.6f);
}

std::vector<float> make_rising_note(int step) {
    auto s = silence(seconds::rising_note(step));
    // A major pentatonic from C5, up one degree per step.
    const int degrees[] = {0, 2, 4, 7, 9, 12, 14, 16};
    // The step indexes the eight degrees unchecked and must be 0 to 7; step 3 gives 3 + 7 = 10
    // semitones above A4, about 784 Hz.
    const float hz = note_hz(3.0f + static_cast<float>(degrees[step]));
    const float partials[][3] = {{1.0f, 1.0f, 4.0f}, {2.0f, 0.35f, 7.0f}, {3.0f, 0.12f, 10.0f}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i);
        float v = 0.0f;
        for (auto& p : partials) v += std::sin(two_pi * hz * p[0] * t) * p[1] * std::exp(-t * p[2]);
        s[i] = v;
    }
    fade_edges(s, 0.002f, 0.06f);
    return normalised(std::move(s), 0.65f);
}

// In C++ the remainder keeps the sign of n, so 3 is added and the remainder taken again: -1
// becomes 2 and 4 becomes 1.
int wrap3(int n) { return ((n % 3) + 3) % 3; }

// Must round as silence() does, or a clip would lose or gain a sample against what its recipe
// makes.
std::size_t frames_of(double secs) { return static_cast<std::size_t>(std::lround(secs * AudioClip::sample_rate)); }

// Only stores the recipe and the frame count; nothing is synthesised until the clip's samples are
// asked for.
std::shared_ptr<const AudioClip> lazy(std::string name, double secs, AudioClip::Recipe recipe,
                                      AudioCategory category = AudioCategory::effect) {
    return std::make_shared<const AudioClip>(std::move(name), frames_of(secs), std::move(recipe), category);
}

}  // namespace

// Function-local statics: each clip object is made once, thread-safe by the language; it
// costs its name and length until something asks for its samples.
std::shared_ptr<const AudioClip> shot() { static const auto c = lazy("shot", seconds::shot, make_shot); return c; }
std::shared_ptr<const AudioClip> buzzer() { static const auto c = lazy("buzzer", seconds::buzzer, make_buzzer); return c; }
std::shared_ptr<const AudioClip> glass_break() {
    static const auto c = lazy("glass_break", seconds::glass_break, make_glass_break);
    return c;
}
std::shared_ptr<const AudioClip> crack() { static const auto c = lazy("crack", seconds::crack, make_crack); return c; }
std::shared_ptr<const AudioClip> cheer() { static const auto c = lazy("cheer", seconds::cheer, make_cheer); return c; }
std::shared_ptr<const AudioClip> cry(int variant) {
    static const auto c = [] {
        std::array<std::shared_ptr<const AudioClip>, 3> out;
        // The loop number is captured by value, because the recipe runs long after this loop has
        // ended.
        for (int i = 0; i < 3; ++i)
            out[static_cast<std::size_t>(i)] =
                lazy("cry_" + std::to_string(i), cry_voices[i].length, [i] { return make_cry(i); });
        return out;
    }();
    // Any integer is accepted: the variants repeat every three, so cry(3) returns the same clip
    // object as cry(0).
    return c[static_cast<std::size_t>(wrap3(variant))];
}
std::shared_ptr<const AudioClip> click() { static const auto c = lazy("click", seconds::click, make_click); return c; }
std::shared_ptr<const AudioClip> coin() { static const auto c = lazy("coin", seconds::coin, make_coin); return c; }
std::shared_ptr<const AudioClip> doll_song() {
    static const auto c = lazy("doll_song", seconds::doll_song(), make_doll_song);
    return c;
}
std::shared_ptr<const AudioClip> chime() { static const auto c = lazy("chime", seconds::chime, make_chime); return c; }
std::shared_ptr<const AudioClip> pop() { static const auto c = lazy("pop", seconds::pop, make_pop); return c; }
std::shared_ptr<const AudioClip> footsteps() {
    static const auto c = lazy("footsteps", seconds::footsteps, make_footsteps);
    return c;
}
std::shared_ptr<const AudioClip> fanfare() { static const auto c = lazy("fanfare", seconds::fanfare, make_fanfare); return c; }
std::shared_ptr<const AudioClip> fail() { static const auto c = lazy("fail", seconds::fail, make_fail); return c; }
std::shared_ptr<const AudioClip> thud() { static const auto c = lazy("thud", seconds::thud, make_thud); return c; }
std::shared_ptr<const AudioClip> bonk() { static const auto c = lazy("bonk", seconds::bonk, make_bonk); return c; }
std::shared_ptr<const AudioClip> whirr() { static const auto c = lazy("whirr", seconds::whirr, make_whirr); return c; }
std::shared_ptr<const AudioClip> tick() { static const auto c = lazy("tick", seconds::tick, make_tick); return c; }
std::shared_ptr<const AudioClip> rising_note(int step) {
    static const auto c = [] {
        std::array<std::shared_ptr<const AudioClip>, 8> out;
        for (int i = 0; i < 8; ++i)
            out[static_cast<std::size_t>(i)] =
                lazy("rising_note_" + std::to_string(i), seconds::rising_note(i), [i] { return make_rising_note(i); });
        return out;
    }();
    // Steps wrap in both directions, so 8 starts again at the lowest note and -1 gives the
    // highest.
    return c[static_cast<std::size_t>(((step % 8) + 8) % 8)];
}
std::shared_ptr<const AudioClip> blip() { static const auto c = lazy("blip", seconds::blip, make_blip); return c; }
std::shared_ptr<const AudioClip> music(int track) {
    static const auto c = [] {
        std::array<std::shared_ptr<const AudioClip>, 3> out;
        for (int i = 0; i < 3; ++i)
            out[static_cast<std::size_t>(i)] =
                lazy("music_" + std::to_string(i), seconds::music(i), [i] { return make_music(i); },
                     AudioCategory::music);
        return out;
    }();
    // Wrapping keeps both the index here and the recipe's track number within the three tracks.
    return c[static_cast<std::size_t>(wrap3(track))];
}

namespace {
// Holds a plain function pointer, which the lambdas below convert to because they capture nothing;
// a clip object is therefore created only when its getter is called.
struct Named {
    std::string_view name;
    std::shared_ptr<const AudioClip> (*get)();
};
// A new clip needs a row here to be found and listed, and a branch in synthesised() as well, since
// that function does not read this table. The order here is the order names() reports.
const Named named[] = {
    {"shot", shot},
    {"buzzer", buzzer},
    {"glass_break", glass_break},
    {"crack", crack},
    {"cheer", cheer},
    {"cry_0", [] { return cry(0); }},
    {"cry_1", [] { return cry(1); }},
    {"cry_2", [] { return cry(2); }},
    {"click", click},
    {"coin", coin},
    {"doll_song", doll_song},
    {"chime", chime},
    {"pop", pop},
    {"footsteps", footsteps},
    {"fanfare", fanfare},
    {"fail", fail},
    {"thud", thud},
    {"bonk", bonk},
    {"whirr", whirr},
    {"tick", tick},
    {"rising_note_0", [] { return rising_note(0); }},
    {"rising_note_1", [] { return rising_note(1); }},
    {"rising_note_2", [] { return rising_note(2); }},
    {"rising_note_3", [] { return rising_note(3); }},
    {"rising_note_4", [] { return rising_note(4); }},
    {"rising_note_5", [] { return rising_note(5); }},
    {"rising_note_6", [] { return rising_note(6); }},
    {"rising_note_7", [] { return rising_note(7); }},
    {"blip", blip},
    {"music_0", [] { return music(0); }},
    {"music_1", [] { return music(1); }},
    {"music_2", [] { return music(2); }},
};
}  // namespace

// Returns the shared lazy clip, the same object its own function gives, or null for an unknown
// name.
std::shared_ptr<const AudioClip> by_name(std::string_view name) {
    for (const Named& n : named)
        if (n.name == name) return n.get();
    return nullptr;
}

// Runs the recipe at once and bypasses the shared clips, so each call does the full work again.
// Numbered names are matched by prefix and their last character becomes the index, \"cry_2\"
// giving 2, so pass names from the table; a name that matches no branch gives an empty buffer.
std::vector<float> synthesised(std::string_view name) {
    const std::string n(name);
    if (n.starts_with("music_")) return make_music(n.back() - '0');
    if (n.starts_with("cry_")) return make_cry(n.back() - '0');
    if (n == "shot") return make_shot();
    if (n == "buzzer") return make_buzzer();
    if (n == "glass_break") return make_glass_break();
    if (n == "crack") return make_crack();
    if (n == "cheer") return make_cheer();
    if (n == "click") return make_click();
    if (n == "coin") return make_coin();
    if (n == "doll_song") return make_doll_song();
    if (n == "chime") return make_chime();
    if (n == "pop") return make_pop();
    if (n == "footsteps") return make_footsteps();
    if (n.starts_with("rising_note_")) return make_rising_note(n.back() - '0');
    if (n == "fanfare") return make_fanfare();
    if (n == "fail") return make_fail();
    if (n == "thud") return make_thud();
    if (n == "bonk") return make_bonk();
    if (n == "whirr") return make_whirr();
    if (n == "tick") return make_tick();
    if (n == "blip") return make_blip();
    return {};
}

// Builds a separate clip with its samples already in place and leaves the shared lazy one unmade.
// Looking the name up first turns an unknown one away before any synthesis.
std::shared_ptr<const AudioClip> made_now(std::string_view name) {
    auto lazy_one = by_name(name);
    if (!lazy_one) return nullptr;
    return std::make_shared<const AudioClip>(std::string(name), synthesised(name), lazy_one->category);
}

// The views point at string literals in the table, so they stay valid for the whole run; the list
// is built once, on the first call.
const std::vector<std::string_view>& names() {
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> out;
        for (const Named& n : named) out.push_back(n.name);
        return out;
    }();
    return list;
}

std::vector<Warmup::Lane> Warmup::every_clip() {
    // The music first: the longest to make, and what a level starts with.
    Lane music, short_clips;
    // Looking the clips up creates the shared objects but not their samples; those are made later
    // by the workers.
    for (std::string_view name : {"music_1", "music_0", "music_2"}) music.push_back(by_name(name));
    for (std::string_view name : names())
        if (name.substr(0, 6) != "music_") short_clips.push_back(by_name(name));
    // Two lanes mean two workers, so the short effects need not wait for the long music.
    return {std::move(music), std::move(short_clips)};
}

// Trims only the music lane and keeps every short clip. It judges by reference count, so call it
// once the sources hold their clips: a track with a count of 3 is in use by someone and stays, one
// with 2 is dropped.
std::vector<Warmup::Lane> Warmup::needed_clips() {
    auto lanes = every_clip();
    // A copy here and the one kept by music(): any more is a source's.
    std::erase_if(lanes.front(), [](const std::shared_ptr<const AudioClip>& clip) { return clip.use_count() <= 2; });
    return lanes;
}

// Starts one thread per lane and returns without waiting. Each worker owns its list, and so keeps
// its clips alive. On Linux it also raises its own nice value, giving way to threads of normal
// priority when the processor is busy.
Warmup::Warmup(std::vector<Lane> lanes) {
    for (Lane& lane : lanes)
        m_workers.emplace_back([this, clips = std::move(lane)] {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
            // On Linux the nice value is per thread: 0 here names the calling one.
            setpriority(PRIO_PROCESS, 0, 5);
#endif
            for (const auto& clip : clips) {
                // Checked between clips only, so a recipe that has begun is always finished.
                if (stopping()) return;
                if (clip) clip->samples();
            }
        });
}

// Joining here is required: the workers read this object's stop flag, and destroying a joinable
// thread would end the program.
Warmup::~Warmup() { stop(); }

void Warmup::stop() {
    // Relaxed order is enough because the flag carries no data with it; finished samples are
    // published by each clip's own marker. The wait then lasts at most as long as the clip each
    // worker is busy with.
    m_stop.store(true, std::memory_order_relaxed);
    wait();
}

// Blocks until every lane is done, or has stopped early. Joined threads are skipped, so calling it
// again, or letting the destructor follow it, does no harm.
void Warmup::wait() {
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
}

}  // namespace nf::synth
