#pragma once
// The one remote-configuration fetch of a run. Started once at boot (init's creation),
// it fetches and activates the remote document; when it has succeeded, every stage
// manager that asks at its scene start (or that asked earlier and is still alive, held
// by its pending lookup) gets _isFetchDone set and _keyConfigs filled with the remote's
// keys, so a remote open-level order takes effect in the scene that is running and,
// through the store, in every later one.
//
// A failed fetch leaves everything as it was: pending lookups then time out after six
// minutes, as they would with no fetch at all.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nf::remoteconfig {
class RemoteConfig;
struct FetchOutcome;
}

namespace game {

class Gamemanager;

class RemoteFetch {
public:
    // source: an http URL, file:// URL or path (see RemoteConfig); empty: never fetches.
    RemoteFetch(nf::remoteconfig::RemoteConfig& config, std::string source,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    // Starts the fetch; later calls do nothing. Main loop.
    void start();
    // A replay: hands the service an outcome the recorded run's fetch had, which completes
    // as that fetch did, at the start of the coming frame. Main loop.
    void feed(nf::remoteconfig::FetchOutcome outcome);
    bool started() const { return m_started; }
    bool done() const { return m_done; }          // fetched and activated
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }  // why the fetch failed, if it did

    // A stage manager at its scene start: applied now when the fetch is done, else when it
    // ends (if the manager is still alive then).
    void attach(const std::shared_ptr<Gamemanager>& manager);

private:
    std::function<void(bool, std::string)> completion();
    void finish(bool ok, std::string error);

    nf::remoteconfig::RemoteConfig& m_config;
    std::string m_source;
    std::chrono::milliseconds m_timeout;
    bool m_started = false;
    bool m_done = false;
    bool m_failed = false;
    std::string m_error;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // guards the completion
    std::vector<std::weak_ptr<Gamemanager>> m_waiting;
};

}  // namespace game
