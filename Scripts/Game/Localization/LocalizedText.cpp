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
        void WarnText(TarmicString* text) { OrvixEngine::Debug::LogWarning(text, nullptr); }
        void WarnText(const std::string& text) { WarnText(Tarmic::StringNewUTF8(text.c_str())); }

        // The failure's own message, then ours; only in play.
        void WarnFailure(const Tarmic::ScriptException& failure, const std::string& ours)
        {
            if (!OrvixEngine::Application::get_isPlaying())
                return;
            System::Exception* exception = static_cast<System::Exception*>(failure.Object());
            WarnText(exception != nullptr ? exception->get_Message() : Tarmic::StringEmpty());
            WarnText(ours);
        }

        std::string NameOf(OrvixEngine::TarmicBehaviour* component)
        {
            return Tarmic::StringToUTF8(component->gameObject()->GetName());
        }

        template<class T>
        void Find(T* self)
        {
            if (self->looked)
                return;
            self->uiText = self->template GetComponent<OrvixEngine::UI::Text>();
            self->textMesh = self->template GetComponent<OrvixEngine::TextMesh>();
            self->looked = true;
        }

        template<class T>
        void Write(T* self, TarmicString* text)
        {
            Find(self);
            if (OrvixEngine::Object::OpImplicit(self->textMesh))
                self->textMesh->set_text(text);
            if (OrvixEngine::Object::OpImplicit(self->uiText))
                self->uiText->set_text(text);
            self->currentText = text;
        }

        template<class T>
        void WriteRichText(T* self, bool value)
        {
            self->richText = value;
            Find(self);
            if (!OrvixEngine::Object::OpImplicit(self->uiText))
                Tarmic::RaiseNullReference();
            self->uiText->set_richText(value);
        }

        template<class T>
        void ApplyRichText(T* self)
        {
            Find(self);
            if (OrvixEngine::Object::OpImplicit(self->uiText))
                self->uiText->set_richText(self->richText);
        }

        // Start's application, then the component goes when it is done with.
        template<class T>
        void StartOnce(T* self)
        {
            self->Apply();
            if (self->destroyAfterApply)
                OrvixEngine::Object::Destroy(self);
        }
    }

    void LocalizedText::FindTargets() { Find(this); }

    TarmicString* LocalizedText::get_key()
    {
        if (!Tarmic::StringEquals(key, lastKey) || (key == nullptr) != (lastKey == nullptr))
        {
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

    void LocalizedText::set_richText(bool value) { WriteRichText(this, value); }

    void LocalizedText::SetText(TarmicString* text) { Write(this, text); }

    void LocalizedText::Apply()
    {
        ApplyRichText(this);
        if (System::StringIsNullOrEmpty(key))
            return;
        try
        {
            TarmicString* text = Localization::GetLocalizedString(key);
            if (formatArgs == nullptr)
                Tarmic::RaiseNullReference();
            SetText(Localization::Format(text, formatArgs->ToArray()));
        }
        catch (const Tarmic::ScriptException& failure)
        {
            WarnFailure(failure, std::string(WindowTexts::kFormatFailurePrefix) + Tarmic::StringToUTF8(key) + WindowTexts::kFormatFailureMiddle + NameOf(this));
        }
    }

    void LocalizedText::Start() { StartOnce(this); }

    void LocalizedTextMesh::FindTargets() { Find(this); }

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

    void LocalizedTextMesh::set_richText(bool value) { WriteRichText(this, value); }

    void LocalizedTextMesh::SetText(TarmicString* text) { Write(this, text); }

    void LocalizedTextMesh::Apply()
    {
        ApplyRichText(this);
        if (System::StringIsNullOrEmpty(format))
            return;
        try
        {
            if (argumentKeys == nullptr)
                Tarmic::RaiseNullReference();
            const int32_t count = argumentKeys->get_Count();
            if (count == 0)
                return;
            Tarmic::Array<TarmicObject*>* arguments = Tarmic::Array<TarmicObject*>::New(static_cast<uint32_t>(count));
            for (int32_t i = 0; i < count; ++i)
                arguments->Data()[i] = Localization::GetLocalizedString(argumentKeys->get_Item(i));
            SetText(Localization::Format(format, arguments));
        }
        catch (const Tarmic::ScriptException& failure)
        {
            WarnFailure(failure, std::string(WindowTexts::kMeshFormatFailurePrefix) + NameOf(this));
        }
    }

    void LocalizedTextMesh::Start() { StartOnce(this); }
}
