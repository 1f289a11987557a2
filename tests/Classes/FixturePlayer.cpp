// The player program on the real engine with the fixture script assembly compiled in (as a game's
// scripts are), and the text generator's engine layout call counted: after the run it prints
// "engine-populates <n>" on standard output.
#include <cstdio>
#include <cstdlib>

#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"
#include "Runtime/ScriptAPI/TextBindings.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    int s_EnginePopulates = 0;

    // The player may end the process itself: the count is printed on the way out.
    void PrintEnginePopulates()
    {
        std::printf("engine-populates %d\n", s_EnginePopulates);
        std::fflush(stdout);
    }

    // Exactly the row's function type: the slot calls it through that type.
    bool CountedPopulate(OrvixEngine::TextGenerator* self, TarmicString* text, OrvixEngine::Font* font, OrvixEngine::Color& color, int32_t fontSize,
        float scaleFactor, float lineSpacing, OrvixEngine::FontStyle style, bool richText, bool bestFit, int32_t minSize, int32_t maxSize,
        int32_t vertical, int32_t horizontal, bool updateBounds, OrvixEngine::TextAnchor anchor, float extentsX, float extentsY, float pivotX,
        float pivotY, bool generateOutOfBounds)
    {
        ++s_EnginePopulates;
        return TextBindings::GeneratorPopulate(self, text, font, color, fontSize, scaleFactor, lineSpacing, style, richText, bestFit, minSize,
            maxSize, vertical, horizontal, updateBounds, anchor, extentsX, extentsY, pivotX, pivotY, generateOutOfBounds);
    }
}

int main(int argc, char** argv)
{
    OrvixEngine::Binding::g_Slot<OrvixEngine::InternalCalls::TextGenerator_Populate_Internal_cpp>.store(&CountedPopulate);
    std::atexit(&PrintEnginePopulates);
    return RunPlayerProgram(argc, argv, BuildPaths::kDefaultBundlePath, GetEngineEntryPoints());
}
