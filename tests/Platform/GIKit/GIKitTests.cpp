// The kit's readers against whole, cut and damaged files; the solve's result against the worker
// count; falloff and material updates.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GIKitFormats.h"
#include "Platform/GIKit/GIKitMemoryStream.h"
#include "tests/Platform/GIKit/GIKitTestData.h"

namespace
{
    // The system and probe ids go into the generated files and are also the targets of the
    // commands in the solve, so both uses must name the same constants.
    const Geo::GeoGuid kKitSystemGuid = { 0x1111, 0x2222 };
    const Geo::GeoGuid kKitProbeGuid = { 0x3333, 0x4444 };
    const Geo::GeoGuid kKitEnvironmentGuid = { 0, 8 };

    // Reads the bytes with the kind's reader; true when an object came back (and frees it).
    struct KitReaderCase
    {
        const char* kind;
        std::function<bool(std::vector<uint8_t>)> read;
        // A pointer to member, so one table of cases works on whichever set of generated files a
        // test makes.
        std::vector<uint8_t> GIKitTestFiles::*file;
    };

    // Release runs even when the read was refused, so each Free function used here also has to
    // take null.
    template<class T>
    bool ReadAndFree(std::vector<uint8_t> bytes, T* (*read)(Geo::IGeoStream&, uint32_t), void (*release)(T*))
    {
        Geo::MemoryStream stream(std::move(bytes));
        T* object = read(stream, 0);
        release(object);
        return object != nullptr;
    }

    // The visibility reader takes no second argument. This wrapper gives it the signature
    // ReadAndFree wants and ignores the number.
    Enlighten::VisibilityData* ReadVisibility(Geo::IGeoStream& stream, uint32_t) { return Enlighten::ReadVisibilityDataFromStream(stream); }

    // The order is part of the contract: the damage table below picks its reader by index, 0 iws,
    // 1 vis, 2 rsc, 3 taw, 4 rpc. Insert a new kind at the end or renumber that table.
    std::vector<KitReaderCase> KitReaderCases()
    {
        using namespace Enlighten;
        return {
            { "iws", [](std::vector<uint8_t> b) { return ReadAndFree(std::move(b), &ReadInputWorkspaceFromStream, &FreeInputWorkspace); }, &GIKitTestFiles::iws },
            { "vis", [](std::vector<uint8_t> b) { return ReadAndFree(std::move(b), &ReadVisibility, &FreeVisibilityData); }, &GIKitTestFiles::vis },
            { "rsc", [](std::vector<uint8_t> b) { return ReadAndFree(std::move(b), &ReadRadSystemCoreFromStream, &FreeRadSystemCore); }, &GIKitTestFiles::rsc },
            { "taw", [](std::vector<uint8_t> b) { return ReadAndFree(std::move(b), &ReadAlbedoWorkspaceFromStream, &FreeAlbedoWorkspace); }, &GIKitTestFiles::taw },
            { "rpc", [](std::vector<uint8_t> b) { return ReadAndFree(std::move(b), &ReadRadProbeSetCoreFromStream, &FreeRadProbeSetCore); }, &GIKitTestFiles::rpc },
        };
    }

    // Copies bytes rather than storing through a cast pointer, because an offset need not be
    // aligned. The caller checks that offset + 4 fits.
    void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }
}

TEST(GIKitReaders, WholeFilesReadAndEveryCutFileIsRefused)
{
    const GIKitTestFiles files = MakeGIKitTestFiles(kKitSystemGuid, kKitProbeGuid, 3, 2, 2);
    for (const KitReaderCase& c : KitReaderCases())
    {
        const std::vector<uint8_t>& whole = files.*(c.file);
        EXPECT_TRUE(c.read(whole)) << c.kind;
        // Starts at the empty file and stops one byte short of the whole one, so a reader that
        // ignores a missing last byte fails too. The cost grows with the square of the size, which
        // is why the patch is just 3 × 2.
        for (size_t length = 0; length < whole.size(); ++length)
            ASSERT_FALSE(c.read(std::vector<uint8_t>(whole.begin(), whole.begin() + length))) << c.kind << " cut at " << length;
    }
}

