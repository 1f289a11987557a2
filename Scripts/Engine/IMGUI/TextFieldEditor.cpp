// The text field's editor: searches over the text, the command table, pointer selection, scrolling
// and drawing.
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"

#include <algorithm>
#include <string>

#include "Platform/Tarmic/ClassLibrary/CharInfo.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/Input.h"

namespace OrvixEngine
{
    namespace
    {
        // Edits one text held in a GUIContent, with two indices into it, cursor and anchor, whose
        // span is the selection. Keys reach RunCommand through TryKeyBinding; pointer input goes
        // through PlaceAnchorAtPoint and ExtendToPoint. The search methods only compute indices,
        // while RemoveRange and ReplaceSelectionWith change the text. A cursor move raises
        // m_RevealCursor, which the next ScrollToCursor uses and clears. DrawText borrows the same
        // content for the shown text and then puts the real text back.
        constexpr char16_t kEditorLineFeed = 10;
        constexpr char16_t kCarriageReturn = 13;
        constexpr char16_t kTab = 9;
        constexpr char16_t kSpace = 32;
        constexpr int32_t kEditorCapsLockBit = static_cast<int32_t>(EventModifiers::CapsLock);
        // How far right of a line's first character the end of a drawn line is looked for.
        constexpr float kFarRight = 5000.0f;

        bool EditorIsWhiteSpace(char16_t c)
        {
            // Unicode classes 0x09 to 0x0D and 0x85 as control characters, so the category test
            // below would not find tabs and line breaks.
            if ((c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0)
                return true;
            const System::UnicodeCategory category = System::CharGetUnicodeCategory(c);
            return category == System::UnicodeCategory::SpaceSeparator || category == System::UnicodeCategory::LineSeparator ||
                category == System::UnicodeCategory::ParagraphSeparator;
        }

        bool EditorIsLetterOrDigit(char16_t c)
        {
            // Only decimal digits count as digits. A superscript two is a number of another
            // category, so it fails here and CharClassOf puts it with the punctuation.
            return System::CharIsLetter(c) || System::CharGetUnicodeCategory(c) == System::UnicodeCategory::DecimalDigitNumber;
        }

        // The name a command is logged with; a code without a name logs its number.
        std::string EditorCommandName(TextEditCommand command)
        {
            const Tarmic::EnumTable table = TarmicEnumTable(static_cast<TextEditCommand*>(nullptr));
            for (size_t i = 0; i < table.m_Count; ++i)
            {
                if (table.m_Values[i].m_Value == static_cast<int64_t>(command))
                    return table.m_Values[i].m_Name;
            }
            return std::to_string(static_cast<int32_t>(command));
        }

        // Operating-system descriptions of the desktop whose keyboards take the command-key bindings.
        bool EditorUsesCommandKeyBindings()
        {
            // Decides which half of the key table BuildKeyBindings fills. For platform 17 the
            // number alone doesn't settle it, so the operating system's description does.
            switch (Application::get_platform())
            {
                case 0:
                case 1:
                case 3:
                case 4:
                    return true;
                case 17:
                    return System::StringStartsWith(SystemInfo::get_operatingSystem(), Tarmic::StringNew(u"Mac"));
                default:
                    return false;
            }
        }
    }

    TextFieldEditor* TextFieldEditor::New()
    {
        TextFieldEditor* editor = static_cast<TextFieldEditor*>(Tarmic::ObjectNew(Class()));
        editor->Construct();
        return editor;
    }

    // Writes the fields directly instead of through the setters, which clamp against the length of
    // a content that must exist first. The -1 in m_AlternateCursor means that DrawText draws no
    // second cursor.
    void TextFieldEditor::Construct()
    {
        keyboard = nullptr;
        controlID = 0;
        content = GUIContent::New();
        style = GUIStyle::get_none();
        multiline = false;
        password = false;
        m_HasFocus = false;
        scrollOffset = Vector2::get_zero();
        m_Rect = Rect::Make(0.0f, 0.0f, 0.0f, 0.0f);
        m_Cursor = 0;
        m_Anchor = 0;
        m_RevealCursor = false;
        graphicalCursor = Vector2::get_zero();
        graphicalAnchor = Vector2::get_zero();
        m_WholeWordDrag = false;
        m_DragStart = 0;
        m_DragSnap = DragSnapMode::Words;
        m_JustSelected = false;
        m_AlternateCursor = -1;
        backupText = nullptr;
        backupCursor = 0;
        backupAnchor = 0;
    }

    // A content without text reads as the empty string, so callers can take its length and units
    // without a null test. Only a missing content raises.
    TarmicString* TextFieldEditor::get_text()
    {
        if (content == nullptr)
            Tarmic::RaiseNullReference("A text editor was left without a content");
        TarmicString* text = content->get_text();
        return text != nullptr ? text : Tarmic::StringEmpty();
    }

    int32_t TextFieldEditor::Length() { return get_text()->Length(); }

    GUIStyle* TextFieldEditor::Style()
    {
        if (style == nullptr)
            Tarmic::RaiseNullReference("A text editor was left without a style");
        return style;
    }

    // Has no range check: the caller must keep index from 0 to Length() - 1. The loops in the
    // search methods test their bound before they call it.
    char16_t TextFieldEditor::At(int32_t index) { return static_cast<char16_t>(get_text()->Chars()[index]); }

    void TextFieldEditor::SetText(TarmicString* text) { content->set_text(text); }

    // Removes the units from "from" up to but not including "to": on "hello", 1 and 3 leave "hlo".
    // Cursor and anchor aren't adjusted, so a caller that removes text before them must move them
    // itself.
    void TextFieldEditor::RemoveRange(int32_t from, int32_t to)
    {
        TarmicString* text = get_text();
        SetText(System::StringConcat(System::StringSubstringLength(text, 0, from), System::StringSubstring(text, to)));
    }

