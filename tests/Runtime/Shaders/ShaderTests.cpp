// Tests of the shader object: its stored form through every file layout the writer makes, the
// built-in resource file's shader rows, the error shader's loading and the fallback queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // The lookup start-up installs, over a manager the test owns.
    BuiltinResourceManager* s_LookupManager = nullptr;
    // The installed lookup is a plain function and carries no state, so the manager reaches it
    // through s_LookupManager. That pointer is used unchecked and must be set before anything asks
    // for a built-in shader.
    Object* LookUpInManager(int32_t classID, const char* name)
    {
        return s_LookupManager->FindResource(classID, name);
    }

    // Adds the shader classes and a private resource manager to the persistent manager fixture.
    // Tests that need the built-in lookup install it themselves; TearDown removes it in either
    // case.
    class ShaderFileTest : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            PersistentManagerTest::SetUp();
            EnsureShaderClassRegistered();
        }
        void TearDown() override
        {
            // The order matters: the runtime state and the lookup go first, while the manager
            // behind them still exists. Then the pointer is cleared, and resources and remaining
            // shaders are destroyed before the base fixture takes down its own part.
            CleanupShaderRuntime();
            SetBuiltinShaderLookup(nullptr);
            s_LookupManager = nullptr;
            m_Resources.DestroyAllResources();
            DestroyLoadedShaders();
            PersistentManagerTest::TearDown();
        }

        BuiltinResourceManager m_Resources;
    };

    // One way of writing the file. The label names the failing layout in assertion messages; the
    // other three fields are copied into the writer's settings.
    struct LayoutCase
    {
        const char* label;
        uint32_t version;
        bool bigEndian;
        bool typeTrees;
    };
}

TEST_F(ShaderFileTest, StoredFormSurvivesEveryFileLayout)
{
    // The layouts differ in the read path they take: type-tree reads, byte-swapped reads and
    // reads of files without type trees.
    const LayoutCase cases[] = {
        { "current", 15, false, true },
        { "big-endian", 15, true, true },
        { "no type trees", 15, false, false },
        { "old layout", 9, false, true },
    };
    for (const LayoutCase& layout : cases)
    {
        Shader* dependency = MakeShader();
        Shader* shader = MakeShader();
        ASSERT_NE(shader, nullptr);
        // The fixture's source list takes both objects, which is how DestroySources finds them
        // once the file is written.
        m_Sources.push_back(dependency);
        m_Sources.push_back(shader);
        dependency->SetName("Hidden/Dependency");
        shader->SetName("Hidden/Internal-Colored");
        // Odd lengths, so a missing alignment after a string shows up in the following field.
        shader->SetScript(std::string("Shader \"Hidden/Internal-Colored\" { SubShader { Pass { } } }\n") + std::string(3, 'x'));
        // The name has 23 characters, the script 63 and this path 29, so to reach a multiple of
        // four they need one, one and three bytes of padding.
        shader->SetPathName("Assets/Shaders/Colored.shader");
        shader->GetDependencies().push_back(PPtr<Shader>(dependency));
        shader->SetBaked(true);

        SerializedFileWriteSettings settings;
        settings.version = layout.version;
        settings.bigEndian = layout.bigEndian;
        settings.typeTrees = layout.typeTrees;
        // The position in the table gives each layout its own file, shaders-0.assets to
        // shaders-3.assets, so a later pass cannot be answered from an earlier file. The shader
        // gets file ID 1 and its dependency ID 2.
        const std::string path = WriteFile(std::string("shaders-") + std::to_string(&layout - cases) + ".assets", { { shader, 1 }, { dependency, 2 } }, settings);
        // With the originals gone, whatever is found below has to come from the file.
        DestroySources();

        // Capture starts after the writing, so the empty log checked at the end of the pass speaks
        // for the loading alone.
        LogCapture log;
        Shader* loaded = PPtr<Shader>(Manager().SerializedObjectIdentifierToInstanceID(path, 1)).Dereference();
        ASSERT_NE(loaded, nullptr) << layout.label;
        EXPECT_STREQ(loaded->GetName(), "Hidden/Internal-Colored") << layout.label;
        EXPECT_EQ(loaded->GetScript(), std::string("Shader \"Hidden/Internal-Colored\" { SubShader { Pass { } } }\n") + std::string(3, 'x')) << layout.label;
        EXPECT_EQ(loaded->GetPathName(), "Assets/Shaders/Colored.shader") << layout.label;
        EXPECT_TRUE(loaded->IsBaked()) << layout.label;
        ASSERT_EQ(loaded->GetDependencies().size(), 1u) << layout.label;
        // The stored reference names an object inside the file and has to become an instance ID on
        // loading. Comparing it with the ID for file ID 2 checks that mapping before the
        // dependency itself is dereferenced.
        EXPECT_EQ(loaded->GetDependencies()[0].GetInstanceID(), Manager().SerializedObjectIdentifierToInstanceID(path, 2)) << layout.label;
        Shader* loadedDependency = loaded->GetDependencies()[0].Dereference();
        ASSERT_NE(loadedDependency, nullptr) << layout.label;
        EXPECT_STREQ(loadedDependency->GetName(), "Hidden/Dependency") << layout.label;
        // The dependency kept its default fields, so values carried over from the first object, or
        // a read that slipped out of step, would show here.
        EXPECT_TRUE(loadedDependency->GetDependencies().empty()) << layout.label;
        EXPECT_FALSE(loadedDependency->IsBaked()) << layout.label;
        EXPECT_TRUE(log.Messages().empty()) << layout.label;
        DestroyLoadedShaders();
    }
}

