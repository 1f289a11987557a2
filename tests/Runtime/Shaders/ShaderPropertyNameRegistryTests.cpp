// Tests of the shader property-name registry: interning, built-in name classes, names interned
// before the registry starts (more than 500 of them too), clean-up, and threads interning at once.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "tests/Support/ChildProcess.h"

namespace
{
    // The number of distinct non-built-in texts among the pending entries so far: the plain
    // indices a replay of them uses up before any newer entry.
    int32_t PlainNamesPending()
    {
        const ShaderPropertyNameRegistry& registry = GetShaderPropertyNameRegistry();
        InitBuiltinShaderParamNames();
        std::set<std::string> names;
        for (int32_t i = 0; i < registry.pendingCount; ++i)
        {
            const char* name = registry.pending[i].name;
            if (name != nullptr && FindBuiltinVectorParam(name) < 0 && FindBuiltinMatrixParam(name) < 0 && FindBuiltinTextureParam(name) < 0)
                names.insert(name);
        }
        return static_cast<int32_t>(names.size());
    }

    // A text no earlier run of the test in this process interned: names stay interned for the
    // process, so a repeated test makes new ones.
    std::string NewNameText(const std::string& base)
    {
        static int s_Made = 0;
        return base + "_" + std::to_string(++s_Made);
    }

    // Restarts the registry around a test, so the test sees the engine's started state.
    class PropertyNameRegistryTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (GetShaderPropertyNameRegistry().nameMap == nullptr)
                InitializePropertyNames();
        }
    };
}

TEST_F(PropertyNameRegistryTest, NamesInternOnceAndReadBack)
{
    FastPropertyName unset;
    EXPECT_EQ(unset.index, -1);
    EXPECT_STREQ(unset.GetName(), "<noninit>");

    const int32_t next = GetShaderPropertyNameRegistry().nextFreeIndex;
    FastPropertyName first;
    FastPropertyName again;
    FastPropertyName other;
    const std::string texture = NewNameText("_RegistryTestTex");
    const std::string colour = NewNameText("_RegistryTestColor");
    first.Init(texture.c_str());
    again.Init(texture.c_str());
    other.Init(colour.c_str());
    EXPECT_EQ(first.index, next);
    EXPECT_EQ(again.index, next);
    EXPECT_EQ(other.index, next + 1);
    EXPECT_EQ(first.GetName(), texture);
    EXPECT_EQ(other.GetName(), colour);

    FastPropertyName pastTheEnd;
    pastTheEnd.index = next + 1000;
    EXPECT_STREQ(pastTheEnd.GetName(), "<noninit>");
}

TEST_F(PropertyNameRegistryTest, BuiltinNamesGetTheirTaggedIndices)
{
    struct Case
    {
        const char* name;
        uint32_t index;
        const char* readBack;
    };
    const Case cases[] = {
        { "white", 0xC0000000u, "white" },
        { "_PlanarReflectionTex2", 0xC0000017u, "_PlanarReflectionTex2" },
        { "orvix_MatrixVP", 0x80000002u, "orvix_MatrixVP" },
        { "orvix_SHAr", 0x4000003Fu, "orvix_SHAr" },
        { "orvix_SpecCube1_ProbePosition", 0x40000073u, "orvix_SpecCube1_ProbePosition" },
        { "glstate_light2_position", 0x4000000Au, "orvix_LightPosition2" },
        { "glstate_light3_attenuation", 0x4000001Bu, "orvix_LightAtten3" },
        { "orvix_World2Shadow", 0x80000005u, "_World2Shadow" },
        { "orvix_World2Shadow3", 0x80000008u, "_World2Shadow3" },
    };
    const int32_t next = GetShaderPropertyNameRegistry().nextFreeIndex;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FastPropertyName name;
        name.Init(c.name);
        EXPECT_EQ(static_cast<uint32_t>(name.index), c.index);
        EXPECT_TRUE(name.IsBuiltin());
        EXPECT_STREQ(name.GetName(), c.readBack);
        FastPropertyName again;
        again.Init(c.name);
        EXPECT_EQ(again.index, name.index);
    }
    EXPECT_EQ(GetShaderPropertyNameRegistry().nextFreeIndex, next) << "built-in names use up no plain index";
    // Per-object matrices are not property names: they are interned as plain names.
    EXPECT_EQ(FindBuiltinPerObjectMatrixParam("glstate_matrix_mvp"), 0);
    FastPropertyName mvp;
    mvp.Init("glstate_matrix_mvp");
    // The next plain index, unless an earlier test of the process interned the name already.
    EXPECT_GE(mvp.index, 0);
    EXPECT_LE(mvp.index, next);
    EXPECT_EQ(GetShaderPropertyNameRegistry().nextFreeIndex, mvp.index == next ? next + 1 : next);
    EXPECT_STREQ(mvp.GetName(), "glstate_matrix_mvp");
    EXPECT_FALSE(mvp.IsBuiltin());
    EXPECT_FALSE(FastPropertyName().IsBuiltin()) << "-1 is no name";
}

