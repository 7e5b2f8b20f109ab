// The hunter arena's fixed texts and the weapons table both figures share: the scenes,
// animator controllers and bots match on these, so a change must be deliberate.

#include <gtest/gtest.h>

#include <string_view>

#include "stages/hunter/hunter_texts.h"
#include "stages/hunter/weapons.h"

namespace {

namespace texts = hunter::texts;

TEST(HunterTexts, FixedTextsKeepTheirSpelling) {
    struct Case {
        std::string_view actual;
        std::string_view expected;
    } cases[] = {
        {texts::bool_run, "isRun"},  // figure animator bools
        {texts::bool_idle, "isIdle"},
        {texts::bool_jump_goal, "isJumpGoal"},
        {texts::bool_bat, "isBongChay"},  // the three attacks
        {texts::bool_knife, "isKnife"},
        {texts::bool_shoot, "isShoot"},
        {texts::tag_weapon, "Weapon"},        // every weapon's hit volume
        {texts::joystick, "Movement"},        // the stick, read by name
        {texts::call_run, "run"},             // StartRun's timed call
        {texts::living_prefix, "Living: "},   // the count label's start
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(HunterTexts, TheDealtIndexDecidesTheWeapon) {
    struct Case {
        int index;  // position in the hand's list: bat, knife, gun
        int weapon;
        std::string_view key;
    } cases[] = {
        {0, 1, "isBongChay"},  // bat
        {1, 2, "isKnife"},     // knife
        {2, 3, "isShoot"},     // gun
        {3, 3, "isShoot"},     // a longer list: everything past the knife shoots
    };
    for (const auto& c : cases) {
        const hunter::Weapon w = hunter::weapon_for_index(c.index);
        EXPECT_EQ(w.weapon, c.weapon) << c.index;
        EXPECT_EQ(w.key_animation, c.key) << c.index;
    }
}

}  // namespace
