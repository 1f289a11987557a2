// Program texts: which devices keep which tags, what the shared factory builds and says, the GLSL
// stage blocks and array uniform names.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramText.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // A program that remembers the text it was built from.
    class TextProgram : public GpuProgram
    {
    public:
        // m_Kind is inherited, so it is assigned in the body; a constructor's initializer list can
        // only name its own class's members and bases.
        TextProgram(int32_t kind, const std::string& text) : m_Text(text) { m_Kind = kind; }
        const std::string& GetText() const { return m_Text; }

    private:
        std::string m_Text;
    };

    // The text arrives here as the factory passes it on, so GetText shows how much of the tag was
    // removed. The program comes from new and the test deletes it.
    GpuProgram* MakeGLSL(const std::string& text, CreateGpuProgramOutput&) { return new TextProgram(kGpuProgramKindGLSL, text); }
    // The kind is fixed to the vertex one whatever the text says, which suits the single Metal row
    // below that expects a program.
    GpuProgram* MakeMetal(const std::string& text, CreateGpuProgramOutput&) { return new TextProgram(kGpuProgramKindMetalVertex, text); }

    // Keeps the two creators installed for as long as the object lives, so they are also removed
    // when a failed ASSERT leaves the test early.
    struct Creators
    {
        Creators()
        {
            SetGLSLProgramCreator(&MakeGLSL);
            SetMetalProgramCreator(&MakeMetal);
        }
        // The creators are set back to null, not to whatever was installed before the constructor
        // ran.
        ~Creators()
        {
            SetGLSLProgramCreator(nullptr);
            SetMetalProgramCreator(nullptr);
        }
    };

    TEST(GpuProgramTextTests, FilterByRendererAndLevel)
    {
        // Each of the other two caps differs from this default in one flag, so rows with equal
        // renderer and level isolate it: "!!GLES x" on 17 at level 6 is unsupported with plain and
        // kept with es20Compatible.
        GraphicsCaps plain;
        GraphicsCaps es20Compatible;
        es20Compatible.gles.hasES2Compatibility = true;
        GraphicsCaps es31Compatible;
        es31Compatible.gles.hasES31Compatibility = true;
        const struct
        {
            const char* text;
            int32_t renderer;
            // Some rows sit on both sides of a level limit: on renderer 11 the GLES31AEP text is
            // refused at level 3 and kept at 4, and on 17 the GL4x text is refused at 10 and kept
            // at 11.
            int32_t level;
            const GraphicsCaps* caps;
            // True means the device can't use the text. An unknown text such as "something else"
            // gives false, so this check alone doesn't prove that a program can be built from it.
            bool unsupported;
        } cases[] = {
            { "!!GLES3 x", 11, 2, &plain, false },
            { "!!GLES31 x", 11, 2, &plain, true },
            { "!!GLES31 x", 17, 6, &es31Compatible, false },
            { "!!GLES31AEP x", 11, 3, &plain, true },
            { "!!GLES31AEP x", 11, 4, &plain, false },
            { "!!GLES x", 17, 6, &plain, true },
            { "!!GLES x", 17, 6, &es20Compatible, false },
            { "!!GLES x", 8, 1, &plain, false },
            { "!!GLES x", 16, 1, &plain, true },
            { "!!GL3x x", 17, 6, &plain, false },
            { "!!GL4x x", 17, 10, &plain, true },
            { "!!GL4x x", 17, 11, &plain, false },
            { "!!GLSL x", 11, 2, &plain, true },
            { "metal_vs x", 11, 2, &plain, true },
            { "metal_vs x", 16, 0, &plain, false },
            { "agal_ps x", 11, 2, &plain, false },
            { "ps_5_0 x", 16, 0, &plain, true },
            { "3.0-!!ARBfp1.0 x", 11, 2, &plain, true },
            { "something else", 11, 2, &plain, false },
            // No device: everything is kept.
            { "!!GLSL x", 4, 0, &plain, false },
            { "ps_5_0 x", 4, 0, &plain, false },
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.unsupported, IsProgramTextUnsupported(c.text, c.renderer, c.level, *c.caps)) << c.text << " on " << c.renderer << "/" << c.level;
    }

    // The print hook is a plain function without a context argument, so what it captures has to go
    // to a variable outside the test.
    std::string s_Console;

    int CaptureConsole(LogType, const char* format, va_list args)
    {
        // A longer line is cut to 255 characters in the capture, while the returned length is
        // still that of the whole line. The messages expected below fit.
        char line[256];
        const int length = std::vsnprintf(line, sizeof(line), format, args);
        s_Console += line;
        return length;
    }

    TEST(GpuProgramTextTests, SharedFactoryBuildsAndReports)
    {
        // Has to exist before the factory is called, since the creators it installs are what make
        // the TextProgram objects.
        Creators creators;
        const GraphicsCaps caps;
        const struct
        {
            const char* text;
            int32_t renderer;
            int32_t level;
            int32_t kind; // -2: no program
            // GLSL texts lose their tag and Metal texts keep it. "!!GLES31AEPbody" must become
            // "body", so the longest tag has to win: taking "!!GLES31" off instead would leave
            // "AEPbody".
            const char* builtFrom;
            // Null means that nothing may be reported at all: a text that is merely meant for
            // another device is refused silently, unlike an empty or unknown one.
            const char* message;
        } cases[] = {
            { "!!GLES3void main(){}", 11, 2, kGpuProgramKindGLSL, "void main(){}", nullptr },
            { "!!GLES31AEPbody", 11, 4, kGpuProgramKindGLSL, "body", nullptr },
            { "!!GLESbody", 8, 1, kGpuProgramKindGLSL, "body", nullptr },
            { "!!GLES31body", 11, 2, -2, nullptr, nullptr },
            { "!!GLES3body", 16, 0, -2, nullptr, nullptr },
            { "metal_vs source", 16, 0, kGpuProgramKindMetalVertex, "metal_vs source", nullptr },
            { "metal_fs source", 11, 2, -2, nullptr, nullptr },
            { "agal_ps code", 11, 2, -2, nullptr, nullptr },
            { "vs_4_0 code", 11, 2, -2, nullptr, nullptr },
            { "", 11, 2, -2, nullptr, "GpuProgram creation error: empty shader string" },
            { "abcdefghijklmnop", 11, 2, -2, nullptr,
                "Failed to create a shader variant (starts with 'abcdefghij'). You probably have precompiled shader asset from an old Orvix version." },
            { "!!ARBvp1.0 x", 11, 2, -2, nullptr, "Failed to create a shader variant (starts with '!!ARBvp1.0')" },
            { "!!error", 11, 2, -2, nullptr, "Shader had programs with errors, disabling subshader" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.text);
            // A new capture for each row, and the cleared console text, keep one row's message
            // from satisfying the next.
            LogCapture log;
            s_Console.clear();
            SetConsolePrintHook(&CaptureConsole);
            CreateGpuProgramOutput output;
            GpuProgram* program = CreateGpuProgramFromText(c.text, output, c.renderer, c.level, caps);
            if (c.kind == -2)
            {
                EXPECT_EQ(nullptr, program);
            }
            else
            {
                // An ASSERT, because the checks after it dereference the program.
                ASSERT_NE(nullptr, program);
                EXPECT_EQ(c.kind, program->GetKind());
                // The cast holds because both installed creators return a TextProgram.
                EXPECT_EQ(c.builtFrom, static_cast<TextProgram*>(program)->GetText());
                EXPECT_TRUE(program->IsSupported());
            }
            // Deleting null does nothing, so rows without a program can share this line.
            delete program;
            SetConsolePrintHook(nullptr);
            // A message may arrive through the log or the console hook and either is accepted, but
            // a silent row needs both to be empty.
            if (c.message != nullptr)
                EXPECT_TRUE(log.Contains(c.message) || s_Console.find(c.message) != std::string::npos);
            else
                EXPECT_TRUE(log.Messages().empty() && s_Console.empty());
        }
    }

    TEST(GpuProgramTextTests, ExtractDefineBlock)
    {
        const struct
        {
            const char* source;
            const char* name;
            // The text between the name and the matching #endif, line breaks included. The first
            // row has an inner #if, whose own #endif must not close the block, so D still belongs
            // inside.
            const char* inside;
            // What remains once the blocks and their directives are cut out. The line breaks
            // around them stay, which is why the first row gives "A", an empty line and "E".
            const char* outside;
        } cases[] = {
            { "A\n#ifdef VERTEX\nB\n#if X\nC\n#endif\nD\n#endif\nE", "VERTEX", "\nB\n#if X\nC\n#endif\nD\n", "A\n\nE" },
            { "A\n#ifdef VERTEXLIT\nB\n#endif\n", "VERTEX", "", "A\n#ifdef VERTEXLIT\nB\n#endif\n" },
            // Two blocks of the same name are joined in order.
            { "#ifdef F\nx\n#endif\nmid\n#ifdef F\ny\n#endif\n", "F", "\nx\n\ny\n", "\nmid\n\n" },
            // Without a closing directive the block stays outside.
            { "A\n#ifdef F\nx\n", "F", "", "A\n#ifdef F\nx\n" },
            { "#ifdef F\tz#endif", "F", "\tz", "" },
        };
        for (const auto& c : cases)
        {
            // Both strings start filled to show that the call replaces their content; a source
            // without the block must leave inside empty.
            std::string inside = "stale";
            std::string outside = "stale";
            ExtractDefineBlock(inside, c.source, c.name, &outside);
            EXPECT_EQ(c.inside, inside) << c.source;
            EXPECT_EQ(c.outside, outside) << c.source;
            // The outside text is optional, and leaving it out must not change what is found
            // inside.
            ExtractDefineBlock(inside, c.source, c.name, nullptr);
            EXPECT_EQ(c.inside, inside) << c.source;
        }
    }

    TEST(GpuProgramTextTests, ArrayUniformNames)
    {
        const struct
        {
            const char* name;
            int32_t length;
            int32_t arraySize;
            bool result;
            // Whether the name ends in "[0]" after at least one other character: "lights[0]" does,
            // while "[0]" alone and "a[1]" don't. A size above 1 makes "m" an array with this
            // still false.
            bool zero;
        } cases[] = {
            { "lights[0]", 9, 1, true, true }, { "color", 5, 1, false, false }, { "m", 1, 4, true, false },
            { "[0]", 3, 1, false, false }, { "a[1]", 4, 1, false, false },
        };
        for (const auto& c : cases)
        {
            // Starts as the opposite of the expected value, so the check passes only if the
            // function writes it, also when it returns false.
            bool zero = !c.zero;
            EXPECT_EQ(c.result, IsArrayUniformName(c.name, c.length, c.arraySize, &zero)) << c.name;
            EXPECT_EQ(c.zero, zero) << c.name;
            EXPECT_EQ(c.result, IsArrayUniformName(c.name, c.length, c.arraySize, nullptr)) << c.name;
        }
    }
}