    void TextFieldEditor::set_rect(Rect rect)
    {
        // An unchanged rect causes no scrolling, so setting the same rect again leaves a pending
        // m_RevealCursor untouched.
        if (m_Rect == rect)
            return;
        m_Rect = rect;
        ScrollToCursor();
    }

    // Clamps to 0 through Length(), where Length() is the place after the last unit. The clamp
    // uses the current text, so after an edit the new text must be set before the cursor is moved.
    // Only a real change asks for the cursor to be scrolled into view.
    void TextFieldEditor::set_cursor(int32_t index)
    {
        index = std::clamp(index, 0, Length());
        if (index != m_Cursor)
        {
            m_Cursor = index;
            m_RevealCursor = true;
        }
    }

    void TextFieldEditor::set_anchor(int32_t index) { m_Anchor = std::clamp(index, 0, Length()); }

    void TextFieldEditor::MoveBoth(int32_t index)
    {
        set_cursor(index);
        // Takes the clamped m_Cursor and not index, so both ends are equal even for an index
        // outside the text.
        set_anchor(m_Cursor);
    }

    // Measures both ends in m_Rect. IndexAtGraphicalCursor looks up in m_Rect too, so vertical
    // moves call this first: ScrollToCursor and DrawText leave graphicalCursor measured in a rect
    // at the origin instead.
    void TextFieldEditor::CaptureCaretPoints()
    {
        graphicalCursor = Style()->GetCursorPixelPosition(m_Rect, content, m_Cursor);
        graphicalAnchor = Style()->GetCursorPixelPosition(m_Rect, content, m_Anchor);
    }

    // Keeps the two indices with the text, because they have meaning only for the text they were
    // taken from.
    void TextFieldEditor::KeepBackup()
    {
        backupText = get_text();
        backupCursor = m_Cursor;
        backupAnchor = m_Anchor;
    }

    // A multiline field starts with the caret at 0, while a single-line field starts with all of
    // its text selected, so that typing replaces it.
    void TextFieldEditor::GainFocus()
    {
        if (multiline)
        {
            set_anchor(0);
            set_cursor(0);
        }
        else
        {
            RunCommand(TextEditCommand::SelectEverything);
        }
        m_HasFocus = true;
    }

    // Resets the scroll, so an unfocused field shows its beginning. Cursor and anchor stay where
    // they are.
    void TextFieldEditor::LoseFocus()
    {
        m_HasFocus = false;
        scrollOffset = Vector2::get_zero();
    }

    // Compares m_HasFocus with the keyboard control and runs LoseFocus or GainFocus only on a
    // difference, so repeated calls don't reset the selection. Since one test needs the IDs to
    // differ and the other needs them equal, at most one of them acts per call.
    void TextFieldEditor::SyncFocus()
    {
        const int32_t focused = GUIUtility::get_keyboardControl();
        if (m_HasFocus && controlID != focused)
            LoseFocus();
        if (!m_HasFocus && controlID == focused)
            GainFocus();
    }

    // Returns whether text was removed. The removed range goes from the lower to the higher index,
    // so it doesn't matter which way the selection was made.
    bool TextFieldEditor::RemoveSelection()
    {
        const int32_t length = Length();
        // Clamps first, since the content may have become shorter than the stored indices.
        // ReplaceSelectionWith relies on this even when nothing is selected.
        m_Cursor = std::min(m_Cursor, length);
        m_Anchor = std::min(m_Anchor, length);
        if (m_Cursor == m_Anchor)
            return false;
        const int32_t from = Min();
        RemoveRange(from, Max());
        // Both ends land where the removed text began. Text in front of that point hasn't moved,
        // so the index is still right.
        m_Cursor = from;
        m_Anchor = from;
        ResetCaretMemory();
        return true;
    }

    // Inserts at the cursor after removing the selection; null inserts nothing. On "hello" with
    // the selection 1 to 4, "XY" first leaves "ho" with the cursor at 1, then gives "hXYo" with
    // the cursor at 3.
    void TextFieldEditor::ReplaceSelectionWith(TarmicString* replace)
    {
        if (replace == nullptr)
            replace = Tarmic::StringEmpty();
        RemoveSelection();
        TarmicString* text = get_text();
        SetText(System::StringConcat3(System::StringSubstringLength(text, 0, m_Cursor), replace, System::StringSubstring(text, m_Cursor)));
        // Follows SetText, because the setters clamp to the new length. Before it, a cursor at the
        // end of the text could not move past the old end.
        MoveBoth(m_Cursor + replace->Length());
        ResetCaretMemory();
    }

    void TextFieldEditor::InsertChar(char16_t c)
    {
        // Inserts exactly one UTF-16 unit. A character outside the basic plane takes two units and
        // so two calls.
        const char16_t units[2] = { c, 0 };
        ReplaceSelectionWith(Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(units), 1));
    }

    // Splits text into runs for word moves and word selection: 3 is white space, 0 letters, digits
    // and the apostrophe, 1 everything else. Counting the apostrophe as a letter keeps "don't" in
    // one run.
    int32_t TextFieldEditor::CharClassOf(char16_t c)
    {
        if (EditorIsWhiteSpace(c))
            return 3;
        if (EditorIsLetterOrDigit(c) || c == u'\'')
            return 0;
        return 1;
    }

    // Skips the run at p and then the white space after it. On "ab  cd", 0 goes to 2 at the end of
    // "ab" and then to 4. At the end of the text it stays there.
    int32_t TextFieldEditor::NextWordStart(int32_t p)
    {
        const int32_t length = Length();
        p = std::clamp(p, 0, length);
        if (p == length)
            return p;
        const char16_t c = At(p);
        if (!EditorIsWhiteSpace(c))
        {
            const int32_t kind = CharClassOf(c);
            while (p < length && CharClassOf(At(p)) == kind)
                ++p;
        }
        else if (c == kTab || c == kEditorLineFeed)
        {
            // A tab or line feed is a step of its own, so the move stops right behind it and
            // doesn't skip the indentation that may follow.
            return p + 1;
        }
        if (p == length)
            return p;
        if (At(p) == kSpace)
        {
            while (p < length && EditorIsWhiteSpace(At(p)))
                ++p;
        }
        return p;
    }

