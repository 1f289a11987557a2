// The TouchScreenKeyboard wrappers.
#include "Scripts/Engine/TouchScreenKeyboard.h"

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Opens an on-screen keyboard and passes its text and state between scripts and the engine.
    // Open allocates the script object and runs Construct, which packs the options into one
    // argument block and has the engine create the record for this object. The shorter Open forms
    // fill in the missing options and end in the longest one. Later calls pass the object itself,
    // apart from the static set_hideInput. Destroy gives the record back, called directly or from
    // Finalize.
    void TouchScreenKeyboard::Construct(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
        bool secure, bool alert, TarmicString* textPlaceholder)
    {
        TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
        // The local block is filled field by field, so a field added to the struct must be set
        // here too. Flags become exactly 0 or 1: a NumberPad that is secure, with the other
        // options off, gives 4, 0, 0, 1, 0. The two strings travel as separate arguments.
        arguments.keyboardType = static_cast<uint32_t>(keyboardType);
        arguments.autocorrection = autocorrection ? 1u : 0u;
        arguments.multiline = multiline ? 1u : 0u;
        arguments.secure = secure ? 1u : 0u;
        arguments.alert = alert ? 1u : 0u;
        CallInternal<InternalCalls::TouchScreenKeyboard_InternalConstructorHelper>(this, arguments, text, textPlaceholder);
    }

    void TouchScreenKeyboard::Destroy() { CallInternal<InternalCalls::TouchScreenKeyboard_Destroy>(this); }

    // Hands over two steps as callables: the release of the record, and an empty one in the place
    // of the base class's finalizer.
    void TouchScreenKeyboard::Finalize()
    {
        // The base class's finalizer has nothing to release.
        FinalizeNativeOwner([this] { Destroy(); }, [] {});
    }

    TouchScreenKeyboard* TouchScreenKeyboard::Open(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
        bool multiline, bool secure, bool alert, TarmicString* textPlaceholder)
    {
        TouchScreenKeyboard* keyboard = static_cast<TouchScreenKeyboard*>(Tarmic::ObjectNew(Class()));
        keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
        return keyboard;
    }

    TouchScreenKeyboard* TouchScreenKeyboard::Open(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
        bool multiline, bool secure)
    {
        // Leaves alert off and passes an empty string object, not null, as the placeholder.
        return Open(text, keyboardType, autocorrection, multiline, secure, false, Tarmic::StringNew(u""));
    }

    TouchScreenKeyboard* TouchScreenKeyboard::Open(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
        bool multiline)
    {
        // Goes straight to the longest form, with secure off as well.
        return Open(text, keyboardType, autocorrection, multiline, false, false, Tarmic::StringNew(u""));
    }

    TarmicString* TouchScreenKeyboard::get_text() { return CallInternal<InternalCalls::TouchScreenKeyboard_get_text>(this); }
    void TouchScreenKeyboard::set_text(TarmicString* value) { CallInternal<InternalCalls::TouchScreenKeyboard_set_text>(this, value); }
    // Static, so the setting is not tied to one keyboard object and can be made before Open.
    void TouchScreenKeyboard::set_hideInput(bool value) { CallInternal<InternalCalls::TouchScreenKeyboard_set_hideInput>(value); }
    bool TouchScreenKeyboard::get_active() { return CallInternal<InternalCalls::TouchScreenKeyboard_get_active>(this); }
    void TouchScreenKeyboard::set_active(bool value) { CallInternal<InternalCalls::TouchScreenKeyboard_set_active>(this, value); }
    bool TouchScreenKeyboard::get_done() { return CallInternal<InternalCalls::TouchScreenKeyboard_get_done>(this); }
    bool TouchScreenKeyboard::get_wasCanceled() { return CallInternal<InternalCalls::TouchScreenKeyboard_get_wasCanceled>(this); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::TouchScreenKeyboard_InternalConstructorHelperArguments)
TARMIC_DEFINE_TABLE(OrvixEngine::TouchScreenKeyboard)
