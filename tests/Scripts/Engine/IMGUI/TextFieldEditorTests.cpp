// The text field's editor: character classes, word and line moves, deletes, the copy buffer,
// selection by pointer and by double click, the key bindings of this platform, scrolling that keeps
// the cursor visible, drawing with the composition, and focus. Geometry is the monospace stand-in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"
#include "tests/Scripts/Engine/IMGUI/IMGUIPassSupport.h"
#include "tests/Scripts/Engine/IMGUI/TextFieldTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace TextFieldEditorTests
{
    using OrvixEngine::Event;
    using OrvixEngine::GUIUtility;
    using OrvixEngine::Rect;
    using OrvixEngine::TextEditCommand;
    using OrvixEngine::TextFieldEditor;
    using OrvixEngine::Vector2;
    using namespace TextFieldTestSupport;

    // The length is passed explicitly, so an empty text works and no terminator is searched for.
    TarmicString* Text(const std::u16string& text)
    {
        return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
    }

    class ScriptTextFieldEditor : public testing::Test
    {
    protected:
        // The master event has to be current before its modifiers are cleared. Shift left over
        // from another test would change what placing the anchor by pointer does.
        void SetUp() override
        {
            Event::Internal_MakeMasterEventCurrent();
            Event::get_current()->set_modifiers(OrvixEngine::EventModifiers::None);
            GUIUtility::set_keyboardControl(0);
        }
        // The keyboard control is shared by all editors and outlasts a test, so the ID a test gave
        // it is taken back here.
        void TearDown() override { GUIUtility::set_keyboardControl(0); }

        // The text goes in before the cursor and the anchor, because both are clamped to it: a
        // cursor of 4 set on an empty text would become 0. Each call makes a new editor, so no
        // case inherits the selection or scrolling of another.
        TextFieldEditor* Editor(const std::u16string& text, int32_t cursor, int32_t anchor, bool multiline = false)
        {
            TextFieldEditor* editor = TextFieldEditor::New();
            editor->multiline = multiline;
            // No keyboard control is this ID, so no command gives the editor focus on its own.
            editor->controlID = 900;
            editor->content->set_text(Text(text));
            // At 10 per character and 20 per line, the rect holds 40 columns and five lines,
            // enough for the texts used here to neither wrap nor scroll unless a test shrinks it.
            editor->set_rect(Rect::Make(0, 0, 400, 100));
            editor->set_cursor(cursor);
            editor->set_anchor(anchor);
            return editor;
        }

        FakeServicesScope m_Fakes;
    };

    // The expected classes are 0 for word characters, 1 for other symbols and 3 for white space.
    // The accented letter counts as a word character, the no-break and ideographic spaces as white
    // space, and a lone surrogate as a symbol.
    TEST_F(ScriptTextFieldEditor, CharacterClassesPutTheApostropheInWordsAndEveryWhiteSpaceApart)
    {
        const struct
        {
            char16_t c;
            int32_t kind;
        } cases[] = { { u'a', 0 }, { u'Z', 0 }, { u'7', 0 }, { u'\'', 0 }, { u'\u00E9', 0 }, { u' ', 3 }, { u'\t', 3 }, { u'\n', 3 },
            { u'\u3000', 3 }, { u'\u00A0', 3 }, { u'-', 1 }, { u'.', 1 }, { u'\xD800', 1 } };
        for (const auto& entry : cases)
        {
            EXPECT_EQ(TextFieldEditor::CharClassOf(entry.c), entry.kind) << int(entry.c);
            // The word test has to agree with class 0 for each character in the table, so the two
            // functions cannot drift apart on them.
            EXPECT_EQ(TextFieldEditor::IsWordChar(entry.c), entry.kind == 0) << int(entry.c);
        }
    }

    // Each row gives a start position, a command and the resulting cursor and anchor. Caret
    // commands leave both at one place, while Extend commands move the cursor and keep the anchor.
    TEST_F(ScriptTextFieldEditor, CaretMovesLandWhereTheWordAndLineSearchesSay)
    {
        // Some rows pin down edges. In "ab  cd" both spaces are skipped from 2 to 4, but in "a\tb"
        // the tab is a stop of its own. With 1 to 4 selected, left and right go to the ends of the
        // selection, not one step beyond. Extending back by a paragraph from 8 with the anchor at
        // 7 stops at the anchor instead of going on to 6.
        const struct
        {
            std::u16string text;
            int32_t cursor;
            int32_t anchor;
            TextEditCommand command;
            int32_t cursorAfter;
            int32_t anchorAfter;
        } cases[] = {
            { u"ab  cd", 2, 2, TextEditCommand::CaretNextWordStart, 4, 4 },
            { u"ab  cd", 6, 6, TextEditCommand::CaretPreviousWordEnd, 4, 4 },
            { u"don't go", 0, 0, TextEditCommand::CaretWordRight, 5, 5 },
            { u"don't go", 8, 8, TextEditCommand::CaretWordLeft, 6, 6 },
            { u"ab cd", 0, 0, TextEditCommand::CaretLeft, 0, 0 },
            { u"ab cd", 1, 4, TextEditCommand::CaretLeft, 1, 1 },
            { u"ab cd", 1, 4, TextEditCommand::CaretRight, 4, 4 },
            { u"ab cd", 5, 5, TextEditCommand::CaretRight, 5, 5 },
            { u"a\tb", 0, 0, TextEditCommand::CaretNextWordStart, 1, 1 },
            { u"a\tb", 1, 1, TextEditCommand::CaretNextWordStart, 2, 2 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::CaretLineStart, 3, 3 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::CaretLineEnd, 5, 5 },
            { u"ab\ncd\nef", 1, 1, TextEditCommand::CaretParagraphForward, 2, 2 },
            { u"ab\ncd\nef", 7, 7, TextEditCommand::CaretParagraphBackward, 6, 6 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::CaretParagraphBackward, 3, 3 },
            { u"ab\ncd\nef", 1, 1, TextEditCommand::CaretParagraphBackward, 0, 0 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::CaretTextEnd, 8, 8 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::CaretVisualLineStart, 3, 3 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::CaretVisualLineEnd, 5, 5 },
            { u"ab cd", 4, 4, TextEditCommand::ExtendWordLeft, 3, 4 },
            { u"ab cd", 1, 1, TextEditCommand::ExtendWordRight, 2, 1 },
            { u"ab cd ef", 4, 4, TextEditCommand::ExtendNextWordStart, 6, 4 },
            { u"ab cd", 1, 4, TextEditCommand::SelectEverything, 0, 5 },
            { u"ab cd", 1, 4, TextEditCommand::SelectNothing, 1, 1 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::ExtendParagraphForward, 5, 4 },
            { u"ab\ncd\nef", 4, 4, TextEditCommand::ExtendParagraphBackward, 3, 4 },
            { u"ab\ncd\nef", 8, 7, TextEditCommand::ExtendParagraphBackward, 7, 7 },
        };
        for (const auto& entry : cases)
        {
            // Multi-line is on for all rows, so the texts with line breaks are laid out as
            // separate lines.
            TextFieldEditor* editor = Editor(entry.text, entry.cursor, entry.anchor, true);
            // The answer tells whether the text changed, so a move or a selection answers false
            // even when the cursor did move.
            EXPECT_FALSE(editor->RunCommand(entry.command));
            EXPECT_EQ(editor->get_cursor(), entry.cursorAfter) << int(entry.command) << " from " << entry.cursor;
            EXPECT_EQ(editor->get_anchor(), entry.anchorAfter) << int(entry.command) << " from " << entry.cursor;
        }
    }

    TEST_F(ScriptTextFieldEditor, CaretUpStartsAtTheLaterEndAndCaretDownAtTheEarlier)
    {
        // Anchor on the first line, cursor on the third: up from the third line lands on the second,
        // down from the first line lands on the second as well.
        TextFieldEditor* up = Editor(u"abc\ndef\nghi", 9, 1, true);
        // A line with its break takes four units, so column 1 is at 1, 5 and 9. Starting from the
        // cursor at 9, up gives 5; starting from the anchor at 1, it would have stayed on the
        // first line.
        up->RunCommand(TextEditCommand::CaretUp);
        EXPECT_EQ(up->get_cursor(), 5);
        EXPECT_EQ(up->get_anchor(), 5);
        // A new editor is needed, as the move up has already collapsed the first one's selection.
        TextFieldEditor* down = Editor(u"abc\ndef\nghi", 9, 1, true);
        down->RunCommand(TextEditCommand::CaretDown);
        EXPECT_EQ(down->get_cursor(), 5);
        EXPECT_EQ(down->get_anchor(), 5);
        TextFieldEditor* extend = Editor(u"abc\ndef\nghi", 1, 1, true);
        // Extending moves the cursor from 1 to 5 and leaves the anchor, so the selection spans the
        // line break.
        extend->RunCommand(TextEditCommand::ExtendDown);
        EXPECT_EQ(extend->get_cursor(), 5);
        EXPECT_EQ(extend->get_anchor(), 1);
    }

    TEST_F(ScriptTextFieldEditor, DeletesRemoveWhatTheirSearchesBoundAndAnswerWhetherTheTextChanged)
    {
        // A word delete forward runs to the next word start, so "ab  cd" loses both spaces along
        // with "ab", while at the tab in "a\tb" only the tab goes. With a selection, DeleteForward
        // removes just the selection: "abc" with 0 to 2 selected leaves "c". At the start of a
        // line, DeleteToLineStart does nothing and does not join it to the line above.
        const struct
        {
            std::u16string text;
            int32_t cursor;
            int32_t anchor;
            TextEditCommand command;
            std::u16string textAfter;
            int32_t cursorAfter;
            bool changed;
        } cases[] = {
            { u"a\tb", 1, 1, TextEditCommand::DeleteWordForward, u"ab", 1, true },
            { u"ab  cd", 0, 0, TextEditCommand::DeleteWordForward, u"cd", 0, true },
            { u"abc", 3, 3, TextEditCommand::DeleteWordForward, u"abc", 3, false },
            { u"ab cd", 5, 5, TextEditCommand::DeleteWordBackward, u"ab ", 3, true },
            { u"ab cd", 0, 0, TextEditCommand::DeleteWordBackward, u"ab cd", 0, false },
            { u"abc", 1, 1, TextEditCommand::DeleteForward, u"ac", 1, true },
            { u"abc", 3, 3, TextEditCommand::DeleteForward, u"abc", 3, false },
            { u"abc", 2, 0, TextEditCommand::DeleteForward, u"c", 0, true },
            { u"abc", 2, 2, TextEditCommand::DeleteBackward, u"ac", 1, true },
            { u"abc", 0, 0, TextEditCommand::DeleteBackward, u"abc", 0, false },
            { u"ab\ncd", 5, 5, TextEditCommand::DeleteToLineStart, u"ab\n", 3, true },
            { u"ab\ncd", 3, 3, TextEditCommand::DeleteToLineStart, u"ab\ncd", 3, false },
        };
        for (const auto& entry : cases)
        {
            TextFieldEditor* editor = Editor(entry.text, entry.cursor, entry.anchor, true);
            // The rows at the ends of the text expect false, which tells a caller that there is no
            // new text to report.
            EXPECT_EQ(editor->RunCommand(entry.command), entry.changed) << int(entry.command) << " at " << entry.cursor;
            EXPECT_EQ(Units(editor->get_text()), entry.textAfter) << int(entry.command) << " at " << entry.cursor;
            EXPECT_EQ(editor->get_cursor(), entry.cursorAfter) << int(entry.command) << " at " << entry.cursor;
        }
    }

    TEST_F(ScriptTextFieldEditor, TheCopyBufferTakesSelectionsExceptFromPasswordsAndPastesJoinLinesInASingleLineField)
    {
        // A known value goes into the buffer first, so a password that did get copied would show
        // up as a change.
        GUIUtility::set_systemCopyBuffer(Text(u"kept"));
        TextFieldEditor* secret = Editor(u"secret", 0, 6);
        secret->password = true;
        // Copying leaves the text alone in any case, so false says little here; the unchanged
        // buffer below is what shows the refusal.
        EXPECT_FALSE(secret->RunCommand(TextEditCommand::CopySelection));
        EXPECT_FALSE(secret->RunCommand(TextEditCommand::CutSelection));
        EXPECT_EQ(Units(GUIUtility::get_systemCopyBuffer()), u"kept");
        EXPECT_EQ(Units(secret->get_text()), u"secret");

        // The cursor stands before the anchor, and the cut still takes the units from 6 up to 11,
        // "world".
        TextFieldEditor* plain = Editor(u"hello world", 6, 11);
        EXPECT_TRUE(plain->RunCommand(TextEditCommand::CutSelection));
        EXPECT_EQ(Units(GUIUtility::get_systemCopyBuffer()), u"world");
        EXPECT_EQ(Units(plain->get_text()), u"hello ");

        // In a single-line field each line break becomes one space, and a carriage return with its
        // line feed counts as one break: "a\r\nb\rc" goes in as "a b c". A multi-line field keeps
        // the break.
        const struct
        {
            std::u16string pasted;
            bool multiline;
            std::u16string textAfter;
        } pastes[] = { { u"a\nb", false, u"xa by" }, { u"a\r\nb\rc", false, u"xa b cy" }, { u"a\nb", true, u"xa\nby" } };
        for (const auto& paste : pastes)
        {
            GUIUtility::set_systemCopyBuffer(Text(paste.pasted));
            TextFieldEditor* editor = Editor(u"xy", 1, 1, paste.multiline);
            EXPECT_TRUE(editor->RunCommand(TextEditCommand::PasteText));
            EXPECT_EQ(Units(editor->get_text()), paste.textAfter);
            // The paste goes in between x and y and the cursor ends behind it, with only y after
            // it. For "xa by", five units long, that is 4.
            EXPECT_EQ(editor->get_cursor(), int32_t(paste.textAfter.size()) - 1);
        }
        // An empty buffer has nothing to insert, so the paste reports no change and the text stays
        // as it was.
        GUIUtility::set_systemCopyBuffer(Text(u""));
        TextFieldEditor* empty = Editor(u"xy", 1, 1);
        EXPECT_FALSE(empty->RunCommand(TextEditCommand::PasteText));
        EXPECT_EQ(Units(empty->get_text()), u"xy");
    }

    TEST_F(ScriptTextFieldEditor, AWordSelectedByDoubleClickGrowsAtItsStartOnExtendLeftAndDragsByWholeWords)
    {
        TextFieldEditor* editor = Editor(u"one two three", 0, 0);
        // At 10 per character, 52 falls at index 5, inside "two", which covers 4 to 7.
        editor->PlaceAnchorAtPoint(Vector2::Make(52, 5));
        ASSERT_EQ(editor->get_cursor(), 5);
        editor->SelectWordAtCursor();
        EXPECT_EQ(editor->get_anchor(), 4);
        EXPECT_EQ(editor->get_cursor(), 7);
        // The selection is turned round before the step: the anchor goes to 7 and the cursor moves
        // from 4 to 3. Stepping from the old cursor would have shrunk the word to 6.
        editor->RunCommand(TextEditCommand::ExtendLeft);
        EXPECT_EQ(editor->get_cursor(), 3);
        EXPECT_EQ(editor->get_anchor(), 7);

        TextFieldEditor* drag = Editor(u"ab cd ef", 0, 0);
        // The press at 41 gives index 4, inside "cd" from 3 to 5, and that word is selected before
        // dragging by words is switched on.
        drag->PlaceAnchorAtPoint(Vector2::Make(41, 5));
        drag->SelectWordAtCursor();
        drag->SetDragSnap(OrvixEngine::DragSnapMode::Words);
        drag->SetWholeWordDrag(true);
        // Dragging right to 75 takes in the whole of "ef", so the cursor goes to its end at 8 and
        // the anchor stays at the start of "cd".
        drag->ExtendToPoint(Vector2::Make(75, 5));
        EXPECT_EQ(drag->get_anchor(), 3);
        EXPECT_EQ(drag->get_cursor(), 8);
        // Dragging left past the starting word moves the anchor to its other side. It lands on 6,
        // the start of the next word, so the space behind "cd" is selected too.
        drag->ExtendToPoint(Vector2::Make(5, 5));
        EXPECT_EQ(drag->get_cursor(), 0);
        EXPECT_EQ(drag->get_anchor(), 6) << "the word the drag started on stays selected";

        // Shift keeps the cursor where it was and moves only the anchor.
        TextFieldEditor* shifted = Editor(u"ab cd ef", 2, 2);
        // The modifier is read from the current event, so shift is set there for this one call and
        // cleared right after, before it can affect other calls.
        Event::get_current()->set_shift(true);
        shifted->PlaceAnchorAtPoint(Vector2::Make(60, 5));
        Event::get_current()->set_shift(false);
        EXPECT_EQ(shifted->get_anchor(), 6);
        EXPECT_EQ(shifted->get_cursor(), 2);
    }

    TEST_F(ScriptTextFieldEditor, ATripleClickSelectsTheLineAndDragsByParagraphs)
    {
        TextFieldEditor* editor = Editor(u"ab\ncd\nef", 4, 4, true);
        // The line around index 4 is "cd" with its break, so the selection runs from 3 to 6.
        editor->SelectLineAtCursor();
        EXPECT_EQ(editor->get_anchor(), 3);
        EXPECT_EQ(editor->get_cursor(), 6);
        editor->SetWholeWordDrag(true);
        editor->SetDragSnap(OrvixEngine::DragSnapMode::Paragraphs);
        // The point 10, 45 is on the third line, 20 per line, at index 7. Snapping to the
        // paragraph takes the cursor on to the end of the text at 8.
        editor->ExtendToPoint(Vector2::Make(10, 45));
        EXPECT_EQ(editor->get_cursor(), 8);
        EXPECT_EQ(editor->get_anchor(), 3);
        // Dragging up to the first line turns the selection round: the anchor moves to 5, the end
        // of "cd" before its break, so the starting line stays covered.
        editor->ExtendToPoint(Vector2::Make(0, 5));
        EXPECT_EQ(editor->get_cursor(), 0);
        EXPECT_EQ(editor->get_anchor(), 5);
    }

    TEST_F(ScriptTextFieldEditor, TheStandardBindingsRunOnThisPlatformWithCapsLockIgnored)
    {
        // The bindings are kept in a static once built, so they are dropped here to have the next
        // lookup build them for this test's platform.
        TextFieldEditor::keyBindings = nullptr;
        // Each row starts with cursor and anchor at 5 in "hello world". The second row repeats the
        // first with caps lock on and expects the same result, and the unbound key in the last row
        // must leave both positions alone.
        const struct
        {
            const char16_t* key;
            bool capsLock;
            bool bound;
            int32_t cursorAfter;
            int32_t anchorAfter;
        } cases[] = {
            { u"^a", false, true, 0, 11 },
            { u"^a", true, true, 0, 11 },
            { u"left", false, true, 4, 4 },
            { u"#left", false, true, 4, 5 },
            { u"&right", false, true, 6, 6 },
            { u"home", false, true, 0, 0 },
            { u"^q", false, false, 5, 5 },
        };
        for (const auto& entry : cases)
        {
            TextFieldEditor* editor = Editor(u"hello world", 5, 5);
            Event* key = Event::ParseKeyEvent(Tarmic::StringNew(entry.key));
            key->set_capsLock(entry.capsLock);
            // The modifiers are noted after caps lock is set, so the comparison below fails if the
            // lookup strips that flag and does not restore it.
            const OrvixEngine::EventModifiers held = key->get_modifiers();
            EXPECT_EQ(editor->TryKeyBinding(key), entry.bound) << Tarmic::StringToUTF8(Tarmic::StringNew(entry.key));
            EXPECT_EQ(key->get_modifiers(), held) << "the event's modifiers come back";
            EXPECT_EQ(editor->get_cursor(), entry.cursorAfter) << Tarmic::StringToUTF8(Tarmic::StringNew(entry.key));
            EXPECT_EQ(editor->get_anchor(), entry.anchorAfter) << Tarmic::StringToUTF8(Tarmic::StringNew(entry.key));
        }

        // A desktop with the command key takes the other set, where that key goes to the line start.
        TextFieldEditor::keyBindings = nullptr;
        // The platform changes while no bindings exist, so the next lookup builds its set from the
        // new value.
        m_Fakes.Services().platform = 0;
        TextFieldEditor* editor = Editor(u"ab\ncd", 4, 4, true);
        // The key that selected everything above now moves from 4 to 3, the start of the second
        // line, and reports that it was bound.
        EXPECT_TRUE(editor->TryKeyBinding(Event::ParseKeyEvent(Tarmic::StringNew(u"^a"))));
        EXPECT_EQ(editor->get_cursor(), 3);
        EXPECT_EQ(editor->get_anchor(), 3);
        // The set built for the other platform is dropped, or later tests would go on using it.
        TextFieldEditor::keyBindings = nullptr;
    }

    TEST_F(ScriptTextFieldEditor, ACommandWithoutBehaviourIsLoggedAndChangesNothing)
    {
        LogCapture log;
        TextFieldEditor* editor = Editor(u"abc", 1, 2);
        // The casts reach values that RunCommand has no behaviour for. Each call logs one message
        // and answers false, which gives the count of two below.
        EXPECT_FALSE(editor->RunCommand(static_cast<TextEditCommand>(8)));
        EXPECT_FALSE(editor->RunCommand(static_cast<TextEditCommand>(99)));
        EXPECT_EQ(Units(editor->get_text()), u"abc");
        EXPECT_EQ(editor->get_cursor(), 1);
        EXPECT_EQ(editor->get_anchor(), 2);
        EXPECT_EQ(log.Count("nothing to do for the command"), 2);
    }

    TEST_F(ScriptTextFieldEditor, IndicesAreClampedToTheText)
    {
        TextFieldEditor* editor = Editor(u"abc", 0, 0);
        editor->set_cursor(99);
        editor->set_anchor(-4);
        EXPECT_EQ(editor->get_cursor(), 3);
        EXPECT_EQ(editor->get_anchor(), 0);
        // The text is replaced through the content and not through the editor, so the cursor still
        // stands at 3 in a text of one unit. Removing the selection brings it to 1 and then
        // deletes 0 to 1.
        editor->content->set_text(Text(u"a"));
        EXPECT_TRUE(editor->RemoveSelection()) << "a cursor beyond a shortened text is brought back first";
        EXPECT_EQ(Units(editor->get_text()), u"");
    }

    TEST_F(ScriptTextFieldEditor, ScrollingKeepsTheCursorInsideTheRect)
    {
        TextFieldEditor* wide = Editor(u"abcdefghijklmnopqrst", 0, 0);
        // The rect shows five characters of 10 each on one line of 20.
        wide->set_rect(Rect::Make(0, 0, 50, 20));
        wide->set_cursor(20);
        // The cursor behind the twentieth character is at 200, and less the visible 50 that gives
        // an offset of 150.
        wide->ScrollToCursor();
        EXPECT_FLOAT_EQ(wide->scrollOffset.x, 150.0f);
        wide->set_cursor(2);
        // The cursor at 20 is now left of the visible part, so the offset goes back just far
        // enough to put it at the left edge.
        wide->ScrollToCursor();
        EXPECT_FLOAT_EQ(wide->scrollOffset.x, 20.0f);
        wide->content->set_text(Text(u"ab"));
        wide->ScrollToCursor();
        EXPECT_FLOAT_EQ(wide->scrollOffset.x, 0.0f) << "text that fits never scrolls";

        // Five lines of 20 are 100 high and the rect shows 40. Index 8 is on the last line, whose
        // lower edge is at 100, so the offset has to be 60.
        TextFieldEditor* tall = Editor(u"a\nb\nc\nd\ne", 0, 0, true);
        tall->set_rect(Rect::Make(0, 0, 100, 40));
        tall->set_cursor(8);
        tall->ScrollToCursor();
        EXPECT_FLOAT_EQ(tall->scrollOffset.y, 60.0f);
        tall->set_cursor(0);
        tall->ScrollToCursor();
        EXPECT_FLOAT_EQ(tall->scrollOffset.y, 0.0f);
    }

    TEST_F(ScriptTextFieldEditor, DrawingShowsTheCompositionInPlaceOfTheSelectionAndPutsTheTextBack)
    {
        IMGUIPassSupport::Owner owner;
        // Drawing runs inside a Repaint pass with the fake services' skin set. The helper checks
        // that no exception was raised, and a failed ASSERT leaves the lambda but not the test.
        const auto repaint = [&](const std::function<void()>& body) {
            TarmicObject* raised = IMGUIPassSupport::RunPass(owner, OrvixEngine::EventType::Repaint, [&] {
                OrvixEngine::GUI::set_skin(m_Fakes.Services().skin);
                body();
            });
            ASSERT_EQ(raised, nullptr) << Tarmic::StringToUTF8(static_cast<System::Exception*>(raised)->get_Message());
        };
        TextFieldEditor* editor = Editor(u"abcd", 2, 2);
        m_Fakes.Services().composition = u"xyz";
        // With the cursor at 2 and nothing selected, "xyz" is inserted there for drawing, and the
        // highlighted range runs from 2 to 2 + 3 = 5.
        repaint([&] { editor->DrawText(editor->get_text()); });
        const auto expectDraw = [&](size_t index, const std::u16string& text, int32_t first, int32_t last, bool asComposition) {
            // The exact count shows that each repaint drew once, and it guards the indexed read
            // that follows.
            ASSERT_EQ(m_Fakes.Services().selectionDraws.size(), index + 1);
            const SelectionDraw& draw = m_Fakes.Services().selectionDraws[index];
            EXPECT_EQ(draw.text, text);
            EXPECT_EQ(draw.first, first);
            EXPECT_EQ(draw.last, last);
            EXPECT_EQ(draw.asComposition, asComposition);
            EXPECT_EQ(Units(editor->get_text()), u"abcd") << "the real text comes back after drawing";
        };
        expectDraw(0, u"abxyzcd", 2, 5, true);

        // Without a composition the selection itself is drawn: cursor 2 and anchor 4 give the
        // range 2 to 4.
        m_Fakes.Services().composition.clear();
        editor->set_anchor(4);
        // The text to draw is passed in and may differ from the editor's own, here a mask of the
        // same length. The check in expectDraw then shows that "abcd" was not replaced by it.
        repaint([&] { editor->DrawText(Text(u"****")); });
        expectDraw(1, u"****", 2, 4, false);
    }

    TEST_F(ScriptTextFieldEditor, FocusFollowsTheKeyboardControl)
    {
        TextFieldEditor* single = Editor(u"hello", 2, 2);
        // These IDs replace the one Editor gives, which no keyboard control matches, so that each
        // editor can take the focus in turn.
        single->controlID = 31;
        TextFieldEditor* multi = Editor(u"hello", 2, 2, true);
        multi->controlID = 32;
        GUIUtility::set_keyboardControl(31);
        // Focus is brought up to date by this call, so both editors are synced after each change
        // of the keyboard control, the one losing it as well as the one gaining it.
        single->SyncFocus();
        multi->SyncFocus();
        EXPECT_TRUE(single->get_hasFocus());
        EXPECT_EQ(single->get_cursor(), 0);
        EXPECT_EQ(single->get_anchor(), 5) << "a single-line field selects everything";
        EXPECT_FALSE(multi->get_hasFocus());

        GUIUtility::set_keyboardControl(32);
        // A scroll offset is set by hand so that its return to 0 when the focus is lost can be
        // seen.
        single->scrollOffset = Vector2::Make(7, 0);
        single->SyncFocus();
        multi->SyncFocus();
        EXPECT_FALSE(single->get_hasFocus());
        EXPECT_FLOAT_EQ(single->scrollOffset.x, 0.0f);
        EXPECT_TRUE(multi->get_hasFocus());
        EXPECT_EQ(multi->get_cursor(), 0);
        EXPECT_EQ(multi->get_anchor(), 0) << "a multi-line field goes to its start";
    }
}
