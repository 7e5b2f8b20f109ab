/*
 * Converts the ad enums to the fixed texts used in logs and settings, and parses a mode name back.
 * The names returned by to_string are views of string literals, so they stay valid for the whole
 * run.
 */
#include "sdk/ads/ad_types.h"

namespace nf::ads {

// The switch has no default, which lets a compiler warn when a new enumerator is left out; a value
// outside the enum falls through to "unknown".
std::string_view to_string(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return "banner";
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::rewarded: return "rewarded";
        case AdFormat::rewarded_interstitial: return "rewarded-interstitial";
        case AdFormat::app_open: return "app-open";
    }
    return "unknown";
}

std::string_view to_string(AdMode mode) {
    switch (mode) {
        case AdMode::fill: return "fill";
        case AdMode::nofill: return "nofill";
        case AdMode::slow: return "slow";
        case AdMode::fail_show: return "fail-show";
    }
    return "unknown";
}

// Compares with to_string's own output, so both directions share one spelling. The match is exact:
// "slow" parses, "Slow" does not. error may be null and is written only on failure.
std::optional<AdMode> parse_ad_mode(std::string_view text, std::string* error) {
    for (AdMode mode : {AdMode::fill, AdMode::nofill, AdMode::slow, AdMode::fail_show}) {
        if (text == to_string(mode)) return mode;
    }
    if (error) {
        *error = "unknown ads mode '" + std::string(text) +
                 "': expected one of fill, nofill, slow, fail-show";
    }
    return std::nullopt;
}

std::string_view to_string(AppState state) {
    return state == AppState::foreground ? "Foreground" : "Background";
}

std::string_view to_string(ChildDirectedTag tag) {
    switch (tag) {
        case ChildDirectedTag::unspecified: return "unspecified";
        case ChildDirectedTag::child_directed: return "child-directed";
        case ChildDirectedTag::not_child_directed: return "not-child-directed";
    }
    return "unknown";
}

// A value outside the enum gives an empty view.
std::string_view sample_unit(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return sample_units::banner;
        case AdFormat::interstitial: return sample_units::interstitial;
        case AdFormat::rewarded: return sample_units::rewarded;
        case AdFormat::rewarded_interstitial: return sample_units::rewarded_interstitial;
        case AdFormat::app_open: return sample_units::app_open;
    }
    return {};
}

}  // namespace nf::ads