    // Skips spaces to the left and then goes to the first unit of the run found there. On "ab
    // cd", 6 gives 4 and 4 gives 0.
    int32_t TextFieldEditor::PreviousWordEnd(int32_t p)
    {
        p = std::min(p, Length());
        if (p <= 0)
            return 0;
        int32_t q = p - 1;
        while (q > 0 && At(q) == kSpace)
            --q;
        // The loop above skips only spaces. White space of another kind, such as a tab, stops the
        // move: on "a", tab, "b", 2 gives 1.
        if (EditorIsWhiteSpace(At(q)))
            return q;
        const int32_t kind = CharClassOf(At(q));
        while (q > 0 && CharClassOf(At(q - 1)) == kind)
            --q;
        return q;
    }

    // Passes the units that IsWordChar refuses, then the word behind them, and stops at its end.
    // With two refused units at 2 and 3 and a word at 4 and 5, 2 gives 6. NextWordStart stops in
    // front of the next word instead.
    int32_t TextFieldEditor::NextWordBoundary(int32_t p)
    {
        const int32_t length = Length();
        p = std::clamp(p, 0, length);
        while (p < length && !IsWordChar(At(p)))
            ++p;
        while (p < length && IsWordChar(At(p)))
            ++p;
        return p;
    }

    // The mirror of NextWordBoundary: walks left over refused units, then over the word, and
    // returns the index of its first unit. The second loop may bring q to -1, which the final + 1
    // turns into 0.
    int32_t TextFieldEditor::PreviousWordBoundary(int32_t p)
    {
        p = std::min(p, Length());
        if (p <= 0)
            return p;
        int32_t q = p - 1;
        while (q > 0 && !IsWordChar(At(q)))
            --q;
        while (q >= 0 && IsWordChar(At(q)))
            --q;
        return q + 1;
    }

    // Finds the edge of the run of one CharClassOf class around p. On "ab cd", 3 going right gives
    // 5, just past the run, and 4 going left gives 3, its first unit. An index outside the text
    // comes back unchanged, and the callers' setters clamp it.
    int32_t TextFieldEditor::RunEnd(int32_t p, int32_t direction)
    {
        const int32_t length = Length();
        if (p < 0 || p >= length)
            return p;
        const int32_t kind = CharClassOf(At(p));
        const int32_t step = direction < 0 ? -1 : 1;
        do
        {
            p += step;
            if (p < 0)
                return 0;
            if (p >= length)
                return length;
        } while (CharClassOf(At(p)) == kind);
        // Going left, the loop ends one unit before the run, so 1 is added; going right, it
        // already stands just past the run.
        return step == 1 ? p : p + 1;
    }

    // Returns the index of the line feed itself, or the length on the last line. On "ab", line
    // feed, "cd", 0 gives 2 and 3 gives 5. Starting on a line feed returns that same index.
    int32_t TextFieldEditor::LineEndFrom(int32_t p)
    {
        const int32_t length = Length();
        for (int32_t i = std::max(p, 0); i < length; ++i)
        {
            if (At(i) == kEditorLineFeed)
                return i;
        }
        return length;
    }

    // The -1 for "none" is chosen to suit the callers, which add 1: after a line feed at 2 the
    // line starts at 3, and without one it starts at 0.
    int32_t TextFieldEditor::LastLineFeedAtOrBefore(int32_t p)
    {
        for (int32_t i = std::min(p, Length() - 1); i >= 0; --i)
        {
            if (At(i) == kEditorLineFeed)
                return i;
        }
        return -1;
    }

    // Looks from p - 1, so a line feed at p still belongs to the line that it ends. On "ab", line
    // feed, "cd", 2 gives 0, and 3 and 4 both give 3.
    int32_t TextFieldEditor::LineStartBefore(int32_t p) { return LastLineFeedAtOrBefore(p - 1) + 1; }

    // Works on lines as drawn, so it also finds the start of a wrapped line, where LineStartBefore
    // would go back to the last line feed. It turns the index into a point and looks up the index
    // at x 0 and the same height.
    int32_t TextFieldEditor::VisualLineStart(int32_t p)
    {
        const Vector2 point = Style()->GetCursorPixelPosition(m_Rect, content, p);
        return Style()->GetCursorStringIndex(m_Rect, content, Vector2::Make(0.0f, point.y));
    }

    int32_t TextFieldEditor::VisualLineEnd(int32_t p)
    {
        const Vector2 point = Style()->GetCursorPixelPosition(m_Rect, content, p);
        return Style()->GetCursorStringIndex(m_Rect, content, Vector2::Make(point.x + kFarRight, point.y));
    }

    int32_t TextFieldEditor::IndexAtGraphicalCursor() { return Style()->GetCursorStringIndex(m_Rect, content, graphicalCursor); }

