// Text fields through GUI passes: the maximum-length cut, the keyboard path (typed characters, the
// return and tab rules, undrawable characters, clicks, password masking) on a desktop platform
// number, and the touch path with the on-screen keyboard on this system's own number.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"
#include "tests/Scripts/Engine/IMGUI/IMGUIPassSupport.h"
#include "tests/Scripts/Engine/IMGUI/TextFieldTestSupport.h"

namespace GUITextFieldTests
{
    using OrvixEngine::Event;
    using OrvixEngine::EventType;
    using OrvixEngine::GUI;
    using OrvixEngine::GUIContent;
    using OrvixEngine::GUIStyle;
    using OrvixEngine::GUIUtility;
    using OrvixEngine::KeyCode;
    using OrvixEngine::Rect;
    using OrvixEngine::TextFieldEditor;
    using namespace IMGUIPassSupport;
    using namespace TextFieldTestSupport;

    // Tests that give this number to the fake services run the keyboard path. Those that leave the
    // platform alone run the touch path.
    constexpr int32_t kDesktopPlatform = 2;
    // The first field covers y 0 to 20 and the second y 40 to 60. The default pointer (5, 5)
    // therefore hits only the first, and (5, 45) only the second.
    const Rect kFieldRect = Rect::Make(0, 0, 200, 20);
    const Rect kSecondRect = Rect::Make(0, 40, 200, 20);

    TarmicString* Text(const std::u16string& text)
    {
        // The length is passed explicitly, so no terminator is needed and an empty string gives
        // length zero. The cast is there because char16_t and uint16_t are distinct types of the
        // same width.
        return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
    }

    // State objects are kept by type and ID, so this reaches the very editor that the field with
    // that ID worked on, and a test can read the cursor or the keyboard which a pass left in it.
    TextFieldEditor* EditorOf(int32_t id)
    {
        auto* type = static_cast<System::Type*>(Tarmic::ClassGetSystemType(TextFieldEditor::Class()));
        return static_cast<TextFieldEditor*>(GUIUtility::GetStateObject(type, id));
    }

    // What a pass left: the field's text, whether the event was used and whether GUI.changed was set.
    struct Outcome
    {
        std::u16string text;
        bool used = false;
        bool changed = false;
    };

