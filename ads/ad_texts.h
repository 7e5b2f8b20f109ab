#pragma once
// The ad manager's fixed texts: every log line it writes, per format and event, plus the
// request keyword, the test device and the timed-call and scene names. QA scripts and the
// trace timeline match on these lines, so they keep their exact spelling (including the
// paid line's missing closing parenthesis and "granded").

#include <string_view>

namespace game::ad_texts {

// One format's lines. An empty text means the format has no such event.
struct FormatTexts {
    std::string_view request;
    std::string_view loaded;
    std::string_view load_error;      // followed by the error's message
    std::string_view loaded_nothing;  // a load answer with neither an ad nor an error
    std::string_view opened;
    std::string_view closed;
    std::string_view impression;
    std::string_view click;
    std::string_view failed_to_show;  // followed by the error's message
    std::string_view paid;            // {0} of paid_format
};

inline constexpr FormatTexts banner{
    "Requesting Banner ad.",
    "Banner ad loaded.",
    "Banner ad failed to load with error: ",
    "",
    "Banner ad opening.",
    "Banner ad closed.",
    "Banner ad recorded an impression.",
    "Banner ad recorded a click.",
    "",
    "Banner ad received a paid event.",
};

inline constexpr FormatTexts interstitial{
    "Requesting Interstitial ad.",
    "Interstitial ad loaded.",
    "Interstitial ad failed to load with error: ",
    "Interstitial ad failed to load.",
    "Interstitial ad opening.",
    "Interstitial ad closed.",
    "Interstitial ad recorded an impression.",
    "Interstitial ad recorded a click.",
    "Interstitial ad failed to show with error: ",
    "Interstitial ad received a paid event.",
};

inline constexpr FormatTexts rewarded{
    "Requesting Rewarded ad.",
    "Rewarded ad loaded.",
    "Rewarded ad failed to load with error: ",
    "Rewarded ad failed to load.",
    "Rewarded ad opening.",
    "Rewarded ad closed.",
    "Rewarded ad recorded an impression.",
    "Rewarded ad recorded a click.",
    "Rewarded ad failed to show with error: ",
    "Rewarded ad received a paid event.",
};

inline constexpr FormatTexts rewarded_interstitial{
    "Requesting Rewarded Interstitial ad.",
    "Rewarded interstitial ad loaded.",
    "Rewarded interstitial ad failed to load with error: ",
    "Rewarded interstitial ad failed to load.",
    "Rewarded interstitial ad opening.",
    "Rewarded interstitial ad closed.",
    "Rewarded interstitial ad recorded an impression.",
    "Rewarded interstitial ad recorded a click.",
    "Rewarded interstitial ad failed to show with error: ",
    "Rewarded interstitial ad received a paid event.",
};

inline constexpr FormatTexts app_open{
    "Requesting App Open ad.",
    "App Open ad loaded. Please background the app and return.",
    "App open ad failed to load with error: ",
    "App open ad failed to load.",
    "App open ad opened.",
    "App open ad closed.",
    "App open ad recorded an impression.",
    "App open ad recorded a click.",
    "App open ad failed to show with error: ",
    "App open ad received a paid event.",
};

// {0} the format's paid text, {1} the currency code, {2} the integer value.
inline constexpr std::string_view paid_format = "{0} (currency: {1}, value: {2}";

inline constexpr std::string_view initialization_complete = "Initialization complete.";
inline constexpr std::string_view interstitial_not_ready = "Interstitial ad is not ready yet.";
inline constexpr std::string_view rewarded_not_ready = "Rewarded ad is not ready yet.";
inline constexpr std::string_view rewarded_interstitial_not_ready = "Rewarded interstitial ad is not ready yet.";
inline constexpr std::string_view rewarded_granted = "Rewarded ad granted a reward: ";               // + amount
inline constexpr std::string_view rewarded_interstitial_granted = "Rewarded interstitial granded a reward: ";  // + amount
inline constexpr std::string_view app_state_is = "App State is ";                                  // + state name
inline constexpr std::string_view inspector_opening = "Opening Ad inspector.";
inline constexpr std::string_view inspector_failed = "Ad inspector failed to open with error: ";  // + error text
inline constexpr std::string_view inspector_opened = "Ad inspector opened successfully.";

// Every request carries one keyword: this prefix and the advertising service's name in
// lower case. The service is the game's local ad network.
inline constexpr std::string_view keyword_prefix = "morvek_3d_";
inline constexpr std::string_view ad_service_name = "LocalAds";

// Test devices of the request configuration: the simulator marker and our development
// phone (32 uppercase hexadecimal digits).
inline constexpr std::string_view test_device_simulator = "SIMULATOR";
inline constexpr std::string_view test_device_development = "7C3E19A04B5D82F6E1A9C07D3B4F2E58";

inline constexpr std::string_view call_manually_load_banner = "ManuallyLoadBanner";
inline constexpr std::string_view scene_consent = "GoogleUmpScene";

}  // namespace game::ad_texts
