// The kit's systems, probe sets, solve and multithreaded update manager. Commands run in order on
// the manager's thread; a solve splits every system and probe set into tasks of a fixed number of
// samples that the thread group's workers drain, so results never depend on the worker count.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/GIKitFormats.h"

namespace Enlighten
{
    // Host calls that change input become commands on maps of systems, probe sets, lights and
    // environments, and UpdateStep queues a solve over them. A solve computes each system's
    // irradiance from lights, environment and the bounce of the previous solve, swaps the
    // irradiance buffers, then solves the probes from the new values. The solve's lists are filled
    // before its tasks start and stay fixed while they run; tasks claim their index from one
    // atomic counter. Further steps solve again until no output byte changes. Probe results wait
    // in a buffer of the kit until CommitProbeOutputs copies them to the host.
    struct TaskList
    {
        // Next unclaimed index. It can run past count, because a worker that comes too late still
        // increments it before it finds nothing left.
        std::atomic<uint32_t> next{ 0 };
        uint32_t count = 0;
        void (*run)(void* context, uint32_t task) = nullptr;
        void* context = nullptr;
    };

    // Claims and runs one task. True means that more tasks were unclaimed when this one was taken,
    // so the caller should call again; the worker that gets the last index sees false without
    // another claim. With count 3, index 1 returns true and index 2 false.
    bool ExecuteTasks(TaskList* tasks, void*)
    {
        if (tasks == nullptr)
            return false;
        const uint32_t index = tasks->next.fetch_add(1);
        if (index >= tasks->count)
            return false;
        tasks->run(tasks->context, index);
        return index + 1 < tasks->count;
    }

    CpuSystem::CpuSystem(const GeoGuid& guid, const InputWorkspace* workspace, const VisibilityData* visibility, const RadSystemCore* core)
        : m_Guid(guid), m_Workspace(workspace), m_Visibility(visibility), m_Core(core)
    {
    }

    // Frees the buffers that AddSystem and AllocateOutput made. Workspace, visibility, core,
    // albedo and emissive are borrowed, so their owners must keep them alive for as long as the
    // system exists.
    CpuSystem::~CpuSystem()
    {
        Geo::AlignedFree(m_Previous);
        Geo::AlignedFree(m_Current);
        Geo::AlignedFree(m_OwnOutput);
        Geo::AlignedFree(m_FormFactorStart);
    }

    // Gives the RGBA32 buffer of output 0, the one output that exists here. A second call returns
    // the same memory, and the system keeps ownership.
    void* CpuSystem::AllocateOutput(int32_t index)
    {
        if (index != 0 || m_Core == nullptr)
            return nullptr;
        if (m_OwnOutput == nullptr)
        {
            const size_t bytes = size_t(m_Core->outputWidth) * m_Core->outputHeight * 4;
            m_OwnOutput = Geo::AlignedMalloc(bytes, 16);
            // Zeroed because the solve compares new texels with what is here, and texels without a
            // sample are not written by it.
            if (m_OwnOutput != nullptr)
                std::memset(m_OwnOutput, 0, bytes);
        }
        return m_OwnOutput;
    }

    void* CpuSystem::GetOutputTexels(int32_t index) { return index == 0 ? m_OwnOutput : nullptr; }

    int32_t CpuSystem::GetOutputRowPitch(int32_t index)
    {
        return index == 0 && m_Core != nullptr ? int32_t(m_Core->outputWidth * 4) : 0;
    }

    void CpuSystem::SetOutputWritten(int32_t index, bool written)
    {
        // An index outside the array is ignored.
        if (index >= 0 && index < kMaxOutputs)
            m_OutputWritten[index] = written;
    }

    // Ends one round of writing: the flags set through SetOutputWritten are cleared, so the next
    // solve starts with none set.
    void CpuSystem::CommitOutputs()
    {
        for (bool& written : m_OutputWritten)
            written = false;
    }

    // The output array belongs to the host and is not touched here. The coefficient count needs no
    // storing, since CreateProbeSet accepts 4 and nothing else: 3 channels × 4 give the 12 floats
    // a probe.
    ProbeSet::ProbeSet(const RadProbeSetCore* core, float* output, int32_t)
        : m_Core(core), m_Output(output)
    {
        const size_t bytes = size_t(core->probeCount) * 12 * sizeof(float);
        // The extra 16 bytes keep the request above zero for a set without probes, so a null
        // result means that the allocation failed. CreateProbeSet checks for that.
        m_Solved = static_cast<float*>(Geo::AlignedMalloc(bytes + 16, 16));
        if (m_Solved != nullptr)
            std::memset(m_Solved, 0, bytes);
    }

    ProbeSet::~ProbeSet()
    {
        Geo::AlignedFree(m_Solved);
    }

    namespace
    {
        const uint32_t kSamplesPerTask = 64;
        const uint32_t kProbesPerTask = 16;
        const float kPi = 3.14159265f;

        struct Environment
        {
            int32_t resolution = 0;
            std::vector<float> texels;
        };

        // Directions and solid angles of a cube's texels, faces +X, -X, +Y, -Y, +Z, -Z.
        void BuildCubeTable(int32_t r, std::vector<float>& table)
        {
            // Four floats a texel: the unit direction and the solid angle. The order must match
            // CubeTexel and the visibility bytes, as the solve uses one index for all of them.
            table.resize(size_t(6) * r * r * 4);
            for (int face = 0; face < 6; ++face)
            {
                for (int row = 0; row < r; ++row)
                {
                    for (int column = 0; column < r; ++column)
                    {
                        // Texel centres in -1..1. For r = 2 the centres are -0.5 and 0.5, the
                        // squared length is 1.5, and each solid angle is 1 / (1.5 × 1.2247) =
                        // 0.544. The 24 texels sum to 13.06 against the exact 4 pi = 12.57, and a
                        // finer cube comes closer.
                        const float u = (column + 0.5f) / r * 2.0f - 1.0f;
                        const float v = (row + 0.5f) / r * 2.0f - 1.0f;
                        float d[3];
                        switch (face)
                        {
                            case 0: d[0] = 1; d[1] = -v; d[2] = -u; break;
                            case 1: d[0] = -1; d[1] = -v; d[2] = u; break;
                            case 2: d[0] = u; d[1] = 1; d[2] = v; break;
                            case 3: d[0] = u; d[1] = -1; d[2] = -v; break;
                            case 4: d[0] = u; d[1] = -v; d[2] = 1; break;
                            default: d[0] = -u; d[1] = -v; d[2] = -1; break;
                        }
                        const float lengthSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                        const float length = std::sqrt(lengthSquared);
                        float* out = &table[((size_t(face) * r + row) * r + column) * 4];
                        out[0] = d[0] / length;
                        out[1] = d[1] / length;
                        out[2] = d[2] / length;
                        // Solid angle of the texel: its area (2 / r)² over distance cubed.
                        out[3] = (4.0f / (float(r) * r)) / (lengthSquared * length);
                    }
                }
            }
        }

