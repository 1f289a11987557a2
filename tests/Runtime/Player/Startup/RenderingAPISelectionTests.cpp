// The rendering-API choice over the build settings' renderer list and the platform's probes, and the
// capability rule applied after device creation.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/Player/Startup/EngineStartup.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Records which creators were asked, in order, and succeeds for the APIs it is told to.
    struct ProbeRecord
    {
        // API numbers whose creator hands back an object; an attempt at one outside the set yields
        // null.
        std::set<int> succeeding;
        std::vector<int> tried;
        // Indexed by API number, 0 to 4. Only the addresses matter: each API gets its own non-null
        // pointer, so a test can tell whose object came back.
        int created[5] = {};
    };

    // Notes the attempt before deciding its result, so failed attempts show up in the record as
    // well. The API number is also the index into created, so the succeeding set must stay within
    // 0 to 4.
    void* CreateGLES(int32_t api, void* userData)
    {
        ProbeRecord& record = *static_cast<ProbeRecord*>(userData);
        record.tried.push_back(api);
        return record.succeeding.count(api) != 0 ? &record.created[api] : nullptr;
    }

    void* CreateMetal(void* userData)
    {
        ProbeRecord& record = *static_cast<ProbeRecord*>(userData);
        // This callback gets no API number, so it records the Metal constant itself to share one
        // ordered list with the GLES attempts.
        record.tried.push_back(kStartupRenderingAPIMetal);
        return record.succeeding.count(kStartupRenderingAPIMetal) != 0 ? &record.created[kStartupRenderingAPIMetal] : nullptr;
    }

    RenderingAPIProbe MakeProbe(ProbeRecord& record, bool atLeast70, bool atLeast80)
    {
        RenderingAPIProbe probe;
        probe.systemVersionAtLeast70 = atLeast70;
        probe.systemVersionAtLeast80 = atLeast80;
        probe.createGLESContext = &CreateGLES;
        probe.createMetalDevice = &CreateMetal;
        // The probe keeps a plain pointer, so the record must outlive each selection made with it.
        probe.userData = &record;
        return probe;
    }

    struct SelectionCase
    {
        const char* name;
        std::vector<int32_t> renderers;
        bool atLeast70;
        bool atLeast80;
        std::set<int> succeeding;
        int expected;
        // Creator calls in order, repeats included; an API turned down without a call doesn't
        // appear.
        std::vector<int> expectedTried;
    };

    // In FailingMetalFallsToES3, 16 leads to API 4, which isn't in the succeeding set, then 11
    // leads to 3, which is, so the attempts are 4, 3. With systemVersionAtLeast80 off, the first
    // case passes over 16 without a call. Only three entries count: in UnmappedFirstThreeGiveES2
    // the 16 in fourth place is ignored and API 2 is used instead. That fallback isn't for entries
    // the version rules out: ES3NeedsSeven ends with 0 and no attempt.
    const SelectionCase kSelectionCases[] = {
        { "MetalThenES3OnSeven", { 16, 11 }, true, false, { 2, 3, 4 }, 3, { 3 } },
        { "EmptyListIsES2", {}, true, true, { 2 }, 2, { 2 } },
        { "MetalOnEight", { 16, 11 }, true, true, { 3, 4 }, 4, { 4 } },
        { "FailingMetalFallsToES3", { 16, 11 }, true, true, { 3 }, 3, { 4, 3 } },
        { "OnlyFirstThreeTried", { 16, 16, 16, 8 }, true, true, { 2 }, 0, { 4, 4, 4 } },
        { "UnmappedFirstThreeGiveES2", { 1, 5, 21, 16 }, true, true, { 2, 4 }, 2, { 2 } },
        { "UnknownIdsSkipped", { 5, 8 }, true, true, { 2 }, 2, { 2 } },
        { "AllFailGiveNone", { 16, 11, 8 }, true, true, {}, 0, { 4, 3, 2 } },
        { "ES3NeedsSeven", { 11 }, false, false, { 2, 3 }, 0, {} },
        { "FirstSuccessWins", { 11, 8 }, true, true, { 2, 3 }, 3, { 3 } },
    };
}

