// 1,000 text-field edits (word moves, deletes and inserts in a fixed cycle) on a 10,000-character
// text through the script editor, beside the same edits on a std::u16string with the same word rule
// written directly over the units.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"

namespace IMGUIScriptBench
{
    // The script runtime with the engine's internal calls (IMGUIScriptBench.cpp).
    void StartScripts();
}

namespace TextFieldEditorBench
{
    // 1,000 edits make 166 whole cycles and four steps of the next, so a pass ends on an Insert.
    constexpr int kEdits = 1000;
    constexpr int kTextLength = 10000;

    // Repeats a 27-character group of five words until the length is reached, then cuts the
    // overshoot: 370 groups give 9,990 characters, "puck ", "ice " and "goal, " bring that to
    // 10,005, and the resize leaves a lone g at the end.
    std::u16string LongText()
    {
        const std::u16string words[] = { u"puck ", u"ice ", u"goal, ", u"don't ", u"skate\n" };
        std::u16string text;
        for (size_t i = 0; text.size() < size_t(kTextLength); ++i)
            text += words[i % 5];
        text.resize(size_t(kTextLength));
        return text;
    }

    // The cycle both sides run: two word moves right, a word deleted backward, a letter typed, a
    // word move left and a letter deleted forward.
    enum class Step
    {
        WordRight,
        DeleteWordBackward,
        Insert,
        WordLeft,
        DeleteForward,
    };
    // On "puck ice goal, " the plain version moves the cursor to 4 and then 8, deletes "ice" back
    // to 5, types x, steps back before it and deletes it again. A full cycle so passes one word
    // and removes the next, and the edits travel through the text instead of staying at one spot.
    constexpr Step kCycle[] = { Step::WordRight, Step::WordRight, Step::DeleteWordBackward, Step::Insert, Step::WordLeft, Step::DeleteForward };
    constexpr int kCycleLength = int(sizeof(kCycle) / sizeof(kCycle[0]));

    void ScriptEditor(benchmark::State& state)
    {
        IMGUIScriptBench::StartScripts();
        OrvixEngine::Event::Internal_MakeMasterEventCurrent();
        const std::u16string original = LongText();
        TarmicString* text = Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(original.data()), int32_t(original.size()));
        OrvixEngine::TextFieldEditor* editor = OrvixEngine::TextFieldEditor::New();
        editor->multiline = true;
        // The catch is set once round the whole timed loop, not round each edit. A script
        // exception ends the loop and comes back as an object, null when nothing was raised, which
        // the check below reports.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
            for (auto _ : state)
            {
                // The last pass left the text shorter, so each pass puts the full text back;
                // cursor and anchor at the same place leave no selection for the first command.
                editor->content->set_text(text);
                editor->set_cursor(0);
                editor->set_anchor(0);
                for (int i = 0; i < kEdits; ++i)
                {
                    switch (kCycle[i % kCycleLength])
                    {
                        case Step::WordRight:
                            editor->RunCommand(OrvixEngine::TextEditCommand::CaretWordRight);
                            break;
                        case Step::DeleteWordBackward:
                            editor->RunCommand(OrvixEngine::TextEditCommand::DeleteWordBackward);
                            break;
                        case Step::Insert:
                            editor->InsertChar(u'x');
                            break;
                        case Step::WordLeft:
                            editor->RunCommand(OrvixEngine::TextEditCommand::CaretWordLeft);
                            break;
                        case Step::DeleteForward:
                            editor->RunCommand(OrvixEngine::TextEditCommand::DeleteForward);
                            break;
                    }
                }
                benchmark::DoNotOptimize(editor->get_cursor());
            }
        });
        if (raised != nullptr)
            state.SkipWithError(Tarmic::StringToUTF8(static_cast<System::Exception*>(raised)->get_Message()).c_str());
    }

    // ASCII letters and digits only; the apostrophe counts too, so "don't" is one word.
    bool PlainWordChar(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\''; }
    bool PlainSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

    void PlainString(benchmark::State& state)
    {
        const std::u16string original = LongText();
        for (auto _ : state)
        {
            // The copy is made inside the timed loop, as the editor's text is set again inside its
            // own.
            std::u16string text = original;
            size_t cursor = 0;
            for (int i = 0; i < kEdits; ++i)
            {
                switch (kCycle[i % kCycleLength])
                {
                    // Passes over whatever separates the words, then the word itself, so the
                    // cursor stops just after a word, or at the end of the text when none is left.
                    case Step::WordRight:
                        while (cursor < text.size() && !PlainWordChar(text[cursor]))
                            ++cursor;
                        while (cursor < text.size() && PlainWordChar(text[cursor]))
                            ++cursor;
                        break;
                    case Step::DeleteWordBackward:
                    {
                        size_t from = cursor;
                        // Only spaces are skipped here, not tabs or newlines. What goes next is
                        // one run of the same kind, word characters or punctuation: after "goal, "
                        // the space and the comma go and "goal" stays. Just after a newline
                        // nothing is taken and the erase below has length zero.
                        while (from > 0 && text[from - 1] == u' ')
                            --from;
                        if (from > 0 && !PlainSpace(text[from - 1]))
                        {
                            const bool word = PlainWordChar(text[from - 1]);
                            while (from > 0 && !PlainSpace(text[from - 1]) && PlainWordChar(text[from - 1]) == word)
                                --from;
                        }
                        text.erase(from, cursor - from);
                        cursor = from;
                        break;
                    }
                    case Step::Insert:
                        text.insert(cursor, 1, u'x');
                        ++cursor;
                        break;
                    // The mirror of WordRight: it stops on the first character of a word, so after
                    // the x is typed it lands right before it.
                    case Step::WordLeft:
                        while (cursor > 0 && !PlainWordChar(text[cursor - 1]))
                            --cursor;
                        while (cursor > 0 && PlainWordChar(text[cursor - 1]))
                            --cursor;
                        break;
                    case Step::DeleteForward:
                        if (cursor < text.size())
                            text.erase(cursor, 1);
                        break;
                }
            }
            benchmark::DoNotOptimize(cursor);
            benchmark::DoNotOptimize(text.data());
        }
    }

    // Both names share a prefix, so one filter runs the pair. The counts in them are plain text
    // and must be changed along with kEdits and kTextLength.
    BENCHMARK(ScriptEditor)->Name("TextFieldEditor/1000EditsOn10000Characters/ScriptEditor");
    BENCHMARK(PlainString)->Name("TextFieldEditor/1000EditsOn10000Characters/U16String");
}
