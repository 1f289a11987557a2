// Fuzz target: the text field's editor driven by any text and any sequence of edits. The input is a
// text length (one byte, in UTF-16 units), the text's units (two bytes each, so surrogates and line
// breaks of every kind come up), then operations of a kind byte and its argument bytes: editing
// commands by code (those without behaviour included), key events from key descriptions with any
// modifiers, pointer presses and drags with word and paragraph snapping, typed characters, pastes
// and raw index sets. After every operation the cursor and the anchor lie within the text, and no
// exception escapes: every argument the editor takes here is one a field can hand it.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    using OrvixEngine::TextFieldEditor;

    // Commands without behaviour log a line each.

    const char16_t* const kKeys[] = { u"left", u"right", u"up", u"down", u"home", u"end", u"backspace", u"delete", u"^left", u"^right",
        u"^up", u"^down", u"&left", u"&right", u"#^left", u"#^right", u"#home", u"#end", u"^a", u"^x", u"^c", u"^v", u"#delete",
        u"^insert", u"#insert", u"^backspace", u"^delete", u"%backspace", u"#left", u"#right", u"#up", u"#down", u"tab", u"return", u"x" };
    // Taken from the table, so the index in RunOne stays in range when keys are added. Adding or
    // moving keys changes which key a stored input's byte picks.
    constexpr size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

    // Hands out the input front to back and never fails: past the end it gives zeros. Operations
    // therefore need no length checks, and one cut short runs with zero arguments.
    class Reader
    {
    public:
        Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
        bool AtEnd() const { return m_Offset >= m_Size; }
        // At the end the offset stays put, so AtEnd remains true however many more bytes are asked
        // for.
        uint8_t Byte() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
        uint16_t Unit() { return uint16_t(Byte() | (Byte() << 8)); }
        // A signed byte times 4 gives -512 to 508 in steps of 4. The editor's rectangle is 120 by
        // 40, so points fall inside it and far outside on every side.
        float Coordinate() { return float(int8_t(Byte())) * 4.0f; }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_Offset = 0;
    };

    TarmicString* UnitsString(const std::vector<uint16_t>& units) { return Tarmic::StringNewUTF16(units.data(), int32_t(units.size())); }

    // Both indices may equal the length, which is the place after the last unit: 0 to 2 for "xy".
    // The length is asked for anew on each call because an operation may have changed the text.
    void Check(TextFieldEditor* editor)
    {
        const int32_t length = editor->get_text()->Length();
        if (editor->get_cursor() < 0 || editor->get_cursor() > length || editor->get_anchor() < 0 || editor->get_anchor() > length)
            std::abort();
    }

    // Runs one operation, taking its kind byte and then as many argument bytes as that kind needs.
    // The reader is shared with the caller, so the next call goes on where this one stopped. Every
    // byte is a valid kind, since only the remainder by 8 counts: 8 acts as 0.
    void RunOne(Reader& reader, TextFieldEditor* editor)
    {
        const uint8_t kind = reader.Byte();
        switch (kind % 8)
        {
            case 0:
                // Codes run from 0 to 63, so a byte of 64 is command 0 again.
                editor->RunCommand(static_cast<OrvixEngine::TextEditCommand>(reader.Byte() % 64));
                break;
            case 1:
            {
                // The table has 35 keys, so byte 19 picks "^x" and byte 40 wraps round to entry 5,
                // "end".
                OrvixEngine::Event* key = OrvixEngine::Event::ParseKeyEvent(Tarmic::StringNew(kKeys[reader.Byte() % kKeyCount]));
                // Set after the parse, so the event carries the input's modifiers in place of
                // those the description's prefix gave. The mask keeps the low seven bits.
                key->set_modifiers(static_cast<OrvixEngine::EventModifiers>(reader.Byte() & 0x7F));
                editor->TryKeyBinding(key);
                key->Finalize();
                break;
            }
            case 2:
                editor->PlaceAnchorAtPoint(OrvixEngine::Vector2::Make(reader.Coordinate(), reader.Coordinate()));
                break;
            case 3:
                editor->ExtendToPoint(OrvixEngine::Vector2::Make(reader.Coordinate(), reader.Coordinate()));
                break;
            case 4:
                // A second byte picks among the selection modes. Its remainder 3 flips the
                // multiline setting, so the same edits can run in both modes within one input.
                switch (reader.Byte() % 4)
                {
                    case 0:
                        editor->SelectWordAtCursor();
                        editor->SetDragSnap(OrvixEngine::DragSnapMode::Words);
                        editor->SetWholeWordDrag(true);
                        break;
                    case 1:
                        editor->SelectLineAtCursor();
                        editor->SetWholeWordDrag(true);
                        editor->SetDragSnap(OrvixEngine::DragSnapMode::Paragraphs);
                        break;
                    case 2:
                        editor->SetWholeWordDrag(false);
                        break;
                    default:
                        editor->multiline = !editor->multiline;
                        break;
                }
                break;
            case 5:
                // One 16-bit unit at a time, so half of a surrogate pair can be typed by itself.
                editor->InsertChar(char16_t(reader.Unit()));
                break;
            case 6:
            {
                // At most seven units, each read from the input; a length byte of 8 pastes an
                // empty string.
                std::vector<uint16_t> pasted(reader.Byte() % 8);
                for (uint16_t& unit : pasted)
                    unit = reader.Unit();
                // Filled before the command runs, so the paste takes this operation's text and not
                // what an earlier cut or copy left.
                OrvixEngine::GUIUtility::set_systemCopyBuffer(UnitsString(pasted));
                editor->RunCommand(OrvixEngine::TextEditCommand::PasteText);
                break;
            }
            default:
                // The signed cast gives -32768 to 32767, so indices before the start and past the
                // end reach the setters. They must bring them into the text, since Check runs
                // after the scroll.
                editor->set_cursor(int32_t(int16_t(reader.Unit())));
                editor->set_anchor(int32_t(int16_t(reader.Unit())));
                editor->ScrollToCursor();
                break;
        }
    }

    // Builds an input in the layout the fuzz entry reads: length byte, units, operations. The text
    // must stay within 255 units: at 256 the length byte would be 0 and the text would be read as
    // operations.
    std::string Seed(const std::u16string& text, const std::vector<uint8_t>& operations)
    {
        std::string bytes(1, char(text.size()));
        for (char16_t unit : text)
        {
            bytes += char(unit & 0xFF);
            bytes += char(unit >> 8);
        }
        bytes.append(operations.begin(), operations.end());
        return bytes;
    }

    void WriteTextFieldEditorSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("words", Seed(u"don't  go\tnow", { 0, 16, 0, 17, 0, 13, 0, 39, 0, 38 }));
        writer.Add("lines", Seed(u"ab\r\ncd\nef", { 4, 3, 0, 2, 0, 3, 0, 14, 0, 15, 0, 34, 0, 35 }));
        // The text is five units, as the pair counts for two. The operations type one unit, run
        // commands 0 and 37, then send key 6, "backspace", with no modifiers.
        writer.Add("surrogates", Seed(u"a\xD83D\xDE00 b", { 5, 0x3D, 0xD8, 0, 0, 0, 37, 1, 6, 0 }));
        // A press, the word selection (4, 0), then two drags. The byte 0x80 in the last is the
        // coordinate -512, outside the rectangle.
        writer.Add("drag", Seed(u"one two three", { 2, 10, 1, 4, 0, 3, 40, 1, 3, 0x80, 0 }));
        // The operation 6, 3 pastes three units, a line break between two letters. Command 44
        // follows, then key 19, "^x", with modifier byte 2.
        writer.Add("paste", Seed(u"xy", { 6, 3, 'a', 0, '\n', 0, 'b', 0, 0, 44, 1, 19, 2 }));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Seeds here are plain bytes that need no script objects, so they can be written before the
    // runtime starts.
    WriteFuzzSeedsIfAsked(argc, argv, WriteTextFieldEditorSeeds);
    ClassRegistry& registry = StartScriptRuntimeForFuzzing();
    registry.BuildClassTables();
    SilenceConsole();
    OrvixEngine::Event::Internal_MakeMasterEventCurrent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader(data, size);
    // The count is taken as given, 0 to 255, even if the input is shorter: the single byte 0xFF
    // makes 255 zero units and no operations.
    std::vector<uint16_t> units(reader.Byte());
    for (uint16_t& unit : units)
        unit = reader.Unit();
    // Creating the editor and setting its text run inside the boundary as well, so an exception
    // from the setup is caught the same way as one from an edit.
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
        TextFieldEditor* editor = TextFieldEditor::New();
        editor->content->set_text(UnitsString(units));
        editor->set_rect(OrvixEngine::Rect::Make(0, 0, 120, 40));
        // Ends with the input or after 256 operations, whichever comes first. Copied text can be
        // pasted back again and again, so the cap also bounds how far the text grows.
        for (int32_t steps = 0; !reader.AtEnd() && steps < 256; ++steps)
        {
            RunOne(reader, editor);
            // Checked after each operation and not once at the end, so an abort comes right at the
            // operation that moved an index out of the text, before a later one can hide it.
            Check(editor);
        }
    });
    if (raised != nullptr)
        std::abort();
    return 0;
}
