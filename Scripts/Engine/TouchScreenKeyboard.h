// TouchScreenKeyboard: the on-screen keyboard a script opens, with its text and states. The object
// owns the engine's keyboard record (its one native pointer) from the constructor to Destroy or its
// finalizer; closing the keyboard is the keyboard's own business.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    // Declares the keyboard class that scripts see, the kinds of keyboard it can open, and the
    // block of options its constructor sends to the engine. A script calls one of the Open forms,
    // then polls the active, done and canceled states and reads the text from the returned object.
    // That object must keep its record while it is polled, so Destroy comes last.
    enum class TouchScreenKeyboardType : int32_t
    {
        // Construct casts the value to uint32_t without a range check, so a script enum holding -1
        // would reach the engine as 4294967295.
        Default = 0,
        ASCIICapable = 1,
        NumbersAndPunctuation = 2,
        URL = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7,
    };
    // A second, handwritten copy of the enum's names and numbers; change both together.
    TARMIC_ENUM(TouchScreenKeyboardType, "OrvixEngine", "TouchScreenKeyboardType", { "Default", 0 }, { "ASCIICapable", 1 },
        { "NumbersAndPunctuation", 2 }, { "URL", 3 }, { "NumberPad", 4 }, { "PhonePad", 5 }, { "NamePhonePad", 6 }, { "EmailAddress", 7 })

    struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        // The flags are 32-bit integers, not bool, and Construct writes them as 0 or 1. Changing a
        // field's width or the order changes the block that the engine call receives.
        TARMIC_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments, "OrvixEngine",
            "TouchScreenKeyboard_InternalConstructorHelperArguments")
        TARMIC_FIELD(uint32_t, keyboardType, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint32_t, autocorrection, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint32_t, multiline, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint32_t, secure, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint32_t, alert, Tarmic::kFieldPublic)
    };

    struct TouchScreenKeyboard : TarmicObject
    {
        // No method of the class touches m_Ptr directly: the internal calls get the object itself.
        // Open is registered three times, with its full signature each time, because the name
        // alone does not pick one of the overloads.
        TARMIC_CLASS(TouchScreenKeyboard, TarmicObject, "OrvixEngine", "TouchScreenKeyboard", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(Destroy)
        TARMIC_METHOD_OVERLOAD(Open, Tarmic::kMethodPublic,
            TouchScreenKeyboard* (*)(TarmicString*, TouchScreenKeyboardType, bool, bool, bool, bool, TarmicString*))
        TARMIC_METHOD_OVERLOAD(Open, Tarmic::kMethodPublic, TouchScreenKeyboard* (*)(TarmicString*, TouchScreenKeyboardType, bool, bool, bool))
        TARMIC_METHOD_OVERLOAD(Open, Tarmic::kMethodPublic, TouchScreenKeyboard* (*)(TarmicString*, TouchScreenKeyboardType, bool, bool))
        TARMIC_METHOD(get_text)
        TARMIC_METHOD(set_text)
        TARMIC_METHOD(set_hideInput)
        TARMIC_METHOD(get_active)
        TARMIC_METHOD(set_active)
        TARMIC_METHOD(get_done)
        TARMIC_METHOD(get_wasCanceled)

        void Construct(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
            TarmicString* textPlaceholder);
        // Releases the record; the keyboard itself is not hidden.
        void Destroy();
        // Registered as the finalizer, so it is there for the collector to run; code that is done
        // with the keyboard calls Destroy instead.
        void Finalize();
        static TouchScreenKeyboard* Open(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
            bool secure, bool alert, TarmicString* textPlaceholder);
        // Same as the longest form with alert off and an empty placeholder.
        static TouchScreenKeyboard* Open(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
            bool secure);
        // Same again with secure off too. The defaults are separate overloads, not C++ default
        // arguments, because scripts see each form as a method of its own.
        static TouchScreenKeyboard* Open(TarmicString* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline);
        // Without a record: "" and false; the setters do nothing.
        TarmicString* get_text();
        void set_text(TarmicString* value);
        static void set_hideInput(bool value);
        bool get_active();
        void set_active(bool value);
        // Done and canceled are two separate engine queries, and neither is worked out from the
        // other here.
        bool get_done();
        bool get_wasCanceled();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::TouchScreenKeyboard_InternalConstructorHelperArguments)
TARMIC_EXTERN_TABLE(OrvixEngine::TouchScreenKeyboard)
