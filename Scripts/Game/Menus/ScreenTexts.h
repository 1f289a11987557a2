// The fixed texts of the unlock screen, the friends board, the tuning panel and the distance
// label: localization keys, the board's name markup and the number formats.
#pragma once

namespace ScreenTexts
{
    // The unlock screen's price line is this key's text followed by the price.
    inline constexpr const char* kUnlockPriceKey = "UnlockPrice";
    inline constexpr const char* kUnlockOwnedKey = "UnlockOwned";

    inline constexpr const char* kLoginWaitKey = "FriendsLoginWait";
    inline constexpr const char* kLoginSuccessKey = "FriendsLoginSuccess";
    inline constexpr const char* kLoginFailureKey = "FriendsLoginFailure";
    inline constexpr const char* kLoginInviteKey = "FriendsLoginInvite";

    // A row's name: prefix, mark, middle, name, suffix. The player's own row carries the first mark.
    inline constexpr const char* kNamePrefix = "<color=";
    inline constexpr const char* kOwnMark = "#FFD54A";
    inline constexpr const char* kOtherMark = "#FFFFFF";
    inline constexpr const char* kNameMiddle = ">";
    inline constexpr const char* kNameSuffix = "</color>";
    // The player kept in the last row below the others.
    inline constexpr const char* kKeptPlayerPrefix = "<color=#FFD54A>";

    // Two decimals: the tuning values move in steps of a tenth or a half.
    inline constexpr const char* kTuningFormat = "%.2f";
    // A marker's caption over its distance.
    inline constexpr const char* kDistanceSeparator = "\n";
}