TEST_F(ShaderFileTest, BuiltinFileHoldsTheShadersWithTextsAndTheErrorShaderLoadsFromIt)
{
    ASSERT_TRUE(WriteBuiltinResourcesFile(m_Folder.Path()));
    // Requests for the built-in path name now lead to the file just written in the test folder.
    // The remap has to be in place before the first resource is loaded.
    Manager().SetPathRemap(kBuiltinResourcePathName, m_Folder.Child(kBuiltinResourceFileName));
    m_Resources.RegisterBuiltinResources();

    LogCapture log;
    size_t shaderRows = 0;
    const BuiltinResourceRow* rows = GetBuiltinResourceRows();
    for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
    {
        // The table also has rows of other classes and may name shaders without a text; neither
        // kind is counted or loaded here.
        if (rows[i].classID != Shader::kClassID || FindBuiltinShaderText(rows[i].name) == nullptr)
            continue;
        ++shaderRows;
        Object* object = m_Resources.GetResource(Shader::kClassID, rows[i].name);
        // The lines below dereference the object, so a null has to end the test here.
        ASSERT_NE(object, nullptr) << rows[i].name;
        EXPECT_EQ(object->GetClassID(), Shader::kClassID) << rows[i].name;
        EXPECT_STREQ(object->GetName(), rows[i].name);
        // Loaded with its text and parsed: usable without a device.
        EXPECT_TRUE(static_cast<Shader*>(object)->IsSupported()) << rows[i].name;
    }
    // The error, clear, font and shadow-collection shaders, the three light-stage shaders of the
    // deferred paths, the depth-normals combine, the blit copy, the UI's default and the three GUI
    // shaders.
    EXPECT_EQ(shaderRows, 13u);

    // The manager pointer is set before the function that reads it is installed.
    s_LookupManager = &m_Resources;
    SetBuiltinShaderLookup(&LookUpInManager);
    Shader::LoadErrorShader();
    Shader* errorShader = Shader::GetErrorShader();
    ASSERT_NE(errorShader, nullptr);
    EXPECT_STREQ(errorShader->GetName(), "Internal-ErrorShader.shader");
    // The error shader has to be the very object the resource manager knows by that name, not a
    // second copy.
    EXPECT_EQ(errorShader->GetInstanceID(), m_Resources.FindInstanceID(Shader::kClassID, "Internal-ErrorShader.shader"));
    EXPECT_EQ(Shader::GetErrorShader(), errorShader);
    // Loading the error shader also sets the shared default runtime shader, which is the same form
    // and not a duplicate.
    EXPECT_EQ(Shader::GetSharedDefaultRuntimeShader(), errorShader->GetRuntimeShader());
    EXPECT_NE(Shader::GetClearShader(), nullptr);
    EXPECT_EQ(Shader::GetClearShader()->GetRuntimeShader()->GetSubShader(0).GetPassCount(), 8);
    // The capture has been open since before the row loop, so this covers the row loads as well as
    // the error and clear shaders.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ShaderFileTest, AnErrorShaderTheBuiltinFileLacksIsLoggedOnce)
{
    // A built-in file with the font shader's row but not the error shader's.
    const int64_t kFontShaderFileID = 10101;
    Shader* font = MakeShader();
    font->SetName("Font.shader");
    SerializedFileWriter writer;
    // The file ID has to be the one the built-in table gives the font shader, or the last lookup
    // of this test would not find it.
    ASSERT_TRUE(writer.AddObject(font, kFontShaderFileID));
    const std::string path = m_Folder.Child(kBuiltinResourceFileName);
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    // The file is already written, so the source can go; a later lookup then has to load the
    // shader from disk.
    DestroySingleObject(font);
    Manager().SetPathRemap(kBuiltinResourcePathName, path);
    m_Resources.RegisterBuiltinResources();
    s_LookupManager = &m_Resources;
    SetBuiltinShaderLookup(&LookUpInManager);

    LogCapture log;
    Shader::LoadErrorShader();
    EXPECT_EQ(Shader::GetErrorShader(), nullptr);
    // The explicit load and the getter both fail to find the shader, yet one message comes out.
    // Comparing the whole list checks the wording and the count together.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{ "The built-in shader \"Internal-ErrorShader.shader\" could not be loaded" });
    // The lookup itself still finds what the file has.
    EXPECT_NE(m_Resources.FindResource(Shader::kClassID, "Font.shader"), nullptr);
    // Still one: the successful font lookup added nothing to the log.
    EXPECT_EQ(log.Messages().size(), 1u);
}

namespace
{
    // Not a shader: a file could hold it under the error shader's name.
    class NotAShader : public NamedObject
    {
    public:
        typedef NamedObject Super;
        // Differs from the shader class's 48, so a class check can tell the two apart although the
        // lookup returns both as Object.
        static constexpr int32_t kClassID = 316;
        static constexpr const char* kClassName = "NotAShader";
        static constexpr bool kIsAbstract = false;
        explicit NotAShader(MemLabelId label) : NamedObject(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
    };

    // What RecordingLookup returns. It is a borrowed pointer: the test that sets it also destroys
    // the object.
    Object* s_LookupAnswer = nullptr;
    std::vector<std::string> s_LookupRequests;
    // Returns the prepared answer whatever class is asked for, which lets a test hand back an
    // object of the wrong class. Requests are kept as class ID, space and name.
    Object* RecordingLookup(int32_t classID, const char* name)
    {
        s_LookupRequests.push_back(std::to_string(classID) + " " + name);
        return s_LookupAnswer;
    }

    // Works without files: the recording lookup stands between the shader code and any resource.
    // The fixture destroys no objects, so the tests destroy what they make.
    class ErrorShaderTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureShaderClassRegistered();
            EnsureTestClassRegistered<NotAShader>();
            // These variables are shared by the tests of this file and outlive the fixture, so
            // each test starts by resetting them.
            s_LookupAnswer = nullptr;
            s_LookupRequests.clear();
        }
        void TearDown() override
        {
            CleanupShaderRuntime();
            SetBuiltinShaderLookup(nullptr);
            s_LookupAnswer = nullptr;
        }
    };
}

