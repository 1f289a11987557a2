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

    // What both components share: the removal after the first application, the rich-text switch,
    // the UI text and text mesh of their object, found on first use, and the last text written.
    struct LocalizedTextTarget : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LocalizedTextTarget, OrvixEngine::TarmicBehaviour, "Game", "LocalizedTextTarget", Tarmic::kTypeAbstract)
        TARMIC_FIELD(bool, destroyAfterApply, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, richText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, uiText, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(OrvixEngine::TextMesh*, textMesh, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(bool, looked, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(TarmicString*, currentText, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_METHOD(get_richText)
        TARMIC_METHOD(set_richText)
        TARMIC_METHOD(get_currentText)
        TARMIC_METHOD(SetText)

        bool get_richText() { return richText; }
        // Needs the UI text: without one it is a null reference.
        void set_richText(bool value);
        TarmicString* get_currentText() { return currentText; }
        // On the text mesh and the UI text, whichever are there.
        void SetText(TarmicString* text);

        void FindTargets();
        void ApplyRichText();
        // After the start's application: the component goes when asked to; the text stays.
        void FinishStart();
        // The failure's own message, then ours, as warnings; only in play.
        static void WarnFailure(TarmicObject* failure, const char* ours);
    };

    struct LocalizedText : LocalizedTextTarget
    {
        TARMIC_CLASS(LocalizedText, LocalizedTextTarget, "Game", "LocalizedText")
        TARMIC_FIELD(TarmicString*, key, Tarmic::kFieldPublic)
        TARMIC_FIELD(ObjectList*, formatArgs, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, lastKey, Tarmic::kFieldPrivate | Tarmic::kFieldNotSerialized)
        TARMIC_METHOD(get_key)
        TARMIC_METHOD(set_key)
        TARMIC_METHOD(get_formatArgs)
        TARMIC_METHOD(set_formatArgs)
        TARMIC_METHOD(Apply)
        TARMIC_METHOD(Start)

        // Applies again when the key changed since the last time it was read.
        TarmicString* get_key();
        void set_key(TarmicString* value);
        ObjectList* get_formatArgs() { return formatArgs; }
        void set_formatArgs(ObjectList* value);
        // A formatting failure is logged in play and leaves the text as it was.
        void Apply();
        void Start();
    };

    struct LocalizedTextMesh : LocalizedTextTarget
    {
        TARMIC_CLASS(LocalizedTextMesh, LocalizedTextTarget, "Game", "LocalizedTextMesh")
        TARMIC_FIELD(TarmicString*, format, Tarmic::kFieldPublic)
        TARMIC_FIELD(TextList*, argumentKeys, Tarmic::kFieldPublic)
        TARMIC_METHOD(get_format)
        TARMIC_METHOD(set_format)
        TARMIC_METHOD(get_argumentKeys)
        TARMIC_METHOD(set_argumentKeys)
        TARMIC_METHOD(Apply)
        TARMIC_METHOD(Start)

        TarmicString* get_format() { return format; }
        void set_format(TarmicString* value);
        TextList* get_argumentKeys() { return argumentKeys; }
        void set_argumentKeys(TextList* value);
        // Writes nothing without argument keys.
        void Apply();
        void Start();
    };
}

TARMIC_EXTERN_TABLE(Game::LocalizedTextTarget)
TARMIC_EXTERN_TABLE(Game::LocalizedText)
TARMIC_EXTERN_TABLE(Game::LocalizedTextMesh)
