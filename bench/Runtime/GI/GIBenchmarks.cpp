// Realtime GI: one kit update step (a full solve) of the GI sample's two systems on 1 to N
// "EnlightenWorker" threads beside the same solve on the calling thread; and the GI files' stream
// reading a 4 MB file in 4-byte and 64 KB requests beside fread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/Support/BenchWorkers.h"
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GIKitMemoryStream.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/GIFiles.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/GI/OrvixGeoStream.h"
#include "bench/Support/BenchmarkFile.h"
#include "Runtime/Lighting/LightProbes.h"
#include "tools/DataWriter/GIDataGenerator.h"
#include "tools/DefaultData/GISampleScene.h"

namespace
{
    // The GI sample's two systems (a floor; a red wall and a box), as orvix-build-data --gi-sample
    // precomputes them.
    struct GIBenchSample
    {
        // Generates the sample's data in memory, with no files on disk, and parses three streams
        // for each system hash. The three vectors grow together, so index i means the same system
        // in each of them.
        GIBenchSample()
        {
            GIGeneratorInput input;
            LightProbeData probes;
            std::vector<SphericalHarmonicsL2> coefficients;
            MakeGISampleGIInput(input, probes, coefficients);
            GenerateGIData(input, output);
            for (const Hash128& hash : output.radiositySystemHashes)
            {
                Geo::MemoryStream iws(output.files.at(BuildGIFileName(hash, "iws.neo")));
                Geo::MemoryStream vis(output.files.at(BuildGIFileName(hash, "vis")));
                Geo::MemoryStream rsc(output.files.at(BuildGIFileName(hash, "rsc.neo")));
                workspaces.push_back(Enlighten::ReadInputWorkspaceFromStream(iws, 4));
                visibilities.push_back(Enlighten::ReadVisibilityDataFromStream(vis));
                cores.push_back(Enlighten::ReadRadSystemCoreFromStream(rsc, 0));
            }
            // 16 by 16 texels of four bytes, 1,024 bytes in all. Both systems are given this same
            // buffer.
            albedo.assign(16 * 16 * 4, 170);
            // Six blocks of 8 by 8 entries with four floats each, 1,536 floats. The 8 has to match
            // the size MakeManager passes to UpdateEnvironment.
            environment.assign(6 * 64 * 4, 0.6f);
        }
        // Frees each object with the function for its kind. Managers are built on these pointers,
        // so every manager has to be released before the sample goes.
        ~GIBenchSample()
        {
            for (size_t i = 0; i < cores.size(); ++i)
            {
                Enlighten::FreeInputWorkspace(workspaces[i]);
                Enlighten::FreeVisibilityData(visibilities[i]);
                Enlighten::FreeRadSystemCore(cores[i]);
            }
        }

        // A manager holding both systems, lit by the environment and one light, with their albedo.
        Enlighten::MultithreadCpuUpdateManager* MakeManager(int32_t workers)
        {
            Enlighten::UpdateManagerProperties properties;
            // Zero workers means no thread group at all, which is how the calling-thread benchmark
            // asks for its manager.
            properties.m_ThreadGroup = workers > 0 ? CreateHLRTThreadGroup(workers) : nullptr;
            Enlighten::MultithreadCpuUpdateManager* manager = new Enlighten::MultithreadCpuUpdateManager(properties);
            // The same GUID goes into each system's command and into UpdateEnvironment below; that
            // is what ties the systems to this environment's data.
            const Enlighten::GeoGuid environmentGuid{ 0, 8 };
            for (size_t i = 0; i < cores.size(); ++i)
            {
                manager->AddSystem(manager->CreateSystem(workspaces[i], visibilities[i], cores[i]));
                // The first command leaves its kind at the default and names the environment. The
                // same variable then becomes the albedo command, with the target unchanged.
                Enlighten::SetParameterCommand command;
                command.target = cores[i]->guid;
                command.environment = environmentGuid;
                manager->EnqueueCommand(command);
                command.kind = Enlighten::SetParameterCommand::kSystemAlbedo;
                // A raw pointer into the sample's vector, which must not be resized while a
                // manager may still use it.
                command.albedo.m_Albedo = albedo.data();
                manager->EnqueueCommand(command);
            }
            manager->UpdateEnvironment(environmentGuid, 8, environment.data());
            Enlighten::InputLight light;
            // Only y is set, so the light points down the negative y axis unless the other
            // defaults say otherwise; equal colour channels make it white.
            light.direction[1] = -1.0f;
            light.colour[0] = light.colour[1] = light.colour[2] = 1.0f;
            manager->UpdateLight(Enlighten::GeoGuid{ 1, 1 }, light);
            // Flushes the setup commands here, so that they are not charged to the first timed
            // step.
            manager->Flush();
            return manager;
        }

