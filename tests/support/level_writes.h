#pragma once
// What a game writes while it runs, in order and on the game clock: its log lines, its
// analytics events and its writes to the store. Tests compare these with the game's
// literal texts ("Level_3_Win", "Loose", "levelshow"), never with the constants the game
// writes them from, so a text changed by one letter or a path that writes the other
// result's text fails here.
//
//     StageGame g(entry);
//     LevelWrites w(g);              // after the game, so it goes first
//     g.play_with_bot({.goal = AutoplayGoal::lose});
//     EXPECT_EQ(w.logged_of({"Win", "Loose"}), Texts{"Loose"});
//     EXPECT_EQ(w.events(), (Texts{"Level_3_Start", "Level_3_Fail", ...}));
//
// Lines the log writes off the main loop are recorded too, in the log's order, with no
// time (-1): only the main loop reads the game clock.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "engine/anim/animator.h"
#include "tests/shell/shell_test_support.h"

namespace game::testing {

using Texts = std::vector<std::string>;
using TextSet = std::set<std::string>;

class LevelWrites {
public:
    struct Entry {
        double time;
        std::string text;
    };

    explicit LevelWrites(ShellGame& g) : m_game(g), m_main(std::this_thread::get_id()) {
        m_listener = g.h.log().add_listener([this](nf::LogLevel level, std::string_view text) {
            const double time = std::this_thread::get_id() == m_main ? now() : -1.0;
            std::lock_guard lock(m_mutex);
            (level == nf::LogLevel::info ? m_lines : m_errors).push_back({time, std::string(text)});
        });
        m_event_listener = g.analytics->add_listener([this](const nf::analytics::EventRecord& r) { m_events.push_back({now(), r.name}); });
        g.store().set_write_listener([this](std::string_view key, const nf::StoreValue& value) {
            m_stored.push_back({now(), std::string(key) + "=" + text_of(value)});
        });
    }
    ~LevelWrites() {
        m_game.h.log().remove_listener(m_listener);
        m_game.analytics->remove_listener(m_event_listener);
        m_game.store().set_write_listener({});
    }
    LevelWrites(const LevelWrites&) = delete;
    LevelWrites& operator=(const LevelWrites&) = delete;

    std::vector<Entry> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::vector<Entry> errors() const {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    const std::vector<Entry>& stored() const { return m_stored; }  // "key=value", in order

    // Analytics event names in the order they went out.
    Texts events() const {
        Texts out;
        for (const Entry& e : m_events) out.push_back(e.text);
        return out;
    }
    // Which of these texts were logged as information lines (each exactly, as a line).
    TextSet logged_of(std::initializer_list<std::string_view> vocabulary) const {
        TextSet out;
        for (std::string_view v : vocabulary)
            if (first_line(v)) out.insert(std::string(v));
        return out;
    }
    std::size_t count(std::string_view line) const {
        std::size_t n = 0;
        for (const Entry& e : lines()) n += e.text == line;
        return n;
    }
    std::optional<double> first_line(std::string_view line) const { return first_in(lines(), line); }
    std::optional<double> first_event(std::string_view name) const { return first_in(m_events, name); }
    // The keys written, each with the last value written to it ("cash" -> "150").
    std::map<std::string, std::string> stored_values() const {
        std::map<std::string, std::string> out;
        for (const Entry& e : m_stored) {
            const auto eq = e.text.find('=');
            out[e.text.substr(0, eq)] = e.text.substr(eq + 1);
        }
        return out;
    }

private:
    static std::string text_of(const nf::StoreValue& v) {
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        return std::to_string(std::get<std::int32_t>(v));
    }
    static std::optional<double> first_in(const std::vector<Entry>& entries, std::string_view text) {
        for (const Entry& e : entries)
            if (e.text == text) return e.time;
        return std::nullopt;
    }
    double now() const { return m_game.h.engine().time().time; }

    ShellGame& m_game;
    const std::thread::id m_main;
    mutable std::mutex m_mutex;  // the log lines: the log may write from any thread
    int m_listener = 0;
    int m_event_listener = 0;
    std::vector<Entry> m_lines, m_errors;
    std::vector<Entry> m_events, m_stored;  // main loop only
};

// Whether a figure's animator answers to a parameter of that name and type. Parameter
// names never leave the game, so this is how a test holds them to their spelling: the
// real scene's controllers are asked for the literal name.
inline bool has_parameter(const nf::Animator& a, std::string_view name, nf::ParamType type) {
    if (!a.controller) return false;
    for (const auto& p : a.controller->parameters())
        if (p.name == name) return p.type == type;
    return false;
}

// The clip events of the clip the animator plays now, in the clip's order: the names the
// clip calls its handlers by.
inline Texts clip_events_now(const nf::Animator& a) {
    Texts out;
    if (!a.controller) return out;
    const int s = a.controller->state_index(a.current_state());
    if (s < 0) return out;
    if (const nf::AnimationClip* clip = a.controller->states()[static_cast<std::size_t>(s)].clip)
        for (const auto& e : clip->events) out.push_back(e.name);
    return out;
}

}  // namespace game::testing
