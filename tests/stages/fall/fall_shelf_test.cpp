// The character shelf, reached from the fall level's menu: the stored choice, prices,
// buying with coins, choosing, swiping the row, and the way back.

#include "tests/stages/fall/fall_test_support.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/store/memory_store.h"
#include "shell/keys.h"
#include "stages/fall/character.h"
#include "stages/fall/character_manager.h"
#include "stages/fall/character_scroller.h"
#include "stages/fall/fall_characters.h"

namespace fall::testing {
namespace {

// Adds the shop steps to the fall level driver, for the fixture below and for the tests that build
// one game per table row. The stored choice and the coins have to be written before open_shelf(),
// since the tests expect the shelf to come up already showing them.
class ShelfGame : public FallGame {
public:
    using FallGame::FallGame;
    // From the fall level's menu, as a player gets there.
    void open_shelf() {
        // The ASSERTs here return from this helper only, not from the calling test. After a
        // failure the test carries on, and shelf() would then dereference whatever the component
        // lookup gave.
        enter();
        ASSERT_TRUE(h.tap_button(texts::ui_characters)) << "no characters button on the menu";
        h.run_frames(2);
        ASSERT_EQ(h.engine().scenes().active_name(), texts::scene_shop);
    }
    // Looks the scroller up anew on each call and dereferences it unchecked, so call it only while
    // the shop scene is active, not after select or exit has led back to the menu.
    CharacterScroller& shelf() { return *h.engine().find_component<CharacterScroller>(); }
    Character& centred() { return *shelf().centred(); }
    // Drags at a constant height in equal steps, one frame each, so the row sees a moving finger
    // and not a jump. From 400 to 480 in 8 steps the finger moves 10 canvas units per frame, and
    // the last step lands exactly on to_x before the release.
    void swipe(float from_x, float to_x, int steps = 8) {
        auto& ui = h.engine().ui();
        h.press(ui.canvas_to_screen({from_x, 1100.0f}));
        h.run_frames(1);
        for (int i = 1; i <= steps; ++i) {
            h.move(ui.canvas_to_screen({from_x + (to_x - from_x) * static_cast<float>(i) / steps, 1100.0f}));
            h.run_frames(1);
        }
        h.release();
        h.run_frames(1);
    }
};

class Shelf : public ::testing::Test, public ShelfGame {};

TEST_F(Shelf, OpensOnTheStoredChoiceClampedToTheCatalogue) {
    struct Case {
        int stored;
        int centred;
    } cases[] = {{0, 0}, {3, 3}, {99, 5} /* beyond the catalogue: the last */, {-4, 0}};
    // Each row gets its own game and store, so nothing stored by one case reaches the next. The
    // fixture's own game is never entered here.
    for (const auto& c : cases) {
        ShelfGame g;
        g.kv().set_int(texts::key_current_character, c.stored);
        g.open_shelf();
        EXPECT_EQ(g.centred().characterSequenceNumber, c.centred) << c.stored;
        EXPECT_FLOAT_EQ(g.centred().transform().position().x, g.shelf().centerPoint.x);
        EXPECT_FLOAT_EQ(g.centred().transform().local_scale().x, g.shelf().maxScale);
        EXPECT_EQ(g.shelf().listCharacter.size(), character_looks.size());
        // Clamping affects only what is shown: with 99 stored the sixth character is centred, yet
        // 99 is still in the store afterwards.
        EXPECT_EQ(g.kv().get_int(texts::key_current_character, -1), c.stored) << "opening the shelf stores nothing";
    }
}

TEST_F(Shelf, AFreeCharacterShowsNoPriceAndCanBeSelected) {
    // Nothing is stored beforehand, so this covers the default choice, and the purse holds no
    // coins for the priced neighbour checked further down.
    open_shelf();
    ASSERT_TRUE(centred().isFree);
    EXPECT_FALSE(shown(texts::ui_price));
    EXPECT_FALSE(shown(texts::ui_price_img));
    EXPECT_TRUE(shown(texts::ui_select));
    EXPECT_FALSE(shown(texts::ui_unlock));
    EXPECT_FALSE(shown(texts::ui_lock));
    // The row runs off to the left of the screen: a short swipe right brings the next
    // one, a priced character, to the centre: its price, and locked without the coins.
    swipe(400.0f, 480.0f);
    // Gives the released row time to settle before the buttons and the price of the new centre are
    // read.
    h.run_for(0.5);
    ASSERT_EQ(centred().characterSequenceNumber, 1) << "one step along the row";
    EXPECT_TRUE(shown(texts::ui_price));
    EXPECT_TRUE(shown(texts::ui_price_img));
    EXPECT_EQ(find_any(texts::ui_price)->get_component<nf::UiText>()->text, std::to_string(character_looks[1].price));
    EXPECT_TRUE(shown(texts::ui_lock));
    EXPECT_FALSE(shown(texts::ui_select));
}

// The rows sit on both sides of the price: exactly enough leaves 0, one coin short buys nothing,
// and 40 over leaves 40. Whether the unlock or the lock button shows is decided by the purse when
// the shelf opens.
TEST_F(Shelf, BuyingWithExactlyThePriceLeavesNothing) {
    const int price = character_looks[2].price;
    struct Case {
        int coins;
        bool bought;
    } cases[] = {{price, true}, {price - 1, false}, {price + 40, true}};
    for (const auto& c : cases) {
        ShelfGame g;
        g.kv().set_int(game::keys::cash, c.coins);
        g.kv().set_int(texts::key_current_character, 2);
        g.open_shelf();
        EXPECT_EQ(g.shown(texts::ui_unlock), c.bought) << c.coins;
        EXPECT_EQ(g.shown(texts::ui_lock), !c.bought) << c.coins;
        // When short of coins the tap goes to the lock button, and the checks below show that it
        // changes neither the purse nor the ownership flag.
        g.h.tap_button(c.bought ? texts::ui_unlock : texts::ui_lock);
        g.h.run_frames(1);
        EXPECT_EQ(g.kv().get_int(game::keys::cash, -1), c.bought ? c.coins - price : c.coins) << c.coins;
        EXPECT_EQ(g.centred().IsUnlocked(), c.bought) << c.coins;
        // The character's name is itself the store key of its ownership flag: 1 once bought,
        // absent before.
        EXPECT_EQ(g.kv().get_int(g.centred().characterName, 0), c.bought ? 1 : 0) << g.centred().characterName;
        EXPECT_EQ(g.shown(texts::ui_select), c.bought) << c.coins;
        EXPECT_FALSE(g.shown(texts::ui_unlock));
        EXPECT_EQ(g.find_any(texts::ui_total_coins)->get_component<nf::UiText>()->text,
                  std::to_string(g.kv().get_int(game::keys::cash, -1)));
    }
}

// A store that copies its table at every commit: each copy is what a kill right after
// that commit would leave on disk.
class CommitCopies final : public nf::KeyValueStore {
public:
    using Table = std::map<std::string, nf::StoreValue, std::less<>>;
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const override { return m_live.get_int(key, fallback); }
    std::string get_string(std::string_view key, std::string_view fallback) const override {
        return m_live.get_string(key, fallback);
    }
    bool has_key(std::string_view key) const override { return m_live.has_key(key); }
    void set_int(std::string_view key, std::int32_t value) override { m_live.set_int(key, value); }
    void set_string(std::string_view key, std::string_view value) override { m_live.set_string(key, value); }
    std::vector<nf::StoreEntry> entries() const override { return m_live.entries(); }
    void save() override {
        // A save with nothing pending adds no copy, so each entry in commits stands for a save
        // that had writes to commit.
        if (m_live.pending_writes() == 0) return;
        m_live.save();
        Table t;
        for (auto& e : m_live.entries()) t.emplace(e.key, e.value);
        commits.push_back(std::move(t));
    }
    // Oldest first, so an index noted before an action separates the earlier commits from those
    // the action caused.
    std::vector<Table> commits;

private:
    nf::MemoryStore m_live;
};

TEST(ShelfPurchase, TheCharacterAndItsPriceReachTheDiskInOneCommit) {
    auto owned = std::make_unique<CommitCopies>();
    // Taken before the pointer is moved into the harness. Moving a unique_ptr leaves the object
    // where it is, so the reference holds for as long as the game keeps the store.
    CommitCopies& disk = *owned;
    ShelfGame g(nf::HarnessOptions{.store = std::move(owned)});
    const CharacterLook& look = character_looks[1];
    const int coins = look.price + 70;
    g.kv().set_int(game::keys::cash, coins);
    g.kv().set_int(texts::key_current_character, 1);
    g.open_shelf();
    const std::size_t before = disk.commits.size();
    ASSERT_TRUE(g.h.tap_button(texts::ui_unlock));
    g.h.run_frames(2);
    ASSERT_EQ(g.kv().get_int(game::keys::cash, -1), coins - look.price);
    ASSERT_GT(disk.commits.size(), before) << "the purchase was committed";
    std::string key(look.name);
    // The flag is stored under the name in capitals. The cast to unsigned char is needed because
    // toupper is undefined for negative char values.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool owned_on_disk = false;
    // Goes through every commit made since the tap. A table without the flag may hold either
    // balance, but one with the flag set must already show 70 coins left; flag and price saved
    // separately, flag first, would fail here.
    for (std::size_t i = before; i < disk.commits.size(); ++i) {
        const auto& t = disk.commits[i];
        const auto flag = t.find(key);
        if (flag == t.end() || flag->second != nf::StoreValue(1)) continue;
        owned_on_disk = true;
        // Owned on disk: the price must be off the purse in the same table.
        EXPECT_EQ(t.at(std::string(game::keys::cash)), nf::StoreValue(coins - look.price)) << "commit " << i;
    }
    // Without this the loop could pass by never meeting a table that holds the flag.
    EXPECT_TRUE(owned_on_disk);
}

TEST_F(Shelf, SelectStoresTheChoiceAndGoesBackToTheMenu) {
    kv().set_int(game::keys::cash, 5000);
    kv().set_int(texts::key_current_character, 4);
    open_shelf();
    // The purchase has to come first: the select button is shown only for a character that is
    // owned.
    ASSERT_TRUE(h.tap_button(texts::ui_unlock));
    ASSERT_TRUE(h.tap_button(texts::ui_select));
    h.run_frames(1);
    EXPECT_EQ(kv().get_int(texts::key_current_character, -1), 4);
    EXPECT_EQ(h.engine().scenes().active_name(), texts::scene_menu);
}

TEST_F(Shelf, ExitLeavesTheChoiceAlone) {
    kv().set_int(texts::key_current_character, 1);
    open_shelf();
    // Moves the row away from the stored character first, so the check below shows that neither
    // browsing nor leaving writes the choice.
    swipe(300.0f, 900.0f);
    ASSERT_TRUE(h.tap_button(texts::ui_exit));
    h.run_frames(1);
    EXPECT_EQ(kv().get_int(texts::key_current_character, -1), 1);
    EXPECT_EQ(h.engine().scenes().active_name(), texts::scene_menu);
}

TEST_F(Shelf, ASwipeSlidesTheRowAndTheNearestSnapsToTheCentre) {
    kv().set_int(texts::key_current_character, 2);
    open_shelf();
    const float centre = shelf().centerPoint.x;
    swipe(300.0f, 700.0f, 10);
    // Read straight after the release, before the snap has had time to finish; the position and
    // scale checks wait for snapTime and a little more.
    const int now_centred = centred().characterSequenceNumber;
    EXPECT_NE(now_centred, 2) << "the row moved on";
    h.run_for(shelf().snapTime + 0.1);
    EXPECT_NEAR(centred().transform().position().x, centre, 1e-4f) << "snapped";
    EXPECT_NEAR(centred().transform().local_scale().x, shelf().maxScale, 1e-4f);
    EXPECT_NEAR(centred().transform().position().z, shelf().centerPoint.z + shelf().moveForwardAmount, 1e-4f);
    for (auto& m : shelf().listCharacter) {
        const float d = std::abs(m->transform().position().x - centre);
        if (m.get() != &centred().game_object()) {
            EXPECT_NEAR(m->transform().local_scale().x, shelf().minScale, 1e-4f);
            // The small offset keeps rounding from failing a character that is on its slot. A
            // distance 0.0005 short of a multiple would otherwise leave a remainder of nearly a
            // whole characterSpace; with the offset it leaves 0.0005, inside the tolerance.
            EXPECT_NEAR(std::fmod(d + 1e-3f, shelf().characterSpace), 0.0f, 2e-3f) << "on the slots";
        }
    }
    EXPECT_TRUE(shelf().isCurrentCharacterRotating) << "the new centre turns";
}

TEST_F(Shelf, TheCatalogueOutlivesTheSceneAndASecondOneRemovesItself) {
    enter();
    CharacterManager* first = CharacterManager::Instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(h.tap_button(texts::ui_characters));
    h.run_frames(2);
    // The same pointer after the scene change, together with a count of one, shows that the
    // catalogue was neither rebuilt nor doubled on the way to the shop.
    EXPECT_EQ(CharacterManager::Instance.get(), first);
    EXPECT_EQ(h.engine().find_components<CharacterManager>().size(), 1u);
}

}  // namespace
}  // namespace fall::testing
