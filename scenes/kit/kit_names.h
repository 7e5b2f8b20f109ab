#pragma once
// The fixed names of the figure kit: bone and slot objects, animator parameters, clips
// and clip events. Game code finds parts through kit::FigureRig; these are for the
// animator controllers and for the odd lookup by name.

#include <string_view>

namespace kit {

namespace bones {
inline constexpr std::string_view hips = "Hips";
inline constexpr std::string_view spine = "Spine";
inline constexpr std::string_view head = "Head";
inline constexpr std::string_view head_top = "HeadTop_End";  // the hair set hangs here
inline constexpr std::string_view upper_arm_l = "UpperArm_L";
inline constexpr std::string_view lower_arm_l = "LowerArm_L";
inline constexpr std::string_view hand_l = "Hand_L";
inline constexpr std::string_view upper_arm_r = "UpperArm_R";
inline constexpr std::string_view lower_arm_r = "LowerArm_R";
inline constexpr std::string_view hand_r = "Hand_R";
inline constexpr std::string_view upper_leg_l = "UpperLeg_L";
inline constexpr std::string_view lower_leg_l = "LowerLeg_L";
inline constexpr std::string_view upper_leg_r = "UpperLeg_R";
inline constexpr std::string_view lower_leg_r = "LowerLeg_R";
}  // namespace bones

namespace slots {
inline constexpr std::string_view number = "NumberSlot";   // on the back, carries the Text3D
inline constexpr std::string_view marker = "MarkerSlot";   // above the head
inline constexpr std::string_view weapon = "WeaponSlot";   // in the right hand
inline constexpr std::string_view rope = "RopeGrip";       // between the hands of a rope figure
}  // namespace slots

// Animator parameters the stages set.
namespace params {
inline constexpr std::string_view is_run = "isRun";
inline constexpr std::string_view is_idle = "isIdle";
inline constexpr std::string_view is_jump_goal = "isJumpGoal";
inline constexpr std::string_view run = "Run";
inline constexpr std::string_view idle = "Idle";
inline constexpr std::string_view jump_goal = "JumpGoal";
inline constexpr std::string_view jump = "Jump";
inline constexpr std::string_view pull = "Pull";
inline constexpr std::string_view victory = "Victory";
inline constexpr std::string_view bat = "isBongChay";
inline constexpr std::string_view knife = "isKnife";
inline constexpr std::string_view shoot = "isShoot";
inline constexpr std::string_view blend = "Blend";
inline constexpr std::string_view fire = "Fire";
inline constexpr std::string_view down = "Down";
inline constexpr std::string_view moving = "moving";
inline constexpr std::string_view die = "die";
inline constexpr std::string_view win = "win";
}  // namespace params

// Clip names (Animator::clip_length reads their lengths).
namespace clips {
inline constexpr std::string_view idle = "idle";
inline constexpr std::string_view run = "run";
inline constexpr std::string_view jump_goal = "jump_goal";  // the finish jump
inline constexpr std::string_view jump = "jump";            // a leap forward (glass bridge)
inline constexpr std::string_view victory = "victory";
inline constexpr std::string_view pull = "pull";
inline constexpr std::string_view bat_swing = "bat_swing";
inline constexpr std::string_view knife_stab = "knife_stab";
inline constexpr std::string_view gun_shoot = "gun_shoot";
inline constexpr std::string_view guard_idle = "guard_idle";
inline constexpr std::string_view guard_aim = "guard_aim";
inline constexpr std::string_view fire = "fire";            // the guard's shot at the player
inline constexpr std::string_view sit = "sit";
inline constexpr std::string_view fall = "fall";            // falling, arms up
inline constexpr std::string_view brake = "brake";          // crouched, braking
inline constexpr std::string_view die = "die";              // knocked over backwards
}  // namespace clips

// Events of the guard's "fire" clip, in the order they come.
namespace events {
inline constexpr std::string_view turn_on_gun = "TurnOnGun";  // show the gun
inline constexpr std::string_view shoot = "Shoot";            // flash the muzzle
}  // namespace events

}  // namespace kit
