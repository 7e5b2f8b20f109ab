/*
 * Feeds hand-made SDL events through a PointerRouter and checks what comes out: numbered press,
 * move and release events for the game, or flags for a closed ad, a clicked ad and a clicked
 * banner. A table of event sequences covers the routing, with taps aimed at the rectangles that
 * layout_ad_overlay gives for the same window. Two smaller tests check that a reset drops held
 * touches and that the overlay's rectangles stay on screen and apart.
 */
#include "frontend/pointer_router.h"

#include <string>

#include <gtest/gtest.h>

namespace nf::frontend {
namespace {

const glm::vec2 window{540.0f, 960.0f};

// The default which of 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks the events that SDL
// makes up from touches. Positions lose their fraction in the cast, so a tap aimed at a
// rectangle's centre may land up to a pixel off it.
SDL_Event mouse(Uint32 type, float x, float y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type is filled in.
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = static_cast<Sint32>(x);
        e.motion.y = static_cast<Sint32>(y);
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(y);
    }
    return e;
}
SDL_Event down(glm::vec2 p) { return mouse(SDL_MOUSEBUTTONDOWN, p.x, p.y); }
SDL_Event up(glm::vec2 p) { return mouse(SDL_MOUSEBUTTONUP, p.x, p.y); }
// SDL gives touch positions as fractions of the window, so nx and ny stay unscaled here: 0.25 and
// 0.75 in a 540 by 960 window must come out as 135 and 720.
SDL_Event finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

// The number f is the one the router hands out, not SDL's finger id: in the cases below the lone
// finger with id 7 is expected as 0.
PointerEvent press(int f, float x, float y) { return {PointerAction::press, f, {x, y}}; }
PointerEvent move(int f, float x, float y) { return {PointerAction::move, f, {x, y}}; }
PointerEvent release(int f, float x, float y) { return {PointerAction::release, f, {x, y}}; }

// Used in the message when the number of events is wrong. Positions are cut to whole pixels, so
// differences below one pixel don't show.
std::string describe(const std::vector<PointerEvent>& events) {
    std::string s;
    for (const auto& e : events)
        s += std::string(e.action == PointerAction::press ? "press" : e.action == PointerAction::move ? "move" : "release") +
             "(" + std::to_string(e.finger) + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
             std::to_string(static_cast<int>(e.position.y)) + ") ";
    return s;
}

TEST(PointerRouter, RoutesMouseFingersAndOverlayTaps) {
    const AdOverlayLayout layout = layout_ad_overlay(window);
    const glm::vec2 close = layout.close.center(), card = layout.card.center(), banner = layout.banner.center();
    const glm::vec2 game{100.0f, 200.0f};

    AdOverlayState none;
    AdOverlayState card_up;
    card_up.fullscreen = true;
    card_up.closable = true;
    // Copied once fullscreen is set, so the two card states differ in closable alone.
    AdOverlayState card_locked = card_up;
    card_locked.closable = false;
    AdOverlayState banner_up;
    banner_up.banner = true;

    struct Case {
        const char* name;
        AdOverlayState overlay;
        std::vector<SDL_Event> events;
        std::vector<PointerEvent> expect;
        // Cases set these by position, so a trailing "false, true" means no close but a click on
        // the card.
        bool close = false, click = false, banner = false;
        std::size_t overlay_from = 0;  // events before this index see no overlay
    } cases[] = {
        {"a mouse click is finger 0", none, {down(game), up(game)}, {press(0, 100, 200), release(0, 100, 200)}},
        {"a hovering mouse moves the pointer", none, {mouse(SDL_MOUSEMOTION, 50, 60)}, {move(0, 50, 60)}},
        {"mouse events made from touches are dropped",
         none,
         {mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), mouse(SDL_MOUSEMOTION, 20, 20, SDL_TOUCH_MOUSEID),
          mouse(SDL_MOUSEBUTTONUP, 20, 20, SDL_TOUCH_MOUSEID)},
         {}},
        {"other mouse buttons are not touches",
         none,
         {mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT), mouse(SDL_MOUSEBUTTONUP, 10, 10, 0, SDL_BUTTON_RIGHT)},
         {}},
        {"a finger is scaled from normalised to window pixels",
         none,
         {finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
         {press(0, 135, 720), move(0, 270, 480), release(0, 270, 480)}},
        {"fingers take the smallest free number",
         none,
         {finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 9, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 0.1f, 0.1f),
          finger(SDL_FINGERDOWN, 11, 0.3f, 0.3f)},
         {press(0, 54, 96), press(1, 108, 192), release(0, 54, 96), press(0, 162, 288)}},
        {"a finger while the mouse is held is finger 1",
         none,
         {down(game), finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)},
         {press(0, 100, 200), press(1, 270, 480)}},
        {"a release without a press is ignored", none, {up(game)}, {}},
        {"the card swallows taps and reports a click", card_up, {down(card), up(card)}, {}, false, true},
        {"the close control closes", card_up, {down(close), up(close)}, {}, true},
        {"a close control that is not ready does nothing", card_locked, {down(close), up(close)}, {}},
        {"sliding off the close control cancels it", card_up, {down(close), up(card)}, {}},
        {"taps outside the card still never reach the game", card_up, {down({10, 900}), up({10, 900})}, {}},
        {"the banner takes its taps", banner_up, {down(banner), up(banner)}, {}, false, false, true},
        {"above the banner the game gets the tap", banner_up, {down(game), up(game)}, {press(0, 100, 200), release(0, 100, 200)}},
        {"a touch held when the card appears still ends in the game",
         card_up,
         {down(game), mouse(SDL_MOUSEMOTION, 120, 220), up({130, 230})},
         {press(0, 100, 200), move(0, 120, 220), release(0, 130, 230)},
         false, false, false, 1},
    };
    for (const Case& c : cases) {
        // Held touches and routed events build up from call to call, so each case needs its own
        // router and output.
        PointerRouter router;
        RoutedInput out;
        // With overlay_from at 1, event 0 is routed without an overlay and events 1 and 2 with the
        // card, which puts the card's arrival in the middle of a touch.
        for (std::size_t i = 0; i < c.events.size(); ++i)
            router.route(c.events[i], window, i >= c.overlay_from ? c.overlay : none, out);
        // Must stop the test on a mismatch, because the loop below indexes out.game by the
        // expected count.
        ASSERT_EQ(out.game.size(), c.expect.size()) << c.name << ": " << describe(out.game);
        for (std::size_t i = 0; i < c.expect.size(); ++i) {
            EXPECT_EQ(out.game[i].action, c.expect[i].action) << c.name << " #" << i;
            EXPECT_EQ(out.game[i].finger, c.expect[i].finger) << c.name << " #" << i;
            // Scaled touch positions are float products, such as 0.1f times 540, and need not be
            // exact.
            EXPECT_NEAR(out.game[i].position.x, c.expect[i].position.x, 0.5f) << c.name << " #" << i;
            EXPECT_NEAR(out.game[i].position.y, c.expect[i].position.y, 0.5f) << c.name << " #" << i;
        }
        // Compared in every case, so those that leave the flags out also prove that no ad action
        // fired.
        EXPECT_EQ(out.close_ad, c.close) << c.name;
        EXPECT_EQ(out.click_ad, c.click) << c.name;
        EXPECT_EQ(out.click_banner, c.banner) << c.name;
    }
}