TEST_F(ErrorShaderTest, AMissingErrorShaderIsLoggedOnceAndRetriedUntilItLoads)
{
    NotAShader* impostor = static_cast<NotAShader*>(Object::Produce(NotAShader::kClassID, 0, kMemBaseObject, kCreateNormal));
    struct Case
    {
        const char* label;
        bool installLookup;
        Object* answer;
        const char* message;
    };
    const Case cases[] = {
        { "no lookup", false, nullptr, "The built-in shader \"Internal-ErrorShader.shader\" cannot be loaded: no built-in shader lookup is installed" },
        { "not in the file", true, nullptr, "The built-in shader \"Internal-ErrorShader.shader\" could not be loaded" },
        { "another class under the name", true, impostor, "The built-in shader \"Internal-ErrorShader.shader\" could not be loaded" },
    };
    for (const Case& c : cases)
    {
        // Forgets the previous case, including that its failure was already reported. The last two
        // cases expect the same text, so without this the third would log nothing.
        CleanupShaderRuntime();
        SetBuiltinShaderLookup(c.installLookup ? &RecordingLookup : nullptr);
        s_LookupAnswer = c.answer;
        s_LookupRequests.clear();
        LogCapture log;
        EXPECT_EQ(Shader::GetErrorShader(), nullptr) << c.label;
        // The second call shows that a repeated failure stays silent.
        EXPECT_EQ(Shader::GetErrorShader(), nullptr) << c.label;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{ c.message }) << c.label;
        // Each call asks again while nothing was found.
        EXPECT_EQ(s_LookupRequests.size(), c.installLookup ? 2u : 0u) << c.label;
    }
    // The list holds the last case's requests, since it is cleared at the start of each case. 48
    // is the shader class ID.
    EXPECT_EQ(s_LookupRequests.front(), "48 Internal-ErrorShader.shader");

    // Once the resource is there, the next call finds it, and later calls no longer ask.
    Shader* errorShader = MakeShader();
    // The lookup is still installed from the last case, so changing the answer is enough.
    s_LookupAnswer = errorShader;
    s_LookupRequests.clear();
    EXPECT_EQ(Shader::GetErrorShader(), errorShader);
    EXPECT_EQ(Shader::GetErrorShader(), errorShader);
    EXPECT_EQ(s_LookupRequests.size(), 1u);

    // Destroying it leaves no dangling cache: the next call looks it up again.
    DestroySingleObject(errorShader);
    // The answer still points at the destroyed shader and must be cleared before the next call
    // asks for it.
    s_LookupAnswer = nullptr;
    LogCapture log;
    EXPECT_EQ(Shader::GetErrorShader(), nullptr);
    // No clean-up ran since the last failure, yet this one is reported: the successful load in
    // between made the message due again.
    EXPECT_EQ(log.Messages().size(), 1u);
    DestroySingleObject(impostor);
}

