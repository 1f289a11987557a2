// Fuzz target: what scripts hand the text calls: glyph records of any index, size and style for a
// font's table, glyph queries for any character, result lists of any of the three record types
// given to any of the three list copies, and any text laid out with the resulting font. The calls
// refuse a list of another record type with an argument exception and never write past storage.
//   input: 1 byte list kind (0 vertices, 1 characters, 2 lines), 1 byte copy call (same numbering),
//   1 byte text length in UTF-16 units, 1 byte font size, the text's units, then 56-byte glyph
//   records (index, uv, vert, width, size, style, flipped, ascent) for the font's table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Text/Font.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/TextGenerator.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Runtime/ScriptAPI/ScriptFuzzStartup.h"

namespace
{
    namespace Script = OrvixEngine;
    using System::Collections::Generic::List;

    const size_t kHeaderSize = 4;

    // The list starts empty with room for capacity records, so a count above 0 later can only come
    // from the copy call. The kind wraps: byte 5 gives 5 % 3 = 2, a line list.
    TarmicObject* ResultList(uint8_t kind, uint32_t capacity)
    {
        switch (kind % 3)
        {
            case 0:
            {
                List<Script::UIVertex>* list = List<Script::UIVertex>::New();
                list->set_Capacity(static_cast<int32_t>(capacity));
                return list;
            }
            case 1:
            {
                List<Script::UICharInfo>* list = List<Script::UICharInfo>::New();
                list->set_Capacity(static_cast<int32_t>(capacity));
                return list;
            }
            default:
            {
                List<Script::UILineInfo>* list = List<Script::UILineInfo>::New();
                list->set_Capacity(static_cast<int32_t>(capacity));
                return list;
            }
        }
    }

    // The list goes in as a plain TarmicObject, so one of the wrong record type still reaches the
    // internal call and the check of its type is left to that call.
    int32_t CopyInto(Script::TextGenerator* generator, uint8_t call, TarmicObject* list)
    {
        namespace Calls = Script::InternalCalls;
        switch (call % 3)
        {
            case 0: return Script::CallInternal<Calls::TextGenerator_GetVerticesInternal>(generator, list);
            case 1: return Script::CallInternal<Calls::TextGenerator_GetCharactersInternal>(generator, list);
            default: return Script::CallInternal<Calls::TextGenerator_GetLinesInternal>(generator, list);
        }
    }

    // What the copy may have written: the list's count never exceeds its storage.
    void CheckList(TarmicObject* object)
    {
        // The cast serves a list of any record type because just the count, the array pointer and
        // the array's length are read; records must not be touched through it.
        auto* list = static_cast<List<Script::UILineInfo>*>(object);
        if (list->_size < 0 || (list->_size > 0 && (list->_items == nullptr || uint32_t(list->_size) > list->_items->m_Length)))
            std::abort();
    }

    std::vector<uint8_t> Seed(uint8_t kind, uint8_t call, const std::u16string& text, uint8_t size, const std::vector<Script::CharacterInfo>& glyphs)
    {
        // The length byte holds at most 255: a text of 256 units would write 0, and its units
        // would then be read as glyph records.
        std::vector<uint8_t> out = { kind, call, static_cast<uint8_t>(text.size()), size };
        for (char16_t c : text)
            AppendU16(out, static_cast<uint16_t>(c));
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(glyphs.data());
        out.insert(out.end(), bytes, bytes + glyphs.size() * sizeof(Script::CharacterInfo));
        return out;
    }

