#pragma once
// A banner view of the local advertising network: a strip of the standard size at the
// bottom of the screen. Created, loaded, shown, hidden and destroyed by the caller (any
// thread); its events are raised on the network's worker thread (see ad_network.h).
//
// A banner shows itself when its load succeeds (loaded, then impression and paid are
// raised). hide() and show() toggle it; a load while one is held replaces the content.

#include <memory>
#include <string>

#include "sdk/ads/ad_network.h"

namespace nf::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(AdNetwork& network, std::string unit,
                                              AdSize size = AdSize::banner(),
                                              AdPosition position = AdPosition::bottom);

    // Requests content. loaded (or load_failed with the error) follows after the mode's
    // latency. A destroyed view ignores the call.
    void load(const AdRequest& request);
    void show();
    void hide();
    // Takes the banner off screen and stops every further event of this view.
    void destroy();

    const std::string& unit() const { return m_unit; }
    AdSize size() const { return m_size; }
    AdPosition position() const { return m_position; }
    int id() const { return m_id; }  // the network's number for this view (in its log)
    bool is_destroyed() const;

    Event<> loaded;
    Event<const LoadError&> load_failed;
    Event<> impression;
    Event<> click;
    Event<> opened;  // the landing page opened by a click
    Event<> closed;  // the landing page closed
    Event<const AdValue&> paid;

    // Made by create() only.
    BannerView(std::shared_ptr<detail::NetworkCore> core, int id, std::string unit, AdSize size,
               AdPosition position);

private:
    std::shared_ptr<detail::NetworkCore> m_core;
    int m_id;
    std::string m_unit;
    AdSize m_size;
    AdPosition m_position;
};

}  // namespace nf::ads
