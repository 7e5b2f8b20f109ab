#pragma once
// Timed input scripts (--input FILE): one command a line, run in order on the game clock.
//
//   # start the level and hold through a red light
//   wait 1.5            # advance the script's clock by 1.5 s of game time
//   tap StartButton     # tap the visible UI control with that object name
//   press 540 1500      # pointer down at canvas coordinates (1080 × 1920 reference)
//   move 540 1400
//   wait 8
//   release
//   close-ad            # close the advertisement on screen
//
// Commands before the first wait happen on the first frame. Blank lines and text after
// '#' are ignored. Any other line is an error naming its line number.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace nf {

class Engine;

enum class ScriptAction { press, move, release, tap, close_ad };

struct ScriptCommand {
    double at = 0.0;  // game time, seconds from the start of the run
    ScriptAction action = ScriptAction::press;
    glm::vec2 canvas{0.0f};
    std::string control;  // for tap
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};

// Throws ScriptError for the first malformed line.
std::vector<ScriptCommand> parse_input_script(std::string_view text);

// Plays a parsed script into an engine: call before each frame.
class ScriptPlayer {
public:
    using CloseAd = std::function<bool()>;  // true if an advertisement was closed
    ScriptPlayer(std::vector<ScriptCommand> commands, CloseAd close_ad);

    // Queues every command due by the coming frame's game time. Taps on a control that is
    // not visible are logged as errors, counted and skipped.
    void before_frame(Engine& engine, double frame_dt);
    bool finished() const { return m_next >= m_commands.size(); }
    // Taps that found no visible control: a script with any did not do what it says.
    std::size_t missed_taps() const { return m_missed_taps; }

private:
    std::vector<ScriptCommand> m_commands;
    CloseAd m_close_ad;
    std::size_t m_next = 0;
    std::size_t m_missed_taps = 0;
    glm::vec2 m_last{0.0f};
};

// Screen point (pixels) of the centre of the visible UI control with this object name.
std::optional<glm::vec2> find_control_point(Engine& engine, std::string_view name);

}  // namespace nf
