#pragma once
// canvasmanager: the HUD and level result flow of a level scene, and the hair shop.
//
// A stage's actors call Win(delay) / Fail(delay); after the delay the result panel shows
// and the analytics event goes out. NextLevel / RetryLevel (the panels' buttons) show an
// interstitial and, once it is closed, load the next open level or reload this one.
// NextLevel saves progress and pays 150 cash at once, before the interstitial closes.
//
// Instance: a handle to the HUD created last, replaced by the next scene's HUD at its
// creation; it reads null once its scene is gone.

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace game {

// What the scene does to answer the shop and the result flow beyond the fixed steps
// (toasts, confetti, coins): the stage's builder fills these from the feedback kit, the
// shell only says when. Each may be empty.
struct HudFeedback {
    std::function<void(int price, int cash)> buy_refused;  // a buy tap the cash does not cover
    std::function<void(int style)> hair_unlocked;          // bought or granted by a reward
    std::function<void(int amount)> paying;                // NEXT tapped: the reward is on its way
    std::function<void()> banner_asked;                    // the banner button's tap
};

class canvasmanager final : public nf::Component {
public:
    static nf::Handle<canvasmanager> Instance;

    nf::Handle<nf::GameObject> ClickFunction;   // full-screen start control; hidden while shopping
    nf::Handle<nf::GameObject> levelWinPanel;   // holds the next button
    nf::Handle<nf::GameObject> levelFailPanel;  // holds the retry button
    nf::Handle<nf::GameObject> gameplayPanel;   // in-play HUD; hidden by a result
    nf::Handle<nf::GameObject> MenuPanel;       // pre-start menu; hidden while shopping
    nf::Handle<nf::GameObject> SkinPanel;       // hair shop
    nf::Handle<nf::GameObject> glowWin;         // glow of the win panel, 1.5 s after it
    nf::Handle<nf::GameObject> btn_Buy_hair;    // buy with cash
    nf::Handle<nf::GameObject> btn_Get_hair;    // unlock by rewarded ad
    nf::Handle<nf::GameObject> btn_Equip;       // equip the touched style
    nf::Handle<nf::UiText> lb_price;            // price of the touched style
private:
    int levelshowNo = 1;                        // level number shown to the player
    int lvlNo = 0;                              // build index of this scene (then of the next)
    int cur_skin_chose = -1;                    // style last touched in the shop; -1 no hair
public:
    int cash = 0;                               // cash balance
    std::vector<nf::Handle<nf::GameObject>> list_lock_item;   // lock overlay per style
    std::vector<nf::Handle<nf::GameObject>> list_chose_item;  // equipped marker per style
    nf::Handle<nf::GameObject> chose_default;   // equipped marker of the no-hair slot
    nf::Handle<nf::UiText> cashText;            // cash display (menu / gameplay)
    nf::Handle<nf::UiText> cashText2;           // cash display (shop)
    nf::Handle<nf::UiText> levelText;           // "LEVEL n"
    std::vector<int> price_skin_hair{2000, 2000, 2000, 3000, 3000, 5000, 5000, 10000, 10000};
    HudFeedback feedback;                       // the scene's answers (our own addition)
    nf::Handle<nf::UiText> failText;            // the fail panel's line (our own addition)
    nf::Handle<nf::GameObject> rewardNotice;    // the shop's "watch to the end" notice (our own addition)

    // ---- engine hooks ----
    void awake() override;
    void start() override;

    // ---- result flow ----
    void Win(float delay);   // timed call "Winmethod"; nothing cancels it
    void Fail(float delay);  // timed call "Failmethod"
    // What the fail panel says happened ("CAUGHT!", "TIME'S UP!"), where the stage knows;
    // the panel's own line otherwise. Our own addition: the result flow is unchanged.
    void set_fail_line(std::string_view line);
    void NextLevel();
    void RetryLevel();
    void DisplayInfo();

    // The next-level rule: from build index c in the open list L (at least one entry).
    // c below L's last entry: the entry after c's first occurrence, or L[0] when c is not
    // in L; otherwise 1.
    static int next_level(const std::vector<int>& L, int c);

    // ---- hair shop ----
    void OpenSkin();
    void backPlayGame();
    void onTouchChoseHair(int item);
    void buyNewHair();
    void RewardGetNewHair();
    void SetUseHair();
    void CompleteMethod(bool completed);  // the ad manager, when a reward is granted
    // The ad manager, when a rewarded ad closed before its reward: the shop shows its
    // notice for a moment. Nothing is unlocked and nothing is logged to analytics.
    void RewardForfeited();
    void LoadBanner();
    void openDebugModeAds();

    // Read-only views for the scene's bots and tests.
    int level_number() const { return levelshowNo; }
    int build_index() const { return lvlNo; }
    int chosen_style() const { return cur_skin_chose; }

private:
    void Winmethod();
    void Failmethod();
    void CheckUnlockItem();
    nf::Routine glow_after_win();
    nf::Routine next_level_routine();
    void save_next_level();  // the next level chosen, progress and pay stored
    nf::Routine retry_routine();
    nf::Routine hide_notice_after(double seconds);
    nf::RoutineId m_notice{};
    void store_owned_hair();
};

}  // namespace game
