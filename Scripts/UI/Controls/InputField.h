// The editable text control: it owns a string shown through a UI text and a placeholder, and lets
// the player change it either through the platform's on-screen keyboard (copied back once a frame,
// each character validated) or in place, from the GUI key events queued while it has focus, with
// its own caret movement, selection, clipboard and IME composition.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/UI/Controls/Selectable.h"
#include "Scripts/UI/Core/CanvasElement.h"
#include "Scripts/UI/Core/Text.h"

namespace OrvixEngine::UI
{
    // The value is held in m_ContentType, which carries SerializeField, so these numbers end up in
    // stored data. Renumbering a member would make an old form load as a different kind of field:
    // if Password moved from 7 to 8, a stored 7 would no longer mean Password.
    enum class InputContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        PersonName = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    // Names and numbers are written out here a second time, and nothing in this header checks the
    // two lists against one another. A member that is added, renamed or renumbered above has to be
    // changed here too, and the same holds for the other enum tables below.
    TARMIC_ENUM(InputContentType, "OrvixEngine.UI", "InputContentType", { "Standard", 0 }, { "Autocorrected", 1 }, { "IntegerNumber", 2 },
        { "DecimalNumber", 3 }, { "Alphanumeric", 4 }, { "PersonName", 5 }, { "EmailAddress", 6 }, { "Password", 7 }, { "Pin", 8 },
        { "Custom", 9 })

    enum class InputKind : int32_t
    {
        // These numbers are not those of InputContentType: a password is 2 here and 7 there. Going
        // from a content type to an input kind therefore takes a mapping and not a cast.
        Standard = 0,
        Autocorrect = 1,
        Password = 2,
    };
    TARMIC_ENUM(InputKind, "OrvixEngine.UI", "InputKind", { "Standard", 0 }, { "Autocorrect", 1 }, { "Password", 2 })

    enum class LineMode : int32_t
    {
        // SingleLine is the zero value. get_multiLine tests for the two other members by name, so
        // a fourth mode would count as single-line until it is added to that test.
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    TARMIC_ENUM(LineMode, "OrvixEngine.UI", "LineMode", { "SingleLine", 0 }, { "MultiLineSubmit", 1 }, { "MultiLineNewline", 2 })

    enum class ValidationRule : int32_t
    {
        // The numbering runs close to InputContentType but is shifted, because that enum has
        // Autocorrected at 1. A cast would pick the wrong rule without any error:
        // InputContentType::Alphanumeric is 4, and 4 here is PersonName.
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        PersonName = 4,
        EmailAddress = 5,
    };
    TARMIC_ENUM(ValidationRule, "OrvixEngine.UI", "ValidationRule", { "None", 0 }, { "Integer", 1 }, { "Decimal", 2 }, { "Alphanumeric", 3 },
        { "PersonName", 4 }, { "EmailAddress", 5 })

    enum class EditResult : int32_t
    {
        // This is HandleKey's answer to whoever feeds it events: Continue to go on with the next
        // one, Finish when the key ends the editing.
        Continue = 0,
        Finish = 1,
    };
    TARMIC_ENUM(EditResult, "OrvixEngine.UI", "EditResult", { "Continue", 0 }, { "Finish", 1 })

    // The listeners of a field, told its text.
    struct TextEvent : Events::ScriptEvent1<TarmicString*>
    {
        // The type is marked serializable because InputField keeps two of these, m_OnEndEdit and
        // m_OnValueChange, in fields stored with the component.
        TARMIC_CLASS(TextEvent, Events::ScriptEvent1<TarmicString*>, "OrvixEngine.UI", "TextEvent", Tarmic::kTypeSerializable)
        static TextEvent* New();
    };

