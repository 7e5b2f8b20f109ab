/*
 * Forwards the engine's foreground and background changes to the ad network and pumps that network
 * from a before-frame hook.
 */
#include "ads/ad_wiring.h"

#include "engine/engine.h"
#include "sdk/ads/ad_network.h"

namespace game {

int attach_ad_network(nf::Engine& engine, nf::ads::AdNetwork& network) {
    nf::ads::AdNetwork* n = &network;
    engine.add_app_state_listener([n](bool background) {
        n->notify_app_state(background ? nf::ads::AppState::background : nf::ads::AppState::foreground);
    });
    return engine.add_before_frame([n] { n->pump(); });
}

}  // namespace game