TEST(GIKitReaders, RoundTripKeepsTheFields)
{
    const GIKitTestFiles files = MakeGIKitTestFiles(kKitSystemGuid, kKitProbeGuid, 3, 2, 2);
    Geo::MemoryStream rsc(files.rsc);
    Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCoreFromStream(rsc, 0);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->guid, kKitSystemGuid);
    EXPECT_EQ(Enlighten::GetPlatform(core), 5);
    EXPECT_EQ(core->sampleCount, 6u);
    // Six samples in a chain have five links. Link 4 joins receiver 4 to source 5, so the check on
    // the next line also shows that the array was read to its end in order.
    EXPECT_EQ(core->formFactorCount, 5u);
    EXPECT_EQ(core->formFactors[4].source, 5u);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(Enlighten::GetTextureAlbedoSize(core, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    Enlighten::FreeRadSystemCore(core);
    // A null core is answered with false rather than a crash.
    EXPECT_FALSE(Enlighten::GetTextureAlbedoSize(nullptr, w, h));
}

TEST(GIKitReaders, DamagedFieldsAreRefused)
{
    const GIKitTestFiles files = MakeGIKitTestFiles(kKitSystemGuid, kKitProbeGuid, 3, 2, 2);
    struct Damage
    {
        const char* what;
        // Index into KitReaderCases(), which names both the reader and the file to damage.
        size_t kindIndex;
        size_t offset;
        // Four bytes are always written, so at a 16-bit field the value covers two of them. On a
        // little-endian machine 7 at offset 44 makes x 7 and y 0, and x must be below the width of
        // 3. In the same way 5 at offset 60 of the albedo file gives the first texel material 5
        // where the list holds one.
        uint32_t value;
    };
    // Offsets past the 32-byte header: iws count 32, width 36; sample 0's x at 44. rsc dependencies
    // at 52, its first form factor's dependency at 76 + 4 (two uint16 packed with the reserved word).
    const Damage damages[] = {
        { "wrong magic", 0, 0, 0x12345678 },
        { "wrong version", 2, 4, 99 },
        { "sample count past the limit", 0, 32, Enlighten::kMaxSamples + 1 },
        { "zero output width", 0, 36, 0 },
        { "sample outside its output", 0, 44, 7 },
        { "huge announced sample count", 1, 32, Enlighten::kMaxSamples },
        { "no dependencies", 2, 52, 0 },
        { "form factor of a missing dependency", 2, 80, 9 },
        { "albedo size differs from the output", 2, 44, 4 },
        { "material index past the list", 3, 32 + 12 + 16, 0x0005 },
        { "probe count past the limit", 4, 32, Enlighten::kMaxProbes + 1 },
    };
    const std::vector<KitReaderCase> cases = KitReaderCases();
    for (const Damage& d : damages)
    {
        // A fresh copy for every row, so each file carries exactly one damaged field and a refusal
        // can be put down to it.
        std::vector<uint8_t> bytes = files.*(cases[d.kindIndex].file);
        // An assertion rather than an expectation: PutU32 would write past the buffer if the
        // layout shrank.
        ASSERT_LE(d.offset + 4, bytes.size()) << d.what;
        PutU32(bytes, d.offset, d.value);
        EXPECT_FALSE(cases[d.kindIndex].read(bytes)) << d.what;
    }
}

namespace
{
    // A thread group that runs each item on a thread of its own, for the kit's tests only.
    class KitTestThreadGroup : public Enlighten::IThreadGroup
    {
    public:
        // The count is what the kit hears from GetNumThreads. Execute goes by the number of items
        // it is handed instead.
        explicit KitTestThreadGroup(int32_t count) : m_Count(count) {}
        // The group deletes itself, so it must be created with new and not used after Release.
        void Release() override { delete this; }
        void Start() override {}
        void Stop() override {}
        int32_t GetNumThreads() override { return m_Count; }
        // Blocks until every item is done, since all threads are joined before it returns. Start
        // and Stop can stay empty because no thread lives between two calls.
        void Execute(const Enlighten::ThreadGroupWorkItem* items, int32_t count) override
        {
            std::vector<std::thread> threads;
            for (int32_t i = 0; i < count; ++i)
                threads.emplace_back([item = items[i]] {
                    // Each call reports whether to go on, so a thread keeps asking until it gets
                    // false. The item is captured by value and does not depend on the caller's
                    // array.
                    while (Enlighten::ExecuteTasks(item.tasks, item.context))
                    {
                    }
                });
            for (std::thread& t : threads)
                t.join();
        }

    private:
        int32_t m_Count;
    };

    struct KitSolveResult
    {
        std::vector<uint8_t> output;
        std::vector<float> probes;
    };

    // Solves a 20 × 10 system with a flat environment and a directional light until the kit is idle.
    KitSolveResult SolveKitSample(int32_t workers)
    {
        using namespace Enlighten;
        const GIKitTestFiles files = MakeGIKitTestFiles(kKitSystemGuid, kKitProbeGuid, 20, 10, 40);
        Geo::MemoryStream iws(files.iws), vis(files.vis), rsc(files.rsc), rpc(files.rpc);
        InputWorkspace* workspace = ReadInputWorkspaceFromStream(iws, 4);
        VisibilityData* visibility = ReadVisibilityDataFromStream(vis);
        RadSystemCore* core = ReadRadSystemCoreFromStream(rsc, 0);
        RadProbeSetCore* probeCore = ReadRadProbeSetCoreFromStream(rpc, 255);
        // Four bytes for each of the 200 texels. The albedo command carries a bare pointer to this
        // vector, so it is declared outside the block in which the manager lives.
        std::vector<uint8_t> albedo(20 * 10 * 4, 180);
        KitSolveResult result;
        // Room for 40 probes at 12 floats each, zeroed so that any early write by the solve shows
        // up below.
        result.probes.assign(40 * 12, 0.0f);
        {
            UpdateManagerProperties properties;
            // Zero workers means no thread group at all, which is the reference run the others are
            // compared with.
            properties.m_ThreadGroup = workers > 0 ? new KitTestThreadGroup(workers) : nullptr;
            MultithreadCpuUpdateManager* manager = new MultithreadCpuUpdateManager(properties);
            CpuSystem* system = manager->CreateSystem(workspace, visibility, core);
            EXPECT_TRUE(manager->AddSystem(system));
            ProbeSet* probes = manager->CreateProbeSet(probeCore, result.probes.data(), 4);
            EXPECT_TRUE(manager->AddProbeSet(probes));
            // One command object serves three times. The first use keeps the default kind, and
            // fields that are not set again carry over: the probe set command still holds the
            // environment id set here.
            SetParameterCommand command;
            command.target = kKitSystemGuid;
            command.environment = kKitEnvironmentGuid;
            manager->EnqueueCommand(command);
            command.kind = SetParameterCommand::kProbeSetEnvironment;
            command.target = kKitProbeGuid;
            manager->EnqueueCommand(command);
            command.kind = SetParameterCommand::kSystemAlbedo;
            // The target has to go back to the system, as the previous command pointed it at the
            // probe set.
            command.target = kKitSystemGuid;
            command.albedo.m_Albedo = albedo.data();
            manager->EnqueueCommand(command);
            const std::vector<float> environment = MakeFlatGIEnvironment(0.5f);
            manager->UpdateEnvironment(kKitEnvironmentGuid, 8, environment.data());
            InputLight light;
            light.direction[1] = -1.0f;
            light.direction[2] = 0.0f;
            light.colour[0] = light.colour[1] = light.colour[2] = 1.0f;
            manager->UpdateLight(Geo::GeoGuid{ 7, 7 }, light);
            int steps = 0;
            do
            {
                manager->UpdateStep();
                // Flushed after every step, so the idle test in the loop condition looks at a
                // manager with that step behind it.
                manager->Flush();
            } while (!manager->IsIdle() && ++steps < 200);
            // The counter goes up only while the manager is still busy. Reaching 200 therefore
            // means that the solve never settled, and idle after the first step leaves it at 0.
            EXPECT_LT(steps, 200);
            // The probe output changes only when the host commits it, never under the solve.
            for (float v : result.probes)
                EXPECT_EQ(v, 0.0f);
            // Must come after the zero check above and before the result is returned, or the
            // probes would still be all zero.
            manager->CommitProbeOutputs();
            const uint8_t* texels = static_cast<const uint8_t*>(system->GetOutputTexels(0));
            // Copied while the manager is alive, because the texels are reached through a system
            // it created.
            result.output.assign(texels, texels + 20 * 10 * 4);
            manager->Release();
        }
        // The inputs go after the manager, since its system and probe set were created from them.
        FreeInputWorkspace(workspace);
        FreeVisibilityData(visibility);
        FreeRadSystemCore(core);
        FreeRadProbeSetCore(probeCore);
        return result;
    }
}

TEST(GIKitSolve, ResultIsNonZeroAndTheSameForEveryWorkerCount)
{
    const KitSolveResult reference = SolveKitSample(0);
    ASSERT_EQ(reference.output.size(), 800u);
    // Looks at the fourth byte of each texel, so 200 texels are checked in 800 bytes.
    for (size_t i = 0; i < reference.output.size(); i += 4)
        ASSERT_NE(reference.output[i + 3], 0) << "texel " << i / 4 << " holds no light";
    // The bounce between neighbours adds light: the last sample receives none and is darker.
    EXPECT_NE(std::memcmp(&reference.output[0], &reference.output[796], 4), 0);
    // One non-zero float among all the probes is enough here. The exact values are compared below.
    bool probeLit = false;
    for (float v : reference.probes)
        probeLit = probeLit || v != 0.0f;
    EXPECT_TRUE(probeLit);
    // Equality is exact, for bytes and floats alike. A sum whose order depended on the thread
    // timing could differ in its last bits and would fail, so a tolerance here would hide what the
    // test is for.
    for (int32_t workers : { 1, 2, 4 })
    {
        const KitSolveResult other = SolveKitSample(workers);
        EXPECT_EQ(other.output, reference.output) << workers << " workers";
        EXPECT_EQ(other.probes, reference.probes) << workers << " workers";
    }
}

TEST(GIKitSolve, SystemsWhoseDataDoNotFitAreRefused)
{
    using namespace Enlighten;
    // Both sets carry the same system id, so the mismatch lies in the sizes alone: 6 samples in
    // the workspace and visibility against 8 in the core.
    const GIKitTestFiles small = MakeGIKitTestFiles(kKitSystemGuid, kKitProbeGuid, 3, 2, 1);
    const GIKitTestFiles large = MakeGIKitTestFiles(kKitSystemGuid, kKitProbeGuid, 4, 2, 1);
    Geo::MemoryStream iws(small.iws), vis(small.vis), rsc(large.rsc);
    InputWorkspace* workspace = ReadInputWorkspaceFromStream(iws, 4);
    VisibilityData* visibility = ReadVisibilityDataFromStream(vis);
    RadSystemCore* core = ReadRadSystemCoreFromStream(rsc, 0);
    MultithreadCpuUpdateManager* manager = new MultithreadCpuUpdateManager(UpdateManagerProperties());
    EXPECT_EQ(manager->CreateSystem(workspace, nullptr, core), nullptr);
    // Accepts a refusal at either stage. If CreateSystem returns null, AddSystem has to answer
    // false for it.
    EXPECT_FALSE(manager->AddSystem(manager->CreateSystem(workspace, visibility, core)));
    EXPECT_EQ(manager->CreateProbeSet(nullptr, nullptr, 4), nullptr);
    manager->Release();
    FreeInputWorkspace(workspace);
    FreeVisibilityData(visibility);
    FreeRadSystemCore(core);
}

TEST(GIKitLights, FalloffFollowsTheTableAndEndsAtTheRange)
{
    Enlighten::DefaultLightMethodSelector selector;
    // Thirteen different values, 0.05 up to 0.65, so an entry read from the wrong slot cannot
    // pass.
    for (int i = 0; i < 13; ++i)
        selector.falloff[i] = float(i + 1) / 20.0f;
    for (int i = 0; i < 13; ++i)
        EXPECT_NEAR(Enlighten::EvaluateFalloff(selector, Enlighten::kFalloffSamplePositions[i]), selector.falloff[i], 1e-5f) << i;
    EXPECT_FLOAT_EQ(Enlighten::EvaluateFalloff(selector, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Enlighten::EvaluateFalloff(selector, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Enlighten::EvaluateFalloff(selector, 3.0f), 0.0f);
    // Beyond the table's own positions the curve runs down to 0 at the range. Entry 0 is 0.05, so
    // about 0.025 is expected here, which is lower than every entry.
    EXPECT_NEAR(Enlighten::EvaluateFalloff(selector, 0.84f), selector.falloff[0] * 0.5f, 1e-2f);
}

TEST(GIKitAlbedo, MaterialColourLandsOnlyOnItsTexels)
{
    using namespace Enlighten;
    GeoGuid materials[2] = { { 1, 1 }, { 2, 2 } };
    // Texels 1 and 3 belong to the second material. 0xFFFF is an index outside the list of two,
    // and that texel must stay untouched.
    uint16_t texels[4] = { 0, 1, 0xFFFF, 1 };
    AlbedoWorkspaceMaterialData data = { kKitSystemGuid, 2, 2, 2, materials, texels };
    uint8_t buffer[16] = {};
    const float red[4] = { 1.0f, 0.0f, 0.0f, 1.0f };
    std::vector<uint8_t> workspace(CalcMaterialGuidsLookupWorkspaceSize(&data));
    ASSERT_TRUE(UpdateMaterialInAlbedoTextures(&data, workspace.data(), materials[1], red, buffer, 2, 2));
    // The colour 1, 0, 0, 1 becomes 255, 0, 0, 255 at bytes 4 to 7 and 12 to 15. The zeros
    // elsewhere show that no other texel was written.
    const uint8_t expected[16] = { 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255 };
    EXPECT_EQ(std::memcmp(buffer, expected, 16), 0);
    // A material the data does not list is refused, and so is, on the next line, a target 3 texels
    // wide for data that is 2 wide.
    EXPECT_FALSE(UpdateMaterialInAlbedoTextures(&data, workspace.data(), GeoGuid{ 9, 9 }, red, buffer, 2, 2));
    EXPECT_FALSE(UpdateMaterialInAlbedoTextures(&data, workspace.data(), materials[0], red, buffer, 3, 2));
}
