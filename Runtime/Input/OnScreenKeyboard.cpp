// The keyboard record, the pending show and the hide on scene load.
#include "Runtime/Input/OnScreenKeyboard.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Input/KeyboardDelegate.h"

namespace
{
    // While this is null, a pending show goes straight to the keyboard delegate.
    OnScreenKeyboardShowFunction s_ShowKeyboard = nullptr;
    bool s_KeyboardShowPending = false;
    // Set once the platform input started; before that a level load leaves the keyboard alone.
    bool s_HideOnSceneLoad = false;
}

// The caller owns the record and releases it with DestroyOnScreenKeyboard. The initial text goes
// to the delegate only and is not kept in the record.
OnScreenKeyboard* CreateOnScreenKeyboard(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
    const char* placeholder)
{
    OnScreenKeyboard* keyboard = ORVIX_NEW(OnScreenKeyboard, kMemInput)();
    keyboard->keyboardType = keyboardType;
    // A std::string must not be built from a null pointer, so a missing placeholder becomes an
    // empty one.
    keyboard->placeholder = placeholder != nullptr ? placeholder : "";
    keyboard->autocorrection = autocorrection ? 1 : 0;
    keyboard->multiline = multiline ? 1 : 0;
    keyboard->secure = secure ? 1 : 0;
    keyboard->alert = alert ? 1 : 0;
    // The parameters are handed over before the show is raised, so they are in place when the
    // repaint carries it out.
    KeyboardSetParams(keyboardType, autocorrection, multiline, secure, alert, text, keyboard->placeholder.c_str());
    RaisePendingKeyboardShow();
    return keyboard;
}

void DestroyOnScreenKeyboard(OnScreenKeyboard* keyboard)
{
    if (keyboard != nullptr)
        ORVIX_DELETE(keyboard, kMemInput);
}

// Acts at once, without waiting for the repaint, and leaves the pending flag as it is.
void SetOnScreenKeyboardActive(bool active)
{
    if (active)
        KeyboardShow();
    else
        KeyboardHide();
}

void SetOnScreenKeyboardShowFunction(OnScreenKeyboardShowFunction function)
{
    s_ShowKeyboard = function;
}

void RaisePendingKeyboardShow()
{
    // A single flag, so several keyboards created before one repaint lead to one show.
    s_KeyboardShowPending = true;
}

bool IsKeyboardShowPending()
{
    return s_KeyboardShowPending;
}

void ProcessPendingKeyboardShow()
{
    if (!s_KeyboardShowPending)
        return;
    // Cleared before the call, so that a show raised from inside the show function stays pending
    // for the next repaint.
    s_KeyboardShowPending = false;
    if (s_ShowKeyboard != nullptr)
        s_ShowKeyboard();
    else
        KeyboardShow();
}

void EnableKeyboardHideOnSceneLoad()
{
    s_HideOnSceneLoad = true;
}

void HideKeyboardAfterSceneLoad()
{
    if (s_HideOnSceneLoad)
        KeyboardHide();
}