        // Finds the texel a direction falls in, the inverse of the mapping in BuildCubeTable; a
        // changed face or sign there has to be changed here too. The direction need not be
        // normalized, because u and v are divided by the largest component. For (1, 0, 0) and r =
        // 4 the face is 0, column and row are 2, and the index is 10.
        int32_t CubeTexel(const float d[3], int32_t r)
        {
            const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
            int face;
            float u, v, m;
            if (ax >= ay && ax >= az)
            {
                m = ax;
                face = d[0] > 0 ? 0 : 1;
                u = d[0] > 0 ? -d[2] : d[2];
                v = -d[1];
            }
            else if (ay >= az)
            {
                m = ay;
                face = d[1] > 0 ? 2 : 3;
                u = d[0];
                v = d[1] > 0 ? d[2] : -d[2];
            }
            else
            {
                m = az;
                face = d[2] > 0 ? 4 : 5;
                u = d[2] > 0 ? d[0] : -d[0];
                v = -d[1];
            }
            // A zero vector has no face; texel 0 is returned so that the index stays valid and
            // nothing is divided by zero.
            if (!(m > 0.0f))
                return 0;
            int column = int((u / m * 0.5f + 0.5f) * r);
            int row = int((v / m * 0.5f + 0.5f) * r);
            // A direction on the edge of a face has u / m = 1, which gives column r, one past the
            // last.
            column = std::clamp(column, 0, r - 1);
            row = std::clamp(row, 0, r - 1);
            return (face * r + row) * r + column;
        }

        // Packs a colour into the shared multiplier format described in GIKitFormats.h. The colour
        // (1.5, 0.75, 0) gives m = 0.3, alpha 77 and the bytes 253, 127, 0, which decode to about
        // 1.498, 0.747 and 0. Channels above kRGBMRange saturate, negative ones become 0.
        void EncodeRGBM(const float rgb[3], uint8_t out[4])
        {
            float m = std::max(std::max(rgb[0], rgb[1]), rgb[2]) / kRGBMRange;
            m = std::min(std::max(m, 0.0f), 1.0f);
            // Rounded up so that the stored multiplier is not below the largest channel within the
            // range. Rounding down would push that channel past 255 and clip it.
            const int alpha = int(std::ceil(m * 255.0f));
            if (alpha <= 0)
            {
                out[0] = out[1] = out[2] = out[3] = 0;
                return;
            }
            // Uses the rounded alpha, not m, because the reader multiplies by the rounded one.
            const float scale = 255.0f / (alpha / 255.0f * kRGBMRange);
            for (int k = 0; k < 3; ++k)
                out[k] = uint8_t(std::min(std::max(rgb[k] * scale + 0.5f, 0.0f), 255.0f));
            out[3] = uint8_t(alpha);
        }
    }

    // The kit-thread state the solve reads; friends of the system classes.
    struct SolveAccess
    {
        // Three floats a sample. Previous is the irradiance the tasks read, Current the one they
        // write; both are returned as references to the pointers so that Solve can swap them
        // without copying.
        static float*& Previous(CpuSystem& s) { return s.m_Previous; }
        static float*& Current(CpuSystem& s) { return s.m_Current; }
        // Holds sampleCount + 1 entries, so that the form factors of sample s are the range from
        // entry s up to entry s + 1, for the last sample as well.
        static uint32_t*& Starts(CpuSystem& s) { return s.m_FormFactorStart; }
        static GeoGuid& Environment(CpuSystem& s) { return s.m_EnvironmentGuid; }
        // Four bytes a texel, owned by the host. A solve reads the host's memory directly, so it
        // must stay valid while it is set here. Null means no reflected light, or no emitted light
        // for the emissive pointer.
        static const uint8_t*& Albedo(CpuSystem& s) { return s.m_Albedo; }
        static const uint8_t*& Emissive(CpuSystem& s) { return s.m_Emissive; }
        // While set, the next solve reports the output even if none of its bytes changed.
        static bool& NeverWritten(CpuSystem& s) { return s.m_NeverWritten; }
        static GeoGuid& Environment(ProbeSet& p) { return p.m_EnvironmentGuid; }
        static float* Output(ProbeSet& p) { return p.m_Output; }
        // Written by the probe tasks; Output is filled from it by CommitProbeOutputs alone, so the
        // host's array does not change in the middle of a solve.
        static float* Solved(ProbeSet& p) { return p.m_Solved; }
        static bool& SolvedPending(ProbeSet& p) { return p.m_SolvedPending; }
    };

    struct UpdateManagerState
    {
        UpdateManagerProperties properties;
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable done;
        std::deque<std::function<void()>> queue;
        // True from the moment a command leaves the queue until the worker comes back for the next
        // one. The mutex guards it together with queue, quit and threadAlive.
        bool running = false;
        // Asks the worker to end once the queue is empty; commands already queued still run.
        bool quit = false;
        bool threadAlive = false;
        std::thread thread;

        // Touched only by commands (the manager's thread, or the caller once it is shut down).
        std::map<GeoGuid, CpuSystem*> systems;
        std::map<GeoGuid, ProbeSet*> probeSets;
        std::map<GeoGuid, InputLight> lights;
        std::map<GeoGuid, Environment> environments;
        UpdateManagerSettings settings;
        // Set by every command that changes what a solve gives; the host reads it through IsIdle.
        std::atomic<bool> dirty{ true };
        // True after a solve that changed no output byte and was not started by new input. Atomic,
        // like dirty and solveCount, because the host reads it without the mutex.
        std::atomic<bool> converged{ false };
        std::atomic<uint64_t> solveCount{ 0 };
        // Keyed by resolution and kept between solves, since a table depends on nothing else.
        std::map<int32_t, std::vector<float>> cubeTables;

