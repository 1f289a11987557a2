// The input field's value, validation, editing operations, key handling and keyboard life cycle.
#include "Scripts/UI/Controls/InputField.h"

#include <algorithm>

#include "Platform/Tarmic/ClassLibrary/CharInfo.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Core/PropertySetters.h"
#include "Scripts/UI/EventSystem/EventSystem.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Copies the characters out, so the result can be edited freely while the script string
        // stays as it is. A null pointer becomes an empty string, which spares the callers a check
        // of their own.
        std::u16string ToU16(TarmicString* text)
        {
            if (text == nullptr)
                return std::u16string();
            return std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), static_cast<size_t>(text->Length()));
        }

        // The length is handed over with the data, so the text needs no terminator and an embedded
        // zero character does not cut it short.
        TarmicString* FromU16(const std::u16string& text)
        {
            return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
        }

        // Text the input method is still composing. It is not part of the stored value yet, so
        // positions and the label account for it separately.
        std::u16string CompositionString() { return ToU16(Input::get_compositionString()); }

        bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
        bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

        // The character at index clamped into the text; wide enough for the index after any
        // 32-bit one.
        char16_t ClampedAt(std::u16string_view text, int64_t index)
        {
            // The text must not be empty: last would then be -1 and there would be no character to
            // return, so callers test for that first. For "ab", index 2 clamps to 1 and gives 'b'.
            const int64_t last = static_cast<int64_t>(text.size()) - 1;
            return text[static_cast<size_t>(std::clamp<int64_t>(index, 0, last))];
        }

        // The event setters can leave a null behind, in which case the notification is simply
        // dropped.
        void Raise(TextEvent* event, TarmicString* text)
        {
            if (event != nullptr)
                event->Invoke(text);
        }

        bool HasModifier(EventModifiers modifiers, EventModifiers bit)
        {
            return (static_cast<int32_t>(modifiers) & static_cast<int32_t>(bit)) != 0;
        }

        // The field is the keyboard's only holder: once it lets the keyboard go, the engine's record
        // goes with it rather than waiting for the script object's finalizer.
        void ReleaseKeyboard(TouchScreenKeyboard*& keyboard, bool hide)
        {
            // A second release of the same field does nothing, because the first one leaves the
            // caller's pointer null.
            if (keyboard == nullptr)
                return;
            if (hide)
                keyboard->set_active(false);
            keyboard->Destroy();
            // The pointer is taken by reference, so this clears the field's own member and no
            // later call can reach the destroyed keyboard.
            keyboard = nullptr;
        }
    }

    TextEvent* TextEvent::New()
    {
        // Allocation and construction are two separate steps here; the object is not ready for use
        // until Construct has run.
        TextEvent* event = static_cast<TextEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    void InputField::ComponentMenu(TarmicObject* attribute) { SetComponentMenuPath(attribute, "UI/Input Field"); }

    // Sets the starting values. The base part is constructed last, so anything it calls already
    // finds these fields filled in.
    void InputField::Construct()
    {
        m_ContentType = InputContentType::Standard;
        m_InputType = InputKind::Standard;
        m_AsteriskChar = u'*';
        m_KeyboardType = TouchScreenKeyboardType::Default;
        m_LineType = LineMode::SingleLine;
        m_CharacterValidation = ValidationRule::None;
        m_OnEndEdit = TextEvent::New();
        m_OnValueChange = TextEvent::New();
        m_SelectionColor = Color::Make(168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f);
        m_Text = Tarmic::StringEmpty();
        m_CaretBlinkRate = 0.85f;
        m_SavedText = Tarmic::StringEmpty();
        // One event object is kept for the life of the field; OnSelectedUpdate has each queued
        // event written into it.
        m_PendingEvent = Event::New();
        Selectable::Construct();
    }

    // ---- accessors ---------------------------------------------------------------------------

    void InputField::set_textComponent(Text* value) { PropertySetHelper::SetReference(m_TextComponent, value); }
    void InputField::set_placeholder(Graphic* value) { PropertySetHelper::SetReference(m_Placeholder, value); }

    // Choosing a content type overwrites the input kind, keyboard type and validation rule from
    // the preset table, and for most types the line type too.
    void InputField::set_contentType(InputContentType value)
    {
        if (PropertySetHelper::SetValue(m_ContentType, value))
            ApplyContentType();
    }

    // The input kind is one part of a content type preset. Changing it alone means the preset no
    // longer describes the field, so the content type moves to Custom. The keyboard type and
    // validation setters follow the same rule.
    void InputField::set_inputType(InputKind value)
    {
        if (PropertySetHelper::SetValue(m_InputType, value))
            SetContentTypeCustom();
    }

    void InputField::set_asteriskChar(char16_t value) { PropertySetHelper::SetValue(m_AsteriskChar, value); }

    void InputField::set_keyboardType(TouchScreenKeyboardType value)
    {
        if (PropertySetHelper::SetValue(m_KeyboardType, value))
            SetContentTypeCustom();
    }

    // A line type goes together with some presets and not with others, so this uses the softer
    // reset, which leaves Standard and Autocorrected in place.
    void InputField::set_lineType(LineMode value)
    {
        if (PropertySetHelper::SetValue(m_LineType, value))
            ResetContentTypeUnlessStandard();
    }

    // The stored setting counts on four platform numbers; anywhere else the answer is true
    // whatever was set. Activate passes the result on before it opens the keyboard.
    bool InputField::get_hidesKeyboardInput()
    {
        switch (Platform())
        {
            case 8:
            case 11:
            case 22:
            case 23:
                return m_HideMobileInput;
            default:
                return true;
        }
    }

    void InputField::set_hideMobileInput(bool value) { PropertySetHelper::SetValue(m_HideMobileInput, value); }

    void InputField::set_validation(ValidationRule value)
    {
        if (PropertySetHelper::SetValue(m_CharacterValidation, value))
            SetContentTypeCustom();
    }

    void InputField::set_characterLimit(int32_t value) { PropertySetHelper::SetValue(m_CharacterLimit, value); }
    void InputField::set_onEndEdit(TextEvent* value) { PropertySetHelper::SetReference(m_OnEndEdit, value); }
    void InputField::set_onValueChange(TextEvent* value) { PropertySetHelper::SetReference(m_OnValueChange, value); }
    void InputField::set_onValidateInput(ValidateInputCallback* value) { PropertySetHelper::SetReference(m_OnValidateInput, value); }
    void InputField::set_selectionColor(Color value) { PropertySetHelper::SetColor(m_SelectionColor, value); }

    // The caret needs showing again with the new rate only while the field has focus.
    void InputField::set_caretBlinkRate(float value)
    {
        if (PropertySetHelper::SetValue(m_CaretBlinkRate, value) && m_Focused)
            ShowCaret();
    }

    // Putting both ends at the same position leaves an empty selection, which is how a plain caret
    // is represented.
    void InputField::set_caretPosition(int32_t value)
    {
        set_selectionAnchor(value);
        set_selectionFocus(value);
    }

    // Ignored during composition, because EffectiveAnchor and EffectiveFocus add the composition's
    // length to the stored positions and a move in between would shift that sum.
    void InputField::set_selectionAnchor(int32_t value)
    {
        if (!CompositionString().empty())
            return;
        m_AnchorPosition = ClampPosition(value);
    }

    void InputField::set_selectionFocus(int32_t value)
    {
        if (!CompositionString().empty())
            return;
        m_FocusPosition = ClampPosition(value);
    }

    TarmicString* InputField::get_clipboard() { return GUIUtility::get_systemCopyBuffer(); }
    void InputField::set_clipboard(TarmicString* value) { GUIUtility::set_systemCopyBuffer(value); }

    // ---- value and positions -----------------------------------------------------------------

    int32_t InputField::RunningPlatform() { return Application::get_platform(); }

    // Goes through the method record, looked up once and then called on this object, instead of
    // calling RunningPlatform directly. Every platform decision in this class asks here, so they
    // agree with one another.
    int32_t InputField::Platform()
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "RunningPlatform", 0);
        return CallUIVirtual<int32_t>(this, s_Method);
    }

    bool InputField::HasOnScreenKeyboard(int32_t platform) { return Application::IsMobilePlatformNumber(platform); }

    // The two ways of editing exclude each other: either key events change the value here, or an
    // on-screen keyboard holds the text and SyncWithKeyboard copies it over.
    bool InputField::IsInPlaceEditing() { return !HasOnScreenKeyboard(Platform()); }

    // This one bit serves both the clipboard and select-all shortcuts and the word-wise arrow
    // movement in HandleKey.
    EventModifiers InputField::ShortcutModifier(int32_t platform)
    {
        return platform == 0 || platform == 1 || platform == 3 ? EventModifiers::Command : EventModifiers::Control;
    }

    // True only if the keyboard is open and active, the platform uses one, and the event system's
    // selected object is this field's. GetText relies on it to decide whose text counts.
    bool InputField::HasKeyboardForThisObject()
    {
        if (m_Keyboard == nullptr || !m_Keyboard->get_active() || IsInPlaceEditing())
            return false;
        EventSystem* system = EventSystem::get_activeSystem();
        return system != nullptr && system->get_selectedObject() == gameObject();
    }

    // While the keyboard is up, its text is the current value and m_Text may lag behind until
    // SyncWithKeyboard has run. Code that needs the live value should therefore call this and not
    // read m_Text. The result is never null when it comes from m_Text.
    TarmicString* InputField::GetText()
    {
        if (HasKeyboardForThisObject())
            return m_Keyboard->get_text();
        return m_Text != nullptr ? m_Text : Tarmic::StringEmpty();
    }

    std::u16string InputField::Value() { return ToU16(GetText()); }

    // Writes m_Text and nothing else. The caller has to fix the positions, push the text to an
    // open keyboard, raise the change event and refresh the label as needed.
    void InputField::StoreValue(const std::u16string& value) { m_Text = FromU16(value); }

    void InputField::SetText(TarmicString* value)
    {
        // Compares with the live text, so assigning the present value raises no event. This also
        // stops a change handler that sets the same text again from looping.
        if (Tarmic::StringEquals(GetText(), value))
            return;
        m_Text = value != nullptr ? value : Tarmic::StringEmpty();
        // Has to come before SendValueChanged, which reads through GetText and would otherwise
        // report the keyboard's old text.
        if (m_Keyboard != nullptr)
            m_Keyboard->set_text(m_Text);
        const int32_t length = m_Text->Length();
        // An anchor beyond the new end collapses the selection there: with the anchor at 7 and the
        // new text "abc", both ends become 3.
        if (length < m_AnchorPosition)
        {
            m_AnchorPosition = length;
            m_FocusPosition = length;
        }
        SendValueChanged();
        RefreshLabel();
    }

    // The position as seen in the label, where the composition text sits at the caret. A stored
    // anchor of 3 with two characters being composed gives 5; without a composition it is the
    // stored anchor itself.
    int32_t InputField::EffectiveAnchor() { return m_AnchorPosition + static_cast<int32_t>(CompositionString().size()); }
    int32_t InputField::EffectiveFocus() { return m_FocusPosition + static_cast<int32_t>(CompositionString().size()); }

    // Valid positions run from 0 to the length inclusive, since a caret can stand after the last
    // character. The limit is the length of the live text without any composition.
    int32_t InputField::ClampPosition(int32_t position)
    {
        if (position < 0)
            return 0;
        return std::min(position, GetText()->Length());
    }

    // Both ends are clamped against the current text, so a new value must be stored before this is
    // called or the old length would decide.
    void InputField::StorePositions(int32_t anchor, int32_t focus)
    {
        m_AnchorPosition = ClampPosition(anchor);
        m_FocusPosition = ClampPosition(focus);
    }

    // ---- content types -----------------------------------------------------------------------

    void InputField::ApplyContentType()
    {
        struct Preset
        {
            bool keepsLineType;
            InputKind input;
            TouchScreenKeyboardType keyboard;
            ValidationRule validation;
        };
        using K = TouchScreenKeyboardType;
        // Indexed by the numeric value of the content type, so the rows must stay in the order of
        // that enumeration. A row that does not keep the line type forces a single line.
        static const Preset kPresets[] = {
            { true, InputKind::Standard, K::Default, ValidationRule::None },
            { true, InputKind::Autocorrect, K::Default, ValidationRule::None },
            { false, InputKind::Standard, K::NumberPad, ValidationRule::Integer },
            { false, InputKind::Standard, K::NumbersAndPunctuation, ValidationRule::Decimal },
            { false, InputKind::Standard, K::ASCIICapable, ValidationRule::Alphanumeric },
            { false, InputKind::Standard, K::Default, ValidationRule::PersonName },
            { false, InputKind::Standard, K::EmailAddress, ValidationRule::EmailAddress },
            { false, InputKind::Password, K::Default, ValidationRule::None },
            { false, InputKind::Password, K::NumberPad, ValidationRule::Integer },
        };
        const int32_t type = static_cast<int32_t>(m_ContentType);
        // A type outside the table has no preset and leaves the individual settings as they are.
        if (type < 0 || type >= static_cast<int32_t>(std::size(kPresets)))
            return;
        const Preset& preset = kPresets[type];
        if (!preset.keepsLineType)
            m_LineType = LineMode::SingleLine;
        // The members are written directly. Going through the setters would call
        // SetContentTypeCustom and throw away the content type being applied.
        m_InputType = preset.input;
        m_KeyboardType = preset.keyboard;
        m_CharacterValidation = preset.validation;
    }

    void InputField::ResetContentTypeUnlessStandard()
    {
        // Custom has nothing to lose, and the presets of Standard and Autocorrected accept any
        // line type. The remaining presets insist on a single line, so a changed line type turns
        // them into Custom.
        if (m_ContentType == InputContentType::Custom || m_ContentType == InputContentType::Standard || m_ContentType == InputContentType::Autocorrected)
            return;
        set_contentType(InputContentType::Custom);
    }

    void InputField::SetContentTypeCustom()
    {
        if (m_ContentType != InputContentType::Custom)
            set_contentType(InputContentType::Custom);
    }

    // ---- validation --------------------------------------------------------------------------

    InputField::TextFacts InputField::FactsOf(std::u16string_view text)
    {
        // Gathers in one pass what the rules ask about the whole text, so that a long paste does
        // not search the value again for each character.
        TextFacts facts;
        facts.hasDot = text.find(u'.') != std::u16string_view::npos;
        facts.hasAt = text.find(u'@') != std::u16string_view::npos;
        facts.hasApostrophe = text.find(u'\'') != std::u16string_view::npos;
        return facts;
    }

    // Keeps the facts in step with one character added to the text. It can only turn facts on;
    // after a removal they have to be rebuilt with FactsOf.
    void InputField::TextFacts::Note(char16_t c)
    {
        hasDot = hasDot || c == u'.';
        hasAt = hasAt || c == u'@';
        hasApostrophe = hasApostrophe || c == u'\'';
    }

    // Applies the built-in rule alone, without m_OnValidateInput. A field that is not enabled lets
    // the character through unchanged.
    char16_t InputField::ValidateCharacter(TarmicString* textObject, int32_t index, char16_t c)
    {
        if (m_CharacterValidation == ValidationRule::None || !GetEnabled())
            return c;
        const std::u16string text = ToU16(textObject);
        return ValidateWithRule(m_CharacterValidation, text, FactsOf(text), index, c);
    }

    // Returns the character to insert, which may differ in case from the one typed, or 0 to refuse
    // it. The facts must describe the same text that is passed in, and index is the place of
    // insertion.
    char16_t InputField::ValidateWithRule(ValidationRule rule, std::u16string_view text, const TextFacts& facts, int32_t index, char16_t c)
    {
        switch (rule)
        {
            case ValidationRule::None:
                return c;
            case ValidationRule::Integer:
            case ValidationRule::Decimal:
            {
                // Nothing may go in front of a leading minus. With "-5" and the caret at 0 even a
                // digit is refused, because "3-5" would not be a number.
                if (index == 0 && !text.empty() && text[0] == u'-')
                    return 0;
                if (IsDigit(c))
                    return c;
                // A minus is accepted only as the first character: typed at 0 in "5" it gives
                // "-5", typed at 1 it is refused.
                if (c == u'-' && index == 0)
                    return c;
                // One decimal point at most, and none under the Integer rule. After "1.5" a
                // further '.' returns 0.
                if (c == u'.' && rule == ValidationRule::Decimal && !facts.hasDot)
                    return c;
                return 0;
            }
            case ValidationRule::Alphanumeric:
                return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
            case ValidationRule::PersonName:
            {
                // When typing at the end, the index is past the last character and both lookups
                // clamp to it: after "Jo", last and next are both 'o'. An empty text pretends a
                // space came before, so the first letter is capitalised and a leading space or
                // apostrophe is refused.
                const char16_t last = text.empty() ? u' ' : ClampedAt(text, index);
                const char16_t next = text.empty() ? u'\n' : ClampedAt(text, static_cast<int64_t>(index) + 1);
                if (System::CharIsLetter(c))
                {
                    // Raises the first letter of each word as it is typed at the end: "jo smith"
                    // becomes "Jo Smith".
                    if (System::CharIsLower(c) && last == u' ')
                        return System::CharToUpperInvariant(c);
                    // Lowers capitals inside a word but lets one stand after an apostrophe. Typed
                    // in order, "O'Brien" keeps its B, while "McDonald" turns into "Mcdonald".
                    if (System::CharIsUpper(c) && last != u' ' && last != u'\'')
                        return System::CharToLowerInvariant(c);
                    return c;
                }
                // Refuses a space next to another space or an apostrophe, so words stay separated
                // by a single space.
                if (c == u' ')
                    return last != u' ' && last != u'\'' && next != u' ' && next != u'\'' ? c : 0;
                // One apostrophe is allowed in the whole text, and it cannot follow a space.
                if (c == u'\'')
                    return last != u' ' && last != u'\'' && next != u'\'' && !facts.hasApostrophe ? c : 0;
                return 0;
            }
            case ValidationRule::EmailAddress:
            {
                // The address rule works character by character and does not check that the
                // finished text is a complete address.
                if (IsAsciiLetter(c) || IsDigit(c))
                    return c;
                // A second '@' is refused wherever it is typed.
                if (c == u'@')
                    return !facts.hasAt ? c : 0;
                if (std::u16string_view(kEmailSpecials).find(c) != std::u16string_view::npos)
                    return c;
                if (c == u'.')
                {
                    const char16_t last = text.empty() ? u' ' : ClampedAt(text, index);
                    const bool nextIsDot = !text.empty() && ClampedAt(text, static_cast<int64_t>(index) + 1) == u'.';
                    return last != u'.' && !nextIsDot ? c : 0;
                }
                return 0;
            }
            // A rule value not listed above refuses every character.
            default:
                return 0;
        }
    }

    bool InputField::IsInsertable(char16_t c)
    {
        if (c == 127)
            return false;
        // Tab and newline are accepted without asking the font, since they need no glyph. Whether
        // the line type permits them is settled earlier, in HandleKey.
        if (c == u'\t' || c == u'\n')
            return true;
        if (!Object::OpImplicit(m_TextComponent))
            return false;
        // Other characters must exist in the label's font, so nothing enters the value that the
        // label could not draw.
        Font* font = m_TextComponent->get_font();
        return Object::OpImplicit(font) && font->HasCharacter(c);
    }

    char16_t InputField::Validated(const std::u16string& text, const TextFacts& facts, int32_t index, char16_t c)
    {
        // A callback replaces the built-in rule entirely. It is asked even when the field is not
        // enabled, and its return value follows the same convention: 0 refuses, anything else is
        // inserted.
        if (m_OnValidateInput != nullptr)
            return m_OnValidateInput->Invoke(FromU16(text), index, c);
        if (m_CharacterValidation == ValidationRule::None || !GetEnabled())
            return c;
        return ValidateWithRule(m_CharacterValidation, text, facts, index, c);
    }

    // ---- editing -----------------------------------------------------------------------------

    void InputField::SelectAll()
    {
        // The anchor goes to the end and the focus to the start, so the moving end is at 0. The
        // label is not refreshed here; OnSelectedUpdate does that after handling its events.
        m_AnchorPosition = ClampPosition(GetText()->Length());
        m_FocusPosition = 0;
    }

    void InputField::MoveToStart(bool extend)
    {
        // With extend set, only the focus moves and the anchor stays, which is how Shift grows or
        // shrinks a selection throughout these movement methods.
        if (extend)
            m_FocusPosition = ClampPosition(0);
        else
        {
            m_AnchorPosition = ClampPosition(0);
            m_FocusPosition = ClampPosition(EffectiveAnchor());
        }
        RefreshLabel();
    }

    void InputField::MoveToEnd(bool extend)
    {
        // The end is the length of the text, one past the last character.
        const int32_t end = GetText()->Length();
        if (extend)
            m_FocusPosition = ClampPosition(end);
        else
        {
            m_AnchorPosition = ClampPosition(end);
            m_FocusPosition = ClampPosition(EffectiveAnchor());
        }
        RefreshLabel();
    }

    void InputField::MoveLeft(bool extend, bool byWord)
    {
        // An arrow without Shift first collapses the selection to its near edge and takes no
        // further step. With anchor 2 and focus 5, both become 2.
        if (HasSelection() && !extend)
        {
            const int32_t low = std::min(EffectiveAnchor(), EffectiveFocus());
            StorePositions(low, low);
            return;
        }
        // May yield -1 at the start of the text; ClampPosition turns that into 0.
        const int32_t position = byWord ? PreviousWordStart() : EffectiveFocus() - 1;
        m_FocusPosition = ClampPosition(position);
        if (!extend)
            m_AnchorPosition = ClampPosition(position);
    }

    void InputField::MoveRight(bool extend, bool byWord)
    {
        if (HasSelection() && !extend)
        {
            // The mirror image of MoveLeft: the selection collapses to its far edge, so anchor 2
            // and focus 5 both become 5.
            const int32_t high = std::max(EffectiveAnchor(), EffectiveFocus());
            StorePositions(high, high);
            return;
        }
        const int32_t position = byWord ? NextWordStart() : EffectiveFocus() + 1;
        m_FocusPosition = ClampPosition(position);
        if (!extend)
            m_AnchorPosition = ClampPosition(position);
    }

    void InputField::MoveUp(bool extend, bool toFirst) { MoveVertically(extend, toFirst, false); }
    void InputField::MoveDown(bool extend, bool toLast) { MoveVertically(extend, toLast, true); }

    // Searches from one past the focus and returns the position after the separator found. With
    // the only separator at index 3, focus 0 gives 4. Focus 3 starts the search at 4, finds none
    // and gives the length.
    int32_t InputField::NextWordStart()
    {
        const std::u16string text = Value();
        const int32_t length = static_cast<int32_t>(text.size());
        const int32_t from = EffectiveFocus() + 1;
        if (from >= length)
            return length;
        const size_t found = text.find_first_of(kWordSeparators, static_cast<size_t>(from));
        return found == std::u16string::npos ? length : static_cast<int32_t>(found) + 1;
    }

    // Starts two before the focus so that a separator directly in front of it is passed over. With
    // the only separator at index 3, focus 7 searches back from 5 and gives 4; focus 4 searches
    // back from 2, finds none and gives 0.
    int32_t InputField::PreviousWordStart()
    {
        const int32_t from = EffectiveFocus() - 2;
        if (from < 0)
            return 0;
        const std::u16string text = Value();
        // Needed before the next step, where size() - 1 on an empty text would wrap round to a
        // huge number.
        if (text.empty())
            return 0;
        // The focus includes the composition's length and can lie beyond the stored text, so the
        // starting point is held inside it.
        const size_t start = std::min(static_cast<size_t>(from), text.size() - 1);
        const size_t found = text.find_last_of(kWordSeparators, start);
        return found == std::u16string::npos ? 0 : static_cast<int32_t>(found) + 1;
    }

    TarmicString* InputField::SelectedText()
    {
        if (!HasSelection())
            return Tarmic::StringEmpty();
        const std::u16string text = Value();
        const int32_t length = static_cast<int32_t>(text.size());
        // Clamped because the effective positions can exceed the value during composition, and
        // substr throws when its start is past the end.
        const int32_t low = std::clamp(std::min(EffectiveAnchor(), EffectiveFocus()), 0, length);
        const int32_t high = std::clamp(std::max(EffectiveAnchor(), EffectiveFocus()), 0, length);
        return FromU16(text.substr(static_cast<size_t>(low), static_cast<size_t>(high - low)));
    }

    // Removes the text between the two ends and nothing more. It neither raises the change event
    // nor refreshes the label, so callers do that after finishing their own edit.
    void InputField::DeleteSelection()
    {
        if (!HasSelection())
            return;
        const std::u16string text = Value();
        const int32_t length = static_cast<int32_t>(text.size());
        const int32_t anchor = std::clamp(EffectiveAnchor(), 0, length);
        const int32_t focus = std::clamp(EffectiveFocus(), 0, length);
        const int32_t low = std::min(anchor, focus);
        const int32_t high = std::max(anchor, focus);
        StoreValue(text.substr(0, static_cast<size_t>(low)) + text.substr(static_cast<size_t>(high)));
        // The higher end is brought down to the lower one. In "abcdef" with anchor 1 and focus 4
        // the value becomes "aef" and the focus 1, which leaves a caret. The value is stored
        // first, so the clamp sees the new length.
        if (anchor < focus)
            m_FocusPosition = ClampPosition(anchor);
        else
            m_AnchorPosition = ClampPosition(focus);
    }

    void InputField::Backspace()
    {
        if (HasSelection())
        {
            DeleteSelection();
            SendValueChangedAndRefresh();
            return;
        }
        // Without a selection both ends are equal, so the anchor stands for the caret.
        const int32_t anchor = EffectiveAnchor();
        std::u16string text = Value();
        // Nothing precedes a caret at 0, and a position beyond the stored text has no character to
        // erase.
        if (anchor <= 0 || anchor > static_cast<int32_t>(text.size()))
            return;
        // In "abc" with the caret at 2 this removes 'b', leaving "ac" with the caret at 1.
        text.erase(static_cast<size_t>(anchor - 1), 1);
        StoreValue(text);
        StorePositions(anchor - 1, anchor - 1);
        SendValueChangedAndRefresh();
    }

    void InputField::DeleteForward()
    {
        if (HasSelection())
        {
            DeleteSelection();
            SendValueChangedAndRefresh();
            return;
        }
        const int32_t anchor = EffectiveAnchor();
        std::u16string text = Value();
        // At the end of the text there is nothing ahead to remove.
        if (anchor < 0 || anchor >= static_cast<int32_t>(text.size()))
            return;
        // The character after the caret goes, so the caret keeps its position and no positions
        // need storing.
        text.erase(static_cast<size_t>(anchor), 1);
        StoreValue(text);
        SendValueChangedAndRefresh();
    }

    void InputField::InsertCharacter(char16_t c)
    {
        // The selection goes first, so the limit below is measured on what remains. A full field
        // with a selection still accepts a character in its place.
        DeleteSelection();
        std::u16string text = Value();
        // A limit of 0 or less means no limit.
        if (m_CharacterLimit > 0 && static_cast<int32_t>(text.size()) >= m_CharacterLimit)
            return;
        const size_t at = static_cast<size_t>(std::clamp(m_AnchorPosition, 0, static_cast<int32_t>(text.size())));
        text.insert(at, 1, c);
        StoreValue(text);
        const int32_t caret = EffectiveAnchor() + 1;
        StorePositions(caret, caret);
        // Raises the event but leaves the label alone; during key handling OnSelectedUpdate
        // refreshes it once at the end.
        SendValueChanged();
    }

    void InputField::AppendText(TarmicString* textObject)
    {
        // With an on-screen keyboard the keyboard owns the text, so an insertion made here is
        // ignored.
        if (!IsInPlaceEditing())
            return;
        const std::u16string pasted = ToU16(textObject);
        // What the characters one by one would have done, computed over one working copy: each is
        // validated against the value so far, the first one replaces the selection, and the limit
        // cuts the rest.
        std::u16string value = Value();
        const int32_t length = static_cast<int32_t>(value.size());
        const int32_t anchor = std::clamp(EffectiveAnchor(), 0, length);
        const int32_t focus = std::clamp(EffectiveFocus(), 0, length);
        const size_t low = static_cast<size_t>(std::min(anchor, focus));
        const size_t high = static_cast<size_t>(std::max(anchor, focus));
        // New characters go in at the lower end of the selection, whichever end the anchor is at.
        size_t caret = low;
        size_t inserted = 0;
        bool selectionGone = low == high;
        TextFacts facts = FactsOf(value);
        for (char16_t c : pasted)
        {
            // Skips control characters, so line breaks and tabs in pasted text are dropped, in
            // multi-line fields too.
            if (c < u' ')
                continue;
            if (!selectionGone)
            {
                // The selection stays in the text the validator sees until a character is accepted.
                const char16_t accepted = Validated(value, facts, static_cast<int32_t>(caret), c);
                if (accepted == 0)
                    continue;
                value.erase(low, high - low);
                // The removed part may have held the only dot, '@' or apostrophe. Under the
                // Decimal rule, with ".5" selected in "1.5", pasting "2.3" accepts '2', leaves "1"
                // with no dot on record, then lets the new dot pass and ends as "12.3".
                facts = FactsOf(value);
                selectionGone = true;
                c = accepted;
            }
            else
            {
                c = Validated(value, facts, static_cast<int32_t>(caret), c);
                if (c == 0)
                    continue;
            }
            // Measured after the selection is gone. With a limit of 5 and "ell" selected in
            // "hello", pasting "abcd" leaves "ho", takes three characters to make "habco" and
            // drops the 'd'. The loop goes on, so the validator is still asked about the rest.
            if (m_CharacterLimit > 0 && static_cast<int32_t>(value.size()) >= m_CharacterLimit)
                continue;
            value.insert(caret, 1, c);
            facts.Note(c);
            ++caret;
            ++inserted;
        }
        // Nothing is stored or announced if the text is untouched. If the selection was removed
        // but the limit kept every new character out, the shorter value still has to be stored.
        if (inserted == 0 && (low == high || !selectionGone))
            return;
        StoreValue(value);
        StorePositions(static_cast<int32_t>(caret), static_cast<int32_t>(caret));
        // One event covers the whole paste, and handlers see only the finished value.
        SendValueChanged();
    }

    void InputField::AppendCharacter(char16_t c)
    {
        if (!IsInPlaceEditing())
            return;
        const std::u16string text = Value();
        // The validator sees the text with the selection still in it, as in AppendText;
        // InsertCharacter removes the selection afterwards. It may also return a different
        // character from the one typed.
        c = Validated(text, FactsOf(text), EffectiveAnchor(), c);
        if (c == 0)
            return;
        InsertCharacter(c);
    }

    // ---- keys --------------------------------------------------------------------------------

    EditResult InputField::HandleKey(Event* event)
    {
        // Finish tells OnSelectedUpdate to end the edit, Continue to carry on with the next event.
        // Keys that edit or move return at once, and those that break out of the switch are
        // treated as typed characters.
        if (event == nullptr)
            return EditResult::Continue;
        const EventModifiers modifiers = event->get_modifiers();
        const EventModifiers shortcutBit = ShortcutModifier(Platform());
        const bool wordModifier = HasModifier(modifiers, shortcutBit);
        const bool shift = HasModifier(modifiers, EventModifiers::Shift);
        // Shift or Alt held as well rules out the clipboard and select-all shortcuts, while
        // word-wise movement still works with Shift so that it can extend a selection.
        const bool shortcut = wordModifier && !HasModifier(modifiers, EventModifiers::Alt) && !shift;
        const KeyCode key = event->get_keyCode();
        switch (key)
        {
            case KeyCode::Backspace:
                Backspace();
                return EditResult::Continue;
            case KeyCode::Delete:
                DeleteForward();
                return EditResult::Continue;
            case KeyCode::Home:
                MoveToStart(shift);
                return EditResult::Continue;
            case KeyCode::End:
                MoveToEnd(shift);
                return EditResult::Continue;
            case KeyCode::A:
                // A plain A is an ordinary letter and goes on to the character handling below; C,
                // X and V do the same.
                if (!shortcut)
                    break;
                SelectAll();
                return EditResult::Continue;
            case KeyCode::C:
            case KeyCode::X:
                if (!shortcut)
                    break;
                // A password field puts an empty string on the clipboard, so its contents do not
                // leave through copy or cut.
                set_clipboard(m_InputType == InputKind::Password ? Tarmic::StringEmpty() : SelectedText());
                if (key == KeyCode::X)
                {
                    // DeleteSelection is silent, so cutting raises the event and refreshes the
                    // label itself.
                    DeleteSelection();
                    SendValueChanged();
                    RefreshLabel();
                }
                return EditResult::Continue;
            case KeyCode::V:
                if (!shortcut)
                    break;
                AppendText(get_clipboard());
                return EditResult::Continue;
            case KeyCode::LeftArrow:
                MoveLeft(shift, wordModifier);
                return EditResult::Continue;
            case KeyCode::RightArrow:
                MoveRight(shift, wordModifier);
                return EditResult::Continue;
            case KeyCode::UpArrow:
                MoveUp(shift, true);
                return EditResult::Continue;
            case KeyCode::DownArrow:
                MoveDown(shift, true);
                return EditResult::Continue;
            case KeyCode::Return:
            case KeyCode::KeypadEnter:
                // Only in MultiLineNewline does Return go on to the character handling and insert
                // a line break; in the other line types it ends the edit.
                if (m_LineType != LineMode::MultiLineNewline)
                    return EditResult::Finish;
                break;
            case KeyCode::Escape:
                // Set before finishing, because Deactivate reads it to bring back the text saved
                // when the edit began.
                m_WasCanceled = true;
                return EditResult::Finish;
            default:
                break;
        }
        char16_t c = event->get_character();
        if (!get_multiLine())
        {
            // A single-line field swallows tabs and line breaks but stays in the edit.
            if (c == u'\t' || c == u'\n' || c == u'\r')
                return EditResult::Continue;
            if (c == 3)
                c = u'\n';
        }
        else if (c == u'\r' || c == 3)
            c = u'\n';
        if (IsInsertable(c))
            AppendCharacter(c);
        // An event without a character can mean the composition text has changed, and the label
        // has to be redrawn to show it.
        if (c == 0 && !CompositionString().empty())
            RefreshLabel();
        return EditResult::Continue;
    }

    void InputField::OnSelectedUpdate(UIEvent* data)
    {
        if (!m_Focused)
            return;
        bool consumed = false;
        // Drains all queued events in one update. Each pop overwrites m_PendingEvent, so nothing
        // from an earlier event may be kept across iterations.
        while (Event::PopEvent(m_PendingEvent))
        {
            const EventType raw = m_PendingEvent->get_rawType();
            if (raw == EventType::KeyDown)
            {
                consumed = true;
                if (HandleKey(m_PendingEvent) == EditResult::Finish)
                {
                    // Ending the edit leaves any later events in the queue. The label is refreshed
                    // right here, so consumed is cleared to avoid doing it again below.
                    Deactivate();
                    consumed = false;
                    RefreshLabel();
                    break;
                }
                continue;
            }
            const EventType type = m_PendingEvent->get_type();
            if ((type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
                && Tarmic::StringEqualsASCII(m_PendingEvent->get_commandName(), kSelectAllCommand))
            {
                // Select-all can also arrive as a command instead of a key press, and both forms
                // lead to the same method.
                SelectAll();
                consumed = true;
            }
        }
        // A single refresh serves the whole batch, which is why the movement and insertion methods
        // can leave the label alone.
        if (consumed)
            RefreshLabel();
        if (data != nullptr)
            data->Use();
    }

    // ---- focus and the keyboard --------------------------------------------------------------

    void InputField::RequestActivation()
    {
        // Without a label and a font there is nothing to edit in, and an inactive or
        // non-interactable field must not take the focus.
        if (!Object::OpImplicit(m_TextComponent) || !Object::OpImplicit(m_TextComponent->get_font()) || !IsComponentActive(this) || !CallCanInteract(this))
            return;
        // A field that still has focus but whose keyboard has gone inactive shows it again and
        // reloads it with the stored text.
        if (m_Focused && m_Keyboard != nullptr && !m_Keyboard->get_active())
        {
            m_Keyboard->set_active(true);
            m_Keyboard->set_text(m_Text);
        }
        // Only a request: the next SyncWithKeyboard performs the activation.
        m_ActivateNextUpdate = true;
    }

    void InputField::Activate()
    {
        EventSystem* system = EventSystem::get_activeSystem();
        // Tested first so that a field already selected is not selected again.
        if (system != nullptr && system->get_selectedObject() != gameObject())
            system->SetSelectedObject(gameObject());
        if (!IsInPlaceEditing())
        {
            if (Input::get_touchSupported())
                TouchScreenKeyboard::set_hideInput(get_hidesKeyboardInput());
            // A field opened again without a close hands its earlier keyboard back first.
            ReleaseKeyboard(m_Keyboard, false);
            // A password opens the keyboard with autocorrection off and the secure flag on; in the
            // other branch autocorrection follows the input kind.
            if (m_InputType == InputKind::Password)
                m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, false, get_multiLine(), true);
            else
                m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, m_InputType == InputKind::Autocorrect, get_multiLine());
        }
        else
        {
            // In-place editing takes its text from key events, so the input method is switched on
            // for the edit. Deactivate puts it back to Auto.
            Input::set_imeCompositionMode(IMECompositionMode::On);
            OnFocus();
        }
        m_Focused = true;
        // The text that a cancelled edit returns to. The cancel flag is cleared along with it, so
        // an earlier Escape cannot undo this edit.
        m_SavedText = GetText();
        m_WasCanceled = false;
        ShowCaret();
        RefreshLabel();
    }

    void InputField::Deactivate()
    {
        // Several paths lead here, among them losing the selection, finishing by key and being
        // disabled. This check lets the end-of-edit event go out once per edit.
        if (!m_Focused)
            return;
        m_FocusTransitionDone = false;
        // Cleared before the text is restored, so that a RefreshLabel run by SetText already
        // treats the field as unfocused and resets the draw range.
        m_Focused = false;
        if (Object::OpImplicit(m_TextComponent) && CallCanInteract(this))
        {
            // Done while the keyboard still exists, as SetText compares with the live text and
            // updates the keyboard as well. If the text differs, this raises the value-changed
            // event.
            if (m_WasCanceled)
                SetText(m_SavedText);
            ReleaseKeyboard(m_Keyboard, true);
            m_AnchorPosition = 0;
            m_FocusPosition = 0;
            // Sent after a cancel too, by then with the restored text.
            SendEndEdit();
            Input::set_imeCompositionMode(IMECompositionMode::Auto);
        }
        MarkCaretDirty();
    }

    void InputField::SyncWithKeyboard()
    {
        // Carries out the request left by RequestActivation or OnSubmit. If the field already has
        // focus, the request is just dropped and the normal synchronisation goes on.
        if (m_ActivateNextUpdate)
        {
            m_ActivateNextUpdate = false;
            if (!m_Focused)
            {
                Activate();
                return;
            }
        }
        if (IsInPlaceEditing() || !m_Focused)
            return;
        // A focused field on a keyboard platform cannot go on without its keyboard, so the edit
        // ends.
        if (m_Keyboard == nullptr)
        {
            OnDeselect(nullptr);
            return;
        }
        if (!m_Keyboard->get_active())
        {
            // Must be copied before OnDeselect, which runs Deactivate: that reads the flag and
            // then destroys the keyboard that holds the answer.
            if (m_Keyboard->get_wasCanceled())
                m_WasCanceled = true;
            OnDeselect(nullptr);
            return;
        }
        TarmicString* keyboardText = m_Keyboard->get_text();
        if (!Tarmic::StringEquals(keyboardText, m_Text))
        {
            const std::u16string typed = ToU16(keyboardText);
            std::u16string value;
            value.reserve(typed.size());
            TextFacts facts;
            // Rebuilds the value as if the keyboard's whole text had been typed from the start,
            // each character checked against those accepted so far. Under the Integer rule "1a2"
            // keeps '1', refuses 'a', keeps '2' and becomes "12".
            for (char16_t c : typed)
            {
                if (c == u'\r' || c == 3)
                    c = u'\n';
                c = Validated(value, facts, static_cast<int32_t>(value.size()), c);
                // In MultiLineSubmit a line break means submit: the value is what came before it,
                // and the break and anything after it are left out.
                if (c == u'\n' && m_LineType == LineMode::MultiLineSubmit)
                {
                    StoreValue(value);
                    m_Keyboard->set_text(m_Text);
                    OnDeselect(nullptr);
                    return;
                }
                if (c != 0)
                {
                    value.push_back(c);
                    facts.Note(c);
                }
            }
            // Here the limit cuts the end off the finished value instead of refusing single
            // characters.
            if (m_CharacterLimit > 0 && static_cast<int32_t>(value.size()) > m_CharacterLimit)
                value.resize(static_cast<size_t>(m_CharacterLimit));
            StoreValue(value);
            const int32_t end = static_cast<int32_t>(value.size());
            m_AnchorPosition = end;
            m_FocusPosition = end;
            // Written back only if validation or the limit changed something. It comes before
            // SendValueChanged, which would otherwise read the unfiltered text from the active
            // keyboard.
            if (!Tarmic::StringEquals(m_Text, keyboardText))
                m_Keyboard->set_text(m_Text);
            SendValueChanged();
            RefreshLabel();
        }
        // Checked last, so the final text has been taken over before the edit ends.
        if (m_Keyboard->get_done())
        {
            if (m_Keyboard->get_wasCanceled())
                m_WasCanceled = true;
            OnDeselect(nullptr);
        }
    }

    // ---- events and the label ----------------------------------------------------------------

    void InputField::SendValueChanged() { Raise(m_OnValueChange, GetText()); }
    // Passes m_Text and not the live text, because Deactivate has released the keyboard by the
    // time it calls this.
    void InputField::SendEndEdit() { Raise(m_OnEndEdit, m_Text); }

    void InputField::SendValueChangedAndRefresh()
    {
        SendValueChanged();
        RefreshLabel();
    }

    void InputField::RefreshLabel()
    {
        // The flag blocks a nested refresh, should enabling the placeholder or setting the label's
        // text lead back here.
        if (!Object::OpImplicit(m_TextComponent) || !Object::OpImplicit(m_TextComponent->get_font()) || m_LabelUpdateRunning)
            return;
        m_LabelUpdateRunning = true;
        std::u16string full = Value();
        const std::u16string composition = CompositionString();
        if (!composition.empty())
        {
            // The composition is inserted into this local copy for display only; the stored value
            // stays without it.
            const size_t at = static_cast<size_t>(std::clamp(m_AnchorPosition, 0, static_cast<int32_t>(full.size())));
            full.insert(at, composition);
        }
        // Masks character for character, composition included, so the positions in the label match
        // those in the value.
        std::u16string shown = m_InputType == InputKind::Password ? std::u16string(full.size(), m_AsteriskChar) : full;
        const bool empty = full.empty();
        // Composed text counts as content, so the placeholder disappears as soon as composing
        // begins, before anything is stored.
        if (Object::OpImplicit(m_Placeholder))
            m_Placeholder->SetEnabled(empty);
        if (!m_Focused)
        {
            // Without focus there is no caret to follow, and the range goes back to the whole
            // text.
            m_DrawStart = 0;
            m_DrawEnd = m_Text != nullptr ? m_Text->Length() : 0;
        }
        if (!empty)
        {
            // Only the window around the caret is shown when the value does not fit.
            PopulateLabelGenerator(FromU16(shown));
            FitDrawRange(EffectiveFocus());
            const int32_t length = static_cast<int32_t>(shown.size());
            const int32_t start = std::clamp(m_DrawStart, 0, length);
            // The range may stem from a longer text, so both bounds are clamped, and end never
            // falls below start, which keeps the substring length from going negative.
            const int32_t end = std::clamp(m_DrawEnd, start, length);
            shown = shown.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
            ShowCaret();
        }
        m_TextComponent->set_text(FromU16(shown));
        MarkCaretDirty();
        // Must be reached whenever the flag was set above. An early return added in between would
        // block all later refreshes.
        m_LabelUpdateRunning = false;
    }

    // ---- handlers ----------------------------------------------------------------------------

    void InputField::OnPointerClick(PointerEvent* data)
    {
        if (data != nullptr && data->get_button() == PointerButton::Left)
            RequestActivation();
    }

    void InputField::OnSubmit(UIEvent*)
    {
        // Submitting a field that is selected but not being edited starts the edit, again on the
        // next SyncWithKeyboard.
        if (IsComponentActive(this) && CallCanInteract(this) && !m_Focused)
            m_ActivateNextUpdate = true;
    }

    void InputField::OnPointerDown(PointerEvent* data)
    {
        if (!CanDrag(data))
            return;
        EventSystem* system = EventSystem::get_activeSystem();
        if (system != nullptr)
            system->SetSelectedObject(gameObject(), data);
        // Noted before the base handler runs, so that the test further down reflects the state at
        // the moment of the press.
        const bool wasFocused = m_Focused;
        Selectable::OnPointerDown(data);
        // With no active keyboard the press only asks for one through OnSelect; no caret is
        // placed.
        if (!IsInPlaceEditing() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
        {
            OnSelect(data);
            return;
        }
        // The first press focuses the field and keeps the select-all that made; a later one
        // places the caret at the character pressed.
        if (wasFocused)
        {
            // The character found is counted within the visible part, and m_DrawStart turns it
            // into a position in the value: character 3 in a window that starts at 10 is position
            // 13.
            const int32_t position = ClampPosition(CharacterAtLocalPoint(ScreenToTextLocal(data->get_position())) + m_DrawStart);
            StorePositions(position, position);
        }
        RefreshLabel();
        data->Use();
    }

    void InputField::OnSelect(UIEvent* data)
    {
        Selectable::OnSelect(data);
        RequestActivation();
    }

    void InputField::OnDeselect(UIEvent* data)
    {
        // The edit is closed first, so its final events go out before the base class handles the
        // deselection. SyncWithKeyboard calls this with a null event.
        Deactivate();
        Selectable::OnDeselect(data);
    }

    void InputField::ShowState(InteractionState state, bool instant)
    {
        // The first Pressed state is shown as it is and sets the flag. From then on each state is
        // replaced by Highlighted, so the field keeps its focused look until Deactivate clears the
        // flag.
        if (m_FocusTransitionDone)
            state = InteractionState::Highlighted;
        else if (state == InteractionState::Pressed)
            m_FocusTransitionDone = true;
        Selectable::ShowState(state, instant);
    }

    void InputField::OnEnable()
    {
        Selectable::OnEnable();
        // The length is read just below, so a missing text is replaced by an empty one first.
        if (m_Text == nullptr)
            m_Text = Tarmic::StringEmpty();
        m_DrawStart = 0;
        m_DrawEnd = m_Text->Length();
        RefreshLabel();
    }

    void InputField::OnDisable()
    {
        // The engine stops the component's routines with it.
        m_BlinkRoutine = nullptr;
        // Ends an edit in progress, so the keyboard is not left open for a disabled field. The
        // base class is told last.
        Deactivate();
        StopDisplayRoutines();
        Selectable::OnDisable();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::TextEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::ValidateInputCallback)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::InputFieldBlinkRoutine)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::InputFieldDragRoutine)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::InputField)
