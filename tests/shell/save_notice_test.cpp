// The notice a player sees when progress can't be saved, driven by a store whose commits
// fail and then work again, on the virtual clock through the real boot scene.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/store/store_cache.h"
#include "engine/input/input.h"
#include "engine/testing/harness.h"
#include "shell/game_scenes.h"
#include "shell/save_notice.h"

namespace game {
namespace {

// Keeps values in memory like any store; its commits fail while `failing` is set, and
// each failed one leaves its writes pending for the next save point.
class FlakyStore final : public nf::KeyValueStore {
public:
    bool failing = false;
    int attempts = 0;   // saves that had something to commit
    int commits = 0;    // of those, the ones that worked
    nf::StoreCache disk;  // what the commits kept

    std::int32_t get_int(std::string_view key, std::int32_t fallback) const override {
        return m_cache.get_int(key, fallback);
    }
    std::string get_string(std::string_view key, std::string_view fallback) const override {
        return m_cache.get_string(key, fallback);
    }
    bool has_key(std::string_view key) const override { return m_cache.has_key(key); }
    void set_int(std::string_view key, std::int32_t value) override { notify_write(key, m_cache.set(key, value)); }
    void set_string(std::string_view key, std::string_view value) override {
        notify_write(key, m_cache.set(key, std::string(value)));
    }
    std::vector<nf::StoreEntry> entries() const override { return m_cache.entries(); }
    void save() override {
        if (m_cache.unsaved().empty()) return;
        ++attempts;
        m_failed = failing;
        if (failing) return;
        for (const std::string& key : m_cache.unsaved()) disk.load(key, *m_cache.find(key));
        m_cache.mark_saved();
        ++commits;
    }
    bool save_failing() const override { return m_failed; }

private:
    nf::StoreCache m_cache;
    bool m_failed = false;
};

class SaveNoticeTest : public ::testing::Test {
protected:
    SaveNoticeTest() : h(options()) {
        register_game_scenes(h.engine(), {}, {});
        h.load(0);
        h.run_frames(1);
    }
    nf::HarnessOptions options() {
        auto owned = std::make_unique<FlakyStore>();
        store = owned.get();
        nf::HarnessOptions o;
        o.store = std::move(owned);
        return o;
    }

    SaveNotice* notice() { return h.engine().find_component<SaveNotice>(); }
    bool notice_shown() {
        SaveNotice* n = notice();
        return n && n->showing();
    }
    // The text the player reads, when the notice is up.
    std::string shown_text() {
        for (nf::UiText* t : h.engine().find_components<nf::UiText>())
            if (t->game_object().name() == "SaveNoticeText" && t->game_object().active_in_hierarchy()) return t->text;
        return "";
    }

    FlakyStore* store = nullptr;
    nf::Harness h;
};

TEST_F(SaveNoticeTest, ShownOnceWhileSavingFailsAndClearedWhenASaveWorks) {
    ASSERT_NE(notice(), nullptr) << "the boot scene makes the notice";
    EXPECT_FALSE(notice_shown());

    // The disk fills up: a write of this session can't be kept.
    store->failing = true;
    store->set_int("cash", 150);
    h.run_frames(2);
    EXPECT_TRUE(notice_shown());
    EXPECT_EQ(shown_text(), "Progress can't be saved right now");
    // Non-blocking: a tap on it reaches the button beneath.
    const nf::Rect where = notice()->panel->get_component<nf::UiRect>()->rect();
    nf::GameObject* canvas = h.engine().create_object("UnderCanvas");
    canvas->add_component<nf::UiCanvas>();
    nf::GameObject* under = h.engine().create_object("Under", canvas);
    under->add_component<nf::UiRect>()->place({0.0f, 0.0f}, where.center(), where.size());
    under->add_component<nf::UiImage>()->raycast_target = true;
    int taps = 0;
    under->add_component<nf::UiButton>()->add_listener([&taps] { ++taps; });
    h.run_frames(1);
    h.engine().input().queue({nf::PointerAction::press, 0, where.center()});
    h.engine().input().queue({nf::PointerAction::release, 0, where.center()});
    h.run_frames(1);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(notice_shown());

    // It is short, and it does not come back while the same failure goes on, however
    // many frames keep trying.
    const int tries_before = store->attempts;
    h.run_for(notice()->shown_seconds + 0.5);
    EXPECT_FALSE(notice_shown());
    EXPECT_GT(store->attempts, tries_before + 100) << "every frame's save point tries again";
    store->set_int("cash", 300);
    h.run_for(1.0);
    EXPECT_FALSE(notice_shown());
    EXPECT_EQ(store->disk.get_int("cash", -1), -1) << "nothing reached the disk yet";

    // Room again: the next save point keeps the whole session's progress.
    store->failing = false;
    h.run_frames(2);
    EXPECT_EQ(store->disk.get_int("cash", -1), 300);
    EXPECT_FALSE(notice_shown());

    // A new failure is news again.
    store->failing = true;
    store->set_int("cash", 450);
    h.run_frames(2);
    EXPECT_TRUE(notice_shown());
    // A save that works clears it at once, before its time is up.
    store->failing = false;
    h.run_frames(2);
    EXPECT_FALSE(notice_shown());
    EXPECT_EQ(store->disk.get_int("cash", -1), 450);
}

TEST_F(SaveNoticeTest, OneNoticeForTheRunThatLastsThroughSceneLoads) {
    store->failing = true;
    store->set_int("cash", 150);
    h.run_frames(2);
    ASSERT_TRUE(notice_shown());
    // The boot scene again, as the game does after consent: still one notice, still up.
    h.load(0);
    h.run_frames(2);
    EXPECT_EQ(h.engine().find_components<SaveNotice>().size(), 1u);
    EXPECT_TRUE(notice_shown());
}

}  // namespace
}  // namespace game