TEST(RenderingAPISelection, ChoosesFirstCandidateThatCanBeCreated)
{
    for (const SelectionCase& testCase : kSelectionCases)
    {
        SCOPED_TRACE(testCase.name);
        ProbeRecord record;
        record.succeeding = testCase.succeeding;
        // Starts as a non-null pointer that no creator returns, so the cases ending in 0 prove
        // that the output is actually set to null.
        void* created = &record;
        const int api = ChooseRenderingAPI(testCase.renderers.data(), testCase.renderers.size(), MakeProbe(record, testCase.atLeast70, testCase.atLeast80), &created);
        EXPECT_EQ(testCase.expected, api);
        EXPECT_EQ(testCase.expectedTried, record.tried);
        // The object of the selected API is handed back; none when nothing was created.
        EXPECT_EQ(api != kStartupRenderingAPINone ? static_cast<void*>(&record.created[api]) : nullptr, created);
    }
}

TEST(RenderingAPISelection, MissingCreatorsCountAsFailures)
{
    const int32_t renderers[] = { 16, 11, 8 };
    RenderingAPIProbe probe;
    // Both version flags are on, so the versions can't be what rules the candidates out. The null
    // last argument covers a caller that doesn't want the created object.
    probe.systemVersionAtLeast70 = true;
    probe.systemVersionAtLeast80 = true;
    EXPECT_EQ(kStartupRenderingAPINone, ChooseRenderingAPI(renderers, 3, probe, nullptr));
}

TEST(RenderingAPISelection, SecondSelectionAssertsAndKeepsTheFirst)
{
    // The rendering API is selected once per process.
    ORVIX_TEST_IN_FRESH_PROCESS();
    // No build settings in this process: the list is empty, so ES 2.0 is chosen.
    ProbeRecord record;
    record.succeeding = { 2 };
    LogCapture log;
    // An ASSERT, because the rest of the test means nothing unless the first selection went
    // through.
    ASSERT_EQ(kStartupRenderingAPIGLES2, SelectRenderingAPI(MakeProbe(record, true, true)));
    EXPECT_EQ(&record.created[2], GetSelectedRenderingContext());
    EXPECT_TRUE(log.Messages().empty());

    ProbeRecord second;
    second.succeeding = { 2, 3, 4 };
    EXPECT_EQ(kStartupRenderingAPIGLES2, SelectRenderingAPI(MakeProbe(second, true, true)));
    // The returned API alone would prove little, as an empty list gives ES 2.0 again; the empty
    // record shows that no creator was asked a second time.
    EXPECT_TRUE(second.tried.empty());
    EXPECT_EQ(kStartupRenderingAPIGLES2, GetSelectedRenderingAPI());
    // Stops the test before the indexing below if nothing was logged. The log was empty after the
    // first selection, so this one message comes from the second.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ("[OrvixAppController selectRenderingApi] called twice", log.Messages()[0]);
    EXPECT_EQ(kLogTypeAssert, log.Types()[0]);
}

TEST(DeviceCapabilityRule, NeedsShaderLevelFeaturesAndMemory)
{
    struct Case
    {
        const char* name;
        int32_t shaderLevel;
        bool features[4];
        int32_t memoryMB;
        bool expected;
    };
    // The rows pin both limits from each side: shader level 30 passes and 29 fails, 450 MB passes
    // and 449 fails. A memory size of 0 counts as unknown and passes.
    const Case cases[] = {
        { "AllMet", 30, { true, true, true, true }, 450, true },
        { "UnknownMemory", 35, { true, true, true, true }, 0, true },
        { "ShaderLevelTooLow", 29, { true, true, true, true }, 1024, false },
        { "MissingFirstFeature", 30, { false, true, true, true }, 1024, false },
        { "MissingLastFeature", 30, { true, true, true, false }, 1024, false },
        { "TooLittleMemory", 30, { true, true, true, true }, 449, false },
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        DeviceCapabilityInputs inputs;
        inputs.shaderLevel = testCase.shaderLevel;
        for (int i = 0; i < 4; ++i)
            inputs.featureFlags[i] = testCase.features[i];
        inputs.physicalMemoryMB = testCase.memoryMB;
        DeviceCapabilityFlags flags;
        // Starts as the opposite of the expected result, so a rule that left the flag untouched
        // would fail in every row. The second flag starts true for the same reason, as it has to
        // end up false whether or not the rule is met.
        flags.capabilityFlag = !testCase.expected;
        flags.secondFlag = true;
        ApplyCapabilityFlagsAfterDeviceCreation(inputs, flags);
        EXPECT_EQ(testCase.expected, flags.capabilityFlag);
        EXPECT_FALSE(flags.secondFlag);
    }
}
