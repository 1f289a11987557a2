// The editing engine behind a GUI text field: cursor and selection moves, edits, key bindings, the
// copy buffer, scrolling that keeps the cursor visible and drawing with the input method's text.
// A field keeps one editor per control ID as a GUI state object; positions are UTF-16 indices into
// the edited string, geometry comes from the field's style.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // What a whole-word drag snaps the selection to.
    enum class DragSnapMode : uint8_t
    {
        Words = 0,
        Paragraphs = 1,
    };
    TARMIC_ENUM(DragSnapMode, "OrvixEngine", "DragSnapMode", { "Words", 0 }, { "Paragraphs", 1 })

    // The editing commands; 8, 9, 24, 25 and anything above SelectNothing do nothing but log.
    enum class TextEditCommand : int32_t
    {
        CaretLeft = 0,
        CaretRight = 1,
        CaretUp = 2,
        CaretDown = 3,
        CaretLineStart = 4,
        CaretLineEnd = 5,
        CaretTextStart = 6,
        CaretTextEnd = 7,
        CaretVisualLineStart = 10,
        CaretVisualLineEnd = 11,
        CaretWordLeft = 12,
        CaretWordRight = 13,
        CaretParagraphForward = 14,
        CaretParagraphBackward = 15,
        CaretNextWordStart = 16,
        CaretPreviousWordEnd = 17,
        ExtendLeft = 18,
        ExtendRight = 19,
        ExtendUp = 20,
        ExtendDown = 21,
        ExtendTextStart = 22,
        ExtendTextEnd = 23,
        GrowVisualLineStart = 26,
        GrowVisualLineEnd = 27,
        ExtendVisualLineStart = 28,
        ExtendVisualLineEnd = 29,
        ExtendWordLeft = 30,
        ExtendWordRight = 31,
        ExtendPreviousWordEnd = 32,
        ExtendNextWordStart = 33,
        ExtendParagraphBackward = 34,
        ExtendParagraphForward = 35,
        DeleteForward = 36,
        DeleteBackward = 37,
        DeleteWordBackward = 38,
        DeleteWordForward = 39,
        DeleteToLineStart = 40,
        CutSelection = 41,
        CopySelection = 42,
        PasteText = 43,
        SelectEverything = 44,
        SelectNothing = 45,
    };
    TARMIC_ENUM(TextEditCommand, "OrvixEngine", "TextEditCommand", { "CaretLeft", 0 }, { "CaretRight", 1 }, { "CaretUp", 2 },
        { "CaretDown", 3 }, { "CaretLineStart", 4 }, { "CaretLineEnd", 5 }, { "CaretTextStart", 6 }, { "CaretTextEnd", 7 },
        { "CaretVisualLineStart", 10 }, { "CaretVisualLineEnd", 11 }, { "CaretWordLeft", 12 }, { "CaretWordRight", 13 },
        { "CaretParagraphForward", 14 }, { "CaretParagraphBackward", 15 }, { "CaretNextWordStart", 16 }, { "CaretPreviousWordEnd", 17 },
        { "ExtendLeft", 18 }, { "ExtendRight", 19 }, { "ExtendUp", 20 }, { "ExtendDown", 21 }, { "ExtendTextStart", 22 },
        { "ExtendTextEnd", 23 }, { "GrowVisualLineStart", 26 }, { "GrowVisualLineEnd", 27 }, { "ExtendVisualLineStart", 28 },
        { "ExtendVisualLineEnd", 29 }, { "ExtendWordLeft", 30 }, { "ExtendWordRight", 31 }, { "ExtendPreviousWordEnd", 32 },
        { "ExtendNextWordStart", 33 }, { "ExtendParagraphBackward", 34 }, { "ExtendParagraphForward", 35 }, { "DeleteForward", 36 },
        { "DeleteBackward", 37 }, { "DeleteWordBackward", 38 }, { "DeleteWordForward", 39 }, { "DeleteToLineStart", 40 },
        { "CutSelection", 41 }, { "CopySelection", 42 }, { "PasteText", 43 }, { "SelectEverything", 44 }, { "SelectNothing", 45 })

    struct TextFieldEditor : TarmicObject
    {
        using BindingTable = System::Collections::Generic::Dictionary<Event*, int32_t>;

        TARMIC_CLASS(TextFieldEditor, TarmicObject, "OrvixEngine", "TextFieldEditor")
        TARMIC_FIELD(TouchScreenKeyboard*, keyboard, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, controlID, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUIContent*, content, Tarmic::kFieldPublic)
        TARMIC_FIELD(GUIStyle*, style, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, multiline, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, password, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_HasFocus, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, scrollOffset, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, m_Rect, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Cursor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Anchor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_RevealCursor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, graphicalCursor, Tarmic::kFieldPublic)
        TARMIC_FIELD(Vector2, graphicalAnchor, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_WholeWordDrag, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_DragStart, Tarmic::kFieldPrivate)
        TARMIC_FIELD(DragSnapMode, m_DragSnap, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_JustSelected, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_AlternateCursor, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, backupText, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, backupCursor, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, backupAnchor, Tarmic::kFieldPublic)
        TARMIC_STATIC_FIELD(BindingTable*, keyBindings, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_rect)
        TARMIC_METHOD(set_rect)
        TARMIC_METHOD(get_cursor)
        TARMIC_METHOD(set_cursor)
        TARMIC_METHOD(get_anchor)
        TARMIC_METHOD(set_anchor)
        TARMIC_METHOD(get_hasSelection)
        TARMIC_METHOD(get_hasFocus)
        TARMIC_METHOD(get_text)
        TARMIC_METHOD(ResetCaretMemory)
        TARMIC_METHOD(CaptureCaretPoints)
        TARMIC_METHOD(KeepBackup)
        TARMIC_METHOD(GainFocus)
        TARMIC_METHOD(LoseFocus)
        TARMIC_METHOD(SyncFocus)
        TARMIC_METHOD(RemoveSelection)
        TARMIC_METHOD(ReplaceSelectionWith)
        TARMIC_METHOD(InsertChar)
        TARMIC_METHOD(RunCommand)
        TARMIC_METHOD(TryKeyBinding)
        TARMIC_METHOD(PlaceAnchorAtPoint)
        TARMIC_METHOD(ExtendToPoint)
        TARMIC_METHOD(SelectWordAtCursor)
        TARMIC_METHOD(SelectLineAtCursor)
        TARMIC_METHOD(SetWholeWordDrag)
        TARMIC_METHOD(SetDragSnap)
        TARMIC_METHOD(ScrollToCursor)
        TARMIC_METHOD(RefreshScroll)
        TARMIC_METHOD(DrawText)
        TARMIC_METHOD(NextWordStart)
        TARMIC_METHOD(PreviousWordEnd)
        TARMIC_METHOD(NextWordBoundary)
        TARMIC_METHOD(PreviousWordBoundary)
        TARMIC_METHOD(RunEnd)
        TARMIC_METHOD(LineEndFrom)
        TARMIC_METHOD(VisualLineStart)
        TARMIC_METHOD(VisualLineEnd)
        TARMIC_METHOD(CharClassOf)
        TARMIC_METHOD(IsWordChar)
        TARMIC_METHOD(ReplaceLineBreaks)
        TARMIC_METHOD(BuildKeyBindings)

        static TextFieldEditor* New();
        // A new content, the empty style, no selection and no alternate cursor.
        void Construct();

        Rect get_rect() { return m_Rect; }
        // A rect that differs from the current one is stored and scrolls the cursor into view.
        void set_rect(Rect rect);
        int32_t get_cursor() { return m_Cursor; }
        // Clamped to the text; a change makes the next scroll update reveal the cursor.
        void set_cursor(int32_t index);
        int32_t get_anchor() { return m_Anchor; }
        // Clamped to the text.
        void set_anchor(int32_t index);
        bool get_hasSelection() { return m_Cursor != m_Anchor; }
        bool get_hasFocus() { return m_HasFocus; }
        // The edited string; a content without text reads as "".
        TarmicString* get_text();
        void ResetCaretMemory() { m_AlternateCursor = -1; }
        void CaptureCaretPoints();
        void KeepBackup();

        // A single-line field selects all of its text on focus, a multi-line one goes to the start.
        void GainFocus();
        void LoseFocus();
        // The focus flag follows the GUI's keyboard control.
        void SyncFocus();

        bool RemoveSelection();
        void ReplaceSelectionWith(TarmicString* replace);
        void InsertChar(char16_t c);
        // True when the text changed (deletes, cut, paste); a command without behaviour is logged.
        bool RunCommand(TextEditCommand command);
        // Runs the command bound to the key event, caps lock aside; false for an unbound key.
        bool TryKeyBinding(Event* event);

        void PlaceAnchorAtPoint(Vector2 point);
        void ExtendToPoint(Vector2 point);
        void SelectWordAtCursor();
        void SelectLineAtCursor();
        void SetWholeWordDrag(bool on);
        void SetDragSnap(DragSnapMode snap) { m_DragSnap = snap; }

        void ScrollToCursor();
        // Scrolls only on events that edit or move, never while repainting or laying out.
        void RefreshScroll();
        // Draws the given text (a password mask or the text) with the selection, the input method's
        // composition in place of the selection, and the alternate cursor.
        void DrawText(TarmicString* textToShow);

        int32_t NextWordStart(int32_t p);
        int32_t PreviousWordEnd(int32_t p);
        int32_t NextWordBoundary(int32_t p);
        int32_t PreviousWordBoundary(int32_t p);
        // The end of the run of characters of the class at p, in the direction given (+1 or -1).
        int32_t RunEnd(int32_t p, int32_t direction);
        int32_t LineEndFrom(int32_t p);
        int32_t VisualLineStart(int32_t p);
        int32_t VisualLineEnd(int32_t p);

        // 0 letters, digits and the apostrophe; 3 white space; 1 anything else.
        static int32_t CharClassOf(char16_t c);
        static bool IsWordChar(char16_t c) { return CharClassOf(c) == 0; }
        // A pasted text for a single-line field: each line break becomes one space.
        static TarmicString* ReplaceLineBreaks(TarmicString* text);
        static void BuildKeyBindings();

    private:
        int32_t Length();
        GUIStyle* Style();
        char16_t At(int32_t index);
        void SetText(TarmicString* text);
        // Removes [from, to) of the text; the indices are not touched.
        void RemoveRange(int32_t from, int32_t to);
        int32_t LineStartBefore(int32_t p);
        int32_t LastLineFeedAtOrBefore(int32_t p);
        int32_t IndexAtGraphicalCursor();
        int32_t Min() { return m_Cursor < m_Anchor ? m_Cursor : m_Anchor; }
        int32_t Max() { return m_Cursor > m_Anchor ? m_Cursor : m_Anchor; }
        void MoveBoth(int32_t index);
        static void Bind(const char16_t* description, TextEditCommand command);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::TextFieldEditor)
