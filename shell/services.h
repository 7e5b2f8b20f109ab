#pragma once
// The long-lived services the game talks to: the advertising network, analytics and
// remote configuration, plus the one remote fetch of the run. The app (and each test
// fixture) creates them, fills a Services and calls set_services once; the game reads
// them through services(). Any pointer may be null: the game then skips that service
// (no events sent, no fetch).
//
// The services must outlive every engine that runs the game with them; set_services({})
// clears the table (test teardown).

namespace nf::ads { class AdNetwork; }
namespace nf::analytics { class Analytics; }
namespace nf::remoteconfig { class RemoteConfig; }

namespace game {

class RemoteFetch;

struct Services {
    nf::ads::AdNetwork* ad_network = nullptr;
    nf::analytics::Analytics* analytics = nullptr;
    nf::remoteconfig::RemoteConfig* remote_config = nullptr;
    RemoteFetch* remote_fetch = nullptr;
    // The run was started for the people who make the game (--dev): the level HUD then
    // carries the banner and ad-inspector buttons. Not a service, but set once with them.
    bool developer_tools = false;
};

void set_services(const Services& s);
const Services& services();

}  // namespace game
