#pragma once
// Animator controllers for the kit's humanoid, one per figure kind, and the procedural
// clips they play. Each controller is made once and shared by every figure of its kind.
//
// Kind                 parameters (see kit_names.h)                     states
// runner_bools         bools isRun, isIdle, isJumpGoal                  idle, run, jump_goal
// runner_triggers      triggers Run, Idle, JumpGoal                     idle, run, jump_goal
// hunter               bools isRun, isIdle, isJumpGoal, isBongChay,     idle, run, jump_goal,
//                      isKnife, isShoot                                 bat_swing, knife_stab, gun_shoot
// pull                 triggers Pull, Victory; the three runner bools   idle, pull, victory
// glass                triggers Jump, JumpGoal; the three runner bools  idle, jump, jump_goal
// guard                float Blend (0 relaxed, 1 gun ready), trigger    idle (blended), fire
//                      Fire; "fire" calls TurnOnGun at 0.25 s, then
//                      Shoot at 0.7 s
// seated               the three runner bools                           sit
// fall                 bool Down                                        fall, brake
// track_runner         bool moving, triggers die, win                   idle, run, die, victory
//
// Bool-driven:  idle -> run while isRun; run -> idle once isRun is false; any -> jump_goal
//               while isJumpGoal (the jump then holds its landing pose); jump_goal ->
//               idle once isJumpGoal is false. Attack bools play their clip and hold its
//               end until the bool is cleared.
// Trigger-driven: each trigger goes to its state from anywhere (itself included, so no
//               trigger is left waiting); the finish jump returns to idle at its end.

#include <memory>

#include "engine/anim/animator_controller.h"

namespace kit {

enum class FigureKind { runner_bools, runner_triggers, hunter, pull, glass, guard, seated, fall, track_runner };

// The shared controller of a kind.
std::shared_ptr<const nf::AnimatorController> controller(FigureKind kind);

}  // namespace kit
