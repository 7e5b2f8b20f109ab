/*
 * Runs a level scene's HUD, its win and fail results and its hair shop, with the engine's store as
 * the lasting record. start() copies the shown level number and cash from the store into members;
 * later changes update the member and write it back. A result runs from a timed call to a panel,
 * then through NEXT or retry to a routine that loads lvlNo once the interstitial closes. In the
 * shop, a touch sets cur_skin_chose, and buying, the reward and equipping act on that value. Owned
 * styles live on the Gamemanager, so CheckUnlockItem redraws from that list and the store.
 */
#include "shell/canvasmanager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/engine.h"
#include "shell/ad_link.h"
#include "shell/comma_list.h"
#include "shell/game_scenes.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"
#include "shell/texts.h"
#include "shell/ui_kit.h"

namespace game {

nf::Handle<canvasmanager> canvasmanager::Instance;

namespace {
// A handle that is unset or whose object is gone yields null and is skipped, so callers can pass
// optional scene parts unchecked.
void set_shown(const nf::Handle<nf::GameObject>& h, bool shown) {
    if (auto* g = h.get()) g->set_active(shown);
}
// Takes the build index, not the level number the player sees, so an event names the same scene
// however often the levels have wrapped.
std::string level_event(int build_index, std::string_view suffix) {
    return std::string(texts::event_level_prefix) + std::to_string(build_index) + std::string(suffix);
}
}  // namespace

void canvasmanager::awake() { Instance = this; }

void canvasmanager::start() {
    auto& store = engine().store();
    levelshowNo = store.get_int(keys::levelshow, keys::default_levelshow);
    // Taken from the running scene rather than the store, so retry and the analytics names follow
    // the scene actually open.
    lvlNo = engine().scenes().active_index();
    cash = store.get_int(keys::cash, keys::default_cash);
    DisplayInfo();
    ads_show_banner();
    if (auto* gm = Gamemanager::Instance.get()) gm->LogAnalyticsEventLevel(level_event(lvlNo, texts::event_start_suffix));
}

void canvasmanager::DisplayInfo() {
    if (auto* t = cashText.get()) t->text = std::to_string(cash);
    if (auto* t = cashText2.get()) t->text = std::to_string(cash);
    if (auto* t = levelText.get()) t->text = std::string(texts::level_label) + std::to_string(levelshowNo);
}

// ---- result flow ----

void canvasmanager::Win(float delay) { invoke(std::string(texts::call_win), delay, &canvasmanager::Winmethod); }
void canvasmanager::Fail(float delay) { invoke(std::string(texts::call_fail), delay, &canvasmanager::Failmethod); }

// The glow is hidden first because glow_after_win reveals it later; left on, it would appear
// together with the panel.
void canvasmanager::Winmethod() {
    set_shown(glowWin, false);
    set_shown(gameplayPanel, false);
    set_shown(levelWinPanel, true);
    auto* gm = Gamemanager::Instance.get();
    if (gm) set_shown(gm->winObject, true);
    if (gm) gm->LogAnalyticsEventLevel(level_event(lvlNo, texts::event_win_suffix));
    start_routine(glow_after_win(), "glowWin");
}

nf::Routine canvasmanager::glow_after_win() {
    co_await nf::wait_seconds(1.5);
    set_shown(glowWin, true);
}

void canvasmanager::Failmethod() {
    set_shown(gameplayPanel, false);
    set_shown(levelFailPanel, true);
    auto* gm = Gamemanager::Instance.get();
    if (gm) gm->LogAnalyticsEventLevel(level_event(lvlNo, texts::event_fail_suffix));
    if (gm) set_shown(gm->FailObject, true);
}

// With L = {2, 4, 3, 6}: c = 4 is below 6 and found at position 1, so the result is 3; c = 5 is
// below 6 but not listed, giving 2; c = 6 is not below 6, giving 1. Order in the list decides what
// follows, not the size of the numbers.
int canvasmanager::next_level(const std::vector<int>& L, int c) {
    // Must come first: back() on an empty vector is undefined.
    if (L.empty()) return 1;
    if (c < L.back()) {
        auto it = std::find(L.begin(), L.end(), c);
        if (it == L.end()) return L.front();
        // c < L.back() and c found: when c's first occurrence is the last position the
        // comparison above is false, so a next entry always exists here.
        return *(it + 1);
    }
    return 1;
}

void canvasmanager::set_fail_line(std::string_view line) {
    if (auto* t = failText.get()) t->text = std::string(line);
}

void canvasmanager::NextLevel() {
    if (feedback.paying) feedback.paying(texts::level_reward);
    engine().time().time_scale = 1.0;
    ads_show_interstitial();
    // Saved as NEXT is pressed, not when the interstitial closes: a player who leaves
    // the game during the advertisement keeps the level won and its pay.
    save_next_level();
    // Must follow save_next_level, which has moved lvlNo on to the next level; the routine loads
    // whatever lvlNo holds.
    start_routine(next_level_routine(), "NextLevel");
}

nf::Routine canvasmanager::next_level_routine() {
    co_await nf::wait_until([] { return !ads_interstitial_open(); });
    engine().scenes().load(lvlNo);
}

void canvasmanager::save_next_level() {
    auto& store = engine().store();
    auto* gm = Gamemanager::Instance.get();
    if (gm && gm->levels == stages::candy) store.set_int(keys::candy, store.get_int(keys::candy, keys::default_candy) + 1);
    // Without a manager the list is empty, so next_level gives 1 and the fallback below, which
    // needs a first entry, is passed over.
    const std::vector<int> open = gm ? gm->list_lvl_open : std::vector<int>{};
    int next = next_level(open, lvlNo);
    // The rule's wrap target is the number 1; in a build where 1 is not a level, go to
    // the first open level instead of a scene the player could not leave.
    if (!is_level(engine(), next) && !open.empty()) next = open.front();
    // The shown number rises by one per win while the build index may wrap: winning shown level 12
    // on the last open level shows 13 next, in the scene next_level picked.
    levelshowNo = levelshowNo + 1;
    lvlNo = next;
    store.set_int(keys::levelshow, levelshowNo);
    store.set_int(keys::level, lvlNo);
    // The labels are not redrawn here; the next scene's HUD reads the stored balance in its
    // start().
    cash = cash + texts::level_reward;
    store.set_int(keys::cash, cash);
}

// Saves nothing and leaves lvlNo alone, so the routine reloads this same scene.
void canvasmanager::RetryLevel() {
    engine().time().time_scale = 1.0;
    ads_show_interstitial();
    start_routine(retry_routine(), "RetryLevel");
}

nf::Routine canvasmanager::retry_routine() {
    co_await nf::wait_until([] { return !ads_interstitial_open(); });
    engine().scenes().load(lvlNo);
    // Logged after the wait, so a retry is counted once the interstitial has closed, not at the
    // tap.
    if (auto* gm = Gamemanager::Instance.get()) gm->LogAnalyticsEventLevel(level_event(lvlNo, texts::event_retry_suffix));
}

// ---- hair shop ----

void canvasmanager::OpenSkin() {
    if (auto* gm = Gamemanager::Instance.get()) gm->showSkinObject();
    set_shown(MenuPanel, false);
    set_shown(ClickFunction, false);
    set_shown(SkinPanel, true);
    // Run on each opening, so locks and the equipped marker match the current list and store.
    CheckUnlockItem();
}

void canvasmanager::backPlayGame() {
    if (auto* gm = Gamemanager::Instance.get()) gm->hideSkinObject();
    set_shown(MenuPanel, true);
    set_shown(ClickFunction, true);
    set_shown(SkinPanel, false);
}

// Rebuilds the marks from scratch: all locks on, then off for owned styles. With owned {0, 2} and
// style 2 equipped, locks 0 and 2 go and marker 2 shows. A repeated index does no harm and one
// outside the list is skipped.
void canvasmanager::CheckUnlockItem() {
    for (auto& lock : list_lock_item) set_shown(lock, true);
    if (auto* gm = Gamemanager::Instance.get())
        for (int index : gm->list_my_hair)
            if (index >= 0 && index < static_cast<int>(list_lock_item.size()))
                set_shown(list_lock_item[static_cast<std::size_t>(index)], false);
    for (auto& mark : list_chose_item) set_shown(mark, false);
    const int e = engine().store().get_int(keys::current_hair, keys::default_current_hair);
    if (e != -1 && e >= 0 && e < static_cast<int>(list_chose_item.size())) {
        set_shown(list_chose_item[static_cast<std::size_t>(e)], true);
        set_shown(chose_default, false);
    } else if (e != -1) {
        // An equipped index outside the set shows no marker at all, like the figures
        // that show no hair for it.
        set_shown(chose_default, false);
    } else {
        // Reached only for -1, the stored value for no hair.
        set_shown(chose_default, true);
    }
}

// Previews the style on the display figure and picks the buttons to offer. Nothing is stored until
// SetUseHair or a purchase.
void canvasmanager::onTouchChoseHair(int item) {
    cur_skin_chose = item;
    auto* gm = Gamemanager::Instance.get();
    if (gm) gm->ShowHairIndex(item);
    // The no-hair choice has no price, so it goes straight to the equip button.
    if (item < 0) {
        set_shown(btn_Buy_hair, false);
        set_shown(btn_Get_hair, false);
        set_shown(btn_Equip, true);
        return;
    }
    const bool owned = gm && std::find(gm->list_my_hair.begin(), gm->list_my_hair.end(), item) != gm->list_my_hair.end();
    if (owned) {
        set_shown(btn_Buy_hair, false);
        set_shown(btn_Get_hair, false);
        set_shown(btn_Equip, true);
        // An owned style that is already equipped offers no button at all.
        if (engine().store().get_int(keys::current_hair, keys::default_current_hair) == cur_skin_chose)
            set_shown(btn_Equip, false);
        return;
    }
    set_shown(btn_Buy_hair, true);
    set_shown(btn_Get_hair, true);
    set_shown(btn_Equip, false);
    // Negative items returned above, so only the upper bound needs testing before the cast to an
    // index.
    if (item < static_cast<int>(price_skin_hair.size())) {
        const int price = price_skin_hair[static_cast<std::size_t>(item)];
        if (auto* t = lb_price.get()) t->text = std::to_string(price);
        // Drawn unavailable when the cash falls short; it still takes the tap, to say so.
        if (auto* b = btn_Buy_hair.get()) ui::set_available(*b, cash >= price);
    }
}

// Rewrites the whole list, for example {0, 2, 5} as "0,2,5", which Gamemanager::awake parses in
// the next scene. Call it after changing list_my_hair.
void canvasmanager::store_owned_hair() {
    if (auto* gm = Gamemanager::Instance.get()) engine().store().set_string(keys::my_hair, join_comma_list(gm->list_my_hair));
}

void canvasmanager::buyNewHair() {
    auto* gm = Gamemanager::Instance.get();
    const std::string buy(texts::event_buy_item);
    // The attempt is logged before any check; a separate status event follows once the outcome is
    // known.
    if (gm) gm->LogAnalyticsEventBuyItem(buy, cur_skin_chose);
    // The buy button shows only for a touched style; a press without one buys nothing.
    if (cur_skin_chose < 0 || cur_skin_chose >= static_cast<int>(price_skin_hair.size())) return;
    const int price = price_skin_hair[static_cast<std::size_t>(cur_skin_chose)];
    // Cash equal to the price is enough. With 2500 cash, style 3 at 3000 is refused: feedback gets
    // (3000, 2500) and balance and list stay as they were.
    if (cash < price) {
        if (gm) gm->LogAnalyticsEventBuyItemStatus(buy, cur_skin_chose, std::string(texts::status_fail));
        if (feedback.buy_refused) feedback.buy_refused(price, cash);
        return;
    }
    if (gm) gm->LogAnalyticsEventBuyItemStatus(buy, cur_skin_chose, std::string(texts::status_success));
    cash = cash - price;
    if (auto* t = cashText.get()) t->text = std::to_string(cash);
    if (auto* t = cashText2.get()) t->text = std::to_string(cash);
    engine().store().set_int(keys::cash, cash);
    // Added before store_owned_hair and CheckUnlockItem, since both read this list.
    if (gm) gm->list_my_hair.push_back(cur_skin_chose);
    store_owned_hair();
    set_shown(btn_Buy_hair, false);
    set_shown(btn_Get_hair, false);
    // Buying does not equip; the player still presses this button, which leads to SetUseHair.
    set_shown(btn_Equip, true);
    CheckUnlockItem();
    if (feedback.hair_unlocked) feedback.hair_unlocked(cur_skin_chose);
}

// Only asks for the ad. The style is granted in CompleteMethod, or the notice shown by
// RewardForfeited, when the ad manager reports back.
void canvasmanager::RewardGetNewHair() {
    if (auto* gm = Gamemanager::Instance.get()) gm->LogAnalyticsEventBuyItem(std::string(texts::event_reward_item), cur_skin_chose);
    ads_show_rewarded();
}

void canvasmanager::CompleteMethod(bool completed) {
    if (!completed) return;
    auto* gm = Gamemanager::Instance.get();
    if (gm)
        gm->LogAnalyticsEventBuyItemStatus(std::string(texts::event_reward_item), cur_skin_chose,
                                           std::string(texts::status_success));
    // A reward for the no-hair choice (nothing was touched) unlocks nothing.
    const bool unlocked = gm && cur_skin_chose >= 0 && cur_skin_chose < static_cast<int>(price_skin_hair.size());
    // The range test above implies a live manager, so gm can be used here without another check.
    if (unlocked) {
        gm->list_my_hair.push_back(cur_skin_chose);
        store_owned_hair();
    }
    set_shown(btn_Buy_hair, false);
    set_shown(btn_Get_hair, false);
    set_shown(btn_Equip, false);
    CheckUnlockItem();
    // The game's rule: after a rewarded unlock the player touches the slot again to equip.
    if (unlocked && feedback.hair_unlocked) feedback.hair_unlocked(cur_skin_chose);
}

void canvasmanager::RewardForfeited() {
    nf::GameObject* notice = rewardNotice.get();
    if (!notice) return;
    notice->set_active(true);
    // A second early close starts the notice's time again.
    if (m_notice) stop_routine(m_notice);
    // The id is kept so that a later forfeit can stop this countdown before it hides the renewed
    // notice.
    m_notice = start_routine(hide_notice_after(texts::reward_notice_seconds), "reward_notice");
}

nf::Routine canvasmanager::hide_notice_after(double seconds) {
    co_await nf::wait_seconds(seconds);
    // Looked up again after the wait, because the object may have gone in the meantime.
    if (auto* n = rewardNotice.get()) n->set_active(false);
    // Clears the finished routine's id, so the next forfeit does not try to stop it.
    m_notice = {};
}

void canvasmanager::SetUseHair() {
    set_shown(btn_Equip, false);
    // Stored before CheckUnlockItem, which reads the equipped style back from the store. A value
    // of -1 equips no hair.
    engine().store().set_int(keys::current_hair, cur_skin_chose);
    CheckUnlockItem();
}

void canvasmanager::LoadBanner() {
    ads_show_banner();
    if (feedback.banner_asked) feedback.banner_asked();
}
void canvasmanager::openDebugModeAds() { ads_open_inspector(); }

}  // namespace game