TEST_F(PropertyNameRegistryTest, CleanupForgetsTheTablesButNotTheNextIndex)
{
    // Cleaning the process-wide registry up renumbers names that engine code keeps interned in statics.
    ORVIX_TEST_IN_FRESH_PROCESS();
    FastPropertyName name;
    name.Init("_BeforeCleanup");
    const int32_t next = GetShaderPropertyNameRegistry().nextFreeIndex;
    CleanupPropertyNames();
    const ShaderPropertyNameRegistry& registry = GetShaderPropertyNameRegistry();
    EXPECT_EQ(registry.nameMap, nullptr);
    EXPECT_EQ(registry.nameTable, nullptr);
    EXPECT_FALSE(AreBuiltinShaderParamNamesInitialized());
    EXPECT_EQ(registry.nextFreeIndex, next);
    EXPECT_STREQ(name.GetName(), "<noninit>");
    // Cleaning up twice skips what is gone.
    CleanupPropertyNames();
    InitializePropertyNames();
    EXPECT_NE(registry.nameMap, nullptr);
    EXPECT_TRUE(AreBuiltinShaderParamNamesInitialized());
}

TEST_F(PropertyNameRegistryTest, NamesInternedBeforeTheStartGetTheirIndicesInOrder)
{
    // Cleaning the process-wide registry up renumbers names that engine code keeps interned in statics.
    ORVIX_TEST_IN_FRESH_PROCESS();
    // The pending list keeps object addresses until the start, so these live as long as the process.
    static FastPropertyName first;
    static FastPropertyName builtin;
    static FastPropertyName second;
    static FastPropertyName repeated;

    CleanupPropertyNames();
    const int32_t expectedFirst = GetShaderPropertyNameRegistry().nextFreeIndex + PlainNamesPending();
    first.Init("_PendingFirst");
    builtin.Init("_Time");
    second.Init("_PendingSecond");
    repeated.Init("_PendingFirst");
    EXPECT_EQ(first.index, -1);
    EXPECT_EQ(builtin.index, -1);

    InitializePropertyNames();
    EXPECT_EQ(first.index, expectedFirst);
    EXPECT_EQ(static_cast<uint32_t>(builtin.index), 0x40000046u);
    EXPECT_EQ(second.index, expectedFirst + 1);
    EXPECT_EQ(repeated.index, first.index);
    EXPECT_STREQ(second.GetName(), "_PendingSecond");
}

TEST_F(PropertyNameRegistryTest, ANameMadeByValueBeforeTheStartStartsTheRegistry)
{
    // Cleaning the process-wide registry up renumbers names that engine code keeps interned in statics.
    ORVIX_TEST_IN_FRESH_PROCESS();
    // A copy can't be kept for the start: the registry starts and the copy carries its index.
    CleanupPropertyNames();
    const int32_t pendingBefore = GetShaderPropertyNameRegistry().pendingCount;
    const FastPropertyName made = MakePropertyName("_MadeBeforeTheStart");
    EXPECT_NE(GetShaderPropertyNameRegistry().nameMap, nullptr);
    EXPECT_EQ(GetShaderPropertyNameRegistry().pendingCount, pendingBefore);
    ASSERT_GE(made.index, 0);
    EXPECT_STREQ(made.GetName(), "_MadeBeforeTheStart");
    EXPECT_EQ(MakePropertyName("_MadeBeforeTheStart").index, made.index);
}

