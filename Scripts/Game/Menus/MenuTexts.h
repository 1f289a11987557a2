// The fixed texts of the settings and offers windows: localization keys, the few words that are not
// localized and the start scene's name. The content builder writes the string tables under the
// same keys.
#pragma once

namespace MenuTexts
{
    // ---- settings ----
    inline constexpr const char* kSteeringTemplateKey = "menu.steering";
    inline constexpr const char* kSoundTemplateKey = "menu.sound";
    inline constexpr const char* kOnWordKey = "menu.on";
    inline constexpr const char* kOffWordKey = "menu.off";
    // The control label is not localized.
    inline constexpr const char* kControlPrefix = "Control hint: ";
    inline constexpr const char* kControlOnWord = "SHOWN";
    inline constexpr const char* kControlOffWord = "HIDDEN";
    // What a reset of all progress goes back to.
    inline constexpr const char* kStartSceneName = "Startup";

    // ---- offers ----
    inline constexpr const char* kGiftWaitKey = "offers.gift_wait";
    inline constexpr const char* kFreeGiftKey = "offers.free_gift";
    inline constexpr const char* kUnlockKey = "offers.unlock";
    inline constexpr const char* kContinueKey = "offers.continue";
    inline constexpr const char* kVideoCoinsKey = "offers.video_coins";
    inline constexpr const char* kRateKey = "offers.rate";
    inline constexpr const char* kUnlockNowKey = "offers.unlock_now";
    inline constexpr const char* kCoinsNeededKey = "offers.coins_needed";
    inline constexpr const char* kCoinsNeededForKey = "offers.coins_needed_for";
    // The coin line: unlock-now text, prefix, price, suffix; or the missing coins, the separator,
    // the upper-cased coins-needed text, the separator, the second text.
    inline constexpr const char* kUnlockNowPrefix = " for ";
    inline constexpr const char* kUnlockNowSuffix = " coins";
    inline constexpr const char* kCoinLineSeparator = " ";
    // The rewarded video's record names its coins under this key.
    inline constexpr const char* kRewardAmountKey = "amount";
    inline constexpr const char* kRewardUnreadableError =
        "OptionsPanel: the rewarded video's record holds no whole, non-negative amount that the balance can take; no coins are granted";
}