namespace
{
    // A shader the device runs: one pass with both programs; the blend needs source-colour factors.
    std::string SupportedText(const char* name, const char* blend)
    {
        // For example, "One" and "SrcColor Zero" give a shader named One whose single pass starts
        // with Blend SrcColor Zero, followed by its vp and fp programs.
        return std::string("Shader \"") + name + "\" { SubShader { Pass { Blend " + blend +
            " Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
    }
}

TEST_F(ErrorShaderTest, QueuedShadersAreCheckedOrSwitchedToTheErrorShader)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // caps refers to the process-wide capabilities, so this copy keeps the values the last line
    // puts back.
    const GraphicsCaps savedCaps = caps;
    // Switched on while the texts are parsed, so that sub-shaders using source-colour factors are
    // kept at first. Switching it off later is what makes them unsupported.
    caps.hasBlendSrcDstColor = true;
    Shader* errorShader = MakeShader();
    ASSERT_TRUE(errorShader->SetScript(SupportedText("Hidden/Error", "One Zero")));
    s_LookupAnswer = errorShader;
    SetBuiltinShaderLookup(&RecordingLookup);
    // This first request caches the error shader, so the queue processing below has a form to
    // switch to.
    ASSERT_EQ(Shader::GetErrorShader(), errorShader);
    ASSERT_EQ(Shader::GetSharedDefaultRuntimeShader(), errorShader->GetRuntimeShader());

    // Two sub-shaders, the first needing source-colour factors; and a shader with only that one.
    Shader* twoWays = MakeShader();
    const std::string pass = "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }";
    ASSERT_TRUE(twoWays->SetScript("Shader \"Two\" { SubShader { Blend SrcColor Zero " + pass + " } SubShader { " + pass + " } }"));
    Shader* oneWay = MakeShader();
    ASSERT_TRUE(oneWay->SetScript(SupportedText("One", "SrcColor Zero")));
    Shader* gone = MakeShader();
    ASSERT_TRUE(gone->SetScript(SupportedText("Gone", "One Zero")));
    // Both sub-shaders survive parsing, which gives the later count of one its meaning.
    ASSERT_EQ(twoWays->GetRuntimeShader()->GetSubShaderCount(), 2);

    // The capability changes after parsing but before the queue is processed, so the recheck has
    // to find the difference by itself.
    caps.hasBlendSrcDstColor = false;
    Shader::QueueForSupportCheck(twoWays);
    Shader::QueueForSupportCheck(oneWay);
    Shader::QueueForSupportCheck(gone);
    Shader::QueueForSupportCheck(nullptr);
    Shader::QueueForErrorShader(errorShader);
    // Three shaders, the null and the error shader: entries are counted as queued, and null is not
    // filtered out at this point.
    EXPECT_EQ(Shader::GetQueuedShaderCheckCount(), 5u);
    // Destroyed while still queued, so processing must cope with an entry whose shader is gone.
    DestroySingleObject(gone);
    Shader::ProcessQueuedShaderChecks();
    EXPECT_EQ(Shader::GetQueuedShaderCheckCount(), 0u);
    EXPECT_TRUE(twoWays->IsSupported());
    // The first sub-shader needs the factors that are now off and is dropped; the second carries
    // on, so the shader stays supported.
    EXPECT_EQ(twoWays->GetRuntimeShader()->GetSubShaderCount(), 1);
    EXPECT_FALSE(oneWay->IsSupported()) << "no sub-shader left: switched in the same call";
    // The form is shared with the error shader, not copied.
    EXPECT_EQ(oneWay->GetRuntimeShader(), errorShader->GetRuntimeShader());
    EXPECT_NE(errorShader->GetRuntimeShader(), nullptr) << "the error shader keeps its own form";

    // New source text makes the shader usable again; the clean-up forgets what was queued.
    caps.hasBlendSrcDstColor = true;
    EXPECT_TRUE(oneWay->SetScript(SupportedText("One", "SrcColor Zero")));
    Shader::QueueForErrorShader(twoWays);
    CleanupShaderRuntime();
    EXPECT_EQ(Shader::GetQueuedShaderCheckCount(), 0u);
    // The pending switch of twoWays was dropped by the clean-up, so processing an empty queue
    // leaves it with its own form.
    Shader::ProcessQueuedShaderChecks();
    EXPECT_TRUE(twoWays->IsSupported());

    for (Shader* shader : { errorShader, twoWays, oneWay })
        DestroySingleObject(shader);
    caps = savedCaps;
}
