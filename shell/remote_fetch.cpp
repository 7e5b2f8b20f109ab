#include "shell/remote_fetch.h"

#include "sdk/remoteconfig/remote_config.h"
#include "shell/gamemanager.h"

namespace game {

RemoteFetch::RemoteFetch(nf::remoteconfig::RemoteConfig& config, std::string source, std::chrono::milliseconds timeout)
    : m_config(config), m_source(std::move(source)), m_timeout(timeout) {}

void RemoteFetch::start() {
    if (m_started || m_source.empty()) return;
    m_started = true;
    m_config.fetch_and_activate(m_source, m_timeout, completion());
}

void RemoteFetch::feed(nf::remoteconfig::FetchOutcome outcome) {
    m_config.activate_recorded(std::move(outcome), completion());
}

std::function<void(bool, std::string)> RemoteFetch::completion() {
    // The completion runs on the main loop; it may come after this object is gone (the
    // service outlives it), so it checks first.
    std::weak_ptr<bool> alive = m_alive;
    return [this, alive](bool ok, std::string error) {
        if (alive.expired()) return;
        finish(ok, std::move(error));
    };
}

void RemoteFetch::finish(bool ok, std::string error) {
    if (!ok) {
        m_failed = true;
        m_error = std::move(error);
        m_waiting.clear();
        return;
    }
    m_done = true;
    const auto keys = m_config.keys();
    for (auto& w : m_waiting)
        if (auto manager = w.lock()) manager->apply_remote_fetch(keys);
    m_waiting.clear();
}

void RemoteFetch::attach(const std::shared_ptr<Gamemanager>& manager) {
    if (!manager) return;
    if (m_done) {
        manager->apply_remote_fetch(m_config.keys());
        return;
    }
    if (m_failed) return;  // failed: pending lookups time out as with no fetch
    std::erase_if(m_waiting, [](const std::weak_ptr<Gamemanager>& w) { return w.expired(); });
    m_waiting.push_back(manager);
}

}  // namespace game
