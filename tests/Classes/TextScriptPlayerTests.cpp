// Text from scripts in the built player: the text scene (the golden image's camera and text meshes
// on the built-in font) with a behaviour of the fixture assembly, compiled ahead of time, on the
// title. Run headless by the player program with that assembly compiled in, the behaviour makes a
// dynamic font from the installed font names, subscribes to Font.textureRebuilt, asks for a string
// in bold, reads a present and a missing glyph, lays a string out twice with equal settings and sets
// the title's text; it reaches the text mesh, a GUI text and (through a stored field) the built-in
// font through the player's own mapping of engine classes to script classes. The run logs the
// values the behaviour saw, the engine laid the string out once, and the captured frame shows the
// new title where the reference shows the old one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Runtime/Tarmic/Fixtures/BehaviourFixtures.h"
#include "tests/Runtime/Tarmic/Fixtures/TextFixtures.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DataWriter/ToolClassRegistration.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/TextScene.h"

namespace
{
    const char* const kTextRunFixtureName = "text-script-run";
    const std::string kTextRunReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/TextGoldenImageReference.png";

    // The text scene with the fixture behaviour and a GUI text on its title.
    [[noreturn]] void WriteTextRunFixture(const std::string& bundle)
    {
        CreateFileSystem();
        RegisterEngineClassesForTools();
        CreateScreenManager();
        SetScreenSize(640, 360);
        const std::string data = AppendPathName(bundle, "Data");
        bool ok = InitializeScriptRuntime(nullptr, data.c_str(), 0, nullptr) != 0;
        TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
        manager->GetAssemblyNames() = { "OrvixEngine.dll", Fixtures::kImageName };
        SetManagerInContext(kTarmicManagerSlot, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        TextSceneObjects scene;
        TarmicScript* script = nullptr;
        ok = ok && MakeTextScene(scene) && GetFileSystem()->CreateDirectories(AppendPathName(data, "Managed").c_str());
        if (ok)
        {
            script = CreateTarmicScriptForClass(Fixtures::TextUser::Class());
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(Object::Produce(TarmicBehaviour::kClassID, 0, kMemBaseObject, kCreateNormal));
            Object* label = Object::Produce(TextRenderingPrivate::GUIText::kClassID, 0, kMemBaseObject, kCreateNormal);
            ok = script != nullptr && behaviour != nullptr && label != nullptr;
            if (ok)
            {
                label->Reset();
                scene.title->AddComponentRaw(static_cast<Component*>(label));
                behaviour->SetScript(script);
                behaviour->SetEnabled(true);
                scene.title->AddComponentRaw(behaviour);
                ok = behaviour->GetInstance() != nullptr;
                // Stored as a reference to the built-in font, as the text meshes' fonts are.
                if (ok)
                    static_cast<Fixtures::TextUser*>(static_cast<TarmicObject*>(behaviour->GetInstance()))->m_BuiltinFont =
                        static_cast<OrvixEngine::Font*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(static_cast<Object*>(scene.font))));
            }
        }
        if (ok)
        {
            MainDataContent content;
            content.extraAssemblies = { Fixtures::kImageName };
            content.addLevel = [&scene, script](SerializedFileWriter& writer) {
                // The stored scripting manager lists the script, as a game's data does.
                std::vector<Object*> managers;
                Object::FindObjectsOfType(TarmicManager::kClassID, managers, false);
                for (Object* stored : managers)
                    static_cast<TarmicManager*>(stored)->RegisterScript(*script);
                return writer.AddObject(script) && AddTextScene(writer, scene);
            };
            ok = WriteMainData(data, GetStoredGlobalManagerClasses(), content) && WriteDefaultLevels(data) && WriteBuiltinResourcesFile(data);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(ok ? 0 : 1);
    }

    struct TextRun
    {
        std::string bundle;
        PlayerProcessResult run;
        GoldenImage::Picture frame;
        bool ready = false;
        ~TextRun()
        {
            if (!bundle.empty())
                std::system(("rm -rf '" + bundle + "'").c_str());
        }
    };

    const TextRun& GetTextRun()
    {
        static std::unique_ptr<TextRun> s_Run;
        if (s_Run)
            return *s_Run;
        s_Run = std::make_unique<TextRun>();
        TextRun& run = *s_Run;
        run.bundle = GoldenImage::FixtureFolderFor(kTextRunFixtureName, getpid());
        std::system(("rm -rf '" + run.bundle + "'").c_str());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(WriteTextRunFixture(GoldenImage::FixtureFolderFor(kTextRunFixtureName, getppid())), testing::ExitedWithCode(0), "");
        const std::string shot = AppendPathName(run.bundle, "frame.png");
        run.run = RunProgram(BuildPaths::kFixturePlayerPath, { "-headless", "-bundlePath", run.bundle, "-frames", "4", "-screenshot", shot }, nullptr, 0);
        run.ready = run.run.exitStatus == 0 && GoldenImage::ReadPicture(shot, run.frame);
        return run;
    }

