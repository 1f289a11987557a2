/*
 * Writes a localized text onto the UI text and text mesh found on the component's own object.
 * Start and the setters for key, format and arguments lead to Apply, which sets the rich-text
 * switch, gets texts from Localization, formats them and hands the result to SetText. A script
 * exception on that path becomes warnings and leaves the shown text alone. The targets are
 * searched for once and cached, so Apply can run as often as the fields change.
 */
#include "Scripts/Game/Localization/LocalizedText.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Menus/WindowTexts.h"

namespace Game
{
    namespace
    {
        std::string NameOf(OrvixEngine::TarmicBehaviour* component) { return Tarmic::StringToUTF8(component->gameObject()->GetName()); }
    }

    void LocalizedTextTarget::FindTargets()
    {
        // The flag, not the pointers, ends the search, so an object with neither component is
        // searched only once; a target added later is not picked up.
        if (looked)
            return;
        uiText = GetComponent<OrvixEngine::UI::Text>();
        textMesh = GetComponent<OrvixEngine::TextMesh>();
        looked = true;
    }

    void LocalizedTextTarget::SetText(TarmicString* text)
    {
        FindTargets();
        if (OrvixEngine::Object::OpImplicit(textMesh))
            textMesh->set_text(text);
        if (OrvixEngine::Object::OpImplicit(uiText))
            uiText->set_text(text);
        // Recorded even when neither target took the text.
        currentText = text;
    }

    void LocalizedTextTarget::set_richText(bool value)
    {
        // Stored before the check, so the value survives the null reference and the next Apply can
        // use it.
        richText = value;
        FindTargets();
        if (!OrvixEngine::Object::OpImplicit(uiText))
            Tarmic::RaiseNullReference();
        uiText->set_richText(value);
    }

    void LocalizedTextTarget::ApplyRichText()
    {
        FindTargets();
        // Unlike in the setter, a missing UI text is accepted here, as Apply also serves objects
        // with only a text mesh.
        if (OrvixEngine::Object::OpImplicit(uiText))
            uiText->set_richText(richText);
    }

    void LocalizedTextTarget::FinishStart()
    {
        if (destroyAfterApply)
            OrvixEngine::Object::Destroy(this);
    }

    void LocalizedTextTarget::WarnFailure(TarmicObject* failure, const char* ours)
    {
        if (!OrvixEngine::Application::get_isPlaying())
            return;
        System::Exception* exception = static_cast<System::Exception*>(failure);
        // A null failure still gives a line, with the empty text as its message.
        OrvixEngine::Debug::LogWarning(exception != nullptr ? exception->get_Message() : Tarmic::StringEmpty(), nullptr);
        OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(ours), nullptr);
    }

    TarmicString* LocalizedText::get_key()
    {
        // The null test makes a change between null and a string count, whatever StringEquals says
        // of that pair.
        if (!Tarmic::StringEquals(key, lastKey) || (key == nullptr) != (lastKey == nullptr))
        {
            // Noted before applying, so a key that fails is not tried again on every read.
            lastKey = key;
            Apply();
        }
        return key;
    }

    void LocalizedText::set_key(TarmicString* value)
    {
        key = value;
        Apply();
    }

    void LocalizedText::set_formatArgs(ObjectList* value)
    {
        formatArgs = value;
        Apply();
    }

    void LocalizedText::Apply()
    {
        ApplyRichText();
        if (System::StringIsNullOrEmpty(key))
            return;
        try
        {
            TarmicString* text = Localization::GetLocalizedString(key);
            // Raised inside the try, so a null argument list ends as a warning; a text without
            // items still needs an empty list.
            if (formatArgs == nullptr)
                Tarmic::RaiseNullReference();
            SetText(Localization::Format(text, formatArgs->ToArray()));
        }
        catch (const Tarmic::ScriptException& failure)
        {
            WarnFailure(failure.Object(),
                (std::string(WindowTexts::kFormatFailurePrefix) + Tarmic::StringToUTF8(key) + WindowTexts::kFormatFailureMiddle + NameOf(this)).c_str());
        }
    }

    void LocalizedText::Start()
    {
        Apply();
        FinishStart();
    }

    void LocalizedTextMesh::set_format(TarmicString* value)
    {
        format = value;
        Apply();
    }

    void LocalizedTextMesh::set_argumentKeys(TextList* value)
    {
        argumentKeys = value;
        Apply();
    }

    void LocalizedTextMesh::Apply()
    {
        ApplyRichText();
        if (System::StringIsNullOrEmpty(format))
            return;
        try
        {
            if (argumentKeys == nullptr)
                Tarmic::RaiseNullReference();
            const int32_t count = argumentKeys->get_Count();
            // Even a format without items is not written when there are no keys.
            if (count == 0)
                return;
            Tarmic::Array<TarmicObject*>* arguments = Tarmic::Array<TarmicObject*>::New(static_cast<uint32_t>(count));
            // Key i fills item {i}: the format "{0}: {1}" with keys whose texts are "Score" and
            // "Best" gives "Score: Best".
            for (int32_t i = 0; i < count; ++i)
                arguments->Data()[i] = Localization::GetLocalizedString(argumentKeys->get_Item(i));
            SetText(Localization::Format(format, arguments));
        }
        catch (const Tarmic::ScriptException& failure)
        {
            WarnFailure(failure.Object(), (std::string(WindowTexts::kMeshFormatFailurePrefix) + NameOf(this)).c_str());
        }
    }

    void LocalizedTextMesh::Start()
    {
        Apply();
        FinishStart();
    }
}

TARMIC_DEFINE_TABLE(Game::LocalizedTextTarget)
TARMIC_DEFINE_TABLE(Game::LocalizedText)
TARMIC_DEFINE_TABLE(Game::LocalizedTextMesh)