        GIGeneratorOutput output;
        std::vector<Enlighten::InputWorkspace*> workspaces;
        std::vector<Enlighten::VisibilityData*> visibilities;
        std::vector<Enlighten::RadSystemCore*> cores;
        std::vector<uint8_t> albedo;
        std::vector<float> environment;
    };

    // The precomputation runs once, on the first call, and every GI solve benchmark shares the
    // result. That call comes before the timed loop, so its cost is not measured.
    GIBenchSample& Sample()
    {
        static GIBenchSample sample;
        return sample;
    }

    void BM_GIUpdateStep_Workers(benchmark::State& state)
    {
        Enlighten::MultithreadCpuUpdateManager* manager = Sample().MakeManager(int32_t(state.range(0)));
        for (auto _ : state)
        {
            // Nothing in the scene changes between iterations, so both systems are marked again
            // each time to make every step a full solve.
            manager->SetAllRequireRecompute();
            manager->UpdateStep();
            // Part of the timed work, so what the step leaves for Flush counts towards the
            // iteration.
            manager->Flush();
        }
        // Two systems of 16 by 16 texels make 512 items an iteration, so 10 iterations report
        // 5,120. The calling-thread benchmark uses the same figure, which keeps the two rates
        // comparable.
        state.SetItemsProcessed(int64_t(state.iterations()) * 2 * 16 * 16);
        manager->Release();
    }

    void BM_GIUpdateStep_CallingThread(benchmark::State& state)
    {
        Enlighten::MultithreadCpuUpdateManager* manager = Sample().MakeManager(0);
        for (auto _ : state)
        {
            manager->SetAllRequireRecompute();
            // Takes the place of the UpdateStep and Flush pair: the solve runs right here, with no
            // thread group behind the manager.
            manager->SolveOnCallingThread();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 2 * 16 * 16);
        manager->Release();
    }

    // A multiple of both request sizes, so the read loops land exactly on the total: 1,048,576
    // reads of 4 bytes or 64 reads of 64 KB.
    const size_t kStreamFileSize = 4u << 20;

    BenchmarkFile& StreamFile()
    {
        static BenchmarkFile file("gi-stream.bin", kStreamFileSize);
        return file;
    }

    void BM_GIStreamRead_Orvix(benchmark::State& state)
    {
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        const size_t request = size_t(state.range(0));
        std::vector<uint8_t> buffer(request);
        for (auto _ : state)
        {
            FileAccessor file;
            file.Open(StreamFile().Path().c_str(), FileOpenMode::Read, 0);
            // Declared after the accessor it reads from, so it is destroyed first. Both are made
            // anew for each iteration, as every pass starts at the beginning of the file.
            OrvixGeoStream stream(file);
            size_t total = 0;
            // Asks for one element of the whole request size, so 1 means a full read and anything
            // else ends the loop. Testing the total first avoids a read past the end.
            while (total < kStreamFileSize && stream.Read(buffer.data(), request, 1) == 1)
                total += request;
            benchmark::DoNotOptimize(buffer.data());
            if (total != kStreamFileSize)
                state.SkipWithError("short read");
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamFileSize));
    }

    void BM_GIStreamRead_Fread(benchmark::State& state)
    {
        const size_t request = size_t(state.range(0));
        std::vector<uint8_t> buffer(request);
        for (auto _ : state)
        {
            FILE* file = std::fopen(StreamFile().Path().c_str(), "rb");
            size_t total = 0;
            // If the file failed to open, the loop is skipped and the total stays 0, which the
            // check below reports as a short read.
            while (file != nullptr && total < kStreamFileSize && std::fread(buffer.data(), request, 1, file) == 1)
                total += request;
            if (file != nullptr)
                std::fclose(file);
            benchmark::DoNotOptimize(buffer.data());
            if (total != kStreamFileSize)
                state.SkipWithError("short read");
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStreamFileSize));
    }

    // Picks worker counts that fit the machine: 2 processors give 1 and 2, 4 give 1, 2 and 4, and
    // 6 give 1, 2, 4 and 6.
    void WorkerCounts(benchmark::internal::Benchmark* benchmark)
    {
        const int32_t processors = BenchUsableProcessors();
        for (int32_t workers : { 1, 2, 4 })
            if (workers <= processors)
                benchmark->Arg(workers);
        // Strictly above 4, since 4 itself was already added by the loop.
        if (processors > 4)
            benchmark->Arg(processors);
    }
}

// Measured in wall time, because the solving happens on worker threads and the calling thread's
// CPU time would miss it.
BENCHMARK(BM_GIUpdateStep_Workers)->Apply(WorkerCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time here too, so that the figures compare directly with those of the worker runs.
BENCHMARK(BM_GIUpdateStep_CallingThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GIStreamRead_Orvix)->Arg(4)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GIStreamRead_Fread)->Arg(4)->Arg(64 << 10)->Unit(benchmark::kMillisecond);