    class ScriptGUITextField : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The keyboard and hot controls outlive a pass, so a field focused by an earlier test
            // would otherwise still receive keys here.
            GUIUtility::set_keyboardControl(0);
            GUIUtility::set_hotControl(0);
            GUI::StaticConstruct();
            // This comes after StaticConstruct so that it has the last word on the starting value;
            // -1 stands for no touch field.
            GUI::touchTextFieldId = -1;
            // Each test's fields start without the editors an earlier test left under their IDs
            // (a kept editor keeps its cursor).
            OrvixEngine::GUIControlStateCache::StaticConstruct();
        }
        void TearDown() override
        {
            GUIUtility::set_keyboardControl(0);
            GUIUtility::set_hotControl(0);
            GUI::touchTextFieldId = -1;
        }

        // One pass of the field; the event is adjusted before the field sees it.
        Outcome Pass(EventType type, GUIContent* content, int32_t id, bool multiline, int32_t maxLength,
            const std::function<void(Event*)>& adjust = nullptr, Vector2f mouse = Vector2f(5.0f, 5.0f), const Rect& rect = kFieldRect,
            TarmicString* secureText = nullptr)
        {
            // The two flags are filled in during the pass and the text afterwards. If the body
            // raises before it reaches them, they stay false.
            Outcome outcome;
            TarmicObject* raised = RunPass(m_Owner, type, [&] {
                // Each pass starts with the default skin, so the fake one has to be set again
                // inside every pass.
                GUI::set_skin(m_Fakes.Services().skin);
                Event* event = Event::get_current();
                // The event is first brought to a neutral state: no character, key or modifier,
                // and a single click. The adjustment runs after this and before the field, so a
                // case states only what differs and nothing carries over from an earlier pass.
                event->set_character(0);
                event->set_keyCode(KeyCode::None);
                event->set_modifiers(OrvixEngine::EventModifiers::None);
                event->set_clickCount(1);
                if (adjust)
                    adjust(event);
                // The ID is handed in directly and not taken from the pass. A test can thus return
                // to the same editor by repeating an ID, or get a fresh one by choosing another.
                GUI::DoTextField(rect, id, content, multiline, maxLength, GUIStyle::get_none(), secureText, u'*');
                // A used event has had its type changed to Used. It is read here, while the pass
                // still has the event as its current one.
                outcome.used = event->get_rawType() == EventType::Used;
                outcome.changed = GetIMGUIState().m_Changed != 0;
            }, mouse);
            // An ASSERT would not compile here, because it returns without a value and this method
            // returns an Outcome. A raised exception is therefore recorded as a failure and the
            // method goes on.
            EXPECT_EQ(raised, nullptr) << (raised != nullptr ? Tarmic::StringToUTF8(static_cast<System::Exception*>(raised)->get_Message()) : "");
            outcome.text = Units(content->get_text());
            return outcome;
        }

        Owner m_Owner;
        FakeServicesScope m_Fakes;
    };

    TEST_F(ScriptGUITextField, TheMaximumLengthCutsTheTextOnEntryAndAfterAnEdit)
    {
        m_Fakes.Services().platform = kDesktopPlatform;
        const struct
        {
            // Zero cuts everything and -1 means no limit. A limit of 3 leaves "hel" of "hello",
            // and 9 leaves its five characters alone.
            int32_t maxLength;
            std::u16string text;
            std::u16string cut;
        } cases[] = { { 0, u"hello", u"" }, { -1, u"hello", u"hello" }, { 3, u"hello", u"hel" }, { 9, u"hello", u"hello" } };
        for (const auto& entry : cases)
        {
            GUIContent* content = GUIContent::New(Text(entry.text));
            // No key is typed and the field has no keyboard focus, so the cut seen here can only
            // come from entering the field.
            EXPECT_EQ(Pass(EventType::Repaint, content, 60, false, entry.maxLength).text, entry.cut) << entry.maxLength;
        }

        GUIUtility::set_keyboardControl(61);
        GUIContent* content = GUIContent::New(Text(u"ab"));
        // The editor is new and its cursor stands at the start, so the typed character gives
        // "xab", which the limit of 2 cuts to "xa". The cut takes from the end: the old "b" is
        // lost and not the new character.
        const Outcome typed = Pass(EventType::KeyDown, content, 61, true, 2, [](Event* event) { event->set_character(u'x'); });
        EXPECT_EQ(typed.text, u"xa");
        EXPECT_TRUE(typed.changed);
    }

    TEST_F(ScriptGUITextField, TypedKeysFollowTheReturnTabAndGlyphRules)
    {
        m_Fakes.Services().platform = kDesktopPlatform;
        // The fake services report this one character as having no glyph; the last but one case
        // types it.
        m_Fakes.Services().missingGlyphs = u"\u0436";
        const struct
        {
            const char* what;
            bool multiline;
            char16_t character;
            KeyCode keyCode;
            // Alt lets a return through as a line break in a single-line field, where a plain
            // return is left unused.
            bool alt;
            std::u16string text;
            // It serves as the expected value of the changed flag as well: in these cases a key
            // that is taken also changes the text, and one that is refused does neither.
            bool used;
        } cases[] = {
            { "return in a single-line field", false, u'\n', KeyCode::Return, false, u"", false },
            { "return with alt", false, u'\n', KeyCode::Return, true, u"\n", true },
            { "return in a multi-line field", true, u'\n', KeyCode::Return, false, u"\n", true },
            { "unbound tab", false, u'\t', KeyCode::Tab, false, u"", false },
            { "character without a glyph", false, u'\u0436', KeyCode::None, false, u"", false },
            { "letter", false, u'x', KeyCode::None, false, u"x", true },
        };
        // Each case takes an ID of its own, from 71 to 76, so it starts with a new editor and not
        // with the cursor the previous case left.
        int32_t id = 70;
        for (const auto& entry : cases)
        {
            GUIUtility::set_keyboardControl(++id);
            GUIContent* content = GUIContent::New(Text(u""));
            const Outcome outcome = Pass(EventType::KeyDown, content, id, entry.multiline, -1, [&](Event* event) {
                event->set_character(entry.character);
                event->set_keyCode(entry.keyCode);
                event->set_alt(entry.alt);
            });
            EXPECT_EQ(outcome.text, entry.text) << entry.what;
            EXPECT_EQ(outcome.used, entry.used) << entry.what;
            EXPECT_EQ(outcome.changed, entry.used) << entry.what;
        }

        // A key of another field's is not this field's business.
        GUIUtility::set_keyboardControl(5);
        GUIContent* content = GUIContent::New(Text(u""));
        // The same letter was taken in the last case above. Here control 5 has the keyboard while
        // the field's ID is 90, so the focus alone makes the difference.
        EXPECT_FALSE(Pass(EventType::KeyDown, content, 90, false, -1, [](Event* event) { event->set_character(u'x'); }).used);
        EXPECT_EQ(Units(content->get_text()), u"");
    }

    TEST_F(ScriptGUITextField, ClicksPlaceTheCursorAndDoubleAndTripleClicksSelectWordsAndLines)
    {
        m_Fakes.Services().platform = kDesktopPlatform;
        GUIContent* content = GUIContent::New(Text(u"one two\nthree"));
        // This point falls within "two". The text's indices are 0 to 2 for "one", 3 for the space,
        // 4 to 6 for "two", 7 for the line break and 8 onwards for "three".
        const Vector2f onTwo(52.0f, 5.0f);
        EXPECT_TRUE(Pass(EventType::MouseDown, content, 40, true, -1, nullptr, onTwo).used);
        EXPECT_EQ(GUIUtility::get_keyboardControl(), 40);
        EXPECT_EQ(GUIUtility::get_hotControl(), 40);
        // The pointer is fetched once and read after each later pass, which works because ID 40
        // keeps the same editor between passes.
        TextFieldEditor* editor = EditorOf(40);
        // A single press puts the cursor and the anchor at the same index, 5, between "t" and "w",
        // so nothing is selected.
        EXPECT_EQ(editor->get_cursor(), 5);
        EXPECT_EQ(editor->get_anchor(), 5);

        Pass(EventType::MouseDown, content, 40, true, -1, [](Event* event) { event->set_clickCount(2); }, onTwo);
        // The double click selects from 4 to 7, the word "two" without the line break. The anchor
        // takes the start and the cursor the end.
        EXPECT_EQ(editor->get_anchor(), 4);
        EXPECT_EQ(editor->get_cursor(), 7);
        Pass(EventType::MouseDown, content, 40, true, -1, [](Event* event) { event->set_clickCount(3); }, onTwo);
        // The triple click selects from 0 to 8, so the first line is taken together with its line
        // break.
        EXPECT_EQ(editor->get_anchor(), 0);
        EXPECT_EQ(editor->get_cursor(), 8);

        // The release gives up the hot control that the presses took. The pointer of the last pass
        // lies at y 300, far below the field, so that press is left for others.
        EXPECT_TRUE(Pass(EventType::MouseUp, content, 40, true, -1, nullptr, onTwo).used);
        EXPECT_EQ(GUIUtility::get_hotControl(), 0);
        EXPECT_FALSE(Pass(EventType::MouseDown, content, 40, true, -1, nullptr, Vector2f(5.0f, 300.0f)).used) << "a press outside";
    }

    TEST_F(ScriptGUITextField, APasswordFieldDrawsItsMaskAndRefusesTheCopyBuffer)
    {
        m_Fakes.Services().platform = kDesktopPlatform;
        GUIContent* content = GUIContent::New(Text(u"abc"));
        // The last argument is the real text, and passing it is what makes this a password field.
        // Its three characters are drawn as three of the mask character that Pass supplies.
        Pass(EventType::Repaint, content, 45, false, -1, nullptr, Vector2f(5.0f, 5.0f), kFieldRect, Text(u"abc"));
        // Without keyboard focus the text goes through the plain drawing call. Once the field is
        // focused below, its draw is looked for among the selection draws instead.
        ASSERT_EQ(m_Fakes.Services().plainDraws.size(), 1u);
        EXPECT_EQ(m_Fakes.Services().plainDraws[0], u"***");
        EXPECT_EQ(Units(content->get_text()), u"abc") << "the real text comes back after drawing";

        GUIUtility::set_keyboardControl(45);
        // A known text is planted so that the check after the copy key can show whether the buffer
        // was written.
        GUIUtility::set_systemCopyBuffer(Text(u"kept"));
        // The parsed event only supplies the key and its modifiers. They are copied over inside
        // the pass, because Pass resets both before the adjustment runs.
        Event* copy = Event::ParseKeyEvent(Tarmic::StringNew(u"^c"));
        const Outcome copied = Pass(EventType::KeyDown, content, 45, false, -1, [&](Event* event) {
            event->set_keyCode(copy->get_keyCode());
            event->set_modifiers(copy->get_modifiers());
        }, Vector2f(5.0f, 5.0f), kFieldRect, Text(u"abc"));
        EXPECT_TRUE(copied.used) << "the copy key is bound, so the field takes it";
        EXPECT_EQ(Units(GUIUtility::get_systemCopyBuffer()), u"kept");
        Pass(EventType::Repaint, content, 45, false, -1, nullptr, Vector2f(5.0f, 5.0f), kFieldRect, Text(u"abc"));
        ASSERT_FALSE(m_Fakes.Services().selectionDraws.empty());
        EXPECT_EQ(m_Fakes.Services().selectionDraws.back().text, u"***");
    }

    TEST_F(ScriptGUITextField, OnTheTouchPathATapOpensTheKeyboardWhoseTextComesBackAtRepaint)
    {
        EXPECT_TRUE(OrvixEngine::Application::get_isMobilePlatform()) << "the stand-in answers this system's own number";
        FakeServices& services = m_Fakes.Services();
        GUIContent* first = GUIContent::New(Text(u"name"));
        GUIContent* second = GUIContent::New(Text(u"city"));

        // The default pointer hits the first field. The tap is used, gives the field the keyboard
        // focus and opens the on-screen keyboard with the field's current text.
        EXPECT_TRUE(Pass(EventType::MouseDown, first, 21, false, -1).used);
        ASSERT_EQ(services.keyboardOpenedWith.size(), 1u);
        EXPECT_EQ(services.keyboardOpenedWith[0], u"name");
        // No secure text was passed to this field, so its keyboard opens as an ordinary one.
        EXPECT_FALSE(services.keyboardOpenedSecure[0]);
        EXPECT_EQ(GUIUtility::get_keyboardControl(), 21);
        EXPECT_EQ(GUI::touchTextFieldId, 21);

        services.keyboardText = u"names";
        // The keyboard's text goes into the content on the repaint and is drawn in the same pass.
        // GUI.changed stays clear although "name" became "names", because the keyboard is still
        // up; the repaint that finds it done sets the flag.
        EXPECT_FALSE(Pass(EventType::Repaint, first, 21, false, -1).changed);
        EXPECT_EQ(Units(first->get_text()), u"names");
        ASSERT_EQ(services.plainDraws.size(), 1u);
        EXPECT_EQ(services.plainDraws[0], u"names");

        // A tap on the second field drops the first one's keyboard: it copies nothing more.
        EXPECT_TRUE(Pass(EventType::MouseDown, second, 22, false, -1, nullptr, Vector2f(5.0f, 45.0f), kSecondRect).used);
        EXPECT_EQ(EditorOf(21)->keyboard, nullptr);
        EXPECT_NE(EditorOf(22)->keyboard, nullptr);
        services.keyboardText = u"town";
        // The keyboard now offers "town", but the first field's editor no longer holds a keyboard,
        // so the field keeps the text it last received.
        Pass(EventType::Repaint, first, 21, false, -1);
        EXPECT_EQ(Units(first->get_text()), u"names");
        services.keyboardDone = true;
        // The limit of 3 cuts "town" to "tow". This is also the repaint that finds the keyboard
        // done, so it takes the text one last time, sets the changed flag and lets go of the
        // keyboard.
        const Outcome done = Pass(EventType::Repaint, second, 22, false, 3, nullptr, Vector2f(5.0f, 45.0f), kSecondRect);
        EXPECT_EQ(done.text, u"tow") << "the keyboard's text is cut to the maximum length";
        EXPECT_TRUE(done.changed);
        EXPECT_EQ(EditorOf(22)->keyboard, nullptr) << "a keyboard that is done is dropped";
    }

    TEST_F(ScriptGUITextField, OnTheTouchPathAPasswordOpensTheKeyboardWithTheSecureTextAndDrawsTheMask)
    {
        FakeServices& services = m_Fakes.Services();
        // The content starts with the mask and the real text comes separately. What the keyboard
        // opens with shows which of the two it was given: "pin", not the asterisks.
        GUIContent* content = GUIContent::New(Text(u"***"));
        Pass(EventType::MouseDown, content, 23, false, -1, nullptr, Vector2f(5.0f, 5.0f), kFieldRect, Text(u"pin"));
        ASSERT_EQ(services.keyboardOpenedWith.size(), 1u);
        EXPECT_EQ(services.keyboardOpenedWith[0], u"pin");
        EXPECT_TRUE(services.keyboardOpenedSecure[0]);
        services.keyboardText = u"pins";
        Pass(EventType::Repaint, content, 23, false, -1, nullptr, Vector2f(5.0f, 5.0f), kFieldRect, Text(u"pin"));
        // After the repaint the content holds the keyboard's text unmasked, while the draw shows
        // one asterisk for each of its four characters. Code that reads the content after this
        // gets the real text.
        EXPECT_EQ(Units(content->get_text()), u"pins");
        ASSERT_EQ(services.plainDraws.size(), 1u);
        EXPECT_EQ(services.plainDraws[0], u"****");
    }
}
