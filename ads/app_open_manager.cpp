#include "ads/app_open_manager.h"

#include "ads/advertisements.h"

namespace game {

void AppOpenManager::start() { start_routine(show_when_ready(), "show_when_ready"); }

nf::Routine AppOpenManager::show_when_ready() {
    // A loading scene built before the ad manager exists simply waits for it.
    co_await nf::wait_until([] {
        auto* ads = Advertisements::Instance.get();
        return ads && ads->IsAppOpenAdAvailable();
    });
    co_await nf::wait_seconds(0.2);
    co_await nf::end_of_frame();
    if (auto* ads = Advertisements::Instance.get()) ads->ShowAppOpenAd();
}

}  // namespace game
