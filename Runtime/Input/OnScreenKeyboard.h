// The engine's keyboard record behind a script TouchScreenKeyboard, the deferred show that the
// next repaint carries out, and the hide when a scene finishes loading.
#pragma once

#include <cstdint>
#include <string>

struct OnScreenKeyboard
{
    int32_t keyboardType;
    std::string placeholder;
    uint8_t autocorrection;
    uint8_t multiline;
    uint8_t secure;
    uint8_t alert;
};

// Fills a new record, passes the request to the keyboard at once and raises the pending show.
OnScreenKeyboard* CreateOnScreenKeyboard(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
    const char* placeholder);
// Frees the record; the keyboard stays as it is. Null is ignored.
void DestroyOnScreenKeyboard(OnScreenKeyboard* keyboard);
// true: show, false: hide (which does nothing without a keyboard).
void SetOnScreenKeyboardActive(bool active);

// A keyboard that a script created is shown at the next repaint: the creation raises the flag,
// ProcessPendingKeyboardShow shows it (through the show function; null shows the keyboard
// delegate) and clears it.
typedef void (*OnScreenKeyboardShowFunction)();
void SetOnScreenKeyboardShowFunction(OnScreenKeyboardShowFunction function);
void RaisePendingKeyboardShow();
bool IsKeyboardShowPending();
void ProcessPendingKeyboardShow();

// From the first call on, a level that has loaded hides the keyboard: HideKeyboardAfterSceneLoad
// is called by name from the player's scene-loading step after the level's "level was loaded"
// message (before the particles' update).
void EnableKeyboardHideOnSceneLoad();
void HideKeyboardAfterSceneLoad();