    // Returns true after a removal or a paste, and false for moves, selections, copying and
    // deletions that found nothing to delete. TryKeyBinding ignores this result.
    bool TextFieldEditor::RunCommand(TextEditCommand command)
    {
        // Raised for any command, even one that leaves the cursor where it is, so the next
        // ScrollToCursor brings it back into view if it was scrolled away.
        m_RevealCursor = true;
        // Read before the command acts, so it is the old length; the cases don't use it after
        // changing the text.
        const int32_t length = Length();
        switch (command)
        {
            case TextEditCommand::CaretLeft:
                // With a selection, the arrow doesn't step but collapses it at its left end:
                // cursor 2 and anchor 6 become 2 and 2. CaretRight collapses at the right end,
                // giving 6 and 6.
                if (m_Cursor == m_Anchor)
                {
                    set_cursor(m_Cursor - 1);
                    set_anchor(m_Cursor);
                }
                else if (m_Cursor > m_Anchor)
                {
                    set_cursor(m_Anchor);
                }
                else
                {
                    set_anchor(m_Cursor);
                }
                ResetCaretMemory();
                return false;
            case TextEditCommand::CaretRight:
                ResetCaretMemory();
                if (m_Cursor != m_Anchor)
                {
                    if (m_Cursor < m_Anchor)
                        set_cursor(m_Anchor);
                    else
                        set_anchor(m_Cursor);
                }
                else
                {
                    set_cursor(m_Anchor + 1);
                    // SyncFocus may run GainFocus, which changes both indices. Setting the anchor
                    // afterwards leaves an empty selection at wherever the cursor ended up.
                    SyncFocus();
                    set_anchor(m_Cursor);
                }
                return false;
            case TextEditCommand::CaretUp:
                // Collapses to the later end first, then looks up the index just above the
                // captured point. CaretDown starts from the earlier end instead.
                MoveBoth(Max());
                CaptureCaretPoints();
                graphicalCursor.y -= 1.0f;
                MoveBoth(IndexAtGraphicalCursor());
                if (m_Cursor <= 0)
                    ResetCaretMemory();
                return false;
            case TextEditCommand::CaretDown:
                MoveBoth(Min());
                CaptureCaretPoints();
                // Moves the point down by the line height plus 5, so a line height of 20 gives 25,
                // and looks up the index there.
                graphicalCursor.y += Style()->get_lineHeight() + 5.0f;
                MoveBoth(IndexAtGraphicalCursor());
                if (m_Cursor == length)
                    ResetCaretMemory();
                return false;
            case TextEditCommand::CaretLineStart:
                MoveBoth(LineStartBefore(Min()));
                return false;
            case TextEditCommand::CaretLineEnd:
                MoveBoth(LineEndFrom(Max()));
                return false;
            case TextEditCommand::CaretTextStart:
                set_cursor(0);
                set_anchor(0);
                return false;
            case TextEditCommand::CaretTextEnd:
                MoveBoth(length);
                return false;
            case TextEditCommand::CaretVisualLineStart:
            {
                const int32_t start = VisualLineStart(Min());
                set_anchor(start);
                set_cursor(start);
                return false;
            }
            case TextEditCommand::CaretVisualLineEnd:
            {
                const int32_t end = VisualLineEnd(Max());
                set_anchor(end);
                set_cursor(end);
                return false;
            }
            case TextEditCommand::CaretWordLeft:
                // Starts at the earlier end, so a selection counts as a caret at its left edge.
                // The anchor follows last and leaves nothing selected.
                set_cursor(Min());
                set_cursor(PreviousWordBoundary(m_Cursor));
                set_anchor(m_Cursor);
                return false;
            case TextEditCommand::CaretWordRight:
                set_cursor(Max());
                MoveBoth(NextWordBoundary(m_Cursor));
                ResetCaretMemory();
                return false;
            case TextEditCommand::CaretParagraphForward:
                set_cursor(Max());
                // Searches from one unit on. Otherwise a cursor already on a line feed would find
                // that same one and never leave it.
                if (m_Cursor < length)
                    MoveBoth(LineEndFrom(m_Cursor + 1));
                return false;
            case TextEditCommand::CaretParagraphBackward:
                set_cursor(Min());
                // Starts two units back to pass over the line feed directly before a paragraph's
                // start. On "ab", line feed, "cd", 3 gives 0 and 4 gives 3. Below 2 there is no
                // room for that step, so the result is 0.
                MoveBoth(m_Cursor < 2 ? 0 : LastLineFeedAtOrBefore(m_Cursor - 2) + 1);
                return false;
            case TextEditCommand::CaretNextWordStart:
                ResetCaretMemory();
                // With a selection, the move only collapses it to the right end; the next call
                // goes on to the following word.
                if (get_hasSelection())
                    return RunCommand(TextEditCommand::CaretRight);
                MoveBoth(NextWordStart(m_Cursor));
                return false;
            case TextEditCommand::CaretPreviousWordEnd:
                ResetCaretMemory();
                if (get_hasSelection())
                    return RunCommand(TextEditCommand::CaretLeft);
                MoveBoth(PreviousWordEnd(m_Cursor));
                return false;
            case TextEditCommand::ExtendLeft:
                // SelectWordAtCursor leaves the cursor on the right. The first extension to the
                // left swaps the ends, so the selection grows on that side: a word from 4 to 8
                // becomes 3 to 8, not 4 to 7. The flag is then cleared, and later steps move the
                // same end.
                if (m_JustSelected && m_Anchor < m_Cursor)
                    std::swap(m_Cursor, m_Anchor);
                m_JustSelected = false;
                set_cursor(m_Cursor - 1);
                return false;
            case TextEditCommand::ExtendRight:
                if (m_JustSelected && m_Cursor < m_Anchor)
                    std::swap(m_Cursor, m_Anchor);
                m_JustSelected = false;
                set_cursor(m_Cursor + 1);
                return false;
            case TextEditCommand::ExtendUp:
                CaptureCaretPoints();
                graphicalCursor.y -= 1.0f;
                set_cursor(IndexAtGraphicalCursor());
                return false;
            case TextEditCommand::ExtendDown:
                CaptureCaretPoints();
                graphicalCursor.y += Style()->get_lineHeight() + 5.0f;
                set_cursor(IndexAtGraphicalCursor());
                return false;
            case TextEditCommand::ExtendTextStart:
                set_cursor(0);
                return false;
            case TextEditCommand::ExtendTextEnd:
                set_cursor(length);
                return false;
            case TextEditCommand::GrowVisualLineStart:
            case TextEditCommand::GrowVisualLineEnd:
            {
                ResetCaretMemory();
                const bool start = command == TextEditCommand::GrowVisualLineStart;
                // Tells whether the cursor is already the end on the side that should grow.
                const bool growsAtCursor = start ? m_Cursor < m_Anchor : m_Cursor > m_Anchor;
                if (growsAtCursor)
                {
                    set_cursor(start ? VisualLineStart(m_Cursor) : VisualLineEnd(m_Cursor));
                }
                else
                {
                    // The anchor is the outer end here, so the ends change roles. With anchor 5,
                    // cursor 8 and a line starting at 3, the cursor goes to 3 and the anchor to 8,
                    // which keeps the old selection inside the new one.
                    const int32_t old = m_Cursor;
                    set_cursor(start ? VisualLineStart(m_Anchor) : VisualLineEnd(m_Anchor));
                    set_anchor(old);
                }
                return false;
            }
            case TextEditCommand::ExtendVisualLineStart:
                ResetCaretMemory();
                set_cursor(VisualLineStart(m_Cursor));
                return false;
            case TextEditCommand::ExtendVisualLineEnd:
                ResetCaretMemory();
                set_cursor(VisualLineEnd(m_Cursor));
                return false;
            case TextEditCommand::ExtendWordLeft:
            case TextEditCommand::ExtendWordRight:
            {
                ResetCaretMemory();
                const int32_t anchor = m_Anchor;
                const int32_t cursor = m_Cursor;
                // The plain word moves start from the earlier or later end of the selection, so
                // the selection is collapsed at the cursor for the nested command. That command
                // also moves the anchor, hence the saved value is put back after it.
                set_anchor(cursor);
                const bool left = command == TextEditCommand::ExtendWordLeft;
                RunCommand(left ? TextEditCommand::CaretWordLeft : TextEditCommand::CaretWordRight);
                set_anchor(anchor);
                // A move that shrinks the selection stops at the anchor instead of crossing it.
                // With anchor 5, cursor 8 and a word starting at 0, the nested move gives 0 and
                // the maximum brings the cursor to 5.
                if (left && anchor < cursor)
                    set_cursor(std::max(m_Cursor, m_Anchor));
                else if (!left && cursor < anchor)
                    set_cursor(std::min(m_Cursor, m_Anchor));
                return false;
            }
            case TextEditCommand::ExtendPreviousWordEnd:
                ResetCaretMemory();
                set_cursor(PreviousWordEnd(m_Cursor));
                return false;
            case TextEditCommand::ExtendNextWordStart:
                ResetCaretMemory();
                set_cursor(NextWordStart(m_Cursor));
                return false;
            case TextEditCommand::ExtendParagraphBackward:
                ResetCaretMemory();
                if (m_Cursor < 2)
                {
                    set_cursor(0);
                    set_anchor(0);
                }
                else
                {
                    const bool inFront = m_Cursor > m_Anchor;
                    set_cursor(LastLineFeedAtOrBefore(m_Cursor - 2) + 1);
                    // Same stop at the anchor as in the word moves: on "ab", line feed, "cd",
                    // anchor 4 and cursor 5, the search gives 3 and the cursor ends at 4.
                    if (inFront && m_Cursor < m_Anchor)
                        set_cursor(m_Anchor);
                }
                return false;
            case TextEditCommand::ExtendParagraphForward:
                ResetCaretMemory();
                if (m_Cursor < length)
                {
                    const bool behind = m_Cursor < m_Anchor;
                    set_cursor(LineEndFrom(m_Cursor + 1));
                    if (behind && m_Anchor < m_Cursor)
                        set_cursor(m_Anchor);
                }
                return false;
            case TextEditCommand::DeleteForward:
                if (get_hasSelection())
                    return RemoveSelection();
                if (m_Cursor < length)
                {
                    // The text is removed behind the caret, so both indices stay valid without a
                    // move.
                    RemoveRange(m_Cursor, m_Cursor + 1);
                    return true;
                }
                return false;
            case TextEditCommand::DeleteBackward:
                if (get_hasSelection())
                    return RemoveSelection();
                if (m_Cursor > 0)
                {
                    const int32_t at = m_Cursor - 1;
                    // Removes before moving, as the range still needs the old m_Cursor as its end.
                    RemoveRange(at, m_Cursor);
                    MoveBoth(at);
                    ResetCaretMemory();
                    return true;
                }
                return false;
            case TextEditCommand::DeleteWordBackward:
            case TextEditCommand::DeleteToLineStart:
            {
                if (get_hasSelection())
                    return RemoveSelection();
                const int32_t from = command == TextEditCommand::DeleteWordBackward ? PreviousWordEnd(m_Cursor) : LineStartBefore(m_Cursor);
                // Covers the start of the text and, for DeleteToLineStart, the start of a line:
                // the line feed in front of the cursor isn't deleted.
                if (from == m_Cursor)
                    return false;
                RemoveRange(from, m_Cursor);
                MoveBoth(from);
                return true;
            }
            case TextEditCommand::DeleteWordForward:
            {
                if (get_hasSelection())
                    return RemoveSelection();
                const int32_t to = NextWordStart(m_Cursor);
                if (m_Cursor >= length)
                    return false;
                RemoveRange(m_Cursor, to);
                return true;
            }
            case TextEditCommand::CutSelection:
                // Tested before anything else, so a password field neither copies its text nor
                // loses the selection to a cut.
                if (password)
                    return false;
                // Copies first, because the selected text can no longer be read once
                // RemoveSelection has run.
                RunCommand(TextEditCommand::CopySelection);
                return RemoveSelection();
            case TextEditCommand::CopySelection:
                // With nothing selected, the copy buffer keeps its former text instead of being
                // emptied.
                if (get_hasSelection() && !password)
                    GUIUtility::set_systemCopyBuffer(System::StringSubstringLength(get_text(), Min(), Max() - Min()));
                return false;
            case TextEditCommand::PasteText:
            {
                TarmicString* pasted = GUIUtility::get_systemCopyBuffer();
                if (pasted == nullptr || pasted->Length() == 0)
                    return false;
                // A single-line field must not receive line breaks, so they become spaces before
                // the insertion.
                if (!multiline)
                    pasted = ReplaceLineBreaks(pasted);
                ReplaceSelectionWith(pasted);
                return true;
            }
            case TextEditCommand::SelectEverything:
                // Puts the cursor at the start and the anchor at the end, so ScrollToCursor shows
                // the beginning of a long text.
                set_cursor(0);
                set_anchor(length);
                ResetCaretMemory();
                return false;
            case TextEditCommand::SelectNothing:
                set_anchor(m_Cursor);
                ResetCaretMemory();
                return false;
            default:
                Debug::Log(Tarmic::StringNewUTF8(("The text editor has nothing to do for the command " + EditorCommandName(command)).c_str()));
                return false;
        }
    }

