// The text generator's script side: Populate answered from its settings cache beside a full
// population of the same text and settings, and the vertex copy of a 1,000-character result into a
// script list beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Text/Font.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/TextGenerator.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    namespace Script = OrvixEngine;

    // Holds the one engine setup that the benchmarks here share. The constructor works in a fixed
    // order: native classes, then the script runtime, then a font made through the script API,
    // because each stage uses the one before it.
    struct TextWorld
    {
        Script::Font* font = nullptr;

        TextWorld()
        {
            RegisterEngineClassesForTools();
            ClassRegistry& registry = ClassRegistry::Get();
            // The lookup keeps the font class from being registered twice. The tables are built
            // again afterwards, so that they take in the class just added.
            if (registry.GetClassInfo(TextRenderingPrivate::Font::kClassID) == nullptr)
            {
                TextRenderingPrivate::RegisterFontClass(registry);
                registry.BuildClassTables();
            }
            // Runs only when no scripting manager exists yet. The internal calls are registered
            // and the manager is placed in its context slot before AwakeFromLoad, so keep that
            // order when adding steps.
            if (GetScriptingManagerPtr() == nullptr)
            {
                InitializeScriptRuntime(nullptr, "", 0, nullptr);
                RegisterScriptAPIInternalCalls();
                TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
                manager->GetAssemblyNames() = { "OrvixEngine.dll" };
                SetManagerInContext(kTarmicManagerSlot, manager);
                manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            }
            // A bitmap font: layout without rasterising, so the figures are the generator's own.
            font = Script::Font::New(Tarmic::StringNewUTF8("Bench Font"));
            // The script font is a wrapper whose m_CachedPtr points at the native object. The
            // metrics and glyphs are written straight into that object, with no font asset loaded.
            auto& native = *static_cast<TextRenderingPrivate::Font*>(font->m_CachedPtr);
            native.m_FontSize = 20;
            native.m_LineSpacing = 20.0f;
            native.m_Ascent = 16.0f;
            // Codes 32 to 126 are the printable ASCII range, 95 glyphs, which covers every
            // character Paragraph can produce.
            for (uint32_t c = 32; c < 127; ++c)
            {
                TextRenderingPrivate::CharacterInfo info;
                info.index = c;
                // The glyphs sit in a 16 by 16 grid of equal cells. 'A' is 65, so column 65 % 16 =
                // 1 and row 65 / 16 = 4, which gives the origin (0.0625, 0.25) and a cell size of
                // 0.0625.
                info.uv = Rectf(float(c % 16) / 16.0f, float(c / 16) / 16.0f, 1.0f / 16.0f, 1.0f / 16.0f);
                // The height is negative, so the quad runs from 0 to -16. Every glyph has the same
                // quad and the same width of 10, so line lengths depend only on the number of
                // characters.
                info.vert = Rectf(0.0f, 0.0f, 10.0f, -16.0f);
                info.width = 10.0f;
                native.m_CharacterRects.push_back(info);
            }
            // The glyphs were pushed into the list directly, so this has to follow the last push
            // and come before any text is laid out with the font.
            native.RebuildCharacterCaches();
        }

        // With glyphs 10 units wide, 800 units hold 80 of them. Wrapped at that width, 1,000
        // characters would take about 13 lines of 20 units, or 260 units, well inside the height
        // of 2,000.
        Script::TextLayoutSettings Settings() const
        {
            // The empty braces give each field not assigned below a defined starting value, so two
            // calls return equal settings.
            Script::TextLayoutSettings settings{};
            settings.font = font;
            settings.color = Script::Color::get_white();
            settings.lineSpacing = 1.0f;
            settings.scaleFactor = 1.0f;
            settings.richText = true;
            settings.generationExtents = Script::Vector2::Make(800.0f, 2000.0f);
            settings.pivot = Script::Vector2::Make(0.5f, 0.5f);
            return settings;
        }
    };

    // The world is built on the first call and never deleted, so no teardown runs at process exit.
    // Each benchmark calls this before its timed loop, which keeps the setup cost out of the
    // figures.
    TextWorld& World()
    {
        static TextWorld* s_World = new TextWorld();
        return *s_World;
    }

    // Repeats a 45-character sentence until the text is long enough, then cuts it. For 200
    // characters, five copies make 225 and the last 25 are dropped.
    TarmicString* Paragraph(size_t characters)
    {
        std::string text;
        while (text.size() < characters)
            text += "The quick brown fox jumps over the lazy dog. ";
        // Each character of the sentence is a single UTF-8 byte, so the byte count equals the
        // character count and the cut can't split a character.
        text.resize(characters);
        return Tarmic::StringNewUTF8(text.c_str());
    }

    void PopulateCached(benchmark::State& state)
    {
        TextWorld& world = World();
        Script::TextGenerator* generator = Script::TextGenerator::New();
        TarmicString* text = Paragraph(200);
        const Script::TextLayoutSettings settings = world.Settings();
        // This untimed call fills the cache. The loop then repeats exactly the same text and
        // settings, so even the first timed call finds a match.
        generator->Populate(text, settings);
        for (auto _ : state)
            benchmark::DoNotOptimize(generator->Populate(text, settings));
    }

    // Uses the same text length and settings as PopulateCached but calls PopulateNow, so the
    // difference between the two results is what the cache saves.
    void PopulateFull(benchmark::State& state)
    {
        TextWorld& world = World();
        Script::TextGenerator* generator = Script::TextGenerator::New();
        TarmicString* text = Paragraph(200);
        const Script::TextLayoutSettings settings = world.Settings();
        for (auto _ : state)
            benchmark::DoNotOptimize(generator->PopulateNow(text, settings));
    }

    void GetVerticesScript(benchmark::State& state)
    {
        TextWorld& world = World();
        Script::TextGenerator* generator = Script::TextGenerator::New(1000);
        generator->Populate(Paragraph(1000), world.Settings());
        // One list serves all iterations, so the loop measures filling an existing list and not
        // creating one.
        auto* list = System::Collections::Generic::List<Script::UIVertex>::New();
        for (auto _ : state)
        {
            generator->GetVertices(list);
            benchmark::DoNotOptimize(list->_items);
        }
        // The first factor is cast to 64 bits, so the whole product is computed in 64 bits however
        // many iterations run.
        state.SetBytesProcessed(int64_t(state.iterations()) * generator->get_vertexCount() * int64_t(sizeof(Script::UIVertex)));
    }

    // The generator is populated here only to learn the vertex count, so that the copy moves as
    // many bytes as GetVerticesScript reports. The bytes themselves are filler, since memcpy does
    // the same work for any values.
    void GetVerticesMemcpy(benchmark::State& state)
    {
        TextWorld& world = World();
        Script::TextGenerator* generator = Script::TextGenerator::New(1000);
        generator->Populate(Paragraph(1000), world.Settings());
        const size_t bytes = size_t(generator->get_vertexCount()) * sizeof(Script::UIVertex);
        std::vector<unsigned char> source(bytes, 1), destination(bytes);
        for (auto _ : state)
        {
            std::memcpy(destination.data(), source.data(), bytes);
            benchmark::DoNotOptimize(destination.data());
            // Makes the compiler assume the destination is read, so it can't drop the copy as a
            // dead store.
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    }
}

// The part before the slash is shared by the variants that belong together, so a name filter can
// pick out one comparison.
BENCHMARK(PopulateCached)->Name("BM_TextGeneratorPopulate/OrvixCached");
BENCHMARK(PopulateFull)->Name("BM_TextGeneratorPopulate/OrvixFull");
BENCHMARK(GetVerticesScript)->Name("BM_TextGeneratorGetVertices1000/Orvix");
BENCHMARK(GetVerticesMemcpy)->Name("BM_TextGeneratorGetVertices1000/Memcpy");