TEST(PointerRouter, ResetForgetsHeldTouches) {
    PointerRouter router;
    RoutedInput out;
    router.route(down({10, 10}), window, {}, out);
    router.route(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), window, {}, out);
    EXPECT_EQ(router.held(), 2);
    router.reset();
    EXPECT_EQ(router.held(), 0);
    // The releases that follow belong to nothing any more.
    out = {};
    // Same position and finger id as the presses, so only the reset can explain why nothing comes
    // out.
    router.route(up({10, 10}), window, {}, out);
    router.route(finger(SDL_FINGERUP, 5, 0.5f, 0.5f), window, {}, out);
    EXPECT_TRUE(out.game.empty());
}

TEST(AdOverlayLayout, ControlsSitInsideTheScreenAndApart) {
    // Two portrait sizes of one shape, a landscape one and a very narrow one.
    for (glm::vec2 screen : {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(960, 540), glm::vec2(320, 1000)}) {
        const AdOverlayLayout l = layout_ad_overlay(screen);
        const Rect full{{0, 0}, screen};
        for (const Rect* r : {&l.card, &l.close, &l.countdown, &l.banner}) {
            EXPECT_TRUE(full.contains(r->min) && full.contains(r->max)) << screen.x << "x" << screen.y;
            // An empty rectangle would pass the containment check above, so its size is checked
            // too.
            EXPECT_GT(r->size().x, 0.0f);
            EXPECT_GT(r->size().y, 0.0f);
        }
        // With both corners inside, the whole visible control takes taps.
        EXPECT_TRUE(l.close_touch.contains(l.close.min) && l.close_touch.contains(l.close.max));
        // Only the centre is tested, the point where the routing cases press to close the ad.
        EXPECT_FALSE(l.card.contains(l.close.center())) << "the close control must not sit on the card";
        EXPECT_FALSE(l.countdown.contains(l.close.center()));
    }
}

}  // namespace
}  // namespace nf::frontend