    // The text after "text-run <key> " on the first line that has it; empty when none has.
    std::string RunLine(const std::string& output, const std::string& key)
    {
        std::istringstream lines(output);
        std::string line;
        const std::string prefix = "text-run " + key + " ";
        while (std::getline(lines, line))
            if (line.rfind(prefix, 0) == 0)
                return line.substr(prefix.size(), line.find(" (Filename:") - prefix.size());
        return std::string();
    }

    // The behaviour's field was stored as a reference into the built-in resource file; after the
    // level load it holds the engine's built-in font as a script Font, whose calls reach that font.
    TEST(TextScriptPlayer, AFieldReferringToTheBuiltinFontReadsBackAsAWorkingFont)
    {
        const TextRun& run = GetTextRun();
        ASSERT_TRUE(run.ready) << GoldenImage::Describe(run.run);
        const std::string line = RunLine(run.run.out, "builtin");
        char name[64] = {}, material[64] = {}, found[8] = {};
        int dynamic = -1, advance = 0, lineHeight = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "Font %63s dynamic %d material %63s glyph %7s %d line %d", name, &dynamic, material, found, &advance, &lineHeight), 6)
            << "the field did not read back as a font: " << line;
        EXPECT_STREQ(name, "Arial.ttf");
        EXPECT_EQ(dynamic, 1);
        EXPECT_STREQ(material, "Arial.ttf");
        EXPECT_STREQ(found, "true");
        EXPECT_GT(advance, 0);
        EXPECT_GT(lineHeight, 0);
    }

    TEST(TextScriptPlayer, ABehaviourMakesAFontLaysOutOnceAndRetitlesTheTextMesh)
    {
        const TextRun& run = GetTextRun();
        ASSERT_TRUE(run.ready) << GoldenImage::Describe(run.run);
        const std::string& out = run.run.out;
        // Every logged message is one of the behaviour's lines: no error, warning or exception.
        for (const std::string& message : FindLoggedMessages(out))
            EXPECT_NE(message.find("text-run "), std::string::npos) << message;
        EXPECT_NE(out.find("text-run done"), std::string::npos) << "the behaviour did not finish its Start";

        if (std::atoi(RunLine(out, "installed").c_str()) == 0)
            GTEST_SKIP() << "no font is installed on this host";
        EXPECT_EQ(RunLine(out, "font"), "Font dynamic 1");
        int index = 0, advance = 0, ascent = 0, fontAscent = 0;
        float uvWidth = 0.0f, uvHeight = 0.0f, vertWidth = 0.0f, vertHeight = 0.0f;
        const std::string present = RunLine(out, "present");
        ASSERT_EQ(std::sscanf(present.c_str(), "true index %d advance %d uv %f %f vert %f %f ascent %d font ascent %d", &index, &advance, &uvWidth,
                      &uvHeight, &vertWidth, &vertHeight, &ascent, &fontAscent),
            8)
            << present;
        EXPECT_EQ(index, 'O');
        EXPECT_GT(advance, 0);
        EXPECT_GT(uvWidth, 0.0f);
        EXPECT_NE(uvHeight, 0.0f);
        EXPECT_GT(vertWidth, 0.0f);
        EXPECT_NE(vertHeight, 0.0f);
        EXPECT_EQ(ascent, fontAscent);
        EXPECT_GT(ascent, 0);
        EXPECT_EQ(RunLine(out, "missing").rfind("false index 4321 advance 2 ", 0), 0u) << "the missing glyph's record changed: " << RunLine(out, "missing");
        const std::string populated = RunLine(out, "populated");
        EXPECT_EQ(populated.rfind("true true vertices ", 0), 0u) << populated;
        EXPECT_GT(std::atoi(populated.substr(populated.rfind(' ') + 1).c_str()), 0);
        EXPECT_NE(out.find("engine-populates 1\n"), std::string::npos) << "the second populate with equal settings reached the engine";
        EXPECT_EQ(RunLine(out, "components"), "TextMesh GUIText");
        // The subscription stood: the second frame's count came (rebuilds are the font engine's business).
        EXPECT_NE(out.find("text-run rebuilds "), std::string::npos);

        // The title's band holds the new text: drawn pixels, and not the reference's old title.
        GoldenImage::Picture reference;
        ASSERT_TRUE(GoldenImage::ReadPicture(kTextRunReferencePath, reference));
        ASSERT_EQ(run.frame.width, reference.width);
        ASSERT_EQ(run.frame.height, reference.height);
        int drawn = 0, differing = 0;
        for (int row = 0; row < run.frame.height / 2; ++row)
            for (int col = 0; col < run.frame.width; ++col)
            {
                const uint8_t* a = run.frame.At(col, row);
                const uint8_t* b = reference.At(col, row);
                const uint8_t* corner = run.frame.At(0, 0);
                drawn += a[0] != corner[0] || a[1] != corner[1] || a[2] != corner[2] ? 1 : 0;
                differing += std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])) + std::abs(int(a[2]) - int(b[2])) > 30 ? 1 : 0;
            }
        EXPECT_GT(drawn, 200) << "no title drawn";
        EXPECT_GT(differing, 200) << "the frame still shows the old title";
    }
}