TEST_F(PropertyNameRegistryTest, MoreThanFiveHundredPendingNamesAllGetTheirIndices)
{
    // Cleaning the process-wide registry up renumbers names that engine code keeps interned in statics.
    ORVIX_TEST_IN_FRESH_PROCESS();
    static std::vector<std::string> texts;
    static FastPropertyName names[700];
    texts.clear();
    for (int i = 0; i < 700; ++i)
        texts.push_back("_Many" + std::to_string(i));

    CleanupPropertyNames();
    for (int i = 0; i < 700; ++i)
        names[i].Init(texts[static_cast<size_t>(i)].c_str());
    EXPECT_GE(GetShaderPropertyNameRegistry().pendingCapacity, GetShaderPropertyNameRegistry().pendingCount);
    InitializePropertyNames();

    std::set<int32_t> indices;
    for (int i = 0; i < 700; ++i)
    {
        ASSERT_GE(names[i].index, 0) << i;
        EXPECT_EQ(names[i].GetName(), texts[static_cast<size_t>(i)]) << i;
        indices.insert(names[i].index);
    }
    EXPECT_EQ(indices.size(), 700u);
    EXPECT_EQ(names[699].index, names[0].index + 699);
}

TEST_F(PropertyNameRegistryTest, AFreshRegistryGivesTheFirstPlainNameIndexZero)
{
    // Cleaning the process-wide registry up renumbers names that engine code keeps interned in statics.
    ORVIX_TEST_IN_FRESH_PROCESS();
    // Other tests of the process have used indices: the test runs the registry as a process start
    // finds it (nothing handed out, nothing pending), then puts the process's state back.
    ShaderPropertyNameRegistry& registry = GetShaderPropertyNameRegistry();
    CleanupPropertyNames();
    const int32_t savedNext = registry.nextFreeIndex;
    const int32_t savedPending = registry.pendingCount;
    registry.nextFreeIndex = 0;
    registry.pendingCount = 0;
    InitializePropertyNames();
    // Built-in names have tagged indices of their own and take no plain index.
    const int32_t white = MakePropertyName("white").index;
    const int32_t first = MakePropertyName("_FreshRegistryFirst").index;
    const int32_t second = MakePropertyName("_FreshRegistrySecond").index;
    CleanupPropertyNames();
    registry.nextFreeIndex = savedNext > 2 ? savedNext : 2;
    registry.pendingCount = savedPending;
    InitializePropertyNames();

    EXPECT_EQ(static_cast<uint32_t>(white), 0xC0000000u);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(PropertyNameRegistryTest, ThreadsInterningTheSameNewNamesAtOnceShareOneIndexAndOneText)
{
    // Loading threads, the render thread and the main thread intern the same names at once: each
    // name must get one index and one kept text, and reading names back while another thread
    // grows the table must see them whole.
    constexpr int kThreads = 4;
    constexpr int kNames = 3000;
    std::vector<std::string> texts;
    for (int i = 0; i < kNames; ++i)
        texts.push_back(NewNameText("_Racing"));
    const int32_t next = GetShaderPropertyNameRegistry().nextFreeIndex;

    std::vector<std::vector<FastPropertyName>> names(kThreads, std::vector<FastPropertyName>(kNames));
    std::vector<std::vector<const char*>> readBack(kThreads, std::vector<const char*>(kNames));
    std::atomic<int> waiting(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (int i = 0; i < kNames; ++i)
            {
                // Half the threads intern in place, half by value: both paths are used from threads.
                if (t % 2 == 0)
                    names[t][i].Init(texts[static_cast<size_t>(i)].c_str());
                else
                    names[t][i] = MakePropertyName(texts[static_cast<size_t>(i)].c_str());
                readBack[t][i] = names[t][i].GetName();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::set<int32_t> indices;
    for (int i = 0; i < kNames; ++i)
    {
        SCOPED_TRACE(texts[static_cast<size_t>(i)]);
        ASSERT_GE(names[0][i].index, next);
        indices.insert(names[0][i].index);
        EXPECT_STREQ(readBack[0][i], texts[static_cast<size_t>(i)].c_str());
        for (int t = 1; t < kThreads; ++t)
        {
            EXPECT_EQ(names[t][i].index, names[0][i].index) << "thread " << t;
            EXPECT_EQ(readBack[t][i], readBack[0][i]) << "thread " << t << " reads another copy of the text";
        }
    }
    EXPECT_EQ(indices.size(), static_cast<size_t>(kNames));
    EXPECT_EQ(GetShaderPropertyNameRegistry().nextFreeIndex, next + kNames) << "no index is used up by a lost insert";
}