        // Per solve.
        std::vector<CpuSystem*> order;
        // Parallel to order: for each system, its dependency list resolved to pointers, null where
        // no system has that GUID.
        std::vector<std::vector<CpuSystem*>> dependencies;
        std::vector<const Environment*> systemEnvironments;
        // Parallel lists with one entry a task: the index into order, and the first sample of its
        // range.
        std::vector<uint32_t> taskSystem, taskFirst;
        // One byte a task, which lets tasks on different threads write neighbouring entries
        // without a data race; the packed bits of a std::vector<bool> would not allow that.
        std::vector<uint8_t> taskChanged;
        std::vector<ProbeSet*> probeOrder;
        std::vector<std::vector<CpuSystem*>> probeDependencies;
        std::vector<const Environment*> probeEnvironments;
        std::vector<uint32_t> probeTaskSet, probeTaskFirst;

        // The single way to change the solve's input. With a live worker the command is queued and
        // runs later, so it must own copies of what it needs; after ShutdownWorker it runs here,
        // before Run returns.
        void Run(std::function<void()> command)
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!threadAlive)
            {
                // Unlocked first: the command may be a whole solve, and the mutex is not needed to
                // run it.
                lock.unlock();
                command();
                return;
            }
            queue.push_back(std::move(command));
            wake.notify_one();
        }

        // Systems and probe sets are owned by their maps: adding one under a taken id replaces
        // (and frees) the old one, on the manager's thread like every other command.
        template<class Item>
        void RunStore(std::map<GeoGuid, Item*> UpdateManagerState::*items, Item* item)
        {
            Run([this, items, item] {
                // A new GUID gives a null slot, and deleting null does nothing.
                Item*& slot = (this->*items)[item->GetGuid()];
                delete slot;
                slot = item;
                dirty = true;
            });
        }
        template<class Item>
        void RunRemove(std::map<GeoGuid, Item*> UpdateManagerState::*items, const GeoGuid& guid)
        {
            Run([this, items, guid] {
                auto it = (this->*items).find(guid);
                // An unknown GUID changes nothing, so it does not wake a converged manager for
                // another solve.
                if (it == (this->*items).end())
                    return;
                // The system's output buffer goes with it. A host that still reads those texels
                // has to stop before it queues the removal.
                delete it->second;
                (this->*items).erase(it);
                dirty = true;
            });
        }

        // Built before a solve's tasks run (PrepareCubeTable); tasks only read the tables.
        void PrepareCubeTable(int32_t r)
        {
            // References to map elements stay valid when others are inserted, so preparing one
            // resolution does not move the table of another.
            std::vector<float>& table = cubeTables[r];
            if (table.empty())
                BuildCubeTable(r, table);
        }
        const std::vector<float>& CubeTable(int32_t r) const { return cubeTables.at(r); }

        // Null when the GUID is unknown; the callers then solve without ambient light. The pointer
        // stays good for the solve, because commands that replace environments cannot run during
        // it.
        const Environment* FindEnvironment(const GeoGuid& guid) const
        {
            auto it = environments.find(guid);
            return it != environments.end() && !it->second.texels.empty() ? &it->second : nullptr;
        }

        CpuSystem* FindSystem(const GeoGuid& guid) const
        {
            auto it = systems.find(guid);
            return it != systems.end() ? it->second : nullptr;
        }

        void ThreadMain();
        void Solve(bool useGroup);
        void ExecuteTasks(TaskList& list, bool useGroup);
        void SolveSystemTask(uint32_t task);
        void SolveProbeTask(uint32_t task);
        void DirectLight(const float p[3], const float n[3], const uint8_t* visibility, int32_t visibilityResolution, float out[3]) const;
    };

    void UpdateManagerState::ThreadMain()
    {
        // The group is started and stopped on the manager's thread, around the command loop.
        if (properties.m_ThreadGroup != nullptr)
            properties.m_ThreadGroup->Start();
        for (;;)
        {
            std::function<void()> command;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Cleared under the mutex before waiting, and reported through done so that Flush
                // can check again. The finished command and its captured data are already
                // destroyed at this point.
                running = false;
                done.notify_all();
                // The predicate covers a notify that came before the wait, and wakeups without a
                // cause.
                wake.wait(lock, [this] { return quit || !queue.empty(); });
                // Reached with an empty queue only after quit, so shutdown drains the commands
                // that are left.
                if (queue.empty())
                    break;
                // Taking the command and setting running happen under one lock. Otherwise IsBusy
                // could see an empty queue and no running command while one is about to start.
                command = std::move(queue.front());
                queue.pop_front();
                running = true;
            }
            command();
        }
        if (properties.m_ThreadGroup != nullptr)
            properties.m_ThreadGroup->Stop();
    }

    // Returns after all tasks are done, which Solve needs, as it reads their results next. The
    // group's Execute must therefore block until its work items have finished; the list and the
    // work array also live on stacks that are left afterwards.
    void UpdateManagerState::ExecuteTasks(TaskList& list, bool useGroup)
    {
        IThreadGroup* group = useGroup ? properties.m_ThreadGroup : nullptr;
        const int32_t threads = group != nullptr ? group->GetNumThreads() : 0;
        if (threads <= 0)
        {
            // Qualified, because inside this class the plain name means this member function.
            while (Enlighten::ExecuteTasks(&list, nullptr))
            {
            }
            return;
        }
        // No more items than tasks: 8 threads and 3 tasks give 3 items. The items share one list,
        // so a fast worker takes more tasks instead of waiting for a slow one.
        const int32_t items = int32_t(std::min<uint32_t>(uint32_t(threads), list.count));
        std::vector<ThreadGroupWorkItem> work(size_t(items), ThreadGroupWorkItem{ &list, nullptr, nullptr });
        if (items > 0)
            group->Execute(work.data(), items);
    }

    // Adds the irradiance of all lights at point p with normal n to out; the caller clears out
    // first. Visibility may be null, which leaves directional lights unblocked. It runs on several
    // workers at once and only reads shared state.
    void UpdateManagerState::DirectLight(const float p[3], const float n[3], const uint8_t* visibility, int32_t r, float out[3]) const
    {
        for (const auto& entry : lights)
        {
            const InputLight& light = entry.second;
            float l[3];
            float attenuation = 1.0f;
            if (light.type == kDirectionalLight)
            {
                // From here on l points from the surface towards the light, the opposite of the
                // light's own direction.
                for (int k = 0; k < 3; ++k)
                    l[k] = -light.direction[k];
                const float length = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
                if (!(length > 0.0f))
                    continue;
                for (float& v : l)
                    v /= length;
                // The byte for the sky texel in the light's direction scales the light: 51 lets
                // 0.2 of it through. Lights with a position do not use it, as the bytes tell about
                // the sky and hold no distances.
                if (visibility != nullptr)
                    attenuation = visibility[CubeTexel(l, r)] / 255.0f;
            }
            else
            {
                float d[3];
                for (int k = 0; k < 3; ++k)
                    d[k] = light.position[k] - p[k];
                const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // A light on top of the sample has no direction, and a range of zero would divide
                // by zero below. Written as negated comparisons, so that NaN is skipped too.
                if (!(distance > 1e-6f) || !(light.range > 0.0f))
                    continue;
                for (int k = 0; k < 3; ++k)
                    l[k] = d[k] / distance;
                // Initialization of a local static is thread-safe in C++, so tasks may reach this
                // line together.
                static const DefaultLightMethodSelector kDefaultSelector;
                attenuation = EvaluateFalloff(light.selector != nullptr ? *light.selector : kDefaultSelector, distance / light.range);
                if (light.type == kSpotLight)
                {
                    // Cosine of the angle between the spot's axis and the ray from the light to
                    // the sample. The spot angles are full cone angles in radians, hence the
                    // halves.
                    const float cosine = -(l[0] * light.direction[0] + l[1] * light.direction[1] + l[2] * light.direction[2]);
                    const float outer = std::cos(light.spotAngle * 0.5f);
                    const float inner = std::cos(light.innerSpotAngle * 0.5f);
                    // 0 at the outer cone, 1 at the inner one, smoothed below. With cosines 0.8
                    // outer and 0.9 inner, a sample at 0.825 gets t = 0.25 and a factor of 0.156.
                    // If the inner cone is not narrower than the outer, the edge is hard and the
                    // division is avoided.
                    float t = inner > outer ? (cosine - outer) / (inner - outer) : (cosine >= outer ? 1.0f : 0.0f);
                    t = std::min(std::max(t, 0.0f), 1.0f);
                    attenuation *= t * t * (3.0f - 2.0f * t);
                }
            }
            const float cosine = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
            // Surfaces facing away receive nothing; without this test a negative cosine would
            // subtract light.
            if (cosine <= 0.0f || attenuation <= 0.0f)
                continue;
            for (int k = 0; k < 3; ++k)
                out[k] += light.colour[k] * cosine * attenuation;
        }
    }

    // Solves one range of samples of one system. It reads the Previous buffers of all source
    // systems and writes only its own range of Current, so the order in which tasks run does not
    // change the result.
    void UpdateManagerState::SolveSystemTask(uint32_t task)
    {
        CpuSystem& system = *order[taskSystem[task]];
        const std::vector<CpuSystem*>& sources = dependencies[taskSystem[task]];
        const Environment* environment = systemEnvironments[taskSystem[task]];
        const InputWorkspace& workspace = *system.GetInputWorkspace();
        const VisibilityData& visibility = *system.GetVisibility();
        const RadSystemCore& core = *system.GetCore();
        const int32_t r = int32_t(visibility.resolution);
        const size_t cubeTexels = size_t(6) * r * r;
        // An environment whose resolution differs from the visibility data's has no matching texel
        // order, so it adds nothing. PrepareCubeTable has run for every system with an
        // environment, so the lookup cannot miss.
        const std::vector<float>* table = environment != nullptr && environment->resolution == r ? &CubeTable(r) : nullptr;
        float* current = SolveAccess::Current(system);
        const uint32_t* starts = SolveAccess::Starts(system);
        uint8_t* output = static_cast<uint8_t*>(system.GetOutputTexels(0));
        const int32_t pitch = system.GetOutputRowPitch(0);
        const uint32_t first = taskFirst[task];
        const uint32_t last = std::min(first + kSamplesPerTask, workspace.sampleCount);
        bool changed = false;
        for (uint32_t s = first; s < last; ++s)
        {
            const InputSample& sample = workspace.samples[s];
            const uint8_t* vis = visibility.visibility + s * cubeTexels;
            float direct[3] = { 0, 0, 0 }, indirect[3] = { 0, 0, 0 };
            DirectLight(sample.position, sample.normal, vis, r, direct);
            if (table != nullptr)
            {
                for (size_t t = 0; t < cubeTexels; ++t)
                {
                    // The same t indexes direction, visibility and environment texel.
                    const float* d = &(*table)[t * 4];
                    const float cosine = sample.normal[0] * d[0] + sample.normal[1] * d[1] + sample.normal[2] * d[2];
                    if (cosine <= 0.0f || vis[t] == 0)
                        continue;
                    // Visible share × cosine × solid angle. Radiance 1 from a fully open
                    // hemisphere sums to about pi.
                    const float w = vis[t] / 255.0f * cosine * d[3];
                    for (int k = 0; k < 3; ++k)
                        indirect[k] += environment->texels[t * 4 + k] * w;
                }
            }
            float bounce[3] = { 0, 0, 0 };
            for (uint32_t f = starts[s]; f < starts[s + 1]; ++f)
            {
                const FormFactor& factor = core.formFactors[f];
                // The factor names its source by position in the core's dependency list, which
                // Solve resolved to pointers in the same order.
                CpuSystem* source = sources[factor.dependency];
                // A source that is not loaded contributes no light. The sample test keeps the
                // reads below inside a source whose core has fewer samples than this one was built
                // for.
                if (source == nullptr || factor.source >= source->GetCore()->sampleCount)
                    continue;
                const InputSample& sourceSample = source->GetInputWorkspace()->samples[factor.source];
                // Albedo and emissive have the size of the source's output, so the sample's output
                // coordinates address them too.
                const size_t texel = (size_t(sourceSample.y) * source->GetCore()->albedoWidth + sourceSample.x) * 4;
                const uint8_t* albedo = SolveAccess::Albedo(*source);
                const uint8_t* emissive = SolveAccess::Emissive(*source);
                const float* previous = SolveAccess::Previous(*source) + size_t(factor.source) * 3;
                for (int k = 0; k < 3; ++k)
                {
                    // Irradiance to diffuse radiance: full albedo under irradiance pi gives 1.
                    // Emissive is already radiance and takes no division by pi.
                    float radiance = albedo != nullptr ? albedo[texel + k] / 255.0f / kPi * previous[k] : 0.0f;
                    if (emissive != nullptr)
                        radiance += emissive[texel + k] / 255.0f;
                    bounce[k] += factor.weight * radiance;
                }
            }
            float total[3];
            for (int k = 0; k < 3; ++k)
            {
                // With direct 1, indirect 0.4, bounce 0.3, a bounce scale of 2 and an output scale
                // of 0.5 the total is 1 + (0.4 + 0.6) × 0.5 = 1.5. The stored total is what other
                // samples reflect in the next solve, so both scales act again on each further
                // bounce.
                total[k] = direct[k] + (indirect[k] + bounce[k] * settings.m_BounceScale) * settings.m_IndirectOutputScale;
                current[size_t(s) * 3 + k] = total[k];
            }
            if (output != nullptr)
            {
                uint8_t encoded[4];
                EncodeRGBM(total, encoded);
                // Rows are stepped by the reported pitch, which AddSystem has checked to hold at
                // least a full row.
                uint8_t* texel = output + size_t(sample.y) * pitch + size_t(sample.x) * 4;
                // Change is measured on the encoded bytes. Float differences too small to alter a
                // byte do not keep the manager solving.
                if (std::memcmp(texel, encoded, 4) != 0)
                {
                    std::memcpy(texel, encoded, 4);
                    changed = true;
                }
            }
        }
        taskChanged[task] = changed ? 1 : 0;
    }

    // Projects the light arriving at a range of probes onto the L1 basis: environment, lights,
    // then light bounced off the systems. It must run after the buffer swap in Solve.
    void UpdateManagerState::SolveProbeTask(uint32_t task)
    {
        ProbeSet& probeSet = *probeOrder[probeTaskSet[task]];
        const std::vector<CpuSystem*>& sources = probeDependencies[probeTaskSet[task]];
        const Environment* environment = probeEnvironments[probeTaskSet[task]];
        const RadProbeSetCore& core = *probeSet.GetCore();
        const int32_t r = int32_t(core.resolution);
        const size_t cubeTexels = size_t(6) * r * r;
        const std::vector<float>* table = environment != nullptr && environment->resolution == r ? &CubeTable(r) : nullptr;
        float* output = SolveAccess::Solved(probeSet);
        const uint32_t first = probeTaskFirst[task];
        const uint32_t last = std::min(first + kProbesPerTask, core.probeCount);
        const float c0 = 0.282095f, c1 = 0.488603f;
        for (uint32_t p = first; p < last; ++p)
        {
            float sh[3][4] = {};
            // Adds light of the given radiance and weight from the unit direction d. White light
            // of strength 1 from +Y with weight 1 adds 0.282095 to the constant and 0.488603 to
            // the y coefficient of each channel. There is no cosine, since a probe has no surface.
            auto add = [&](const float d[3], const float radiance[3], float w) {
                for (int k = 0; k < 3; ++k)
                {
                    sh[k][0] += radiance[k] * c0 * w;
                    sh[k][1] += radiance[k] * c1 * d[0] * w;
                    sh[k][2] += radiance[k] * c1 * d[1] * w;
                    sh[k][3] += radiance[k] * c1 * d[2] * w;
                }
            };
            const uint8_t* vis = core.visibility + p * cubeTexels;
            if (table != nullptr)
            {
                // The first three floats of a table entry serve as the direction and the fourth as
                // the weight; the alpha of an environment texel is not read.
                for (size_t t = 0; t < cubeTexels; ++t)
                    if (vis[t] != 0)
                        add(&(*table)[t * 4], &environment->texels[t * 4], vis[t] / 255.0f * (*table)[t * 4 + 3] * settings.m_IndirectOutputScale);
            }
            for (const auto& entry : lights)
            {
                const InputLight& light = entry.second;
                float l[3];
                float attenuation = 1.0f;
                if (light.type == kDirectionalLight)
                {
                    for (int k = 0; k < 3; ++k)
                        l[k] = -light.direction[k];
                }
                else
                {
                    float distance = 0.0f;
                    for (int k = 0; k < 3; ++k)
                    {
                        l[k] = light.position[k] - core.positions[p * 3 + k];
                        distance += l[k] * l[k];
                    }
                    // Distance is kept apart from l, which is still unnormalized here; the falloff
                    // needs the real distance as a share of the range.
                    distance = std::sqrt(distance);
                    if (!(distance > 1e-6f) || !(light.range > 0.0f))
                        continue;
                    static const DefaultLightMethodSelector kDefaultSelector;
                    attenuation = EvaluateFalloff(light.selector != nullptr ? *light.selector : kDefaultSelector, distance / light.range);
                }
                const float length = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
                // A directional light with a zero direction ends here, before the division.
                if (!(length > 0.0f) || attenuation <= 0.0f)
                    continue;
                for (float& v : l)
                    v /= length;
                if (light.type == kDirectionalLight)
                    attenuation = vis[CubeTexel(l, r)] / 255.0f;
                // A light has no extent, so its weight is the attenuation alone, without a solid
                // angle.
                add(l, light.colour, attenuation);
            }
            // The format gives no order for probe form factors, so there is no start table as for
            // systems. Each probe walks the whole list, and the cost grows with probes × form
            // factors.
            for (uint32_t f = 0; f < core.formFactorCount; ++f)
            {
                const ProbeFormFactor& factor = core.formFactors[f];
                if (factor.probe != p)
                    continue;
                CpuSystem* source = sources[factor.dependency];
                if (source == nullptr || factor.source >= source->GetCore()->sampleCount)
                    continue;
                const InputSample& s = source->GetInputWorkspace()->samples[factor.source];
                const size_t texel = (size_t(s.y) * source->GetCore()->albedoWidth + s.x) * 4;
                const uint8_t* albedo = SolveAccess::Albedo(*source);
                if (albedo == nullptr)
                    continue;
                // Solve has swapped the buffers by now, so Previous holds the irradiance computed
                // in this same solve.
                const float* irradiance = SolveAccess::Previous(*source) + size_t(factor.source) * 3;
                float radiance[3];
                for (int k = 0; k < 3; ++k)
                    radiance[k] = albedo[texel + k] / 255.0f / kPi * irradiance[k] * settings.m_BounceScale * settings.m_IndirectOutputScale;
                add(factor.direction, radiance, factor.weight);
            }
            // Channel by channel, four coefficients each: the y coefficient of green for probe 2
            // is float 24 + 4 + 2 = 30.
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 4; ++c)
                    output[p * 12 + k * 4 + c] = sh[k][c];
        }
    }

    // Runs one full solve in the fixed order systems, swap, reports, probes. It must not overlap
    // with a command, since the lists hold raw pointers into the maps.
    void UpdateManagerState::Solve(bool useGroup)
    {
        // Rebuilt from the maps each time. A system removed since the last solve leaves a dangling
        // pointer in the old lists, so nothing may use them before this point.
        order.clear();
        dependencies.clear();
        systemEnvironments.clear();
        taskSystem.clear();
        taskFirst.clear();
        for (const auto& entry : systems)
        {
            CpuSystem* system = entry.second;
            const RadSystemCore* core = system->GetCore();
            std::vector<CpuSystem*> sources(core->dependencyCount, nullptr);
            for (uint32_t d = 0; d < core->dependencyCount; ++d)
                sources[d] = FindSystem(core->dependencies[d]);
            const uint32_t index = uint32_t(order.size());
            order.push_back(system);
            dependencies.push_back(std::move(sources));
            systemEnvironments.push_back(FindEnvironment(SolveAccess::Environment(*system)));
            // Built here on one thread, because inserting into the map while tasks read it would
            // be a race.
            if (systemEnvironments.back() != nullptr)
                PrepareCubeTable(int32_t(system->GetVisibility()->resolution));
            // 150 samples give tasks starting at 0, 64 and 128; the last one stops at sample 150.
            // A system without samples gets no task.
            for (uint32_t first = 0; first < core->sampleCount; first += kSamplesPerTask)
            {
                taskSystem.push_back(index);
                taskFirst.push_back(first);
            }
        }
        taskChanged.assign(taskSystem.size(), 0);
        TaskList systemTasks;
        systemTasks.count = uint32_t(taskSystem.size());
        systemTasks.run = [](void* context, uint32_t task) { static_cast<UpdateManagerState*>(context)->SolveSystemTask(task); };
        systemTasks.context = this;
        ExecuteTasks(systemTasks, useGroup);

        bool changed = false;
        for (uint8_t c : taskChanged)
            changed = changed || c != 0;
        // Swapped only after the tasks of all systems are done. An earlier swap would let some
        // samples see new irradiance and others old, depending on timing.
        for (CpuSystem* system : order)
        {
            std::swap(SolveAccess::Previous(*system), SolveAccess::Current(*system));
            // Forces one report of an output that is still all black: it equals the zeroed buffer,
            // so no task would mark it as changed.
            const bool never = SolveAccess::NeverWritten(*system);
            bool systemChanged = never;
            for (size_t t = 0; t < taskSystem.size(); ++t)
                if (order[taskSystem[t]] == system && taskChanged[t] != 0)
                    systemChanged = true;
            if (systemChanged)
            {
                // The flag is set before the commit, which clears it again.
                system->SetOutputWritten(0, true);
                system->CommitOutputs();
                SolveAccess::NeverWritten(*system) = false;
            }
        }

        probeOrder.clear();
        probeDependencies.clear();
        probeEnvironments.clear();
        probeTaskSet.clear();
        probeTaskFirst.clear();
        for (const auto& entry : probeSets)
        {
            ProbeSet* probeSet = entry.second;
            const RadProbeSetCore* core = probeSet->GetCore();
            std::vector<CpuSystem*> sources(core->dependencyCount, nullptr);
            for (uint32_t d = 0; d < core->dependencyCount; ++d)
                sources[d] = FindSystem(core->dependencies[d]);
            const uint32_t index = uint32_t(probeOrder.size());
            probeOrder.push_back(probeSet);
            probeDependencies.push_back(std::move(sources));
            probeEnvironments.push_back(FindEnvironment(SolveAccess::Environment(*probeSet)));
            if (probeEnvironments.back() != nullptr)
                PrepareCubeTable(int32_t(core->resolution));
            // 40 probes give tasks starting at 0, 16 and 32, the last with 8 probes.
            for (uint32_t first = 0; first < core->probeCount; first += kProbesPerTask)
            {
                probeTaskSet.push_back(index);
                probeTaskFirst.push_back(first);
            }
        }
        TaskList probeTasks;
        probeTasks.count = uint32_t(probeTaskSet.size());
        probeTasks.run = [](void* context, uint32_t task) { static_cast<UpdateManagerState*>(context)->SolveProbeTask(task); };
        probeTasks.context = this;
        ExecuteTasks(probeTasks, useGroup);
        // Results stay pending until CommitProbeOutputs runs. A further solve before that
        // overwrites them, so the host gets the newest.
        for (ProbeSet* probeSet : probeOrder)
            SolveAccess::SolvedPending(*probeSet) = true;

        solveCount.fetch_add(1);
        // New input leaves dirty set while its solve runs, so that solve cannot converge even if
        // no byte changes. It sets dirty to false below, the next step solves again because
        // converged is false, and only that second quiet solve sets converged.
        if (!changed && !dirty)
            converged.store(true);
        else
            converged.store(false);
        // The probes follow the systems' irradiance of this solve, so they settle one step later;
        // the flag below keeps the manager busy for that step.
        dirty = changed;
    }

    MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties)
        : m_State(new UpdateManagerState)
    {
        m_State->properties = properties;
        // Set before the thread exists, as are the properties it reads, so that commands are
        // queued from the start and not run on the caller.
        m_State->threadAlive = true;
        // Captures the state and not this: the worker needs nothing else of the manager.
        m_State->thread = std::thread([state = m_State] { state->ThreadMain(); });
    }

    // The worker goes first: its remaining commands still use the maps, and it stops the thread
    // group before leaving. Only then can the systems, the group and the state be released.
    MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
    {
        ShutdownWorker();
        for (auto& entry : m_State->systems)
            delete entry.second;
        for (auto& entry : m_State->probeSets)
            delete entry.second;
        if (m_State->properties.m_ThreadGroup != nullptr)
            m_State->properties.m_ThreadGroup->Release();
        delete m_State;
    }

    CpuSystem* MultithreadCpuUpdateManager::CreateCpuSystem(const GeoGuid& guid, const InputWorkspace* workspace, const VisibilityData* visibility, const RadSystemCore* core)
    {
        return new CpuSystem(guid, workspace, visibility, core);
    }

    CpuSystem* MultithreadCpuUpdateManager::CreateSystem(const InputWorkspace* workspace, const VisibilityData* visibility, const RadSystemCore* core)
    {
        if (workspace == nullptr || visibility == nullptr || core == nullptr)
            return nullptr;
        return CreateCpuSystem(core->guid, workspace, visibility, core);
    }

    // Takes ownership: on success the map keeps the system, and on failure it is deleted here, so
    // the caller must not use the pointer after false. Buffers are made on the calling thread; the
    // insertion into the map is a command.
    bool MultithreadCpuUpdateManager::AddSystem(CpuSystem* system)
    {
        if (system == nullptr)
            return false;
        const InputWorkspace* w = system->GetInputWorkspace();
        const VisibilityData* v = system->GetVisibility();
        const RadSystemCore* c = system->GetCore();
        // Tasks index workspace, visibility and core with the same sample number and put texels at
        // the workspace's coordinates, so counts and output sizes have to agree.
        const bool fits = w != nullptr && v != nullptr && c != nullptr && w->sampleCount == c->sampleCount && v->sampleCount == c->sampleCount
            && w->outputWidth == c->outputWidth && w->outputHeight == c->outputHeight;
        uint32_t* starts = fits ? static_cast<uint32_t*>(Geo::AlignedMalloc(size_t(c->sampleCount + 1) * 4, 16)) : nullptr;
        float* previous = fits ? static_cast<float*>(Geo::AlignedMalloc(size_t(c->sampleCount) * 12 + 16, 16)) : nullptr;
        float* current = fits ? static_cast<float*>(Geo::AlignedMalloc(size_t(c->sampleCount) * 12 + 16, 16)) : nullptr;
        // Stored before the results are checked, so that deleting the system also frees those
        // buffers that were allocated.
        SolveAccess::Starts(*system) = starts;
        SolveAccess::Previous(*system) = previous;
        SolveAccess::Current(*system) = current;
        void* output = starts != nullptr && previous != nullptr && current != nullptr ? system->AllocateOutput(0) : nullptr;
        // The core is known to exist when the second test reads it, as output is non-null only if
        // everything fits.
        if (output == nullptr || system->GetOutputRowPitch(0) < int32_t(c->outputWidth * 4))
        {
            if (fits)
                Geo::Log(2, "System does not fit its data or its output; not added.");
            delete system;
            return false;
        }
        std::memset(previous, 0, size_t(c->sampleCount) * 12);
        std::memset(current, 0, size_t(c->sampleCount) * 12);
        // Builds the range table in one pass, relying on form factors sorted by target. Targets 0,
        // 0, 2 with 3 samples give 0, 2, 2, 3: sample 0 owns factors 0 and 1, sample 1 none,
        // sample 2 factor 2.
        uint32_t f = 0;
        for (uint32_t s = 0; s <= c->sampleCount; ++s)
        {
            while (f < c->formFactorCount && c->formFactors[f].target < s)
                ++f;
            starts[s] = f;
        }
        m_State->RunStore(&UpdateManagerState::systems, system);
        return true;
    }

    void MultithreadCpuUpdateManager::RemoveSystem(const GeoGuid& guid)
    {
        m_State->RunRemove(&UpdateManagerState::systems, guid);
    }

    // Returns null for missing data, for a coefficient count other than 4, or if the result buffer
    // could not be allocated. Core and output are kept as pointers and must outlive the set.
    ProbeSet* MultithreadCpuUpdateManager::CreateProbeSet(const RadProbeSetCore* core, float* output, int32_t coefficientsPerChannel)
    {
        if (core == nullptr || output == nullptr || coefficientsPerChannel != 4)
            return nullptr;
        ProbeSet* probeSet = new ProbeSet(core, output, coefficientsPerChannel);
        if (SolveAccess::Solved(*probeSet) == nullptr)
        {
            delete probeSet;
            return nullptr;
        }
        return probeSet;
    }

    // For a set that was not handed to AddProbeSet. After that the map owns it, and RemoveProbeSet
    // is the way to free it.
    void MultithreadCpuUpdateManager::ReleaseProbeSet(ProbeSet* probeSet) { delete probeSet; }

    bool MultithreadCpuUpdateManager::AddProbeSet(ProbeSet* probeSet)
    {
        if (probeSet == nullptr)
            return false;
        m_State->RunStore(&UpdateManagerState::probeSets, probeSet);
        return true;
    }

    void MultithreadCpuUpdateManager::RemoveProbeSet(const GeoGuid& guid)
    {
        m_State->RunRemove(&UpdateManagerState::probeSets, guid);
    }

    void MultithreadCpuUpdateManager::UpdateLight(const GeoGuid& guid, const InputLight& light, int32_t, int32_t, int32_t, int32_t)
    {
        UpdateManagerState* state = m_State;
        // Light and GUID are captured by value, because the caller's objects may be gone when the
        // command runs. An existing GUID is overwritten.
        state->Run([state, guid, light] {
            state->lights[guid] = light;
            state->dirty = true;
        });
    }

    void MultithreadCpuUpdateManager::RemoveLight(const GeoGuid& guid)
    {
        UpdateManagerState* state = m_State;
        state->Run([state, guid] {
            if (state->lights.erase(guid) != 0)
                state->dirty = true;
        });
    }

    void MultithreadCpuUpdateManager::UpdateEnvironment(const GeoGuid& guid, int32_t resolution, const float* texels)
    {
        // Bad input is dropped before anything is read or queued, and the environment stored
        // earlier stays in use.
        if (texels == nullptr || resolution < 1 || resolution > int32_t(kMaxEnvironmentResolution))
            return;
        // The texels are copied now: the host may refill its buffer before the command runs.
        Environment environment;
        environment.resolution = resolution;
        // Reads 6 × resolution² × 4 floats; for resolution 8 that is 1536.
        environment.texels.assign(texels, texels + size_t(6) * resolution * resolution * 4);
        UpdateManagerState* state = m_State;
        // Mutable so that the command can move the texels into the map; it runs once, so leaving
        // its own copy empty does no harm.
        state->Run([state, guid, environment = std::move(environment)]() mutable {
            state->environments[guid] = std::move(environment);
            state->dirty = true;
        });
    }

    void MultithreadCpuUpdateManager::RemoveEnvironment(const GeoGuid& guid)
    {
        UpdateManagerState* state = m_State;
        state->Run([state, guid] {
            if (state->environments.erase(guid) != 0)
                state->dirty = true;
        });
    }

    void MultithreadCpuUpdateManager::ApplyEnvironmentChange()
    {
        UpdateManagerState* state = m_State;
        state->Run([state] { state->dirty = true; });
    }

    void MultithreadCpuUpdateManager::SetUpdateSettings(const UpdateManagerSettings* settings)
    {
        if (settings == nullptr)
            return;
        // Copied on the calling thread, as the pointer need not stay valid until the command runs.
        const UpdateManagerSettings copy = *settings;
        UpdateManagerState* state = m_State;
        state->Run([state, copy] {
            state->settings = copy;
            state->dirty = true;
        });
    }

    // Makes every output be reported again by the next solve. The stored irradiance is kept, so
    // bounced light goes on from its present state instead of starting from black.
    void MultithreadCpuUpdateManager::SetAllRequireRecompute()
    {
        UpdateManagerState* state = m_State;
        state->Run([state] {
            state->dirty = true;
            for (auto& entry : state->systems)
                SolveAccess::NeverWritten(*entry.second) = true;
        });
    }

    // Targets are looked up when the command runs. Commands keep their order, so a system or probe
    // set added before this call is found, and one added later is not.
    void MultithreadCpuUpdateManager::EnqueueCommand(const SetParameterCommand& command)
    {
        UpdateManagerState* state = m_State;
        state->Run([state, command] {
            if (command.kind == SetParameterCommand::kProbeSetEnvironment)
            {
                auto it = state->probeSets.find(command.target);
                if (it != state->probeSets.end())
                    SolveAccess::Environment(*it->second) = command.environment;
            }
            else
            {
                CpuSystem* system = state->FindSystem(command.target);
                if (system == nullptr)
                    return;
                if (command.kind == SetParameterCommand::kSystemEnvironment)
                    SolveAccess::Environment(*system) = command.environment;
                else
                {
                    // Both pointers are replaced together, so a command that carries only one of
                    // them clears the other. The texels are not copied.
                    SolveAccess::Albedo(*system) = command.albedo.m_Albedo;
                    SolveAccess::Emissive(*system) = command.albedo.m_Emissive;
                }
            }
            state->dirty = true;
        });
    }

    // Queues at most one solve. The test is made on the manager's thread, so it sees the effect of
    // all commands queued before this call, and a converged manager does nothing.
    void MultithreadCpuUpdateManager::UpdateStep()
    {
        UpdateManagerState* state = m_State;
        state->Run([state] {
            if (state->dirty || !state->converged.load())
                state->Solve(true);
        });
    }

    // Runs on the calling thread and does not wait: while the manager is busy it returns, and the
    // results stay pending for a later call. No other thread may queue commands meanwhile, because
    // the map is read here without the mutex.
    void MultithreadCpuUpdateManager::CommitProbeOutputs()
    {
        if (IsBusy())
            return;
        for (auto& entry : m_State->probeSets)
        {
            ProbeSet& probeSet = *entry.second;
            if (!SolveAccess::SolvedPending(probeSet))
                continue;
            SolveAccess::SolvedPending(probeSet) = false;
            std::memcpy(SolveAccess::Output(probeSet), SolveAccess::Solved(probeSet), size_t(probeSet.GetCore()->probeCount) * 12 * sizeof(float));
        }
    }

    // Queue and running flag are read under one lock, which also makes the results of finished
    // commands visible to the caller.
    bool MultithreadCpuUpdateManager::IsBusy()
    {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        return m_State->running || !m_State->queue.empty();
    }

    // A queued command has not yet set dirty, but it counts as busy, so there is no moment at
    // which new input looks settled.
    bool MultithreadCpuUpdateManager::IsIdle()
    {
        // A command that changed the input makes the kit busy until a solve has seen it.
        return !IsBusy() && !m_State->dirty.load() && m_State->converged.load();
    }

    // Waits until the queue is empty and no command runs; without a worker it returns at once. It
    // must not be called from a command, which would wait for its own end.
    void MultithreadCpuUpdateManager::Flush()
    {
        std::unique_lock<std::mutex> lock(m_State->mutex);
        m_State->done.wait(lock, [this] { return !m_State->threadAlive || (!m_State->running && m_State->queue.empty()); });
    }

    // Ends the worker after its queue is drained. Later commands run on the thread that issues
    // them, and a second call does nothing.
    void MultithreadCpuUpdateManager::ShutdownWorker()
    {
        {
            std::lock_guard<std::mutex> lock(m_State->mutex);
            if (!m_State->threadAlive)
                return;
            m_State->quit = true;
            m_State->wake.notify_one();
        }
        // Joined outside the lock, since the worker needs the mutex to take its last commands and
        // to leave.
        m_State->thread.join();
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->threadAlive = false;
        m_State->done.notify_all();
    }

    void MultithreadCpuUpdateManager::Release() { delete this; }

    // Solves regardless of dirty and converged, without the thread group. Flush leaves the worker
    // waiting, so the state is free as long as no other thread queues a command during the solve.
    void MultithreadCpuUpdateManager::SolveOnCallingThread()
    {
        Flush();
        m_State->Solve(false);
    }

    uint64_t MultithreadCpuUpdateManager::GetSolveCount() { return m_State->solveCount.load(); }
}
