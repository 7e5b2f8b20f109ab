#pragma once
// The falling figure: a body on one rigid body (tagged "Player"), the character models
// (one shown), the grip pole, the two brake sticks (tagged "Stick") with their brake
// pads, the broken body shown at a loss, the win burst, and a ground sensor below.

#include "engine/scene/game_object.h"

namespace nf { class Engine; }

namespace fall {

class PlayerControl;
class GroundChecker;

struct FallFigure {
    nf::GameObject* root = nullptr;
    PlayerControl* control = nullptr;
    GroundChecker* ground = nullptr;
    nf::GameObject* active_body = nullptr;
    nf::GameObject* dead_body = nullptr;
    nf::GameObject* pole = nullptr;
    nf::GameObject* blast = nullptr;
    nf::GameObject* look_point = nullptr;  // below the figure: where the falling camera looks
};

namespace figure_names {
inline constexpr const char* root = "FallFigure";
inline constexpr const char* left_stick = "LeftStick";
inline constexpr const char* right_stick = "RightStick";
inline constexpr const char* stick_man = "BrakePads";
inline constexpr const char* dead_body = "Deadbody";
inline constexpr const char* active_body = "ActiveBody";
}  // namespace figure_names

// Geometry the bot and the course agree on (root at the feet).
namespace figure_size {
inline constexpr float stick_height = 1.3f;   // the sticks above the feet: at the hands
inline constexpr float stick_reach = 1.75f;   // their tips, either side
inline constexpr float body_radius = 0.32f;
inline constexpr float body_height = 2.0f;
}  // namespace figure_size

FallFigure build_fall_figure(nf::Engine& e, nf::GameObject* parent);

}  // namespace fall
