// The hair shop: buying, unlocking by reward, equipping, and what the figures wear after.

#include "tests/shell/shell_test_support.h"

#include <functional>
#include <optional>

#include "engine/render/render.h"
#include "ads/advertisements.h"
#include "shell/keys.h"
#include "shell/texts.h"
#include "shell/ui_kit.h"
#include "tests/support/test_level.h"
#include "shell/ui_names.h"

namespace game {
namespace {

using testing::RecordedEvent;
using testing::ShellGame;
using testing::ShellTest;
namespace names = ui_names;

struct ShopGame : ShellGame {
    void open_shop(int cash, const std::string& owned, int equipped) {
        store().set_int(keys::cash, cash);
        if (!owned.empty()) store().set_string(keys::my_hair, owned);
        store().set_int(keys::current_hair, equipped);
        register_levels();
        enter_level(1);
        ASSERT_TRUE(h.tap_button(names::ShopButton));
        ASSERT_TRUE(shown(names::SkinPanel));
        events.clear();
    }
    void tap(std::string_view name) { ASSERT_TRUE(h.tap_button(name)) << name; }
    void slot(int style) { tap(style < 0 ? names::HairSlotNone : names::HairSlot[static_cast<std::size_t>(style)]); }
};

class Shop : public ::testing::Test, public ShopGame {};

RecordedEvent ev(std::string name, nf::analytics::Parameters p) { return {std::move(name), std::move(p), false}; }

TEST(ShopCases, OneTable) {
    struct Buttons {
        bool buy, get, equip;
    };
    struct Case {
        const char* what;
        int cash;
        std::string owned;
        int equipped;
        std::function<void(ShopGame&)> act;
        int cash_after;
        std::string owned_after;  // stored text
        int equipped_after;
        Buttons buttons;
        std::vector<RecordedEvent> events;
        std::optional<int> marker;  // slot with the equipped marker; nullopt: the no-hair slot
    } cases[] = {
        // Too little cash: two Buy_Item events, the second "Fail"; nothing else changes.
        {"poor buy", 1500, "", -1, [](ShopGame& t) { t.slot(0); t.tap(names::BuyButton); }, 1500, "", -1,
         {true, true, false},
         {ev("Buy_Item", {{"item", "0"}}), ev("Buy_Item", {{"item", "0"}, {"status", "Fail"}})}, std::nullopt},
        // Enough cash: paid, owned (appended), lock gone, equip offered.
        {"buy", 2500, "4", -1, [](ShopGame& t) { t.slot(1); t.tap(names::BuyButton); }, 500, "4,1", -1,
         {false, false, true},
         {ev("Buy_Item", {{"item", "1"}}), ev("Buy_Item", {{"item", "1"}, {"status", "Success"}})}, std::nullopt},
        // Equip an owned style: stored, equip hides, the marker moves to its slot.
        {"equip", 0, "1", -1, [](ShopGame& t) { t.slot(1); t.tap(names::EquipButton); }, 0, "1", 1, {false, false, false},
         {}, 1},
        // An owned style already equipped offers no button at all.
        {"equipped style", 0, "1,3", 3, [](ShopGame& t) { t.slot(3); }, 0, "1,3", 3, {false, false, false}, {}, 3},
        // No hair while no hair is equipped: equip still offered; pressing stores -1 again.
        {"no hair twice", 0, "", -1, [](ShopGame& t) { t.slot(-1); t.tap(names::EquipButton); }, 0, "", -1,
         {false, false, false}, {}, std::nullopt},
        // Back to no hair from a style.
        {"unequip", 0, "2", 2, [](ShopGame& t) { t.slot(-1); t.tap(names::EquipButton); }, 0, "2", -1,
         {false, false, false}, {}, std::nullopt},
        // Unlock by reward: the button's event, then the reward's; all three buttons hide
        // (the player touches the slot again to equip).
        {"reward", 0, "", -1, [](ShopGame& t) { t.slot(5); t.tap(names::GetByAdButton); t.hud().CompleteMethod(true); },
         0, "5", -1, {false, false, false},
         {ev("Reward_Item", {{"item", "5"}}), ev("Reward_Item", {{"item", "5"}, {"status", "Success"}})}, std::nullopt},
        // A reward that is not completed changes nothing.
        {"reward not granted", 0, "", -1, [](ShopGame& t) { t.slot(5); t.hud().CompleteMethod(false); }, 0, "", -1,
         {true, true, false}, {}, std::nullopt},
        // After the reward, touching the slot again offers equip.
        {"reward then touch", 0, "", -1,
         [](ShopGame& t) { t.slot(5); t.tap(names::GetByAdButton); t.hud().CompleteMethod(true); t.slot(5); }, 0, "5", -1,
         {false, false, true},
         {ev("Reward_Item", {{"item", "5"}}), ev("Reward_Item", {{"item", "5"}, {"status", "Success"}})}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case in a fresh game.
        ShopGame t;
        t.open_shop(c.cash, c.owned, c.equipped);
        c.act(t);
        EXPECT_EQ(t.store().get_int(keys::cash, -7), c.cash_after);
        EXPECT_EQ(t.hud().cash, c.cash_after);
        EXPECT_EQ(t.hud().cashText->text, std::to_string(c.cash_after));
        EXPECT_EQ(t.hud().cashText2->text, std::to_string(c.cash_after));
        EXPECT_EQ(t.store().get_string(keys::my_hair, ""), c.owned_after);
        EXPECT_EQ(t.store().get_int(keys::current_hair, -7), c.equipped_after);
        EXPECT_EQ(t.shown(names::BuyButton), c.buttons.buy);
        EXPECT_EQ(t.shown(names::GetByAdButton), c.buttons.get);
        EXPECT_EQ(t.shown(names::EquipButton), c.buttons.equip);
        EXPECT_EQ(t.events, c.events);
        for (int s = 0; s < 9; ++s)
            EXPECT_EQ(t.shown(names::HairEquipped[static_cast<std::size_t>(s)]), c.marker == s) << "marker " << s;
        EXPECT_EQ(t.shown(names::HairEquippedNone), !c.marker.has_value());
        // Locks follow ownership.
        auto owned = t.manager().list_my_hair;
        for (int s = 0; s < 9; ++s) {
            const bool is_owned = std::find(owned.begin(), owned.end(), s) != owned.end();
            EXPECT_EQ(t.shown(names::HairLock[static_cast<std::size_t>(s)]), !is_owned) << "lock " << s;
        }
    }
}

TEST(ShopBuyButton, IsDrawnUnavailableWhenTheCashFallsShort) {
    struct Case {
        const char* what;
        int cash;
        std::vector<int> touches;  // slots touched in turn; the last decides
        bool available;
    } cases[] = {
        {"short by 500", 1500, {0}, false},
        {"exactly the price", 2000, {0}, true},
        {"a dear style", 2500, {7}, false},
        // From a style out of reach to one within it: the button's own colours return.
        {"dear, then cheap", 2500, {7, 1}, true},
        {"cheap, then dear", 2500, {1, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopGame t;
        t.open_shop(c.cash, "", -1);
        auto* face = t.find_any(names::BuyButton)->find_child("Face")->get_component<nf::UiImage>();
        const glm::vec4 own = face->color;
        for (int s : c.touches) t.slot(s);
        nf::GameObject* buy = t.find_any(names::BuyButton);
        EXPECT_EQ(ui::is_available(*buy), c.available);
        EXPECT_EQ(face->color == own, c.available) << "drawn as it is";
        EXPECT_TRUE(buy->get_component<nf::UiButton>()->interactable) << "still takes the tap, to answer it";
    }
}

TEST_F(Shop, EveryLockedTileShowsItsPrice) {
    open_shop(0, "3", -1);
    for (int s = 0; s < 9; ++s) {
        nf::GameObject* lock = find_any(names::HairLock[static_cast<std::size_t>(s)]);
        auto* price = lock->find_descendant("Price")->get_component<nf::UiText>();
        EXPECT_EQ(price->text, std::to_string(hud().price_skin_hair[static_cast<std::size_t>(s)])) << s;
        EXPECT_EQ(lock->active_self(), s != 3) << "the price goes with the lock of an owned style";
    }
}

TEST_F(Shop, TouchingAnUnownedStyleShowsItsPrice) {
    open_shop(1500, "", -1);
    slot(7);
    EXPECT_EQ(hud().lb_price->text, "10000");
    slot(3);
    EXPECT_EQ(hud().lb_price->text, "3000");
}

TEST_F(Shop, DisplayFigurePreviewsTheTouchedStyle) {
    open_shop(0, "", -1);
    EXPECT_TRUE(manager().openSkin);
    ASSERT_NE(nf::Camera::main(h.engine()), nullptr);
    EXPECT_EQ(nf::Camera::main(h.engine())->game_object().name(), names::DisplayCamera);
    slot(4);
    for (int s = 0; s < 9; ++s) EXPECT_EQ(manager().list_hair[static_cast<std::size_t>(s)]->active_self(), s == 4);
    slot(-1);
    for (int s = 0; s < 9; ++s) EXPECT_FALSE(manager().list_hair[static_cast<std::size_t>(s)]->active_self());
}

TEST_F(Shop, ClosingAfterAPreviewLeavesTheFiguresInTheEquippedStyle) {
    open_shop(0, "2", 2);
    h.run_frames(1);
    auto* player = find_any("Player")->get_component<test_figure>();
    slot(6);  // previewed, not owned
    tap(names::ShopBack);
    h.run_frames(1);
    EXPECT_FALSE(shown(names::DisplayFigure));
    EXPECT_FALSE(manager().openSkin);
    EXPECT_TRUE(shown(names::MenuPanel));
    EXPECT_TRUE(shown(names::StartButton));
    EXPECT_EQ(player->hair.cur_skin_hair, 2);
    EXPECT_TRUE(player->hair.List_Hair->child(2)->active_self());
    EXPECT_FALSE(player->hair.List_Hair->child(6)->active_self());
    EXPECT_NE(nf::Camera::main(h.engine())->game_object().name(), names::DisplayCamera);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The real ad manager on the local network: the level reached through boot and loading,
// the rewarded ad loaded, the shop open on a locked style.
struct RewardedShop : ShopGame {
    RewardedShop() {
        use_ads(nf::ads::AdMode::fill);
        register_levels();
        h.load(0);
        // The app-open card may come up on the loading scene; the player closes it.
        EXPECT_TRUE(h.run_until(
            [&] {
                if (network->overlay().covers_game()) network->close_current_ad();
                return h.engine().scenes().active_index() == 1;
            },
            15.0));
        EXPECT_TRUE(h.run_until([] { return Advertisements::Instance && Advertisements::Instance->rewarded(); }, 5.0));
        tap(names::ShopButton);
        slot(5);
    }
    bool notice_up() {
        nf::GameObject* n = find_any(names::RewardNotice);
        return n && n->active_in_hierarchy();
    }
};

TEST(ShopRewardedAd, ClosedBeforeItsRewardTheShopSaysToWatchToTheEnd) {
    struct Case {
        const char* what;
        double watched;  // seconds on screen before the player closes it
        bool unlocked;
    } cases[] = {
        {"closed at once", 0.5, false},
        {"closed a moment before its end", nf::ads::AdNetwork::rewarded_seconds - 0.5, false},
        {"watched to the end", nf::ads::AdNetwork::rewarded_seconds + 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardedShop g;
        EXPECT_FALSE(g.notice_up());
        g.tap(names::GetByAdButton);
        ASSERT_TRUE(g.h.run_until([&] { return g.network->overlay().covers_game(); }, 2.0));
        ASSERT_EQ(g.network->overlay().format, nf::ads::AdFormat::rewarded);
        g.h.run_for(c.watched);
        ASSERT_TRUE(g.network->close_current_ad());
        g.h.run_for(0.2);
        EXPECT_EQ(g.notice_up(), !c.unlocked);
        EXPECT_EQ(g.store().get_string(keys::my_hair, ""), c.unlocked ? "5" : "");
        if (!c.unlocked) {
            EXPECT_EQ(g.find_any(names::RewardNotice)->find_descendant("NoticeText")->get_component<nf::UiText>()->text,
                      "Watch to the end to unlock");
            EXPECT_TRUE(g.shown(names::GetByAdButton)) << "the player may try again";
            // It says so for a moment, then goes.
            g.h.run_for(2.0);
            EXPECT_TRUE(g.notice_up());
            g.h.run_for(0.6);
            EXPECT_FALSE(g.notice_up());
        }
    }
}

TEST(ShopRewardedAd, ASecondEarlyCloseShowsTheNoticeForItsFullTimeAgain) {
    RewardedShop g;
    auto close_early = [&] {
        g.tap(names::GetByAdButton);
        ASSERT_TRUE(g.h.run_until([&] { return g.network->overlay().covers_game(); }, 2.0));
        g.h.run_for(0.3);
        ASSERT_TRUE(g.network->close_current_ad());
        ASSERT_TRUE(g.h.run_until([&] { return g.notice_up(); }, 1.0));
    };
    close_early();
    const double first = g.h.engine().time().time;
    // The next rewarded ad loads; the player tries again and gives up again, while the
    // first notice is still up.
    ASSERT_TRUE(g.h.run_until([] { return Advertisements::Instance->rewarded() != nullptr; }, 1.5));
    g.h.run_until([&] { return g.h.engine().time().time >= first + 1.0; }, 1.5);
    close_early();
    const double second = g.h.engine().time().time;
    ASSERT_LT(second, first + texts::reward_notice_seconds) << "the second close came after the first notice had gone";
    g.h.run_until([&] { return g.h.engine().time().time >= first + texts::reward_notice_seconds + 0.1; }, 5.0);
    EXPECT_TRUE(g.notice_up()) << "timed from the second close, not the first";
    ASSERT_TRUE(g.h.run_until([&] { return !g.notice_up(); }, 5.0));
    EXPECT_NEAR(g.h.engine().time().time - second, texts::reward_notice_seconds, 0.05);
}

}  // namespace
}  // namespace game
