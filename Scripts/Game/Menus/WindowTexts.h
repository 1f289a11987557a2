// The windows' own fixed texts: resource paths of the overlay and the string tables, and the
// lookup warnings. The content builder writes its assets under the same paths.
#pragma once

namespace WindowTexts
{
    inline constexpr const char* kPopupPanelPath = "Menus/PopupPanel";
    // What the engine appends to the name of a copy.
    inline constexpr const char* kCloneSuffix = "(Clone)";
    inline constexpr const char* kFadeUpdateMessage = "OnFadeUpdate";
    inline constexpr const char* kFadeCompleteMessage = "OnFadeComplete";
    // The key every menu closes or resumes on.
    inline constexpr const char* kBackKeyName = "escape";

    // The table of a language: the pattern with the language's name as its one argument.
    inline constexpr const char* kStringTablePattern = "Localization/{0}";
    inline constexpr const char* kFallbackTablePath = "Localization/English";
    inline constexpr const char* kMissingKeyPrefix = "Localization: no text for the key \"";
    inline constexpr const char* kMissingKeySuffix = "\"; the key is shown instead";
    inline constexpr const char* kFormatFailurePrefix = "Localization: the text of the key \"";
    inline constexpr const char* kFormatFailureMiddle = "\" could not be formatted on ";
    inline constexpr const char* kMeshFormatFailurePrefix = "Localization: the text could not be formatted on ";
}