    // Turns each break into one space, so "a", carriage return, line feed, "b" becomes "a b" with
    // three units. A lone carriage return or line feed also gives one space. Null stays null.
    TarmicString* TextFieldEditor::ReplaceLineBreaks(TarmicString* text)
    {
        if (text == nullptr)
            return nullptr;
        std::u16string units(reinterpret_cast<const char16_t*>(text->Chars()), size_t(text->Length()));
        std::u16string joined;
        joined.reserve(units.size());
        for (size_t i = 0; i < units.size(); ++i)
        {
            // A carriage return and line feed pair is one break, so it becomes one space.
            if (units[i] == kCarriageReturn && i + 1 < units.size() && units[i + 1] == kEditorLineFeed)
                continue;
            joined += (units[i] == kEditorLineFeed || units[i] == kCarriageReturn) ? kSpace : units[i];
        }
        return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(joined.data()), int32_t(joined.size()));
    }

    void TextFieldEditor::Bind(const char16_t* description, TextEditCommand command)
    {
        keyBindings->set_Item(Event::ParseKeyEvent(Tarmic::StringNew(description)), static_cast<int32_t>(command));
    }

    void TextFieldEditor::BuildKeyBindings()
    {
        // A filled table is kept, so the platform is asked only when the table is built. The new
        // table must be assigned before the first Bind, which writes into it.
        if (keyBindings != nullptr)
            return;
        keyBindings = BindingTable::New();
        using C = TextEditCommand;
        Bind(u"left", C::CaretLeft);
        Bind(u"right", C::CaretRight);
        Bind(u"up", C::CaretUp);
        Bind(u"down", C::CaretDown);
        Bind(u"#left", C::ExtendLeft);
        Bind(u"#right", C::ExtendRight);
        Bind(u"#up", C::ExtendUp);
        Bind(u"#down", C::ExtendDown);
        Bind(u"delete", C::DeleteForward);
        Bind(u"backspace", C::DeleteBackward);
        Bind(u"#backspace", C::DeleteBackward);
        // The bindings above hold everywhere. The same description can mean different commands in
        // the two halves: "^a" goes to the line start in the first and selects everything in the
        // second.
        if (EditorUsesCommandKeyBindings())
        {
            Bind(u"&left", C::CaretVisualLineStart);
            Bind(u"&right", C::CaretVisualLineEnd);
            Bind(u"&^left", C::CaretWordLeft);
            Bind(u"&^right", C::CaretWordRight);
            Bind(u"&^up", C::CaretParagraphBackward);
            Bind(u"&^down", C::CaretParagraphForward);
            Bind(u"^left", C::CaretVisualLineStart);
            Bind(u"^right", C::CaretVisualLineEnd);
            Bind(u"^up", C::CaretTextStart);
            Bind(u"^down", C::CaretTextEnd);
            Bind(u"#home", C::ExtendTextStart);
            Bind(u"#end", C::ExtendTextEnd);
            Bind(u"#^left", C::GrowVisualLineStart);
            Bind(u"#^right", C::GrowVisualLineEnd);
            Bind(u"#^up", C::ExtendParagraphBackward);
            Bind(u"#^down", C::ExtendParagraphForward);
            Bind(u"#&left", C::ExtendWordLeft);
            Bind(u"#&right", C::ExtendWordRight);
            Bind(u"#&up", C::ExtendParagraphBackward);
            Bind(u"#&down", C::ExtendParagraphForward);
            Bind(u"#%left", C::GrowVisualLineStart);
            Bind(u"#%right", C::GrowVisualLineEnd);
            Bind(u"#%up", C::ExtendTextStart);
            Bind(u"#%down", C::ExtendTextEnd);
            Bind(u"%a", C::SelectEverything);
            Bind(u"%x", C::CutSelection);
            Bind(u"%c", C::CopySelection);
            Bind(u"%v", C::PasteText);
            Bind(u"^d", C::DeleteForward);
            Bind(u"^h", C::DeleteBackward);
            Bind(u"^b", C::CaretLeft);
            Bind(u"^f", C::CaretRight);
            Bind(u"^a", C::CaretLineStart);
            Bind(u"^e", C::CaretLineEnd);
            Bind(u"&delete", C::DeleteWordForward);
            Bind(u"&backspace", C::DeleteWordBackward);
            Bind(u"%backspace", C::DeleteToLineStart);
        }
        else
        {
            Bind(u"home", C::CaretVisualLineStart);
            Bind(u"end", C::CaretVisualLineEnd);
            Bind(u"^left", C::CaretWordLeft);
            Bind(u"^right", C::CaretWordRight);
            Bind(u"^up", C::CaretParagraphBackward);
            Bind(u"^down", C::CaretParagraphForward);
            Bind(u"&left", C::CaretPreviousWordEnd);
            Bind(u"&right", C::CaretNextWordStart);
            Bind(u"&up", C::CaretParagraphBackward);
            Bind(u"&down", C::CaretParagraphForward);
            Bind(u"#^left", C::ExtendPreviousWordEnd);
            Bind(u"#^right", C::ExtendNextWordStart);
            Bind(u"#^up", C::ExtendParagraphBackward);
            Bind(u"#^down", C::ExtendParagraphForward);
            Bind(u"#home", C::ExtendVisualLineStart);
            Bind(u"#end", C::ExtendVisualLineEnd);
            Bind(u"^delete", C::DeleteWordForward);
            Bind(u"^backspace", C::DeleteWordBackward);
            Bind(u"%backspace", C::DeleteToLineStart);
            Bind(u"^a", C::SelectEverything);
            Bind(u"^x", C::CutSelection);
            Bind(u"^c", C::CopySelection);
            Bind(u"^v", C::PasteText);
            Bind(u"#delete", C::CutSelection);
            Bind(u"^insert", C::CopySelection);
            Bind(u"#insert", C::PasteText);
        }
    }

    // Looks the event up in the table and runs its command. True means that the key is bound, even
    // if the command changed nothing.
    bool TextFieldEditor::TryKeyBinding(Event* event)
    {
        if (event == nullptr)
            Tarmic::RaiseNullReference("A text editor was given no key event");
        BuildKeyBindings();
        const EventModifiers held = event->get_modifiers();
        // The table's keys are parsed without Caps Lock, so with that bit left in, the event would
        // not match while the lock is on. The event is changed in place for the lookup and gets
        // its modifiers back after the command, bound or not.
        event->set_modifiers(static_cast<EventModifiers>(static_cast<int32_t>(held) & ~kEditorCapsLockBit));
        int32_t command = 0;
        const bool bound = keyBindings->TryGetValue(event, command);
        if (bound)
            RunCommand(static_cast<TextEditCommand>(command));
        event->set_modifiers(held);
        return bound;
    }

    // Adds scrollOffset, because the point is where the text appears and the lookup needs its
    // place in the unscrolled text.
    void TextFieldEditor::PlaceAnchorAtPoint(Vector2 point)
    {
        set_anchor(Style()->GetCursorStringIndex(m_Rect, content, point + scrollOffset));
        Event* current = Event::get_current();
        // Without Shift both ends meet at the point. With Shift the cursor stays, so the text
        // between it and the point is selected.
        if (current == nullptr || !current->get_shift())
            set_cursor(m_Anchor);
        SyncFocus();
    }

    // Moves the cursor to the point during a drag. In a whole-word drag both ends are computed
    // anew from m_DragStart on each call, so they snap to runs or lines and the part first
    // selected stays included when the drag changes direction.
    void TextFieldEditor::ExtendToPoint(Vector2 point)
    {
        int32_t p = Style()->GetCursorStringIndex(m_Rect, content, point + scrollOffset);
        const int32_t length = Length();
        if (!m_WholeWordDrag)
        {
            set_cursor(p);
            return;
        }
        if (m_DragSnap == DragSnapMode::Words)
        {
            if (p < m_DragStart)
            {
                set_cursor(RunEnd(p, -1));
                set_anchor(RunEnd(m_DragStart, 1));
            }
            else
            {
                // Past the last unit there is no run to look up, so the last one is used. In an
                // empty text this gives -1, which RunEnd returns and set_cursor clamps to 0.
                if (p >= length)
                    p = length - 1;
                set_cursor(RunEnd(p, 1));
                // m_DragStart may stand just past the first word, so the unit before it is looked
                // up. On "one two six" with m_DragStart 7, dragging to 9 puts the cursor at 11 and
                // the anchor at 4, which selects "two six".
                set_anchor(RunEnd(m_DragStart - 1, -1));
            }
            return;
        }
        if (p < m_DragStart)
        {
            set_cursor(p <= 0 ? 0 : LastLineFeedAtOrBefore(std::max(0, p - 2)) + 1);
            set_anchor(std::max(0, LastLineFeedAtOrBefore(m_DragStart)));
        }
        else
        {
            set_cursor(p < length ? LineEndFrom(p) : length);
            // Two units back passes over the line feed that ended the first selected line. On
            // "ab", line feed, "cd", line feed, "ef" with m_DragStart 6, the search starts at 4,
            // finds the line feed at 2 and sets the anchor to 3.
            set_anchor(LastLineFeedAtOrBefore(std::max(0, m_DragStart - 2)) + 1);
        }
    }

    // Selects the run around the cursor, with the cursor at its end and the anchor at its start.
    // On "ab cd" a cursor at 4 gives cursor 5 and anchor 3.
    void TextFieldEditor::SelectWordAtCursor()
    {
        ResetCaretMemory();
        set_anchor(m_Cursor);
        const int32_t length = Length();
        if (length == 0)
            return;
        // A cursor behind the last unit is on no run, so the last unit's run is taken instead.
        // This needs the test for an empty text above.
        int32_t cursor = std::min(m_Cursor, length - 1);
        int32_t anchor = std::min(m_Anchor, length - 1);
        if (cursor < anchor)
        {
            cursor = RunEnd(cursor, -1);
            anchor = RunEnd(anchor, 1);
        }
        else
        {
            cursor = RunEnd(cursor, 1);
            anchor = RunEnd(anchor, -1);
        }
        set_cursor(cursor);
        set_anchor(anchor);
        // Lets the next ExtendLeft or ExtendRight choose which end of the word it moves.
        m_JustSelected = true;
    }

    void TextFieldEditor::SelectLineAtCursor()
    {
        ResetCaretMemory();
        if (m_Cursor < Length())
            set_cursor(LineEndFrom(m_Cursor) + 1);
        if (m_Anchor != 0)
            set_anchor(LastLineFeedAtOrBefore(m_Anchor - 1) + 1);
    }

    // Remembers the cursor as the fixed point of the drag, so the word or line must be selected
    // before this is called.
    void TextFieldEditor::SetWholeWordDrag(bool on)
    {
        m_WholeWordDrag = on;
        m_DragStart = m_Cursor;
    }

    // Sets scrollOffset so that the cursor's line and column are visible inside the padding. Text
    // that fits is shown unscrolled; otherwise the offset follows the cursor only when
    // m_RevealCursor asks for it, so a view scrolled by other means isn't pulled back.
    void TextFieldEditor::ScrollToCursor()
    {
        // Measures in a rect at the origin, so that the cursor's point can be compared with
        // scrollOffset without the field's place on screen.
        const Rect local = Rect::Make(0.0f, 0.0f, m_Rect.get_width(), m_Rect.get_height());
        graphicalCursor = Style()->GetCursorPixelPosition(local, content, m_Cursor);
        RectOffset* padding = Style()->get_padding();
        const Rect inner = padding->Remove(m_Rect);
        const float contentWidth = Style()->CalcSize(content).x;
        const float contentHeight = Style()->CalcHeight(content, m_Rect.get_width());
        const float left = float(padding->get_left());
        const float top = float(padding->get_top());
        const float bottom = float(padding->get_bottom());
        const float lineHeight = Style()->get_lineHeight();

        if (contentWidth < m_Rect.get_width())
        {
            scrollOffset.x = 0.0f;
        }
        else if (m_RevealCursor)
        {
            // With an inner width of 94, no scroll and the cursor at x 150, the offset becomes 56,
            // which puts the cursor at the right edge. The test below does the same for the left
            // edge: with left padding 3 and the cursor at 20, 56 becomes 17.
            if (graphicalCursor.x + 1.0f > scrollOffset.x + inner.get_width())
                scrollOffset.x = graphicalCursor.x - inner.get_width();
            if (graphicalCursor.x < scrollOffset.x + left)
                scrollOffset.x = graphicalCursor.x - left;
        }

        if (contentHeight < inner.get_height())
        {
            scrollOffset.y = 0.0f;
        }
        else if (m_RevealCursor)
        {
            // Counts the line height too, so the whole line shows and not just its top edge. With
            // inner height 50, top 2, line height 15 and the cursor at y 90, the offset becomes
            // 53.
            if (graphicalCursor.y + lineHeight > scrollOffset.y + inner.get_height() + top)
                scrollOffset.y = graphicalCursor.y - inner.get_height() - top + lineHeight;
            if (graphicalCursor.y < scrollOffset.y + top)
                scrollOffset.y = graphicalCursor.y - top;
        }

        // Pulls the view back when the text has become shorter and empty space would show below
        // it: content height 80, inner height 50 and paddings of 2 turn an offset of 40 into 26.
        // The result can be negative for text that barely overflows, hence the maximum with 0 that
        // follows.
        if (scrollOffset.y > 0.0f && contentHeight - scrollOffset.y < inner.get_height())
            scrollOffset.y = contentHeight - inner.get_height() - top - bottom;
        scrollOffset.y = std::max(0.0f, scrollOffset.y);
        m_RevealCursor = false;
    }

    // Layout and Repaint events leave the scroll alone, so it doesn't shift between measuring and
    // drawing. Without a current event the type counts as Ignore, and the scroll is updated.
    void TextFieldEditor::RefreshScroll()
    {
        Event* current = Event::get_current();
        const EventType type = current != nullptr ? current->get_type() : EventType::Ignore;
        if (type != EventType::Repaint && type != EventType::Layout)
            ScrollToCursor();
    }

    // Draws textToShow, which may differ from the real text, with the selection and any
    // composition. The content and the style's offsets are changed for the drawing calls and put
    // back at the end, so nothing between may rely on get_text() being the real text.
    void TextFieldEditor::DrawText(TarmicString* textToShow)
    {
        if (textToShow == nullptr)
            textToShow = Tarmic::StringEmpty();
        TarmicString* real = get_text();
        int32_t shownCursor = m_Cursor;
        TarmicString* composition = Input::get_compositionString();
        const int32_t compositionLength = composition != nullptr ? composition->Length() : 0;
        if (compositionLength > 0)
        {
            // The shown text may be a mask of another length than the real one.
            const int32_t shownLength = textToShow->Length();
            const int32_t before = std::min(m_Cursor, shownLength);
            const int32_t after = std::min(m_Anchor, shownLength);
            // Puts the composition in at the cursor. Both indices are first limited to the shown
            // text, since they count units of the real one and could lie past its end.
            SetText(System::StringConcat3(System::StringSubstringLength(textToShow, 0, before), composition,
                System::StringSubstring(textToShow, std::max(before, after))));
            // The caret is shown behind the composed text, while m_Cursor itself stays, as the
            // composition isn't yet part of the text.
            shownCursor += compositionLength;
        }
        else
        {
            SetText(textToShow);
        }
        const Rect local = Rect::Make(0.0f, 0.0f, m_Rect.get_width(), m_Rect.get_height());
        graphicalCursor = Style()->GetCursorPixelPosition(local, content, shownCursor);

        const Vector2 contentOffset = Style()->get_contentOffset();
        // The text is shifted by the scroll and the clip offset is set to match. The style may
        // serve other controls, so its own offset is kept for restoring.
        Style()->set_contentOffset(contentOffset - scrollOffset);
        Style()->set_Internal_clipOffset(scrollOffset);
        // Gives the input method a place one line below the caret's top. A caret at (30, 2) in a
        // field at (100, 50), with line height 15 and scroll (10, 0), gives (120, 67).
        Input::set_compositionCursorPos(
            graphicalCursor + Vector2::Make(m_Rect.get_x(), m_Rect.get_y() + Style()->get_lineHeight()) - scrollOffset);
        if (compositionLength > 0)
            Style()->DrawWithTextSelection(m_Rect, content, controlID, m_Cursor, m_Cursor + compositionLength, true);
        else
            Style()->DrawWithTextSelection(m_Rect, content, controlID, m_Cursor, m_Anchor);
        if (m_AlternateCursor != -1)
            Style()->DrawCursor(m_Rect, content, controlID, m_AlternateCursor);

        Style()->set_contentOffset(contentOffset);
        Style()->set_Internal_clipOffset(Vector2::get_zero());
        // Must come last: measuring and drawing need the shown text in the content, while the
        // editing methods must find the real text there afterwards.
        SetText(real);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::TextFieldEditor)
