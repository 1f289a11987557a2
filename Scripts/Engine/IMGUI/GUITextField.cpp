// The immediate-mode text field: one entry that prepares the field's editor, then the touch path
// with the on-screen keyboard (this system's own) or the keyboard path with pointer selection and
// key bindings, and the masked text of password fields.
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    namespace
    {
        constexpr char16_t kTextFieldTab = 9;
        constexpr char16_t kTextFieldLineFeed = 10;

        TarmicString* TextFieldText(GUIContent* content)
        {
            TarmicString* text = content->get_text();
            return text != nullptr ? text : Tarmic::StringEmpty();
        }

        // The content's text cut to its first maxLength characters; below 0 nothing is cut.
        void CutToMaxLength(GUIContent* content, int32_t maxLength)
        {
            TarmicString* text = TextFieldText(content);
            if (maxLength >= 0 && text->Length() > maxLength)
                content->set_text(System::StringSubstringLength(text, 0, maxLength));
        }

        TextFieldEditor* EditorOf(int32_t id)
        {
            System::Type* type = static_cast<System::Type*>(Tarmic::ClassGetSystemType(TextFieldEditor::Class()));
            return static_cast<TextFieldEditor*>(GUIUtility::GetStateObject(type, id));
        }

        bool FontIsMissing(Font* font) { return font == nullptr || Object::CompareBaseObjects(font, nullptr); }

        // The style's font, else the current skin's; null when neither has one.
        Font* TextFieldFont(GUIStyle* style)
        {
            Font* font = style->get_font();
            if (!FontIsMissing(font))
                return font;
            GUISkin* skin = GUI::CurrentSkin();
            if (skin == nullptr)
                Tarmic::RaiseNullReference("The GUI has no skin to take a text field's font from");
            font = skin->get_font();
            return FontIsMissing(font) ? nullptr : font;
        }
    }

    void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength, GUIStyle* style,
        TarmicString* secureText, char16_t maskChar)
    {
        if (content == nullptr)
            Tarmic::RaiseNullReference("A text field was given no content");
        CutToMaxLength(content, maxLength);
        GUIUtility::RequireGUIPass();
        if (style == nullptr)
            Tarmic::RaiseNullReference("A text field was given no style");
        StaticConstruct();
        TextFieldEditor* editor = EditorOf(id);
        editor->content->set_text(TextFieldText(content));
        editor->KeepBackup();
        editor->style = style;
        editor->set_rect(position);
        editor->multiline = multiline;
        editor->controlID = id;
        // Copy and cut stay off for a password, whichever path draws it.
        editor->password = secureText != nullptr;
        editor->SyncFocus();
        if (Application::get_isMobilePlatform())
            HandleTouchTextField(editor, position, id, content, multiline, maxLength, style, secureText, maskChar);
        else
            HandleKeyboardTextField(editor, position, id, content, multiline, maxLength, style, secureText, maskChar);
        editor->RefreshScroll();
    }

    TarmicString* GUI::MaskedTextToShow(TarmicString* text, char16_t maskChar)
    {
        const EventType type = Event::get_current()->get_type();
        if (type != EventType::Repaint && type != EventType::MouseDown)
            return text;
        const int32_t length = text != nullptr ? text->Length() : 0;
        const std::u16string mask(size_t(length), maskChar);
        return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(mask.data()), length);
    }

    void GUI::HandleTouchTextField(TextFieldEditor* editor, Rect position, int32_t id, GUIContent* content, bool multiline,
        int32_t maxLength, GUIStyle* style, TarmicString* secureText, char16_t maskChar)
    {
        Event* event = Event::get_current();
        switch (event->get_type())
        {
            case EventType::MouseDown:
            {
                if (!position.Contains(event->get_mousePosition()))
                    return;
                GUIUtility::set_hotControl(id);
                // One keyboard at a time: the field that had it stops copying its text.
                if (touchTextFieldId != -1 && touchTextFieldId != id)
                    EditorOf(touchTextFieldId)->keyboard = nullptr;
                touchTextFieldId = id;
                if (GUIUtility::get_keyboardControl() != id)
                    GUIUtility::set_keyboardControl(id);
                TarmicString* shown = secureText != nullptr ? secureText : TextFieldText(content);
                editor->keyboard =
                    TouchScreenKeyboard::Open(shown, TouchScreenKeyboardType::Default, true, multiline, secureText != nullptr);
                event->Use();
                return;
            }
            case EventType::Repaint:
            {
                if (editor->keyboard != nullptr)
                {
                    content->set_text(editor->keyboard->get_text());
                    CutToMaxLength(content, maxLength);
                    if (editor->keyboard->get_done())
                    {
                        editor->keyboard = nullptr;
                        set_changed(true);
                    }
                }
                TarmicString* real = content->get_text();
                if (secureText != nullptr)
                    content->set_text(MaskedTextToShow(real, maskChar));
                style->Draw(position, content, id, false);
                content->set_text(real);
                return;
            }
            default:
                return;
        }
    }

    void GUI::HandleKeyboardTextField(TextFieldEditor* editor, Rect position, int32_t id, GUIContent* content, bool multiline,
        int32_t maxLength, GUIStyle* style, TarmicString* secureText, char16_t maskChar)
    {
        Event* event = Event::get_current();
        bool changed = false;
        switch (event->get_type())
        {
            case EventType::MouseDown:
            {
                if (!position.Contains(event->get_mousePosition()))
                    break;
                GUIUtility::set_hotControl(id);
                GUIUtility::set_keyboardControl(id);
                editor->m_HasFocus = true;
                editor->PlaceAnchorAtPoint(event->get_mousePosition());
                GUISkin* skin = CurrentSkin();
                GUISettings* settings = skin != nullptr ? skin->get_settings() : nullptr;
                if (settings == nullptr)
                    Tarmic::RaiseNullReference("The GUI skin has no settings for a text field's clicks");
                if (event->get_clickCount() == 2 && settings->get_wordOnDoubleClick())
                {
                    editor->SelectWordAtCursor();
                    editor->SetDragSnap(DragSnapMode::Words);
                    editor->SetWholeWordDrag(true);
                }
                if (event->get_clickCount() == 3 && settings->get_lineOnTripleClick())
                {
                    editor->SelectLineAtCursor();
                    editor->SetWholeWordDrag(true);
                    editor->SetDragSnap(DragSnapMode::Paragraphs);
                }
                event->Use();
                break;
            }
            case EventType::MouseUp:
                if (GUIUtility::get_hotControl() != id)
                    break;
                editor->SetWholeWordDrag(false);
                GUIUtility::set_hotControl(0);
                event->Use();
                break;
            case EventType::MouseDrag:
                if (GUIUtility::get_hotControl() != id)
                    break;
                if (event->get_shift())
                    editor->PlaceAnchorAtPoint(event->get_mousePosition());
                else
                    editor->ExtendToPoint(event->get_mousePosition());
                event->Use();
                break;
            case EventType::KeyDown:
            {
                if (GUIUtility::get_keyboardControl() != id)
                    return;
                if (editor->TryKeyBinding(event))
                {
                    event->Use();
                    content->set_text(editor->get_text());
                    changed = true;
                    break;
                }
                // A tab no binding took is left for whoever moves the focus.
                if (event->get_keyCode() == KeyCode::Tab || event->get_character() == kTextFieldTab)
                    return;
                const char16_t character = event->get_character();
                if (character == kTextFieldLineFeed && !multiline && !event->get_alt())
                    return;
                Font* font = TextFieldFont(style);
                if (character == kTextFieldLineFeed || (font != nullptr && font->HasCharacter(character)))
                {
                    editor->InsertChar(character);
                    changed = true;
                    break;
                }
                if (character != 0)
                    break;
                TarmicString* composition = Input::get_compositionString();
                if (composition != nullptr && composition->Length() > 0)
                {
                    editor->ReplaceSelectionWith(Tarmic::StringEmpty());
                    changed = true;
                }
                event->Use();
                break;
            }
            case EventType::Repaint:
                if (GUIUtility::get_keyboardControl() == id)
                    editor->DrawText(secureText != nullptr ? MaskedTextToShow(TextFieldText(content), maskChar) : TextFieldText(content));
                else if (secureText != nullptr)
                {
                    TarmicString* real = content->get_text();
                    content->set_text(MaskedTextToShow(real, maskChar));
                    style->Draw(position, content, id, false);
                    content->set_text(real);
                }
                else
                    style->Draw(position, content, id, false);
                break;
            default:
                break;
        }
        if (GUIUtility::get_keyboardControl() == id)
            GUIUtility::set_textFieldInput(true);
        if (changed)
        {
            set_changed(true);
            content->set_text(editor->get_text());
            CutToMaxLength(content, maxLength);
            event->Use();
        }
    }
}
