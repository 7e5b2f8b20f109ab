#pragma once
// Joins the advertising network to an engine: the network is pumped at the start of every
// frame (before the dispatcher drains, so an event due at a frame is handled in it) and
// hears every foreground/background change of the engine as an app-state notification,
// which the ad manager receives through its subscription (Advertisements::OnAppStateChanged).
//
// The app (app/game_app.cpp) and the test fixtures call this once per engine, after
// creating the network. The network must outlive the engine.

namespace nf { class Engine; }
namespace nf::ads { class AdNetwork; }

namespace game {

// Returns the before-frame hook's id (Engine::remove_before_frame). The app-state listener
// stays for the engine's life.
int attach_ad_network(nf::Engine& engine, nf::ads::AdNetwork& network);

}  // namespace game