    void WriteTextScriptArgumentsSeeds(FuzzSeedWriter& writer)
    {
        std::vector<Script::CharacterInfo> glyphs;
        for (int32_t c : { 'a', 'b', ' ', 'W' })
        {
            Script::CharacterInfo info{};
            info.index = c;
            info.width = 10.0f;
            info.vert = Script::Rect::Make(0, 0, 10, -16);
            info.uv = Script::Rect::Make(0, 0, 0.0625f, 0.0625f);
            glyphs.push_back(info);
        }
        // List kind and copy call agree, so the copy must go through; 5 units of text start the
        // list with capacity 5 / 4 = 1.
        writer.Add("matching-lists", Seed(0, 0, u"ab Wa", 0, glyphs));
        writer.Add("line-list-to-vertices", Seed(2, 0, u"abab\nab", 12, glyphs));
        std::vector<Script::CharacterInfo> odd = glyphs;
        odd[0].index = -1;
        odd[1].index = 0x7FFFFFFF;
        odd[2].size = -5;
        odd[3].style = static_cast<Script::FontStyle>(77);
        // The text holds a high surrogate without its partner, and size 255 asks the glyph queries
        // for style 255 & 3 = 3.
        writer.Add("odd-records", Seed(1, 1, u"\xFFFF\xD800 a", 255, odd));
        writer.Add("empty", Seed(1, 2, u"", 0, {}));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteTextScriptArgumentsSeeds);
    ClassRegistry& registry = StartScriptRuntimeForFuzzing();
    TextRenderingPrivate::RegisterFontClass(registry);
    registry.BuildClassTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    const uint8_t kind = data[0];
    const uint8_t call = data[1];
    // The length byte is capped by what the input holds: 10 bytes with a length byte of 200 give
    // (10 - 4) / 2 = 3 units. The cap also keeps the subtraction for recordCount from wrapping
    // below zero.
    const size_t textUnits = std::min<size_t>(data[2], (size - kHeaderSize) / 2);
    const int32_t fontSize = data[3];
    std::vector<uint16_t> units(textUnits);
    // An empty vector's data() may be null, which memcpy must not be given even for 0 bytes.
    if (textUnits != 0)
        std::memcpy(units.data(), data + kHeaderSize, textUnits * 2);
    const uint8_t* records = data + kHeaderSize + textUnits * 2;
    // A tail shorter than one record is dropped: 130 bytes left make 130 / 56 = 2 records and 18
    // unused bytes.
    const size_t recordCount = (size - kHeaderSize - textUnits * 2) / sizeof(Script::CharacterInfo);

    Script::Font* font = nullptr;
    TarmicObject* raised = Tarmic::CatchAtBoundary([&]() {
        font = Script::Font::New(Tarmic::StringNewUTF8("Fuzz Font"));
        Tarmic::Array<Script::CharacterInfo>* table = Tarmic::Array<Script::CharacterInfo>::New(static_cast<uint32_t>(recordCount));
        if (recordCount != 0)
            std::memcpy(static_cast<void*>(table->Data()), records, recordCount * sizeof(Script::CharacterInfo));
        font->set_characterInfo(table);
        // The table has to come back with its full count, so records with duplicate or negative
        // indices may not be dropped or merged.
        if (font->get_characterInfo()->m_Length != recordCount)
            std::abort();
        for (uint16_t unit : units)
        {
            Script::CharacterInfo info{};
            font->GetCharacterInfo(static_cast<char16_t>(unit), info, fontSize, static_cast<Script::FontStyle>(fontSize & 3));
            font->HasCharacter(static_cast<char16_t>(unit));
        }

        TarmicString* text = Tarmic::StringNewUTF16(units.data(), static_cast<int32_t>(units.size()));
        Script::TextGenerator* generator = Script::TextGenerator::New(static_cast<int32_t>(textUnits));
        Script::TextLayoutSettings settings{};
        settings.font = font;
        settings.color = Script::Color::get_white();
        settings.fontSize = fontSize;
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        // Bit 2 of the kind byte switches rich text on without fixing the list type: 4 gives a
        // character list (4 % 3 = 1) and 6 a vertex list, both with rich text.
        settings.richText = (kind & 4) != 0;
        settings.generationExtents = Script::Vector2::Make(float(fontSize) * 4.0f, float(fontSize) * 2.0f);
        generator->Populate(text, settings);
        // The arrays are not looked at; an exception from one of these three calls ends up in
        // raised and aborts the run.
        generator->GetVerticesArray();
        generator->GetCharactersArray();
        generator->GetLinesArray();

        // The capacity comes from the length byte itself, not from the capped unit count, so it
        // ranges from 0 to 63 however short the text is.
        TarmicObject* list = ResultList(kind, data[2] / 4u);
        // A refusal is an expected outcome, so it is caught here; in the outer boundary it would
        // count as a failure.
        TarmicObject* refused = Tarmic::CatchAtBoundary([&]() { CopyInto(generator, call, list); });
        // Only a list of another record type is refused, and then nothing was written.
        if ((refused != nullptr) != (kind % 3 != call % 3))
            std::abort();
        CheckList(list);
        if (refused != nullptr && static_cast<List<Script::UILineInfo>*>(list)->_size != 0)
            std::abort();
        generator->Dispose();
    });
    if (raised != nullptr)
        std::abort();
    // The native font is destroyed here so that fonts do not pile up from input to input in the
    // one process.
    if (font != nullptr && font->m_CachedPtr != nullptr)
        DestroySingleObject(static_cast<::Object*>(font->m_CachedPtr));
    return 0;
}
