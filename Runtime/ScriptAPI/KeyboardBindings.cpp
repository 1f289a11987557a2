// TouchScreenKeyboard internal calls.
#include "Runtime/ScriptAPI/KeyboardBindings.h"

#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace KeyboardBindings
{
    namespace
    {
        // Forwards TouchScreenKeyboard calls to the on-screen keyboard. InternalConstructorHelper
        // stores a record in m_Ptr and Destroy takes it away; between the two, KeyboardRecord
        // finds it and serves as the guard for the other instance calls. The record is not passed
        // on to the text and state functions, which act on the keyboard without saying which
        // object asked.
        OnScreenKeyboard* KeyboardRecord(OrvixEngine::TouchScreenKeyboard* self)
        {
            return self != nullptr ? static_cast<OnScreenKeyboard*>(self->m_Ptr) : nullptr;
        }
    }

    void InternalConstructorHelper(OrvixEngine::TouchScreenKeyboard* self, OrvixEngine::TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
        TarmicString* text, TarmicString* placeholder)
    {
        if (self == nullptr)
            return;
        // Named locals keep both UTF-8 buffers alive while the record is created from their
        // pointers.
        const std::string utf8Text = ScriptStringArgument(text);
        const std::string utf8Placeholder = ScriptStringArgument(placeholder);
        self->m_Ptr = CreateOnScreenKeyboard(utf8Text.c_str(), int32_t(arguments.keyboardType), arguments.autocorrection != 0, arguments.multiline != 0,
            arguments.secure != 0, arguments.alert != 0, utf8Placeholder.c_str());
    }

    void Destroy(OrvixEngine::TouchScreenKeyboard* self)
    {
        OnScreenKeyboard* record = KeyboardRecord(self);
        if (record == nullptr)
            return;
        // The pointer is cleared before the record is destroyed, so a second Destroy finds null
        // and returns.
        self->m_Ptr = nullptr;
        DestroyOnScreenKeyboard(record);
    }

    TarmicString* GetText(OrvixEngine::TouchScreenKeyboard* self)
    {
        // Both branches yield a std::string, which lives long enough for the result to be built
        // from a view of it.
        return ScriptStringResult(KeyboardRecord(self) != nullptr ? KeyboardGetText() : std::string());
    }

    void SetText(OrvixEngine::TouchScreenKeyboard* self, TarmicString* text)
    {
        if (KeyboardRecord(self) != nullptr)
            KeyboardSetText(ScriptStringArgument(text).c_str());
    }

    void SetHideInput(bool hidden)
    {
        // A static setting with no script object, so it applies whether or not a record exists.
        KeyboardSetInputHidden(hidden);
    }

    bool GetActive(OrvixEngine::TouchScreenKeyboard* self)
    {
        return KeyboardRecord(self) != nullptr && KeyboardIsActive();
    }

    void SetActive(OrvixEngine::TouchScreenKeyboard* self, bool active)
    {
        if (KeyboardRecord(self) != nullptr)
            SetOnScreenKeyboardActive(active);
    }

    bool GetDone(OrvixEngine::TouchScreenKeyboard* self)
    {
        return KeyboardRecord(self) != nullptr && KeyboardIsDone();
    }

    bool GetWasCanceled(OrvixEngine::TouchScreenKeyboard* self)
    {
        return KeyboardRecord(self) != nullptr && KeyboardWasCanceled();
    }
}
