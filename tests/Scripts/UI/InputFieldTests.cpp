// The input field: content-type presets, the five validation rules, in-place editing through the
// GUI key queue (keys, shortcuts by platform, clipboard, pastes, limits), and editing through the
// on-screen keyboard stand-in (validation of the typed text, limits, done, cancel, line feeds), and
// the display: the caret and selection meshes, blinking, the characters under the pointer and
// drag scrolling.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Input/KeyboardDelegate.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Text/Font.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Controls/InputField.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/VertexHelper.h"
#include "Scripts/UI/Layout/LayoutFitters.h"
#include "tests/Scripts/UI/ControlTestSupport.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::EventModifiers;
    using OrvixEngine::KeyCode;
    using UI::InputContentType;
    using UI::InputKind;
    using UI::LineMode;
    using UI::ValidationRule;

    // An input field that behaves as if it ran on the platform the test names, so the in-place
    // path (no on-screen keyboard) and the shortcut modifiers of each platform can be driven.
    struct PlatformInputField : UI::InputField
    {
        TARMIC_CLASS(PlatformInputField, UI::InputField, "UITests", "PlatformInputField")
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(RunningPlatform, Tarmic::kOverride)

        static inline int32_t s_Platform = 7;
        // Answers from a static, so one assignment switches the platform for every
        // PlatformInputField at once, those already built included. The value outlives a test,
        // which is why the fixture's SetUp puts it back to 7. Without the override the shortcuts
        // and the choice of editing path would depend on the machine running the tests.
        int32_t RunningPlatform() { return s_Platform; }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", PlatformInputField)

    namespace
    {
        std::string Utf8(TarmicString* text) { return Tarmic::StringToUTF8(text); }
        TarmicString* Str(const char* text) { return Tarmic::StringNewUTF8(text); }

        // What one field has raised, in order: values takes the text passed to onValueChange, ends
        // the text passed to onEndEdit. Tests that share one log between fields clear it before
        // counting, so that events of an earlier field are not taken for new ones.
        struct EventLog
        {
            std::vector<std::string> values;
            std::vector<std::string> ends;
        };

        // Builds an event to hand straight to HandleKey, past the GUI queue. The key code and the
        // character are independent: a shortcut such as control C needs only code and modifier, a
        // typed letter only the character with code 0, and return may carry both. Queue below is
        // the counterpart for tests that read through OnSelectedUpdate.
        OrvixEngine::Event* KeyEvent(int32_t keyCode, int32_t modifiers = 0, char16_t character = 0)
        {
            OrvixEngine::Event* event = OrvixEngine::Event::New();
            event->set_type(OrvixEngine::EventType::KeyDown);
            event->set_keyCode(static_cast<KeyCode>(keyCode));
            event->set_modifiers(static_cast<EventModifiers>(modifiers));
            event->set_character(character);
            return event;
        }

        // Each modifier is a bit of its own, so they combine with |: control with shift is 2 | 1 =
        // 3. The shortcut rows rely on such sums to show that an extra modifier stops a key from
        // being a shortcut.
        constexpr int32_t kShift = 1;
        constexpr int32_t kControl = 2;
        constexpr int32_t kAlt = 4;
        constexpr int32_t kCommand = 8;
    }

    // Shared ground of the field tests. A test builds a field with MakeField, brings it into
    // editing with Focus, drives it by HandleKey, by the key queue or by the keyboard, and then
    // reads the value, the selection and the log. The key queue, the keyboard instance and the
    // platform number are process-wide, so they are reset around each test.
    class InputFieldTest : public ControlTest
    {
    protected:
        void SetUp() override
        {
            ControlTest::SetUp();
            // The platform has to be set before a field is focused, because focusing is where the
            // field either opens the on-screen keyboard or edits in place. A derived fixture that
            // wants another platform sets it after this SetUp has run.
            PlatformInputField::s_Platform = 7;
            GetGUIEventManager().Clear();
            KeyboardDelegate::DestroyInstance();
        }

        void TearDown() override
        {
            // Keys left unread, for instance those behind a return that ended an edit, would
            // otherwise be the first thing the next test's focused field reads.
            GetGUIEventManager().Clear();
            KeyboardDelegate::DestroyInstance();
            ControlTest::TearDown();
            // The fonts the test made go with it.
            std::vector<::Object*> fonts;
            ::Object::FindObjectsOfType(TextRenderingPrivate::Font::kClassID, fonts, false);
            // The search fills the vector before anything is destroyed, so destroying does not
            // disturb the walk over live objects. The loop comes after the base teardown because
            // the text components built by MakeField refer to these fonts.
            for (::Object* font : fonts)
                DestroySingleObject(font);
        }

        // A bitmap font with every printable ASCII character.
        static OrvixEngine::Font* MakeFont()
        {
            OrvixEngine::Font* font = OrvixEngine::Font::New(Str("Field Font"));
            // The metrics are written to the engine's object behind the script font, since the
            // tests compute positions from them. With a line spacing of 20 and characters 10 wide,
            // line n starts 20 * n below the top and character n of a line starts at 10 * n.
            auto* native = static_cast<TextRenderingPrivate::Font*>(font->m_CachedPtr);
            native->m_FontSize = 20;
            native->m_LineSpacing = 20.0f;
            native->m_Ascent = 16.0f;
            // The 95 entries cover codes 32 to 126, and the code less 32 is the slot: 'A' is 65
            // and goes to slot 33. The loop bound and the array size have to change together, or
            // the writes run past the end.
            Tarmic::Array<OrvixEngine::CharacterInfo>* infos = Tarmic::Array<OrvixEngine::CharacterInfo>::New(95);
            for (int32_t c = 32; c < 127; ++c)
            {
                OrvixEngine::CharacterInfo& info = infos->Data()[c - 32];
                info = OrvixEngine::CharacterInfo{};
                info.index = c;
                info.width = 10.0f;
                // The height is negative because the rectangle runs down from its top edge. Equal
                // widths keep the expected numbers in the display tests simple: a text 140 wide
                // holds exactly 14 characters, whichever they are.
                info.vert = OrvixEngine::Rect::Make(0.0f, 0.0f, 10.0f, -16.0f);
            }
            font->set_characterInfo(infos);
            return font;
        }

        // A field of the platform's class with a text child and a placeholder child, listeners
        // recording onValueChange and onEndEdit into the log.
        UI::InputField* MakeField(EventLog* log, const char* value = "")
        {
            GameObject& object = MakeUIObject("field", 160.0f, 30.0f, m_Canvas);
            AddUI<UI::Image>(object);
            UI::InputField* field = AddUI<PlatformInputField>(object);
            UI::Text* text = AddUI<UI::Text>(MakeUIObject("text", 140.0f, 20.0f, &object));
            text->set_font(MakeFont());
            UI::Text* placeholder = AddUI<UI::Text>(MakeUIObject("placeholder", 140.0f, 20.0f, &object));
            placeholder->set_font(text->get_font());
            field->set_textComponent(text);
            field->set_placeholder(placeholder);
            // The value is set before the listeners are added, so the starting text leaves no
            // entry in the log and a test counts only what it causes itself.
            field->SetText(Str(value));
            using Listener = OrvixEngine::Events::EventAction1<TarmicString*>;
            // The listeners keep the bare pointer to the log and may still run during teardown. A
            // log local to the test body would be gone by then, so callers pass one from NewLog.
            field->get_onValueChange()->AddListener(Listener::FromLambda([log](TarmicString* t) { log->values.push_back(Utf8(t)); }));
            field->get_onEndEdit()->AddListener(Listener::FromLambda([log](TarmicString* t) { log->ends.push_back(Utf8(t)); }));
            return field;
        }

        // Focuses the field the way a click does: the activation runs in the next late update.
        void Focus(UI::InputField* field)
        {
            // The click only asks for activation. SyncWithKeyboard, called here by hand in place
            // of the late update, carries it out, and without that call the field would still be
            // unfocused. Activation also selects the whole value with the anchor at the end and
            // the focus at 0, so a test that wants a plain caret has to set it afterwards.
            field->OnPointerClick(PointerAt(0.0f, 0.0f));
            field->SyncWithKeyboard();
            // A failed ASSERT in a helper returns from the helper only. The calling test goes on
            // with an unfocused field, and its later failures then follow from this one.
            ASSERT_TRUE(field->get_isFocused());
        }

        // Puts a key into the queue that OnSelectedUpdate reads. Nothing happens to the field
        // until that call, so several keys can be lined up and read in one pass. The key code is
        // narrowed to 16 bits to fit the event.
        static void Queue(int32_t keyCode, int32_t modifiers = 0, char16_t character = 0)
        {
            InputEvent event;
            event.type = 4;
            event.keyCode = static_cast<uint16_t>(keyCode);
            event.modifiers = modifiers;
            event.character = character;
            GetGUIEventManager().QueueEvent(event);
        }

        // One event per byte, with key code 0 so that only the character counts. The text has to
        // be plain ASCII: a character of several UTF-8 bytes would arrive as several unrelated
        // characters.
        static void Type(const char* text)
        {
            for (const char* c = text; *c != 0; ++c)
                Queue(0, 0, static_cast<char16_t>(*c));
        }

        static UI::Text* Label(UI::InputField* field) { return field->get_textComponent(); }

        // Listeners outlive the test body (disabling a focused field at teardown ends its edit), so
        // their logs belong to the fixture.
        EventLog& NewLog() { return m_Logs.emplace_back(); }

        // A deque, because emplace_back leaves references to its existing elements valid. The
        // listeners of earlier fields hold pointers to their logs, and a growing vector would move
        // those logs away from under them. As a member it lives until after TearDown.
        std::deque<EventLog> m_Logs;
    };

    // Setting a content type writes four other settings at once. Standard and Autocorrected leave
    // the line mode as it was, while the seven other presets in the table force a single line.
    // Changing one of the written settings afterwards turns the type to Custom and keeps the rest.
    TEST_F(InputFieldTest, ContentTypesWriteTheirPresetAndEditsOfItTurnItCustom)
    {
        using K = OrvixEngine::TouchScreenKeyboardType;
        struct Row
        {
            InputContentType type;
            LineMode line;
            InputKind input;
            K keyboard;
            ValidationRule validation;
        };
        // The field starts multi-line, so the presets that keep the line type show it.
        const Row rows[] = {
            { InputContentType::Standard, LineMode::MultiLineNewline, InputKind::Standard, K::Default, ValidationRule::None },
            { InputContentType::Autocorrected, LineMode::MultiLineNewline, InputKind::Autocorrect, K::Default, ValidationRule::None },
            { InputContentType::IntegerNumber, LineMode::SingleLine, InputKind::Standard, K::NumberPad, ValidationRule::Integer },
            { InputContentType::DecimalNumber, LineMode::SingleLine, InputKind::Standard, K::NumbersAndPunctuation, ValidationRule::Decimal },
            { InputContentType::Alphanumeric, LineMode::SingleLine, InputKind::Standard, K::ASCIICapable, ValidationRule::Alphanumeric },
            { InputContentType::PersonName, LineMode::SingleLine, InputKind::Standard, K::Default, ValidationRule::PersonName },
            { InputContentType::EmailAddress, LineMode::SingleLine, InputKind::Standard, K::EmailAddress, ValidationRule::EmailAddress },
            { InputContentType::Password, LineMode::SingleLine, InputKind::Password, K::Default, ValidationRule::None },
            { InputContentType::Pin, LineMode::SingleLine, InputKind::Password, K::NumberPad, ValidationRule::Integer },
        };
        EventLog& log = NewLog();
        for (const Row& row : rows)
        {
            UI::InputField* field = MakeField(&log);
            // The line mode goes first. Set after the preset it would count as an edit of it, and
            // a type such as IntegerNumber would read back as Custom, as the last case of this
            // test shows.
            field->set_lineType(LineMode::MultiLineNewline);
            field->set_contentType(row.type);
            EXPECT_EQ(field->get_contentType(), row.type);
            EXPECT_EQ(field->get_lineType(), row.line) << static_cast<int>(row.type);
            EXPECT_EQ(field->get_inputType(), row.input) << static_cast<int>(row.type);
            EXPECT_EQ(field->get_keyboardType(), row.keyboard) << static_cast<int>(row.type);
            EXPECT_EQ(field->get_validation(), row.validation) << static_cast<int>(row.type);
        }

        UI::InputField* pin = MakeField(&log);
        pin->set_contentType(InputContentType::Pin);
        // Pin asks for the number pad, so choosing the default keyboard departs from the preset.
        // Only the content type's name is lost: the password input, the integer rule and the
        // single line stay in force.
        pin->set_keyboardType(K::Default);
        EXPECT_EQ(pin->get_contentType(), InputContentType::Custom);
        EXPECT_EQ(pin->get_inputType(), InputKind::Password) << "the other fields stay";
        EXPECT_EQ(pin->get_validation(), ValidationRule::Integer);
        EXPECT_EQ(pin->get_lineType(), LineMode::SingleLine);

        UI::InputField* standard = MakeField(&log);
        // The Standard preset does not fix the line mode, so changing it contradicts nothing and
        // the type stays. The integer field below goes through the same call and turns Custom,
        // because its preset demands a single line.
        standard->set_lineType(LineMode::MultiLineNewline);
        EXPECT_EQ(standard->get_contentType(), InputContentType::Standard) << "a standard field may be multi-line";
        UI::InputField* integer = MakeField(&log);
        integer->set_contentType(InputContentType::IntegerNumber);
        integer->set_lineType(LineMode::MultiLineNewline);
        EXPECT_EQ(integer->get_contentType(), InputContentType::Custom);
        EXPECT_EQ(integer->get_validation(), ValidationRule::Integer);
    }

    // Each row offers one character to ValidateCharacter with the text so far and an index. The
    // answer is the character to insert, which may differ from the one offered, or 0 for a
    // refusal. The value itself is not edited here, so the rows do not depend on one another.
    TEST_F(InputFieldTest, ValidationRulesAcceptConvertOrRefuseEachCharacter)
    {
        struct Row
        {
            ValidationRule rule;
            const char16_t* text;
            // For the name rows with text, apart from the clamped one, this is the index of the
            // last character, whose kind decides the case. In "Anna " index 4 is the space, so 'o'
            // becomes 'O'; in "An" index 1 is a letter, so 'N' becomes 'n'. After the apostrophe
            // of "O'" a capital N is kept.
            int32_t index;
            char16_t offered;
            // 0 stands for refused. For the integer rule a '-' is taken at index 0 of an empty
            // text but refused at index 1 of "12", and a digit is refused at index 0 of "-12"
            // because it would land before the sign. The decimal rule takes one point: "1" accepts
            // it, "1.5" does not.
            char16_t expected;
        };
        // Case conversion is not limited to ASCII: an accented small letter is capitalised after a
        // space, and a Greek capital becomes small inside a word. A character without case passes
        // unchanged. The alphanumeric rule is narrower and refuses the accented letter altogether.
        const Row rows[] = {
            { ValidationRule::None, u"", 0, u'%', u'%' },
            { ValidationRule::Integer, u"12", 2, u'3', u'3' },
            { ValidationRule::Integer, u"", 0, u'-', u'-' },
            { ValidationRule::Integer, u"12", 1, u'-', 0 },
            { ValidationRule::Integer, u"-12", 0, u'5', 0 },
            { ValidationRule::Integer, u"12", 2, u'.', 0 },
            { ValidationRule::Integer, u"12", 2, u'a', 0 },
            { ValidationRule::Decimal, u"1", 1, u'.', u'.' },
            { ValidationRule::Decimal, u"1.5", 3, u'.', 0 },
            { ValidationRule::Alphanumeric, u"", 0, u'Z', u'Z' },
            { ValidationRule::Alphanumeric, u"", 0, u'7', u'7' },
            { ValidationRule::Alphanumeric, u"", 0, u'_', 0 },
            { ValidationRule::Alphanumeric, u"", 0, u'\u00e9', 0 },
            // Person names: capitals after a space, small letters inside a word.
            { ValidationRule::PersonName, u"", 0, u'a', u'A' },
            { ValidationRule::PersonName, u"Anna ", 4, u'o', u'O' },
            { ValidationRule::PersonName, u"An", 1, u'N', u'n' },
            { ValidationRule::PersonName, u"O'", 1, u'N', u'N' },
            { ValidationRule::PersonName, u"An", 1, u'n', u'n' },
            { ValidationRule::PersonName, u"Ann ", 3, u'\u00e9', u'\u00c9' },
            { ValidationRule::PersonName, u"Al", 1, u'\u03a3', u'\u03c3' },
            { ValidationRule::PersonName, u"Ann ", 3, u'\u4e2d', u'\u4e2d' },
            { ValidationRule::PersonName, u"Ann", 2, u' ', u' ' },
            { ValidationRule::PersonName, u"Ann ", 3, u' ', 0 },
            { ValidationRule::PersonName, u"O'neil", 5, u'\'', 0 },
            { ValidationRule::PersonName, u"Ann", 2, u'\'', u'\'' },
            { ValidationRule::PersonName, u"Ann", 2, u'3', 0 },
            // Indices from outside are clamped, the largest one included.
            { ValidationRule::PersonName, u"An", 2147483647, u'n', u'n' },
            { ValidationRule::EmailAddress, u"a.", 2147483647, u'.', 0 },
            { ValidationRule::EmailAddress, u"a@b", 3, u'@', 0 },
            { ValidationRule::EmailAddress, u"ab", 2, u'@', u'@' },
            { ValidationRule::EmailAddress, u"a.", 1, u'.', 0 },
            { ValidationRule::EmailAddress, u"ab", 1, u'.', u'.' },
            { ValidationRule::EmailAddress, u"ab", 2, u'+', u'+' },
            { ValidationRule::EmailAddress, u"ab", 2, u' ', 0 },
        };
        EventLog& log = NewLog();
        UI::InputField* field = MakeField(&log);
        for (const Row& row : rows)
        {
            field->set_validation(row.rule);
            const std::u16string text(row.text);
            // The length is passed separately, so it is taken from a u16string. The cast is needed
            // because char16_t and uint16_t are distinct types in C++ even though they have the
            // same size.
            TarmicString* value = Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int32_t>(text.size()));
            EXPECT_EQ(static_cast<int>(field->ValidateCharacter(value, row.index, row.offered)), static_cast<int>(row.expected))
                << "rule " << static_cast<int>(row.rule) << " text '" << Utf8(value) << "' index " << row.index << " char " << static_cast<int>(row.offered);
        }
        field->set_validation(ValidationRule::Integer);
        // The integer rule set just before would refuse 'x', so getting 'x' back shows that the
        // enabled state is looked at before the rule.
        field->SetEnabled(false);
        EXPECT_EQ(field->ValidateCharacter(Str(""), 0, u'x'), u'x') << "a disabled field validates nothing";
    }

    // One key at a time on a focused in-place field: the key, its modifiers and the platform decide.
    TEST_F(InputFieldTest, KeysEditMoveSelectAndUseTheClipboardWithThePlatformsShortcut)
    {
        // A row is a starting state, one key and the state after it. The anchor is the end of the
        // selection that stays and the focus the end that moves; equal values are a plain caret.
        // Holding shift moves the focus alone: shift home from 2 gives anchor 2 and focus 0, where
        // home alone puts both at 0.
        struct Row
        {
            const char* what;
            int32_t platform;
            const char* value;
            int32_t anchor;
            int32_t focus;
            int32_t key;
            int32_t modifiers;
            char16_t character;
            // An edit over a selection removes it first and leaves the caret after what was put
            // in. Pasting PASTE over "bc" in "abcd" gives "aPASTEd" with the caret at 1 + 5 = 6,
            // and typing x there gives "axd" with the caret at 2.
            const char* expectedValue;
            int32_t expectedAnchor;
            // Word moves stop at the start of a word: in "one two" both control right from 0 and
            // control left from 7 land on 4. From 5 no further word follows, so control right goes
            // to the end, 7. Left on a selection takes no step but collapses it to its lower end.
            int32_t expectedFocus;
            // "-" means the clipboard still holds PASTE, the text put there before the key. A copy
            // or cut that takes effect replaces it, as control C over positions 1 to 3 of "abcd"
            // does with "bc".
            const char* expectedClipboard;
            bool expectedFinish;
        };
        const Row rows[] = {
            { "backspace at 0", 7, "abc", 0, 0, 8, 0, 0, "abc", 0, 0, "-", false },
            { "backspace", 7, "abc", 2, 2, 8, 0, 0, "ac", 1, 1, "-", false },
            { "backspace over a selection", 7, "abcd", 1, 3, 8, 0, 0, "ad", 1, 1, "-", false },
            { "delete at the end", 7, "abc", 3, 3, 127, 0, 0, "abc", 3, 3, "-", false },
            { "delete", 7, "abc", 1, 1, 127, 0, 0, "ac", 1, 1, "-", false },
            { "home", 7, "abc", 2, 2, 278, 0, 0, "abc", 0, 0, "-", false },
            { "shift home", 7, "abc", 2, 2, 278, kShift, 0, "abc", 2, 0, "-", false },
            { "end", 7, "abc", 1, 1, 279, 0, 0, "abc", 3, 3, "-", false },
            { "shift end", 7, "abc", 1, 1, 279, kShift, 0, "abc", 1, 3, "-", false },
            { "control A on a phone", 8, "abc", 1, 1, 97, kControl, 0, "abc", 3, 0, "-", false },
            { "command A on platform 0", 0, "abc", 1, 1, 97, kCommand, 0, "abc", 3, 0, "-", false },
            { "control A on platform 1 types", 1, "abc", 1, 1, 97, kControl, u'a', "aabc", 2, 2, "-", false },
            { "command A on platform 3", 3, "abc", 1, 1, 97, kCommand, 0, "abc", 3, 0, "-", false },
            { "control shift A is no shortcut", 7, "abc", 1, 1, 97, kControl | kShift, u'A', "aAbc", 2, 2, "-", false },
            { "control C", 7, "abcd", 1, 3, 99, kControl, 0, "abcd", 1, 3, "bc", false },
            { "control X", 7, "abcd", 1, 3, 120, kControl, 0, "ad", 1, 1, "bc", false },
            { "control alt X is no shortcut", 7, "abcd", 1, 3, 120, kControl | kAlt, 0, "abcd", 1, 3, "-", false },
            { "control V replaces the selection", 7, "abcd", 1, 3, 118, kControl, 0, "aPASTEd", 6, 6, "PASTE", false },
            { "left collapses a selection", 7, "abcd", 3, 1, 276, 0, 0, "abcd", 1, 1, "-", false },
            { "shift left extends", 7, "abcd", 3, 3, 276, kShift, 0, "abcd", 3, 2, "-", false },
            { "word left", 7, "one two", 7, 7, 276, kControl, 0, "one two", 4, 4, "-", false },
            { "word right", 7, "one two", 0, 0, 275, kControl, 0, "one two", 4, 4, "-", false },
            { "word right at the last word", 7, "one two", 5, 5, 275, kControl, 0, "one two", 7, 7, "-", false },
            { "right", 7, "abc", 1, 1, 275, 0, 0, "abc", 2, 2, "-", false },
            { "return finishes", 7, "abc", 1, 1, 13, 0, u'\n', "abc", 1, 1, "-", true },
            { "keypad enter finishes", 7, "abc", 1, 1, 271, 0, 0, "abc", 1, 1, "-", true },
            { "escape finishes", 7, "abc", 1, 1, 27, 0, 0, "abc", 1, 1, "-", true },
            { "a character replaces the selection", 7, "abcd", 1, 3, 0, 0, u'x', "axd", 2, 2, "-", false },
            { "a tab is dropped in one line", 7, "ab", 1, 1, 9, 0, u'\t', "ab", 1, 1, "-", false },
            { "an unprintable character is dropped", 7, "ab", 1, 1, 0, 0, 127, "ab", 1, 1, "-", false },
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.what);
            // Which modifier makes a shortcut depends on the platform: control on 7 and 8, command
            // on 0 and 3. On platform 1 control A is no shortcut, so its character is typed. The
            // modifier also has to stand alone, so control with shift types the 'A' and control
            // with alt, which brings no character, does nothing.
            PlatformInputField::s_Platform = row.platform;
            EventLog& log = NewLog();
            UI::InputField* field = MakeField(&log, row.value);
            // Written anew for each row, because the copy and cut rows overwrite the clipboard and
            // a later row would otherwise start from their text.
            OrvixEngine::GUIUtility::set_systemCopyBuffer(Str("PASTE"));
            Focus(field);
            // The selection is set after focusing, since activation selects the whole value and
            // would overwrite a selection made earlier.
            field->set_selectionAnchor(row.anchor);
            field->set_selectionFocus(row.focus);
            const UI::EditResult result = field->HandleKey(KeyEvent(row.key, row.modifiers, row.character));
            EXPECT_EQ(Utf8(field->GetText()), row.expectedValue);
            EXPECT_EQ(field->get_selectionAnchor(), row.expectedAnchor);
            EXPECT_EQ(field->get_selectionFocus(), row.expectedFocus);
            const std::string clipboard = Utf8(OrvixEngine::GUIUtility::get_systemCopyBuffer());
            EXPECT_EQ(clipboard, std::string(row.expectedClipboard) == "-" ? "PASTE" : row.expectedClipboard);
            EXPECT_EQ(result == UI::EditResult::Finish, row.expectedFinish);
            // The first operand is made a std::string so that the texts are compared and not the
            // two pointers. Replacing a selection removes and inserts but still counts as one
            // change, so the log holds one entry, not two. Keys that only move, copy or finish
            // leave it empty.
            const bool changed = std::string(row.value) != row.expectedValue;
            EXPECT_EQ(log.values.size(), changed ? 1u : 0u) << "one value event for a change, none without";
        }
    }

    // The stored value stays readable through GetText; only the label is masked. The mask is made
    // when the label is refreshed, so a new mask character shows after the next RefreshLabel.
    TEST_F(InputFieldTest, PasswordsCopyNothingAndShowOneMaskPerCharacter)
    {
        EventLog& log = NewLog();
        UI::InputField* field = MakeField(&log, "secret");
        field->set_contentType(InputContentType::Password);
        field->RefreshLabel();
        EXPECT_EQ(Utf8(Label(field)->get_text()), "******");
        field->set_asteriskChar(u'#');
        field->RefreshLabel();
        EXPECT_EQ(Utf8(Label(field)->get_text()), "######");
        EXPECT_FALSE(field->get_placeholder()->GetEnabled());
        Focus(field);
        // Focusing has selected the whole password, so the copy and the cut below have something
        // to work on. The text put in the clipboard here tells what the copy wrote from what was
        // there before.
        OrvixEngine::GUIUtility::set_systemCopyBuffer(Str("before"));
        field->HandleKey(KeyEvent(99, kControl));
        EXPECT_EQ(Utf8(OrvixEngine::GUIUtility::get_systemCopyBuffer()), "") << "the selected password is not copied";
        field->HandleKey(KeyEvent(120, kControl));
        EXPECT_EQ(Utf8(field->GetText()), "") << "cut still deletes";
        field->RefreshLabel();
        EXPECT_TRUE(field->get_placeholder()->GetEnabled()) << "an empty value shows the placeholder";
    }

    // The same return key either inserts a line feed or ends the edit, by line mode:
    // MultiLineNewline answers Continue and changes the value, MultiLineSubmit answers Finish.
    TEST_F(InputFieldTest, LineEndingsFollowTheLineMode)
    {
        EventLog& log = NewLog();
        UI::InputField* newline = MakeField(&log, "ab");
        newline->set_lineType(LineMode::MultiLineNewline);
        Focus(newline);
        // The caret splits "ab" at 1, so the carriage return goes in as a line feed and gives
        // "a\nb" with the caret at 2. Character 3 is then inserted there and gives "a\n\nb".
        newline->set_caretPosition(1);
        EXPECT_EQ(newline->HandleKey(KeyEvent(13, 0, u'\r')), UI::EditResult::Continue);
        EXPECT_EQ(Utf8(newline->GetText()), "a\nb") << "return inserts a line feed";
        newline->HandleKey(KeyEvent(0, 0, 3));
        EXPECT_EQ(Utf8(newline->GetText()), "a\n\nb") << "character 3 is a line feed too";

        UI::InputField* submit = MakeField(&log, "ab");
        submit->set_lineType(LineMode::MultiLineSubmit);
        Focus(submit);
        EXPECT_EQ(submit->HandleKey(KeyEvent(13, 0, u'\r')), UI::EditResult::Finish);
        UI::InputField* single = MakeField(&log, "ab");
        Focus(single);
        // Without this the whole value would still be selected from focusing, and character 3
        // would replace "ab" instead of being added after it.
        single->set_caretPosition(2);
        single->HandleKey(KeyEvent(0, 0, 3));
        EXPECT_EQ(Utf8(single->GetText()), "ab\n") << "a single-line field takes character 3 as a line feed";
    }

    // The limit is compared with the length once the selection is gone. At 5 of 5 with a plain
    // caret the 'f' is refused. With 1 to 3 selected, "abcde" shrinks to three characters first,
    // so 'x' fits and the result is "axde".
    TEST_F(InputFieldTest, TheCharacterLimitStopsTypingButASelectionIsStillReplaced)
    {
        EventLog& log = NewLog();
        UI::InputField* field = MakeField(&log, "abcde");
        field->set_characterLimit(5);
        Focus(field);
        field->set_caretPosition(5);
        field->HandleKey(KeyEvent(0, 0, u'f'));
        EXPECT_EQ(Utf8(field->GetText()), "abcde");
        EXPECT_TRUE(log.values.empty()) << "a refused character raises nothing";
        field->set_selectionAnchor(1);
        field->set_selectionFocus(3);
        field->HandleKey(KeyEvent(0, 0, u'x'));
        EXPECT_EQ(Utf8(field->GetText()), "axde");
    }

    // AppendText runs the characters one by one through the same limit and rule as typing, and
    // raises a single value event at the end if anything went in. What is refused is skipped and
    // the rest of the text goes on.
    TEST_F(InputFieldTest, APasteIsValidatedInOrderAndChangesTheValueOnce)
    {
        EventLog& log = NewLog();
        UI::InputField* field = MakeField(&log, "");
        field->set_contentType(InputContentType::IntegerNumber);
        field->set_characterLimit(4);
        Focus(field);
        // Traced: '-' is taken at the start, then 1; 'a' is refused, 2 is taken, the tab and the
        // second '-' drop, and 3 fills the fourth place. The 4 and 5 no longer fit.
        field->AppendText(Str("-1a2\t-345"));
        EXPECT_EQ(Utf8(field->GetText()), "-123") << "the '-' goes in only first, letters and tabs drop, the limit cuts";
        EXPECT_EQ(field->get_caretPosition(), 4);
        ASSERT_EQ(log.values.size(), 1u);
        EXPECT_EQ(log.values[0], "-123");

        log.values.clear();
        field->AppendText(Str("abc"));
        EXPECT_TRUE(log.values.empty()) << "nothing accepted, nothing raised";

        UI::InputField* names = MakeField(&log, "");
        names->set_contentType(InputContentType::PersonName);
        Focus(names);
        log.values.clear();
        // The rule has to see the growing value, not the one from before the paste. The space just
        // added makes 'o' a capital, the first apostrophe makes the second one refused, and the
        // first of the two spaces keeps the other out.
        names->AppendText(Str("anna o'ne'il  x"));
        EXPECT_EQ(Utf8(names->GetText()), "Anna O'neil X") << "each character sees the ones pasted before it";
        EXPECT_EQ(log.values.size(), 1u);

        UI::InputField* plain = MakeField(&log, "keep [old] end");
        Focus(plain);
        // Positions 5 to 10 cover "[old]" with both brackets. The three pasted characters take its
        // place, so the caret ends at 5 + 3 = 8.
        plain->set_selectionAnchor(5);
        plain->set_selectionFocus(10);
        plain->AppendText(Str("new"));
        EXPECT_EQ(Utf8(plain->GetText()), "keep new end");
        EXPECT_EQ(plain->get_caretPosition(), 8);
    }

    // OnSelectedUpdate empties the queue into the focused field, key by key, until a key ends the
    // edit or no key is left. Unread keys stay queued, so this test clears the queue between its
    // parts; otherwise the next focus would read them.
    TEST_F(InputFieldTest, TheKeyQueueIsReadWhileFocusedAndReturnOrEscapeEndTheEdit)
    {
        EventLog& log = NewLog();
        UI::InputField* field = MakeField(&log, "old");
        field->OnSelectedUpdate(nullptr);
        Type("x");
        field->OnSelectedUpdate(nullptr);
        EXPECT_EQ(Utf8(field->GetText()), "old") << "an unfocused field leaves the queue alone";
        GetGUIEventManager().Clear();

        Focus(field);
        EXPECT_EQ(field->get_selectionAnchor(), 3) << "focusing selects all";
        EXPECT_EQ(field->get_selectionFocus(), 0);
        // The first letter replaces the selected "old" and the next two are added after it, which
        // is how typing into a freshly focused field replaces its value.
        Type("new");
        field->OnSelectedUpdate(nullptr);
        EXPECT_EQ(Utf8(field->GetText()), "new");
        EXPECT_EQ(Utf8(Label(field)->get_text()), "new") << "the pass refreshes the label";
        Queue(13, 0, u'\r');
        Type("late");
        field->OnSelectedUpdate(nullptr);
        EXPECT_FALSE(field->get_isFocused());
        EXPECT_EQ(Utf8(field->GetText()), "new") << "reading stops at the key that ends the edit";
        ASSERT_EQ(log.ends.size(), 1u);
        EXPECT_EQ(log.ends[0], "new");
        GetGUIEventManager().Clear();

        log.ends.clear();
        Focus(field);
        // The typed letters do change the value before escape is read in the same pass. The cancel
        // then puts back "new", and onEndEdit gets the restored text, not "zz".
        Type("zz");
        Queue(27);
        field->OnSelectedUpdate(nullptr);
        EXPECT_FALSE(field->get_isFocused());
        EXPECT_TRUE(field->get_wasCanceled());
        EXPECT_EQ(Utf8(field->GetText()), "new") << "escape restores the value held at activation";
        ASSERT_EQ(log.ends.size(), 1u);
        EXPECT_EQ(log.ends[0], "new");

        Focus(field);
        InputEvent command;
        // Commands travel in the same queue as keys, marked by their type and named by a string.
        // The caret is moved to 1 first, since focusing has already selected everything and the
        // command would otherwise show no effect.
        command.type = 14;
        command.SetCommandName(UI::InputField::kSelectAllCommand);
        field->set_caretPosition(1);
        GetGUIEventManager().QueueEvent(command);
        field->OnSelectedUpdate(nullptr);
        EXPECT_EQ(field->get_selectionAnchor(), 3);
        EXPECT_EQ(field->get_selectionFocus(), 0);
    }

    // Activation needs a text component and a font on it. The request made by the click is dropped
    // at the sync when either is absent, so the field stays unfocused without failing.
    TEST_F(InputFieldTest, AFieldWithoutTextOrFontCannotBeActivated)
    {
        GameObject& object = MakeUIObject("bare", 160.0f, 30.0f, m_Canvas);
        UI::InputField* bare = AddUI<PlatformInputField>(object);
        bare->OnPointerClick(PointerAt(0.0f, 0.0f));
        bare->SyncWithKeyboard();
        EXPECT_FALSE(bare->get_isFocused());
        UI::Text* text = AddUI<UI::Text>(MakeUIObject("text", 140.0f, 20.0f, &object));
        bare->set_textComponent(text);
        bare->OnPointerClick(PointerAt(0.0f, 0.0f));
        bare->SyncWithKeyboard();
        EXPECT_FALSE(bare->get_isFocused()) << "a text without a font is not enough";
    }

    // On a phone the field edits through the keyboard stand-in, whose text the host's input fills.
    class KeyboardInputFieldTest : public InputFieldTest
    {
    protected:
        void SetUp() override
        {
            InputFieldTest::SetUp();
            // Set after the base SetUp, which puts the platform back to 7. In the other order the
            // field would edit in place and these tests would find no keyboard.
            PlatformInputField::s_Platform = 8;
        }

        // The host's text input; the keyboard a field opened is shown first, as the next repaint
        // would.
        static void Typed(const char* text)
        {
            // The text goes in at the end of what the keyboard already holds. The field knows
            // nothing of it until SyncWithKeyboard compares the two, so each use of Typed is
            // followed by a sync.
            ProcessPendingKeyboardShow();
            KeyboardDelegate::Instance().InsertText(text);
        }
    };

    // A sync takes the keyboard's text, runs it through the field's rule and writes the result to
    // both sides. From "-12a3" the 'a' is refused and both hold "-123". Since they then agree, the
    // next sync finds no change and raises nothing.
    TEST_F(KeyboardInputFieldTest, TheKeyboardOpensWithTheFieldsTypeAndItsTextIsValidated)
    {
        EventLog& log = NewLog();
        UI::InputField* field = MakeField(&log, "");
        field->set_contentType(InputContentType::IntegerNumber);
        Focus(field);
        ASSERT_NE(KeyboardDelegate::Existing(), nullptr);
        EXPECT_TRUE(KeyboardDelegate::Instance().IsActive());
        EXPECT_EQ(KeyboardDelegate::Instance().GetKeyboardType(), 4) << "the number pad";
        Typed("-12a3");
        field->SyncWithKeyboard();
        EXPECT_EQ(Utf8(field->GetText()), "-123");
        EXPECT_EQ(KeyboardDelegate::Instance().GetText(), "-123") << "the keyboard is given the validated text";
        EXPECT_EQ(field->get_caretPosition(), 4);
        ASSERT_EQ(log.values.size(), 1u);
        field->SyncWithKeyboard();
        EXPECT_EQ(log.values.size(), 1u) << "an unchanged keyboard text raises nothing";

        // Done only marks the keyboard as finished. The field notices at the following sync,
        // leaves editing and raises onEndEdit once with the value it holds.
        KeyboardDelegate::Instance().TextInputDone();
        field->SyncWithKeyboard();
        EXPECT_FALSE(field->get_isFocused());
        ASSERT_EQ(log.ends.size(), 1u);
        EXPECT_EQ(log.ends[0], "-123");
    }

    // The keyboard the field holds, read from its private field.
    OrvixEngine::TouchScreenKeyboard* HeldKeyboard(UI::InputField* field)
    {
        const TarmicField* slot = Tarmic::ClassGetFieldFromName(UI::InputField::Class(), "m_Keyboard");
        OrvixEngine::TouchScreenKeyboard* keyboard = nullptr;
        // A name that is not found gives null as well. The test below therefore first asserts that
        // an open keyboard is found, so that its later check for null means the slot was emptied
        // and not that the lookup failed.
        if (slot != nullptr)
            Tarmic::FieldGetValue(field, slot, &keyboard);
        return keyboard;
    }

    // The field is the keyboard's only holder: the engine's record goes when the field lets the
    // keyboard go (closed, or replaced by a second open), not with the script object's finalizer.
    TEST_F(KeyboardInputFieldTest, TheKeyboardsRecordIsReleasedWhenTheFieldLetsItGo)
    {
        UI::InputField* field = MakeField(&NewLog(), "");
        Focus(field);
        OrvixEngine::TouchScreenKeyboard* first = HeldKeyboard(field);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first->m_Ptr, nullptr);
        // Activating a field that is already focused opens a second keyboard. The first script
        // object can still be read through the local pointer, and its m_Ptr tells whether the
        // engine's record behind it is gone.
        field->Activate();
        OrvixEngine::TouchScreenKeyboard* second = HeldKeyboard(field);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(first->m_Ptr, nullptr) << "the keyboard a second open replaced";
        EXPECT_NE(second->m_Ptr, nullptr);
        field->Deactivate();
        EXPECT_EQ(HeldKeyboard(field), nullptr);
        EXPECT_EQ(second->m_Ptr, nullptr) << "the keyboard the close let go";
    }

    // The corrected text is given back to the keyboard, so later typing continues from it. After
    // "Anna O'neil" the host adds "'s"; the name has its apostrophe already, so only the 's' is
    // taken.
    TEST_F(KeyboardInputFieldTest, NamesAreCapitalisedAndTheLimitCutsTheKeyboardsText)
    {
        EventLog& log = NewLog();
        UI::InputField* name = MakeField(&log, "");
        name->set_contentType(InputContentType::PersonName);
        Focus(name);
        Typed("anna o'neil");
        name->SyncWithKeyboard();
        EXPECT_EQ(Utf8(name->GetText()), "Anna O'neil");
        Typed("'s");
        name->SyncWithKeyboard();
        EXPECT_EQ(Utf8(name->GetText()), "Anna O'neils") << "a second apostrophe is refused";
        // Ends the first field's edit before the next one is focused, as both would otherwise work
        // on the one keyboard instance.
        KeyboardDelegate::Instance().TextInputDone();
        name->SyncWithKeyboard();

        UI::InputField* limited = MakeField(&log, "");
        limited->set_characterLimit(5);
        Focus(limited);
        Typed("abcdefgh");
        limited->SyncWithKeyboard();
        EXPECT_EQ(Utf8(limited->GetText()), "abcde");
        EXPECT_EQ(KeyboardDelegate::Instance().GetText(), "abcde");
    }

    // Cancel puts back the value held when the edit began, and the end event carries that value.
    // In the submit mode a line feed in the keyboard's text acts as done: what stands before it
    // becomes the value and the rest is dropped.
    TEST_F(KeyboardInputFieldTest, CancellingRestoresAndAMultiLineSubmitFieldEndsAtTheFirstLineFeed)
    {
        EventLog& log = NewLog();
        UI::InputField* field = MakeField(&log, "held");
        Focus(field);
        // The keyboard opened with the field's value in it, so the typed part follows "held". The
        // selection made by focusing does not cause the text to be replaced here.
        Typed(" more");
        field->SyncWithKeyboard();
        EXPECT_EQ(Utf8(field->GetText()), "held more");
        KeyboardDelegate::Instance().TextInputCancel();
        field->SyncWithKeyboard();
        EXPECT_FALSE(field->get_isFocused());
        EXPECT_EQ(Utf8(field->GetText()), "held");
        ASSERT_EQ(log.ends.size(), 1u);
        EXPECT_EQ(log.ends[0], "held");

        // Both fields write into one log. Clearing it leaves only what the submit field raises,
        // which matters because the last check expects no value event at all.
        log.ends.clear();
        log.values.clear();
        UI::InputField* submit = MakeField(&log, "");
        submit->set_lineType(LineMode::MultiLineSubmit);
        Focus(submit);
        Typed("first\nsecond");
        submit->SyncWithKeyboard();
        EXPECT_FALSE(submit->get_isFocused());
        EXPECT_EQ(Utf8(submit->GetText()), "first");
        EXPECT_TRUE(log.values.empty()) << "the sync that ends at the line feed raises no value event";
        ASSERT_EQ(log.ends.size(), 1u);
        EXPECT_EQ(log.ends[0], "first");
    }

    // The display's routines (blinking, drag scrolling) wait in a delayed-call manager of the
    // test's own, stepped by Frame. The text is 20 units per line and 10 per character.
    class InputFieldDisplayTest : public InputFieldTest
    {
    protected:
        InputFieldDisplayTest() : m_Calls(kMemBaseObject) {}

        void SetUp() override
        {
            InputFieldTest::SetUp();
            m_SavedCalls = GetManagerFromContext(kDelayedCallManagerSlot);
            // Routines started from here on wait in m_Calls, so they run only when Frame steps it.
            // The manager replaced is kept, to be put back in TearDown.
            SetManagerInContext(kDelayedCallManagerSlot, &m_Calls);
        }

        void TearDown() override
        {
            // The base teardown runs while m_Calls is still the current manager, so whatever
            // disabling a focused field does to its routines reaches the manager that holds them.
            // Only then is that manager emptied and the saved one restored; m_Calls dies with the
            // fixture and must not stay registered.
            InputFieldTest::TearDown();
            m_Calls.CleanupBeforeDestroy();
            SetManagerInContext(kDelayedCallManagerSlot, m_SavedCalls);
        }

        void Frame(double seconds)
        {
            // Time moves first, so that the update sees the new time and runs the calls that have
            // become due in this very frame.
            NextFrame(seconds);
            m_Calls.Update(kDelayedCallFrame);
        }

        // A field whose text is lines tall, the text at the origin, upper left aligned.
        UI::InputField* MakeShownField(const char* value, int32_t lines, LineMode mode)
        {
            UI::InputField* field = MakeField(&NewLog(), "");
            UI::Text* text = Label(field);
            text->set_fontSize(20);
            // Twenty units of height per line make exactly the given number of lines visible, and
            // the width of 140 holds 14 characters. The size and the line mode are in place before
            // the value is set.
            text->get_rectTransform()->SetSizeDelta(OrvixEngine::Vector2::Make(140.0f, 20.0f * static_cast<float>(lines)));
            field->set_lineType(mode);
            field->SetText(Str(value));
            return field;
        }

        // The caret mesh keeps the fraction of a pixel the text was snapped by.
        static constexpr float kSnapSlack = 1e-3f;

        struct Quad
        {
            float left, bottom, right, top;
        };

        static std::vector<Quad> CaretQuads(UI::InputField* field)
        {
            // Rebuilds the mesh at once, so the quads show the selection as it is now and not as
            // it was when last drawn. No mesh gives an empty list, the same answer as a mesh
            // without vertices.
            field->RebuildCaretMesh();
            std::vector<Quad> quads;
            if (field->get_caretMesh() == nullptr)
                return quads;
            UI::VertexHelper* mesh = UI::VertexHelper::FromMesh(field->get_caretMesh());
            // Four vertices make a quad, and the first and third are opposite corners, lower left
            // and upper right, which is enough to describe it. Twelve vertices give i = 0, 4 and
            // 8; the bound i + 3 keeps the reads inside the mesh.
            for (int32_t i = 0; i + 3 < mesh->VertexCount(); i += 4)
            {
                OrvixEngine::UIVertex low, high;
                mesh->GetVertex(low, i);
                mesh->GetVertex(high, i + 2);
                quads.push_back({ low.position.x, low.position.y, high.position.x, high.position.y });
            }
            // FromMesh hands out a helper that the caller has to release when done with it; the
            // selection colour test does the same.
            mesh->Release();
            return quads;
        }

        DelayedCallManager m_Calls;
        Object* m_SavedCalls = nullptr;
    };

    // The caret is a quad of its own on a sibling object of the text, found through get_caretRect.
    // At position 2 it stands 2 * 10 = 20 from the text's left edge, and its height is the font
    // size.
    TEST_F(InputFieldDisplayTest, TheCaretIsOneUnitWideAsTallAsTheFontOnAHiddenObjectBehindTheText)
    {
        UI::InputField* field = MakeShownField("abcdef", 1, LineMode::SingleLine);
        Focus(field);
        field->set_caretPosition(2);
        const std::vector<Quad> quads = CaretQuads(field);
        ASSERT_EQ(quads.size(), 1u);
        const OrvixEngine::Rect rect = Label(field)->get_rectTransform()->GetRect();
        EXPECT_NEAR(quads[0].right - quads[0].left, 1.0f, kSnapSlack);
        EXPECT_NEAR(quads[0].top - quads[0].bottom, 20.0f, kSnapSlack);
        EXPECT_NEAR(quads[0].left, rect.get_xMin() + 20.0f, kSnapSlack) << "after the second character";
        EXPECT_NEAR(quads[0].top, rect.get_yMax(), kSnapSlack);

        OrvixEngine::RectTransform* caretRect = field->get_caretRect();
        ASSERT_NE(caretRect, nullptr);
        OrvixEngine::Transform* caret = caretRect->transform();
        EXPECT_EQ(Utf8(caret->gameObject()->GetName()), "field Input Caret");
        EXPECT_EQ(static_cast<::Object*>(caret->gameObject()->m_CachedPtr)->GetHideFlags(), 52u);
        EXPECT_EQ(caret->GetParent(), Label(field)->transform()->GetParent());
        EXPECT_EQ(caret->GetParent()->GetChild(0), caret) << "first, so it draws behind the text";
        UI::LayoutElement* element = caret->gameObject()->GetComponent<UI::LayoutElement>();
        ASSERT_NE(element, nullptr);
        // The caret's object shares its parent with the text, so a layout group on that parent
        // would otherwise give it a place among the children.
        EXPECT_TRUE(element->get_ignoreLayout());
        EXPECT_EQ(caretRect->GetSizeDelta().y, 20.0f) << "the caret's rect follows the text's";

        field->OnDeselect(nullptr);
        EXPECT_TRUE(CaretQuads(field).empty()) << "no caret without focus";
    }

    // The selection from 1 to 12 is split at the line feeds, which sit at 4 and 9. The first quad
    // starts one character in, the others at the left edge. The third line begins at index 10, so
    // focus 12 ends two characters, or 20 units, into it.
    TEST_F(InputFieldDisplayTest, ASelectionGivesOneQuadPerLineInTheSelectionColour)
    {
        UI::InputField* field = MakeShownField("aaaa\nbbbb\ncccc", 3, LineMode::MultiLineNewline);
        Focus(field);
        field->set_selectionAnchor(1);
        field->set_selectionFocus(12);
        const std::vector<Quad> quads = CaretQuads(field);
        ASSERT_EQ(quads.size(), 3u);
        const OrvixEngine::Rect rect = Label(field)->get_rectTransform()->GetRect();
        for (size_t line = 0; line < quads.size(); ++line)
        {
            SCOPED_TRACE(line);
            EXPECT_NEAR(quads[line].top, rect.get_yMax() - 20.0f * static_cast<float>(line), kSnapSlack);
            EXPECT_NEAR(quads[line].top - quads[line].bottom, 20.0f, kSnapSlack);
        }
        EXPECT_NEAR(quads[0].left, rect.get_xMin() + 10.0f, kSnapSlack) << "from the anchor";
        EXPECT_NEAR(quads[1].left, rect.get_xMin(), kSnapSlack);
        EXPECT_NEAR(quads[2].left, rect.get_xMin(), kSnapSlack);
        EXPECT_NEAR(quads[2].right, rect.get_xMin() + 20.0f, kSnapSlack) << "up to the focus";

        UI::VertexHelper* mesh = UI::VertexHelper::FromMesh(field->get_caretMesh());
        OrvixEngine::UIVertex vertex;
        mesh->GetVertex(vertex, 0);
        // The vertex stores its colour in bytes, so the field's colour is converted the same way
        // before the two are compared.
        const OrvixEngine::Color32 expected = OrvixEngine::Color32::FromColor(field->get_selectionColor());
        EXPECT_EQ(vertex.color.r, expected.r);
        EXPECT_EQ(vertex.color.a, expected.a);
        // Each quad is drawn as two triangles of three indices, so three lines need 3 * 6 = 18.
        EXPECT_EQ(mesh->IndexCount(), 18);
        mesh->Release();
    }

    // The rate is in blinks per second: 1 / 0.85 gives a period of about 1.176 s, visible in its
    // first half. With the time scale at 0 the scaled clock stands still, so a caret that blinks
    // here must be running on unscaled time.
    TEST_F(InputFieldDisplayTest, TheCaretBlinksOnUnscaledTimeAtItsRate)
    {
        UI::InputField* field = MakeShownField("abc", 1, LineMode::SingleLine);
        EXPECT_EQ(field->get_caretBlinkRate(), 0.85f);
        m_Time.SetTimeScale(0.0f);
        Focus(field);
        // Visible for the first 0.588 s of every 1.176 s.
        const struct
        {
            double at;
            bool visible;
        } rows[] = { { 0.1, true }, { 0.55, true }, { 0.63, false }, { 1.1, false }, { 1.22, true }, { 1.7, true }, { 1.8, false } };
        double now = 0.0;
        for (const auto& row : rows)
        {
            // The small margin absorbs the rounding of repeated additions of 0.01, which could
            // otherwise cost one frame too many. The moments tested lie more than three frames
            // away from each change, so a step's delay does not decide the outcome.
            while (now < row.at - 1e-9)
            {
                Frame(0.01);
                now += 0.01;
            }
            EXPECT_EQ(field->get_caretVisible(), row.visible) << "at " << row.at << " s";
        }
        m_Time.SetTimeScale(1.0f);

        UI::InputField* steady = MakeShownField("abc", 1, LineMode::SingleLine);
        steady->set_caretBlinkRate(0.0f);
        Focus(steady);
        // A hundred frames of 0.02 s make 2 s, longer than a whole period at the default rate, so
        // a caret that still blinked would be caught hidden.
        for (int i = 0; i < 100; ++i)
        {
            Frame(0.02);
            ASSERT_TRUE(steady->get_caretVisible()) << "a rate of 0 never hides the caret";
        }
    }

    // The index returned is a caret place, not a character: left of a character's middle gives the
    // place before it, right of it the place after. The second character spans 10 to 20 with its
    // middle at 15, so 14 gives 1 and 16 gives 2. Points beyond either end give 0 or the length.
    TEST_F(InputFieldDisplayTest, APointOnACharacterMapsToTheSideOfItsMiddle)
    {
        UI::InputField* field = MakeShownField("abcdef", 1, LineMode::SingleLine);
        Focus(field);
        const float left = Label(field)->get_rectTransform()->GetRect().get_xMin();
        const struct
        {
            float x;
            int32_t index;
        } rows[] = { { -5.0f, 0 }, { 1.0f, 0 }, { 4.0f, 0 }, { 6.0f, 1 }, { 14.0f, 1 }, { 16.0f, 2 }, { 54.0f, 5 }, { 56.0f, 6 }, { 130.0f, 6 } };
        for (const auto& row : rows)
            EXPECT_EQ(field->CharacterAtLocalPoint(OrvixEngine::Vector2::Make(left + row.x, 0.0f)), row.index) << "at " << row.x;

        UI::InputField* lines = MakeShownField("aaaa\nbbbb", 2, LineMode::MultiLineNewline);
        Focus(lines);
        const OrvixEngine::Rect rect = Label(lines)->get_rectTransform()->GetRect();
        EXPECT_EQ(lines->CharacterAtLocalPoint(OrvixEngine::Vector2::Make(rect.get_xMin() + 26.0f, rect.get_yMax() + 5.0f)), 0) << "above the first line";
        // 25 below the top lies in the second line, which spans 20 to 40. Its third character
        // spans 20 to 30 across, so 26 is right of its middle. The line starts at index 5, and
        // three characters on is 8.
        EXPECT_EQ(lines->CharacterAtLocalPoint(OrvixEngine::Vector2::Make(rect.get_xMin() + 26.0f, rect.get_yMax() - 25.0f)), 8)
            << "the second line's third character, right of its middle";
    }

    // The press that brings focus does not place a caret, because the activation that follows
    // selects everything. A press on a field already focused acts at once, without a sync: 24 is
    // left of the third character's middle at 25, so the caret goes to 2.
    TEST_F(InputFieldDisplayTest, TheFirstPressSelectsAllAndTheSecondPlacesTheCaret)
    {
        // On a screen overlay the pointer's screen point is brought into the text's space.
        m_Canvas->QueryComponent<::UI::Canvas>()->SetRenderMode(::UI::kScreenSpaceOverlay);
        UI::InputField* field = MakeShownField("abcdef", 1, LineMode::SingleLine);
        const OrvixEngine::Rect rect = Label(field)->get_rectTransform()->GetRect();
        field->OnPointerDown(PointerAt(rect.get_xMin() + 24.0f, 0.0f));
        field->SyncWithKeyboard();
        ASSERT_TRUE(field->get_isFocused());
        EXPECT_EQ(field->get_selectionAnchor(), 6);
        EXPECT_EQ(field->get_selectionFocus(), 0) << "everything selected";
        field->OnPointerDown(PointerAt(rect.get_xMin() + 24.0f, 0.0f));
        EXPECT_EQ(field->get_selectionAnchor(), 2);
        EXPECT_EQ(field->get_selectionFocus(), 2) << "the caret goes before the third character";
    }

    TEST_F(InputFieldDisplayTest, DraggingBelowAMultiLineFieldSelectsALineMoreEveryTenthOfASecond)
    {
        UI::InputField* field = MakeShownField("aaaa\nbbbb\ncccc\ndddd\neeee\nffff", 2, LineMode::MultiLineNewline);
        Focus(field);
        // Collapses the selection made by focusing, so the drag extends from 0. The refresh then
        // makes the label show the first two lines, on which the drag's starting point depends.
        field->set_caretPosition(0);
        field->RefreshLabel();
        // A paused game: the scrolling waits in unscaled time.
        m_Time.SetTimeScale(0.0f);
        const OrvixEngine::Rect rect = Label(field)->get_rectTransform()->GetRect();
        UI::PointerEvent* below = PointerAt(rect.get_xMin() + 2.0f, rect.get_yMin() - 50.0f);
        field->OnDragStart(below);
        field->OnDrag(below);
        EXPECT_TRUE(below->get_used());
        // Below the two lines shown: the end of what is shown (after "bbbb", index 9), and at once
        // the same column a line further down.
        EXPECT_EQ(field->get_selectionFocus(), 14);
        EXPECT_EQ(field->get_selectionAnchor(), 0);
        // The line starts are 0, 5, 10, 15, 20 and 25, and the end is 29. Each wait starts from
        // the frame that made the last move: with frames of 0.04 s the first falls due at 0.12,
        // the next after 0.22 and so at 0.24, the third after 0.34 and so at 0.36. These are the
        // third, sixth and ninth frames.
        std::vector<int32_t> focuses;
        for (int step = 0; step < 9; ++step)
        {
            Frame(0.04);
            focuses.push_back(field->get_selectionFocus());
        }
        // One line (five characters) more once 0.1 s have passed, none in between; the last line
        // takes the selection to the end.
        EXPECT_EQ(focuses, (std::vector<int32_t>{ 14, 14, 19, 19, 19, 24, 24, 24, 29 }));
        field->OnDragEnd(below);
        const int32_t ended = field->get_selectionFocus();
        for (int step = 0; step < 10; ++step)
            Frame(0.02);
        EXPECT_EQ(field->get_selectionFocus(), ended) << "no scrolling once the drag ends";
        m_Time.SetTimeScale(1.0f);
    }

    // The label holds only the part of the value that fits, 140 / 10 = 14 characters, while
    // GetText keeps the whole. drawStart and drawEnd bound that part, the end excluded: 26 - 12 =
    // 14.
    TEST_F(InputFieldDisplayTest, AValueWiderThanTheTextShowsTheWindowAroundTheCaret)
    {
        UI::InputField* field = MakeShownField("abcdefghijklmnopqrstuvwxyz", 1, LineMode::SingleLine);
        EXPECT_EQ(Utf8(Label(field)->get_text()), "abcdefghijklmn") << "unfocused, what fits from the start";
        Focus(field);
        const struct
        {
            int32_t caret;
            int32_t drawStart;
            int32_t drawEnd;
            const char* shown;
        } rows[] = {
            { 26, 12, 26, "mnopqrstuvwxyz" },  // past the right edge: the characters ending at the caret
            { 20, 12, 26, "mnopqrstuvwxyz" },  // inside the window: it stays
            { 5, 5, 19, "fghijklmnopqrs" },    // left of it: the characters starting at the caret
            { 0, 0, 14, "abcdefghijklmn" },
        };
        // The rows have to run in this order on one field, because the window is carried from one
        // to the next. Caret 20 leaves it at 12 to 26 only because the row before put it there.
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.caret);
            field->set_caretPosition(row.caret);
            // Setting the caret does not by itself bring the label up to date within this test.
            // The refresh fits the window to the caret and writes the visible part, so it comes
            // before the checks.
            field->RefreshLabel();
            EXPECT_EQ(field->get_drawStart(), row.drawStart);
            EXPECT_EQ(field->get_drawEnd(), row.drawEnd);
            EXPECT_EQ(Utf8(Label(field)->get_text()), row.shown);
        }
    }
}