    // (text so far, insertion index, offered character) -> the character to insert, 0 for none.
    struct ValidateInputCallback : Tarmic::TypedDelegate<ValidateInputCallback, char16_t, TarmicString*, int32_t, char16_t>
    {
        // The offered character is a single UTF-16 unit. A character outside the basic plane, such
        // as most emoji, takes two units, so a listener that judges one unit at a time meets its
        // two halves and must accept or refuse both to keep the text well formed.
        TARMIC_CLASS(ValidateInputCallback, System::MulticastDelegate, "OrvixEngine.UI", "ValidateInputCallback", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // Both routines below hold a pointer to the field and are declared before it, so the name has
    // to be known here. A pointer is as far as this goes: code that reaches into the field must
    // come after its full definition.
    struct InputField;

    // The caret's blinking: once a frame while the field is focused and the rate is positive.
    struct InputFieldBlinkRoutine : TarmicObject
    {
        // The routine is an enumerator written out by hand: what would be local variables in a
        // loop lives in fields, since MoveNext returns between steps. m_Started tells the first
        // call from the later ones and m_Done marks the end.
        TARMIC_CLASS(InputFieldBlinkRoutine, TarmicObject, "OrvixEngine.UI", "InputFieldBlinkRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(InputField*, m_Field, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Started, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Done, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)

        static InputFieldBlinkRoutine* New(InputField* field);
        // By the enumerator contract true means that there is another step to wait for and false
        // ends the routine. The field decides which through BlinkStep, which answers false once
        // the blinking has ended.
        bool MoveNext();
        // There is no wait object to hand over, so nothing here asks for a delay longer than the
        // usual step from one frame to the next.
        TarmicObject* get_Current() { return nullptr; }
        void Reset() { Tarmic::RaiseNotSupported("A caret's blinking cannot be reset"); }
        // Disposing sets the flag and nothing else: m_Field stays set, and the field's own
        // m_BlinkRoutine handle is not touched from here.
        void Dispose() { m_Done = true; }
    };

    // Scrolls a selection while the drag stays outside the text, one step per interval of
    // unscaled time, so a paused game's form still scrolls.
    struct InputFieldDragRoutine : TarmicObject
    {
        // Beyond the bookkeeping of the blink routine this one keeps the pointer event and the
        // time waited. It holds the event object itself and not a copy of its position, so a later
        // step sees whatever the event contains by then, and the scrolling can follow the pointer.
        TARMIC_CLASS(InputFieldDragRoutine, TarmicObject, "OrvixEngine.UI", "InputFieldDragRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(InputField*, m_Field, Tarmic::kFieldPrivate)
        TARMIC_FIELD(PointerEvent*, m_Event, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Waited, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Stepped, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Done, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)

        static InputFieldDragRoutine* New(InputField* field, PointerEvent* data);
        // A scroll step is due when the waited time reaches the field's DragScrollInterval. At 60
        // frames a second a frame lasts about 0.0167 s, so the single-line interval of 0.05 s
        // spans about three frames and the multi-line one of 0.1 s about six.
        bool MoveNext();
        // Since no timed wait is handed out here, the interval has to be counted across calls, and
        // m_Waited carries the count from one call to the next.
        TarmicObject* get_Current() { return nullptr; }
        void Reset() { Tarmic::RaiseNotSupported("A field's drag scrolling cannot be reset"); }
        // As with the blinking, this marks the routine as over and leaves the field's
        // m_DragRoutine and m_DragActive as they are.
        void Dispose() { m_Done = true; }
    };

    // Two pairs of indices carry the editing. m_AnchorPosition and m_FocusPosition are the ends of
    // the selection in the text, and m_DrawStart and m_DrawEnd bound the stretch of the text that
    // is shown. Code that changes the text has to keep both pairs within its new length, or later
    // steps index past the end. During an IME composition what is shown differs from m_Text, which
    // is why the Effective methods stand beside the stored positions.
    struct InputField : Selectable
    {
        // Appended to the field's object name for its caret object.
        inline static constexpr char kCaretNameSuffix[] = " Input Caret";
        // Not saved, not shown in the hierarchy, not editable.
        static constexpr int32_t kCaretHideFlags = 52;
        // The drag's scrolling steps.
        static constexpr float kSingleLineScrollInterval = 0.05f;
        // A step here takes twice as long as on a single line: 10 steps a second against 20.
        static constexpr float kMultiLineScrollInterval = 0.1f;

        // These are names under which fields were stored before, attached with ORVIX_FORMER_NAME
        // in the class table. They must match the old data letter for letter, so they stay as they
        // are even when the field or its accessor is renamed; changing one would cut stored forms
        // off from that value.
        inline static constexpr char kFormerTextComponent[] = "text";
        inline static constexpr char kFormerInputType[] = "inputType";
        inline static constexpr char kFormerAsteriskChar[] = "asteriskChar";
        inline static constexpr char kFormerKeyboardType[] = "keyboardType";
        inline static constexpr char kFormerHideMobileInput[] = "hideMobileInput";
        inline static constexpr char kFormerValidation[] = "validation";
        inline static constexpr char kFormerCharacterLimit[] = "characterLimit";
        // The end-of-edit event has two former names, this one and m_OnSubmit below. Both are
        // attached to m_OnEndEdit, so data stored under either of them still finds the field.
        inline static constexpr char kFormerOnEndEdit[] = "onSubmit";
        inline static constexpr char kFormerOnEndEditField[] = "m_OnSubmit";
        inline static constexpr char kFormerOnValueChange[] = "onValueChange";
        inline static constexpr char kFormerSelectionColor[] = "selectionColor";
        // This belongs to m_Text, the value the player edits. Losing the name would lose the text
        // of forms stored under it.
        inline static constexpr char kFormerValue[] = "mValue";
        // The command the GUI sends for select-all.
        inline static constexpr char kSelectAllCommand[] = "SelectAll";
        // Where a word move stops.
        inline static constexpr char16_t kWordSeparators[] = u" .,";
        // The characters besides letters and digits an e-mail address may hold (its local part's
        // specials; '@' and '.' have rules of their own).
        inline static constexpr char16_t kEmailSpecials[] = u"!#$%&'*+-/=?^_`{|}~";

        // In this table an attribute or former name belongs to the field declared just before it.
        // A new field must therefore go after the attributes of its neighbour and not between
        // them, or it takes them over. Fields without SerializeField, such as the positions, the
        // focus flags, the keyboard and the caret objects, are running state and are not marked
        // for storing. MoveUp and MoveDown are registered with full signatures because the name
        // alone would not say which overload is meant.
        TARMIC_CLASS(InputField, Selectable, "OrvixEngine.UI", "InputField")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &InputField::ComponentMenu)
        TARMIC_IMPLEMENTS(SelectedUpdateHandler)
        TARMIC_IMPLEMENTS(DragStartHandler)
        TARMIC_IMPLEMENTS(DragHandler)
        TARMIC_IMPLEMENTS(DragEndHandler)
        TARMIC_IMPLEMENTS(PointerClickHandler)
        TARMIC_IMPLEMENTS(SubmitHandler)
        TARMIC_IMPLEMENTS(CanvasElement)
        TARMIC_FIELD(TouchScreenKeyboard*, m_Keyboard, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Text*, m_TextComponent, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerTextComponent)
        TARMIC_FIELD(Graphic*, m_Placeholder, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(InputContentType, m_ContentType, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(InputKind, m_InputType, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerInputType)
        TARMIC_FIELD(char16_t, m_AsteriskChar, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerAsteriskChar)
        TARMIC_FIELD(TouchScreenKeyboardType, m_KeyboardType, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerKeyboardType)
        TARMIC_FIELD(LineMode, m_LineType, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(bool, m_HideMobileInput, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerHideMobileInput)
        TARMIC_FIELD(ValidationRule, m_CharacterValidation, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerValidation)
        TARMIC_FIELD(int32_t, m_CharacterLimit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerCharacterLimit)
        TARMIC_FIELD(TextEvent*, m_OnEndEdit, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerOnEndEdit)
        ORVIX_FORMER_NAME(kFormerOnEndEditField)
        TARMIC_FIELD(TextEvent*, m_OnValueChange, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerOnValueChange)
        // A delegate holds code, not data: it is set from scripts and never stored.
        TARMIC_FIELD(ValidateInputCallback*, m_OnValidateInput, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Color, m_SelectionColor, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerSelectionColor)
        TARMIC_FIELD(TarmicString*, m_Text, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        ORVIX_FORMER_NAME(kFormerValue)
        TARMIC_FIELD(float, m_CaretBlinkRate, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_FIELD(int32_t, m_AnchorPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_FocusPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_LabelUpdateRunning, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Focused, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_ActivateNextUpdate, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_CaretVisible, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_BlinkStartTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_DrawStart, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_DrawEnd, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_SavedText, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_WasCanceled, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_FocusTransitionDone, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Event*, m_PendingEvent, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectTransform*, m_CaretRect, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<UIVertex>*, m_CaretVertices, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TextGenerator*, m_LabelGenerator, Tarmic::kFieldPrivate)
        TARMIC_FIELD(CanvasRenderer*, m_CaretRenderer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Mesh*, m_CaretMesh, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_DragActive, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_DragOutside, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Coroutine*, m_BlinkRoutine, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Coroutine*, m_DragRoutine, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_textComponent)
        TARMIC_METHOD(set_textComponent)
        TARMIC_METHOD(get_placeholder)
        TARMIC_METHOD(set_placeholder)
        TARMIC_METHOD(get_contentType)
        TARMIC_METHOD(set_contentType)
        TARMIC_METHOD(get_inputType)
        TARMIC_METHOD(set_inputType)
        TARMIC_METHOD(get_asteriskChar)
        TARMIC_METHOD(set_asteriskChar)
        TARMIC_METHOD(get_keyboardType)
        TARMIC_METHOD(set_keyboardType)
        TARMIC_METHOD(get_lineType)
        TARMIC_METHOD(set_lineType)
        TARMIC_METHOD(get_hidesKeyboardInput)
        TARMIC_METHOD(set_hideMobileInput)
        TARMIC_METHOD(get_validation)
        TARMIC_METHOD(set_validation)
        TARMIC_METHOD(get_characterLimit)
        TARMIC_METHOD(set_characterLimit)
        TARMIC_METHOD(get_onEndEdit)
        TARMIC_METHOD(set_onEndEdit)
        TARMIC_METHOD(get_onValueChange)
        TARMIC_METHOD(set_onValueChange)
        TARMIC_METHOD(get_onValidateInput)
        TARMIC_METHOD(set_onValidateInput)
        TARMIC_METHOD(get_selectionColor)
        TARMIC_METHOD(set_selectionColor)
        TARMIC_METHOD(get_caretBlinkRate)
        TARMIC_METHOD(set_caretBlinkRate)
        TARMIC_METHOD(get_isFocused)
        TARMIC_METHOD(get_multiLine)
        TARMIC_METHOD(get_wasCanceled)
        TARMIC_METHOD(get_caretPosition)
        TARMIC_METHOD(set_caretPosition)
        TARMIC_METHOD(get_selectionAnchor)
        TARMIC_METHOD(set_selectionAnchor)
        TARMIC_METHOD(get_selectionFocus)
        TARMIC_METHOD(set_selectionFocus)
        TARMIC_METHOD(get_clipboard)
        TARMIC_METHOD(set_clipboard)
        TARMIC_METHOD(GetText)
        TARMIC_METHOD(SetText)
        TARMIC_METHOD(RunningPlatform, Tarmic::kVirtual)
        TARMIC_METHOD(IsInPlaceEditing)
        TARMIC_METHOD(HasSelection)
        TARMIC_METHOD(SelectAll)
        TARMIC_METHOD(MoveToStart)
        TARMIC_METHOD(MoveToEnd)
        TARMIC_METHOD(MoveLeft)
        TARMIC_METHOD(MoveRight)
        TARMIC_METHOD_OVERLOAD(MoveUp, Tarmic::kMethodPublic, void (InputField::*)(bool))
        TARMIC_METHOD_OVERLOAD(MoveUp, Tarmic::kMethodPublic, void (InputField::*)(bool, bool))
        TARMIC_METHOD_OVERLOAD(MoveDown, Tarmic::kMethodPublic, void (InputField::*)(bool))
        TARMIC_METHOD_OVERLOAD(MoveDown, Tarmic::kMethodPublic, void (InputField::*)(bool, bool))
        TARMIC_METHOD(NextWordStart)
        TARMIC_METHOD(PreviousWordStart)
        TARMIC_METHOD(SelectedText)
        TARMIC_METHOD(DeleteSelection)
        TARMIC_METHOD(Backspace)
        TARMIC_METHOD(DeleteForward)
        TARMIC_METHOD(InsertCharacter)
        TARMIC_METHOD(AppendText, Tarmic::kVirtual)
        TARMIC_METHOD(AppendCharacter, Tarmic::kVirtual)
        TARMIC_METHOD(ValidateCharacter)
        TARMIC_METHOD(IsInsertable)
        TARMIC_METHOD(HandleKey)
        TARMIC_METHOD(ProcessEvent)
        TARMIC_METHOD(RequestActivation)
        TARMIC_METHOD(Activate)
        TARMIC_METHOD(Deactivate)
        TARMIC_METHOD(OnFocus)
        TARMIC_METHOD(ApplyContentType)
        TARMIC_METHOD(SetContentTypeCustom)
        TARMIC_METHOD(SendValueChanged)
        TARMIC_METHOD(SendEndEdit)
        TARMIC_METHOD(SendValueChangedAndRefresh)
        TARMIC_METHOD(RefreshLabel)
        TARMIC_METHOD(ShowCaret)
        TARMIC_METHOD(SyncWithKeyboard, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragStart, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragEnd, Tarmic::kVirtual)
        TARMIC_METHOD(OnSelectedUpdate, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnSubmit, Tarmic::kVirtual)
        TARMIC_METHOD(OnEnable, Tarmic::kOverride)
        TARMIC_METHOD(OnDisable, Tarmic::kOverride)
        TARMIC_METHOD(OnDestroy, Tarmic::kOverride)
        TARMIC_METHOD(OnPointerDown, Tarmic::kOverride)
        TARMIC_METHOD(OnSelect, Tarmic::kOverride)
        TARMIC_METHOD(OnDeselect, Tarmic::kOverride)
        TARMIC_METHOD(ShowState, Tarmic::kOverride)
        TARMIC_METHOD(LateUpdate, Tarmic::kVirtual)
        TARMIC_METHOD(RebuildForStage, Tarmic::kVirtual)
        TARMIC_METHOD(OnLayoutRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(OnGraphicRebuilt, Tarmic::kVirtual)
        TARMIC_METHOD(IsElementDestroyed, Tarmic::kVirtual)
        TARMIC_METHOD(GetElementTransform, Tarmic::kVirtual)
        TARMIC_METHOD(FitDrawRange)
        TARMIC_METHOD(MarkCaretDirty)
        TARMIC_METHOD(RebuildCaretMesh)
        TARMIC_METHOD(SyncCaretRect)
        TARMIC_METHOD(FillCaretMesh)
        TARMIC_METHOD(StartCaretBlink)
        TARMIC_METHOD(CharacterAtLocalPoint)
        TARMIC_METHOD(ScreenToTextLocal)
        TARMIC_METHOD(CanDrag)
        TARMIC_METHOD(IsSelectionVisible)

        void Construct();

        Text* get_textComponent() { return m_TextComponent; }
        void set_textComponent(Text* value);
        Graphic* get_placeholder() { return m_Placeholder; }
        void set_placeholder(Graphic* value);
        InputContentType get_contentType() { return m_ContentType; }
        void set_contentType(InputContentType value);
        InputKind get_inputType() { return m_InputType; }
        void set_inputType(InputKind value);
        char16_t get_asteriskChar() { return m_AsteriskChar; }
        void set_asteriskChar(char16_t value);
        TouchScreenKeyboardType get_keyboardType() { return m_KeyboardType; }
        void set_keyboardType(TouchScreenKeyboardType value);
        LineMode get_lineType() { return m_LineType; }
        void set_lineType(LineMode value);
        // The stored flag on the platforms whose keyboard can hide its own text box; true elsewhere.
        bool get_hidesKeyboardInput();
        // What is written here need not be what get_hidesKeyboardInput reads back: on a platform
        // whose keyboard cannot hide its text box the getter answers true even after false was
        // stored.
        void set_hideMobileInput(bool value);
        ValidationRule get_validation() { return m_CharacterValidation; }
        void set_validation(ValidationRule value);
        int32_t get_characterLimit() { return m_CharacterLimit; }
        void set_characterLimit(int32_t value);
        // The event object itself is returned, so a listener added through this getter is added to
        // the field's own event.
        TextEvent* get_onEndEdit() { return m_OnEndEdit; }
        void set_onEndEdit(TextEvent* value);
        TextEvent* get_onValueChange() { return m_OnValueChange; }
        void set_onValueChange(TextEvent* value);
        ValidateInputCallback* get_onValidateInput() { return m_OnValidateInput; }
        void set_onValidateInput(ValidateInputCallback* value);
        // The color comes back by value. Changing a channel of the result changes a copy, which
        // has to be handed to set_selectionColor to have an effect.
        Color get_selectionColor() { return m_SelectionColor; }
        void set_selectionColor(Color value);
        float get_caretBlinkRate() { return m_CaretBlinkRate; }
        void set_caretBlinkRate(float value);
        bool get_isFocused() { return m_Focused; }
        // The two multi-line modes are named one by one, so a number outside the enum, for
        // instance from damaged stored data, is treated as a single line.
        bool get_multiLine() { return m_LineType == LineMode::MultiLineSubmit || m_LineType == LineMode::MultiLineNewline; }
        bool get_wasCanceled() { return m_WasCanceled; }
        // This is the stored index, where get_selectionAnchor goes through EffectiveAnchor; the
        // two can differ while a composition is shown. Like the four getters after it, it is not
        // in the class table, so scripts see the effective position instead.
        int32_t get_anchorPosition() { return m_AnchorPosition; }
        int32_t get_focusPosition() { return m_FocusPosition; }
        int32_t get_drawStart() { return m_DrawStart; }
        int32_t get_drawEnd() { return m_DrawEnd; }
        bool get_caretVisible() { return m_CaretVisible; }

        // Public positions: reads are effective, writes are ignored while a composition is shown.
        int32_t get_caretPosition() { return EffectiveFocus(); }
        void set_caretPosition(int32_t value);
        int32_t get_selectionAnchor() { return EffectiveAnchor(); }
        void set_selectionAnchor(int32_t value);
        // This gives the same answer as get_caretPosition: the caret is the moving end of the
        // selection, and the anchor is the end that stays.
        int32_t get_selectionFocus() { return EffectiveFocus(); }
        void set_selectionFocus(int32_t value);
        // Both clipboard accessors are static and take no field, so what one field copies another
        // can paste.
        static TarmicString* get_clipboard();
        static void set_clipboard(TarmicString* value);

        // The keyboard's text while this field edits through it, else the stored value.
        TarmicString* GetText();
        // Stores without validating or limiting, raises onValueChange and refreshes the label.
        void SetText(TarmicString* value);
        // The platform the field behaves for; the one the engine runs on.
        int32_t RunningPlatform();
        bool IsInPlaceEditing();
        // Reading code should take both ends through the Effective methods. Mixing a stored index
        // with an effective one during a composition would measure against two different strings.
        int32_t EffectiveAnchor();
        int32_t EffectiveFocus();
        int32_t ClampPosition(int32_t position);
        // The ends are compared for inequality and not for order, since a selection may run
        // backwards. With the anchor at 5 and the focus at 2, characters 2, 3 and 4 are selected;
        // code that takes a substring must sort the ends first, or the length comes out as -3.
        bool HasSelection() { return EffectiveAnchor() != EffectiveFocus(); }

        void SelectAll();
        void MoveToStart(bool extend);
        void MoveToEnd(bool extend);
        void MoveLeft(bool extend, bool byWord);
        void MoveRight(bool extend, bool byWord);
        // The short form asks for toFirst. Code that wants the other behaviour at the top of the
        // text has to call the two-argument overload with false.
        void MoveUp(bool extend) { MoveUp(extend, true); }
        void MoveUp(bool extend, bool toFirst);
        // This mirrors the short MoveUp: toLast is true unless the longer overload is called.
        void MoveDown(bool extend) { MoveDown(extend, true); }
        void MoveDown(bool extend, bool toLast);
        // Both word searches stop at kWordSeparators, which holds the space, the full stop and the
        // comma. A hyphen, a tab or a line break is not among them, so "well-known" counts as one
        // word.
        int32_t NextWordStart();
        int32_t PreviousWordStart();
        TarmicString* SelectedText();
        void DeleteSelection();
        void Backspace();
        void DeleteForward();
        void InsertCharacter(char16_t c);
        // Each printable character validated in order against the value built so far; the result
        // goes in with one insertion and one onValueChange.
        void AppendText(TarmicString* text);
        void AppendCharacter(char16_t c);
        char16_t ValidateCharacter(TarmicString* text, int32_t index, char16_t c);

        // What the rules ask of the whole text, kept up to date while a text is built character
        // by character so each check stays constant time.
        struct TextFacts
        {
            // The defaults describe the empty text, so a build that starts from nothing can start
            // from a fresh TextFacts. The flags make a check cheap: once the first '.' of "1.5" is
            // noted, a second '.' can be judged from hasDot without another look through the text.
            bool hasDot = false;
            bool hasAt = false;
            bool hasApostrophe = false;
            // It is told of an added character and has no counterpart for a removed one. After a
            // deletion the facts have to be taken again with FactsOf, because a flag cannot tell
            // whether another '.' or '@' remains.
            void Note(char16_t c);
        };
        // Reading a whole text costs time in proportion to its length, so it is meant to be done
        // once before a build and not again for each character. Doing it per character would turn
        // pasting a long text into quadratic work.
        static TextFacts FactsOf(std::u16string_view text);
        // One rule on one offered character at an index of the text the facts describe.
        static char16_t ValidateWithRule(ValidationRule rule, std::u16string_view text, const TextFacts& facts, int32_t index, char16_t c);
        bool IsInsertable(char16_t c);
        EditResult HandleKey(Event* event);
        // HandleKey's answer is dropped here, so a caller on this path cannot learn that the key
        // asked to finish. Code that must react to Finish has to call HandleKey itself.
        void ProcessEvent(Event* event) { HandleKey(event); }

        void RequestActivation();
        void Activate();
        void Deactivate();
        // Gaining focus selects the whole text, so the first character typed replaces the old
        // value instead of joining it.
        void OnFocus() { SelectAll(); }

        void ApplyContentType();
        void ResetContentTypeUnlessStandard();
        void SetContentTypeCustom();

        void SendValueChanged();
        void SendEndEdit();
        void SendValueChangedAndRefresh();
        // What the text shows: the value (masked for passwords, the composition spliced in at the
        // anchor) and the placeholder while it is empty.
        void RefreshLabel();
        void ShowCaret();

        void SyncWithKeyboard();
        // Once a frame, after the updates.
        void LateUpdate() { SyncWithKeyboard(); }
        void OnDragStart(PointerEvent* data);
        void OnDrag(PointerEvent* data);
        void OnDragEnd(PointerEvent* data);
        void OnSelectedUpdate(UIEvent* data);
        void OnPointerClick(PointerEvent* data);
        void OnSubmit(UIEvent* data);
        void OnEnable();
        void OnDisable();
        // The label generator's engine side goes with the field, not with a later collection.
        void OnDestroy();
        void OnPointerDown(PointerEvent* data);
        void OnSelect(UIEvent* data);
        void OnDeselect(UIEvent* data);
        void ShowState(InteractionState state, bool instant);

        // ---- display: the shown window of characters, the caret and selection mesh, blinking and
        // the pointer's characters.
        void RebuildForStage(RebuildStage stage);
        // CanvasElement requires this and the next method. The field has nothing left to do after
        // either pass, as its own work is done in RebuildForStage, but both must exist to meet the
        // interface.
        void OnLayoutRebuilt() {}
        void OnGraphicRebuilt() {}
        // Whoever holds the field as a CanvasElement can ask this before using it, since the
        // engine object may be gone while the script object is still referenced.
        bool IsElementDestroyed() { return IsDestroyed(); }
        Transform* GetElementTransform() { return transform(); }
        // Moves drawStart and drawEnd so the caret index lies inside the shown window.
        void FitDrawRange(int32_t caret);
        void MarkCaretDirty();
        void RebuildCaretMesh();
        void SyncCaretRect();
        void FillCaretMesh(Mesh* mesh);
        void StartCaretBlink();
        // One blink step; false once the blinking has ended.
        bool BlinkStep();
        // One scroll step of a drag outside the text; false once the drag is back inside or over.
        bool DragScrollStep(PointerEvent* data);
        // The line mode is read at each call and not kept from the start of the drag, so a change
        // of mode takes effect at the next query.
        float DragScrollInterval() { return get_multiLine() ? kMultiLineScrollInterval : kSingleLineScrollInterval; }
        // This comes before CharacterAtLocalPoint, which expects a point in the text's own space.
        // The index found there counts from the start of the shown window, so m_DrawStart has to
        // be added to reach the whole text: with the window starting at 10, an answer of 3 is
        // character 13.
        Vector2 ScreenToTextLocal(Vector2 screenPoint);
        // The index in the text's shown window before which a point in the text's space lies.
        int32_t CharacterAtLocalPoint(Vector2 point);
        bool CanDrag(PointerEvent* data);
        bool IsSelectionVisible();
        RectTransform* get_caretRect() { return m_CaretRect; }
        Mesh* get_caretMesh() { return m_CaretMesh; }
        TextGenerator* get_labelGenerator() { return m_LabelGenerator; }
        bool get_dragActive() { return m_DragActive; }

        // The shortcut modifier of a platform: command on the desktop players of one maker (0, 1, 3),
        // control elsewhere.
        static EventModifiers ShortcutModifier(int32_t platform);
        // It answers for the platform number it is given. To ask on behalf of a field, pass what
        // that field's RunningPlatform answers, since a derived class may override it.
        static bool HasOnScreenKeyboard(int32_t platform);

        // The class table passes this function with AddComponentMenu, and it receives the
        // attribute object to fill in.
        static void ComponentMenu(TarmicObject* attribute);

    private:
        // RunningPlatform as the object's class answers it.
        int32_t Platform();
        bool HasKeyboardForThisObject();
        // The text is returned as a string of its own, so editing the result leaves the field
        // unchanged until it goes back through StoreValue.
        std::u16string Value();
        void StoreValue(const std::u16string& value);
        // Both ends are passed together, so a caller that shortens the text can move the pair in
        // one step and leave neither behind at an old index.
        void StorePositions(int32_t anchor, int32_t focus);
        // The facts must describe exactly the text passed beside them. In a loop that builds a
        // text, an accepted character has to be noted before the next one is offered, or a second
        // '.' would be judged as if it were the first.
        char16_t Validated(const std::u16string& text, const TextFacts& facts, int32_t index, char16_t c);
        void MoveVertically(bool extend, bool toEnd, bool down);
        // Line queries over a generator's lines; a single-line field has one line.
        int32_t LineOfCharacter(int32_t index, TextGenerator* generator);
        // This and LineEnd are static and see the generator alone. Whether the field is
        // single-line is not known to them, so that case has to be settled by the caller.
        static int32_t LineStart(TextGenerator* generator, int32_t line);
        static int32_t LineEnd(TextGenerator* generator, int32_t line);
        // The argument is a number of lines and not a line index.
        static float SumLineHeights(int32_t lineCount, TextGenerator* generator);
        int32_t LineAtLocalPoint(Vector2 point, TextGenerator* generator);
        int32_t CharacterAbove(int32_t index, bool toFirst);
        int32_t CharacterBelow(int32_t index, bool toLast);
        // It takes the shown string and not m_Text. Line breaks and character positions have to
        // match what is drawn: a password is laid out with its mask characters, whose widths
        // differ from those of the real ones.
        void PopulateLabelGenerator(TarmicString* shown);
        void BuildCaretQuad(VertexHelper* builder, Vector2 offset);
        // Several quads may be needed, because a selection that runs over a line break is not one
        // rectangle.
        void BuildSelectionQuads(VertexHelper* builder, Vector2 offset);
        void CreateCaretVertices();
        void CreateCaretObject();
        void StopDisplayRoutines();
    };
}

// A type with a TARMIC_CLASS entry in this header has a matching line here, so a new one needs its
// own. The lines stand outside the namespaces and therefore spell out the full names.
TARMIC_EXTERN_TABLE(OrvixEngine::UI::TextEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::ValidateInputCallback)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::InputFieldBlinkRoutine)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::InputFieldDragRoutine)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::InputField)
