// The engine side of the TouchScreenKeyboard internal calls, over the keyboard record and the
// keyboard's plain entries. A null script object or one without a record answers false or "" and
// its setters do nothing.
#pragma once

#include "Scripts/Engine/TouchScreenKeyboard.h"

namespace KeyboardBindings
{
    void InternalConstructorHelper(OrvixEngine::TouchScreenKeyboard* self, OrvixEngine::TouchScreenKeyboard_InternalConstructorHelperArguments& arguments,
        TarmicString* text, TarmicString* placeholder);
    void Destroy(OrvixEngine::TouchScreenKeyboard* self);
    TarmicString* GetText(OrvixEngine::TouchScreenKeyboard* self);
    void SetText(OrvixEngine::TouchScreenKeyboard* self, TarmicString* text);
    void SetHideInput(bool hidden);
    bool GetActive(OrvixEngine::TouchScreenKeyboard* self);
    void SetActive(OrvixEngine::TouchScreenKeyboard* self, bool active);
    bool GetDone(OrvixEngine::TouchScreenKeyboard* self);
    bool GetWasCanceled(OrvixEngine::TouchScreenKeyboard* self);
}
