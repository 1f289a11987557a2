// Components that localize the text of their object, a UI text or a text mesh: at start and on
// every change of their fields. LocalizedText formats the text of its key with its arguments;
// LocalizedTextMesh formats its own format with the texts of its argument keys.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/Core/Text.h"

namespace Game
{
    using ObjectList = System::Collections::Generic::List<TarmicObject*>;
    using TextList = System::Collections::Generic::List<TarmicString*>;

    struct LocalizedText : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LocalizedText, OrvixEngine::TarmicBehaviour, "Game", "LocalizedText")
        TARMIC_FIELD(bool, destroyAfterApply, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, richText, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, key, Tarmic::kFieldPublic)
        TARMIC_FIELD(ObjectList*, formatArgs, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, lastKey, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(OrvixEngine::UI::Text*, uiText, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(OrvixEngine::TextMesh*, textMesh, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(bool, looked, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(TarmicString*, currentText, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_METHOD(get_key)
        TARMIC_METHOD(set_key)
        TARMIC_METHOD(get_formatArgs)
        TARMIC_METHOD(set_formatArgs)
        TARMIC_METHOD(get_richText)
        TARMIC_METHOD(set_richText)
        TARMIC_METHOD(get_currentText)
        TARMIC_METHOD(Apply)
        TARMIC_METHOD(SetText)
        TARMIC_METHOD(Start)

        // Applies again when the key changed since the last time it was read.
        TarmicString* get_key();
        void set_key(TarmicString* value);
        ObjectList* get_formatArgs() { return formatArgs; }
        void set_formatArgs(ObjectList* value);
        bool get_richText() { return richText; }
        // Needs the UI text: without one it is a null reference.
        void set_richText(bool value);
        TarmicString* get_currentText() { return currentText; }
        // A formatting failure is logged in play and leaves the text as it was.
        void Apply();
        void SetText(TarmicString* text);
        void Start();

        void FindTargets();
    };

    struct LocalizedTextMesh : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LocalizedTextMesh, OrvixEngine::TarmicBehaviour, "Game", "LocalizedTextMesh")
        TARMIC_FIELD(bool, destroyAfterApply, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, richText, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, format, Tarmic::kFieldPublic)
        TARMIC_FIELD(TextList*, argumentKeys, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, uiText, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(OrvixEngine::TextMesh*, textMesh, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(bool, looked, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(TarmicString*, currentText, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_METHOD(get_format)
        TARMIC_METHOD(set_format)
        TARMIC_METHOD(get_argumentKeys)
        TARMIC_METHOD(set_argumentKeys)
        TARMIC_METHOD(get_richText)
        TARMIC_METHOD(set_richText)
        TARMIC_METHOD(get_currentText)
        TARMIC_METHOD(Apply)
        TARMIC_METHOD(SetText)
        TARMIC_METHOD(Start)

        TarmicString* get_format() { return format; }
        void set_format(TarmicString* value);
        TextList* get_argumentKeys() { return argumentKeys; }
        void set_argumentKeys(TextList* value);
        bool get_richText() { return richText; }
        void set_richText(bool value);
        TarmicString* get_currentText() { return currentText; }
        // Writes nothing without argument keys.
        void Apply();
        void SetText(TarmicString* text);
        void Start();

        void FindTargets();
    };
}
