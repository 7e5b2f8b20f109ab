#pragma once
// Stable object names of the HUD's controls and panels, so bots and tests tap them by name
// (nf::Harness::tap_button). One table; the scaffold names every control from it.

#include <array>
#include <string_view>

namespace game::ui_names {

// Level HUD
inline constexpr std::string_view Canvas = "HudCanvas";
inline constexpr std::string_view StartButton = "StartButton";      // full-screen start control
inline constexpr std::string_view PlayHud = "PlayHud";              // a stage's in-play widgets, shown at the start
inline constexpr std::string_view MenuPanel = "MenuPanel";
inline constexpr std::string_view ShopButton = "ShopButton";
inline constexpr std::string_view GameplayPanel = "GameplayPanel";
inline constexpr std::string_view LevelText = "LevelText";
inline constexpr std::string_view CashText = "CashText";
inline constexpr std::string_view CashText2 = "CashText2";
inline constexpr std::string_view WinPanel = "WinPanel";
inline constexpr std::string_view NextButton = "NextButton";
inline constexpr std::string_view GlowWin = "GlowWin";
inline constexpr std::string_view FailPanel = "FailPanel";
inline constexpr std::string_view RetryButton = "RetryButton";
inline constexpr std::string_view BannerButton = "BannerButton";
inline constexpr std::string_view AdInspectorButton = "AdInspectorButton";
inline constexpr std::string_view WinCashText = "WinCashText";  // cash shown on the win panel
inline constexpr std::string_view MuteButton = "MuteButton";
inline constexpr std::string_view SettingsButton = "SettingsButton";  // the gear on the menu
inline constexpr std::string_view SettingsPanel = "SettingsPanel";
inline constexpr std::string_view SettingsClose = "SettingsClose";
// The switches' rows are named in settings::switches.

// Hair shop
inline constexpr std::string_view SkinPanel = "SkinPanel";
inline constexpr std::string_view ShopBack = "ShopBack";
inline constexpr std::array<std::string_view, 9> HairSlot{
    "HairSlot0", "HairSlot1", "HairSlot2", "HairSlot3", "HairSlot4",
    "HairSlot5", "HairSlot6", "HairSlot7", "HairSlot8"};
inline constexpr std::string_view HairSlotNone = "HairSlotNone";
inline constexpr std::array<std::string_view, 9> HairLock{
    "HairLock0", "HairLock1", "HairLock2", "HairLock3", "HairLock4",
    "HairLock5", "HairLock6", "HairLock7", "HairLock8"};
inline constexpr std::array<std::string_view, 9> HairEquipped{
    "HairEquipped0", "HairEquipped1", "HairEquipped2", "HairEquipped3", "HairEquipped4",
    "HairEquipped5", "HairEquipped6", "HairEquipped7", "HairEquipped8"};
inline constexpr std::string_view HairEquippedNone = "HairEquippedNone";
inline constexpr std::string_view BuyButton = "BuyButton";
inline constexpr std::string_view GetByAdButton = "GetByAdButton";
inline constexpr std::string_view EquipButton = "EquipButton";
inline constexpr std::string_view PriceText = "PriceText";
inline constexpr std::string_view RewardNotice = "RewardNotice";  // a rewarded ad closed early
inline constexpr std::string_view DisplayFigure = "SkinDisplay";
inline constexpr std::string_view DisplayCamera = "SkinDisplayCamera";

// Loading scene
inline constexpr std::string_view LoadingCanvas = "LoadingCanvas";
inline constexpr std::string_view LoadingSlider = "Slider";
inline constexpr std::string_view LoadingBar = "Loading";
inline constexpr std::string_view LoadingFill = "LoadingFill";  // the drawn fill, sized from Loading
inline constexpr std::string_view LoadingCaption = "txt_load";

// Consent scene
inline constexpr std::string_view ConsentAccept = "ConsentAccept";

}  // namespace game::ui_names
