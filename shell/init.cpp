#include "shell/init.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "sdk/analytics/analytics.h"
#include "shell/remote_fetch.h"
#include "shell/services.h"
#include "shell/texts.h"

namespace game {

void init::awake() {
    if (nf::analytics::Analytics* analytics = services().analytics) {
        // The answer comes on the analytics thread; it only switches collection on and
        // logs, both safe from there. The log is held by shared ownership because the
        // answer may arrive after this scene (or this engine) is gone.
        std::shared_ptr<nf::Log> log = engine().shared_log();
        analytics->check_and_fix_dependencies([analytics, log](nf::analytics::DependencyStatus status) {
            analytics->set_collection_enabled(true);
            if (status != nf::analytics::DependencyStatus::Available)
                log->error(fmt::runtime(texts::analytics_unresolved), nf::analytics::to_string(status));
        });
    }
    if (RemoteFetch* fetch = services().remote_fetch) fetch->start();
}

}  // namespace game
