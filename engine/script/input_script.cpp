/*
 * Works in two stages: the parser turns the text into commands stamped with absolute game time,
 * and the player feeds them to the engine's input queue as they fall due. The parser's clock never
 * runs backwards, so the list is in time order and the player needs only one index, stopping at
 * the first command not yet due. Canvas points and control names are resolved to screen pixels
 * when a command plays, not when it is parsed.
 */
#include "engine/script/input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace nf {

namespace {

// The words are views into s, so its text must outlive them. Treating '\r' as a blank lets files
// with CRLF line ends parse.
std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a finite number: "1.5s", "nan" and "inf" all give nullopt.
std::optional<double> number(std::string_view w) {
    double v = 0;
    auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || ptr != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::vector<ScriptCommand> parse_input_script(std::string_view text) {
    std::vector<ScriptCommand> out;
    double clock = 0.0;
    int line_no = 0;
    std::size_t pos = 0;
    // With <=, empty text and the empty piece after a final newline still get one pass. A last
    // line without a newline puts pos beyond the size, which ends the loop even when 'wait'
    // continues.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        // Cut before splitting into words, so a control name can hold neither '#' nor blanks.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = split_words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const std::string_view cmd = w[0];
        // w also holds the command itself, hence n + 1. Surplus words are an error too.
        auto expect_args = [&](std::size_t n, const char* usage) {
            if (w.size() != n + 1) throw ScriptError(line_no, std::string("expected '") + usage + "'");
        };
        auto point = [&](const char* usage) {
            expect_args(2, usage);
            auto x = number(w[1]), y = number(w[2]);
            if (!x || !y) throw ScriptError(line_no, std::string("expected two numbers in '") + usage + "'");
            if (*x < 0 || *y < 0 || *x > 1080 || *y > 1920)
                throw ScriptError(line_no, "expected canvas coordinates within 0..1080 × 0..1920");
            return glm::vec2(static_cast<float>(*x), static_cast<float>(*y));
        };
        ScriptCommand c;
        c.at = clock;
        c.line = line_no;
        if (cmd == "wait") {
            expect_args(1, "wait SECONDS");
            auto s = number(w[1]);
            if (!s || *s < 0) throw ScriptError(line_no, "expected a number of seconds ≥ 0 in 'wait SECONDS'");
            // A wait emits no command, it only shifts the stamps of those after it: "wait 1.5, tap
            // A, wait 8, release" gives the tap 1.5 and the release 9.5.
            clock += *s;
            continue;
        } else if (cmd == "press") {
            c.action = ScriptAction::press;
            c.canvas = point("press X Y");
        } else if (cmd == "move") {
            c.action = ScriptAction::move;
            c.canvas = point("move X Y");
        } else if (cmd == "release") {
            expect_args(0, "release");
            c.action = ScriptAction::release;
        } else if (cmd == "tap") {
            expect_args(1, "tap CONTROL_NAME");
            c.action = ScriptAction::tap;
            c.control = std::string(w[1]);
        } else if (cmd == "close-ad") {
            expect_args(0, "close-ad");
            c.action = ScriptAction::close_ad;
        } else {
            throw ScriptError(line_no, "expected one of wait, press, move, release, tap, close-ad; found '" +
                                           std::string(cmd) + "'");
        }
        out.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return out;
}

// With duplicate names the first match in draw-list order that has a UiRect wins; a match without
// one is passed over.
std::optional<glm::vec2> find_control_point(Engine& engine, std::string_view name) {
    for (GameObject* g : engine.ui().draw_list(engine))
        if (g->name() == name)
            if (auto* r = g->get_component<UiRect>()) return engine.ui().canvas_to_screen(r->rect().center());
    return std::nullopt;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, CloseAd close_ad)
    : m_commands(std::move(commands)), m_close_ad(std::move(close_ad)) {}

// With time 1.48, a frame of 0.02 and time scale 1, commands stamped up to 1.5 are queued now; the
// tiny addition keeps rounding in the summed time from delaying one by a frame. At time scale 0
// the clock stands still, and so do later commands.
void ScriptPlayer::before_frame(Engine& engine, double frame_dt) {
    // The coming frame's game time, so a command at t is seen by the frame that starts at t.
    const double coming = engine.time().time + frame_dt * engine.time().time_scale + 1e-9;
    Input& in = engine.input();
    while (m_next < m_commands.size() && m_commands[m_next].at <= coming) {
        // The index moves on before the command runs, so a failed tap or close is not tried again.
        const ScriptCommand& c = m_commands[m_next++];
        switch (c.action) {
        case ScriptAction::press:
            m_last = engine.ui().canvas_to_screen(c.canvas);
            in.queue({PointerAction::press, 0, m_last});
            break;
        case ScriptAction::move:
            m_last = engine.ui().canvas_to_screen(c.canvas);
            in.queue({PointerAction::move, 0, m_last});
            break;
        case ScriptAction::release:
            // A release has no coordinates of its own and happens where the last press, move or
            // successful tap was.
            in.queue({PointerAction::release, 0, m_last});
            break;
        case ScriptAction::tap:
            // The control has to be in the draw list at this moment, before the frame runs. Press
            // and release are queued together, and m_last changes only if it was found.
            if (auto p = find_control_point(engine, c.control)) {
                m_last = *p;
                in.queue({PointerAction::press, 0, *p});
                in.queue({PointerAction::release, 0, *p});
            } else {
                ++m_missed_taps;
                engine.log().error("Input script line {}: no visible control named {}", c.line, c.control);
            }
            break;
        case ScriptAction::close_ad:
            // A missing callback counts as no advertisement. This failure is logged but not added
            // to the missed taps.
            if (!m_close_ad || !m_close_ad())
                engine.log().error("Input script line {}: no advertisement on screen to close", c.line);
            break;
        }
    }
}

}  // namespace nf
