// The realtime GI kit: precomputed system data and its readers, the solve (direct light, environment
// through precomputed sky visibility, one bounce per update through precomputed form factors) and a
// multithreaded update manager that runs commands and solves on a thread of its own, spreading each
// solve over the host's thread group. It sits below the engine: the host gives it a log function and
// a memory allocator at start-up and implements its stream, thread-group and texture interfaces.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Geo
{
    struct GeoGuid
    {
        uint64_t A = 0;
        uint64_t B = 0;
        bool operator==(const GeoGuid& o) const { return A == o.A && B == o.B; }
        bool operator!=(const GeoGuid& o) const { return !(*this == o); }
        bool operator<(const GeoGuid& o) const { return A != o.A ? A < o.A : B < o.B; }
    };

    // Severity 0 message, 1 warning, 2 error.
    typedef void (*LogFunction)(int severity, const char* message);
    void SetLogFunction(LogFunction log);
    void Log(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));

    class IMemoryAllocator
    {
    public:
        virtual ~IMemoryAllocator() {}
        virtual void* Allocate(size_t size, size_t alignment) = 0;
        virtual void Free(void* pointer) = 0;
    };

    // Aligned allocations from the C heap.
    class AnsiAllocator : public IMemoryAllocator
    {
    public:
        void* Allocate(size_t size, size_t alignment) override;
        void Free(void* pointer) override;
    };

    // The allocator every kit object and buffer comes from; null uninstalls (the C heap is used then).
    void SetMemoryAllocator(IMemoryAllocator* allocator);
    IMemoryAllocator* GetMemoryAllocator();
    void* AlignedMalloc(size_t size, size_t alignment);
    void AlignedFree(void* pointer);

    // A byte stream the host implements over its files.
    class IGeoStream
    {
    public:
        virtual ~IGeoStream() {}
        virtual uint64_t Write(const void* data, uint64_t elementSize, uint64_t count) = 0;
        virtual uint64_t Read(void* data, uint64_t elementSize, uint64_t count) = 0;
        virtual uint64_t Tell() = 0;
        virtual bool Seek(uint64_t position) = 0;
        virtual bool IsEof() = 0;
        virtual bool IsOk() = 0;
    };
}

namespace Enlighten
{
    using Geo::GeoGuid;

    struct InputSample
    {
        uint16_t x, y;
        float position[3];
        float normal[3];
    };

    struct FormFactor
    {
        uint32_t target;
        uint16_t dependency;
        uint16_t reserved;
        uint32_t source;
        float weight;
    };

    struct ProbeFormFactor
    {
        uint32_t probe;
        uint16_t dependency;
        uint16_t reserved;
        uint32_t source;
        float weight;
        float direction[3];
    };

    struct InputWorkspace
    {
        GeoGuid guid;
        int32_t platform;
        uint32_t outputWidth, outputHeight;
        uint32_t sampleCount;
        InputSample* samples;
    };

    struct VisibilityData
    {
        GeoGuid guid;
        uint32_t sampleCount;
        uint32_t resolution;
        uint8_t* visibility; // sampleCount × 6 × resolution²
    };

    struct RadSystemCore
    {
        GeoGuid guid; // first member: the system's GUID
        int32_t platform;
        uint32_t sampleCount;
        uint32_t outputWidth, outputHeight;
        uint32_t albedoWidth, albedoHeight;
        uint32_t dependencyCount;
        GeoGuid* dependencies;
        uint32_t formFactorCount;
        FormFactor* formFactors;
    };

    struct AlbedoWorkspaceMaterialData
    {
        GeoGuid guid;
        uint32_t albedoWidth, albedoHeight;
        uint32_t materialCount;
        GeoGuid* materials;
        uint16_t* texelMaterials;
    };

    struct RadProbeSetCore
    {
        GeoGuid guid;
        int32_t platform;
        uint32_t probeCount;
        uint32_t resolution;
        float* positions;     // probeCount × 3
        uint8_t* visibility;  // probeCount × 6 × resolution²
        uint32_t dependencyCount;
        GeoGuid* dependencies;
        uint32_t formFactorCount;
        ProbeFormFactor* formFactors;
    };

    // Readers: null on any fault of the data or the stream. The masks and option select optional
    // sections; this kit's formats have none, so they are accepted and ignored.
    InputWorkspace* ReadInputWorkspaceFromStream(Geo::IGeoStream& stream, uint32_t sectionMask);
    VisibilityData* ReadVisibilityDataFromStream(Geo::IGeoStream& stream);
    AlbedoWorkspaceMaterialData* ReadAlbedoWorkspaceFromStream(Geo::IGeoStream& stream, uint32_t option);
    RadSystemCore* ReadRadSystemCoreFromStream(Geo::IGeoStream& stream, uint32_t sectionMask);
    RadProbeSetCore* ReadRadProbeSetCoreFromStream(Geo::IGeoStream& stream, uint32_t sectionMask);

    // Writers for the offline generator: false when the stream failed.
    bool WriteInputWorkspaceToStream(const InputWorkspace& data, Geo::IGeoStream& stream);
    bool WriteVisibilityDataToStream(const VisibilityData& data, Geo::IGeoStream& stream);
    bool WriteAlbedoWorkspaceToStream(const AlbedoWorkspaceMaterialData& data, Geo::IGeoStream& stream);
    bool WriteRadSystemCoreToStream(const RadSystemCore& data, Geo::IGeoStream& stream);
    bool WriteRadProbeSetCoreToStream(const RadProbeSetCore& data, Geo::IGeoStream& stream);

    // Free an object and its arrays (null allowed).
    void FreeInputWorkspace(InputWorkspace* data);
    void FreeVisibilityData(VisibilityData* data);
    void FreeAlbedoWorkspace(AlbedoWorkspaceMaterialData* data);
    void FreeRadSystemCore(RadSystemCore* data);
    void FreeRadProbeSetCore(RadProbeSetCore* data);

    // Platform index of a loaded object; 0 for null.
    int32_t GetPlatform(const InputWorkspace* data);
    int32_t GetPlatform(const RadSystemCore* data);
    int32_t GetPlatform(const RadProbeSetCore* data);

    bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height);
    uint32_t CalcMaterialGuidsLookupWorkspaceSize(const AlbedoWorkspaceMaterialData* data);
    // Writes the linear colour (RGBA floats) into every texel of the material in the RGBA8 buffer.
    bool UpdateMaterialInAlbedoTextures(const AlbedoWorkspaceMaterialData* data, void* workspace, const GeoGuid& materialGuid,
        const float colour[4], uint8_t* buffer, int32_t width, int32_t height);

    // The falloff table shared by light records: 13 values at the sample positions
    // 0.681385 .. 0.0714286 of distance / range.
    struct DefaultLightMethodSelector
    {
        uint32_t words[2] = { 1, 1 };
        float falloff[13] = { 0.0f };
        DefaultLightMethodSelector();
    };
    float EvaluateFalloff(const DefaultLightMethodSelector& selector, float distanceOverRange);
    extern const float kFalloffSamplePositions[13];

    enum InputLightType : int32_t
    {
        kSpotLight = 0,
        kPointLight = 1,
        kDirectionalLight = 2,
    };

    struct InputLight
    {
        int32_t type = kDirectionalLight;
        int32_t flag = 1;
        float position[4] = { 0, 0, 0, 1 };
        float direction[4] = { 0, 0, 1, 0 };
        float colour[4] = { 0, 0, 0, 0 };
        float zero = 0.0f;
        float range = 10.0f;
        float spotAngle = 0.0f;
        float innerSpotAngle = 0.0f;
        const DefaultLightMethodSelector* selector = nullptr;
    };

    // Hosts' texture interfaces (this kit asks only for dynamic cube maps).
    class IGpuTextureUpdater
    {
    public:
        virtual void Release() = 0;
        virtual ~IGpuTextureUpdater() {}
        virtual void* GetFaceData(int32_t face) = 0;
        virtual int32_t GetRowPitch() = 0;
        virtual int32_t GetDepthPitch() = 0;
        virtual int32_t GetMipCount() = 0;
        virtual void Commit() = 0;
        virtual void BeginUpdate() = 0;
        virtual void EndUpdate() = 0;
        virtual void Discard() = 0;
        virtual bool HasTag(int32_t tag) = 0;
    };

    class IGpuTexture
    {
    public:
        virtual void Release() = 0;
        virtual ~IGpuTexture() {}
        virtual IGpuTextureUpdater* GetUpdater() = 0;
    };

    class IGpuTextureAllocator
    {
    public:
        virtual ~IGpuTextureAllocator() {}
        virtual IGpuTexture* CreateTexture2D(int32_t width, int32_t height, int32_t tag) = 0;
        virtual IGpuTexture* CreateVolumeTexture(int32_t width, int32_t height, int32_t depth, int32_t tag) = 0;
        virtual IGpuTexture* CreateDynamicCubeMap(int32_t faceSize, int32_t tag) = 0;
        virtual int32_t GetTextureMemory() = 0;
    };

    // Work handed to a thread group: a shared task list that every item drains.
    struct TaskList;
    class IStop
    {
    public:
        virtual ~IStop() {}
        virtual bool ShouldStop() = 0;
    };
    struct ThreadGroupWorkItem
    {
        TaskList* tasks;
        IStop* stop;
        void* context;
    };
    // Runs one task of the list; true while tasks remain.
    bool ExecuteTasks(TaskList* tasks, void* context);

    class IThreadGroup
    {
    public:
        virtual void Release() = 0;
        virtual ~IThreadGroup() {}
        virtual void Start() = 0;
        virtual void Stop() = 0;
        virtual int32_t GetNumThreads() = 0;
        // Runs items[0..count) in parallel and returns when all are done.
        virtual void Execute(const ThreadGroupWorkItem* items, int32_t count) = 0;
    };

    const int32_t kMaxOutputs = 5;

    // A system the kit solves: its precomputed data, its lighting state and its outputs. Hosts derive
    // from it to place the outputs in their own memory.
    class CpuSystem
    {
    public:
        CpuSystem(const GeoGuid& guid, const InputWorkspace* workspace, const VisibilityData* visibility, const RadSystemCore* core);
        virtual ~CpuSystem();
        CpuSystem(const CpuSystem&) = delete;
        CpuSystem& operator=(const CpuSystem&) = delete;

        // Memory for output i: output width × height RGBA32 texels at GetOutputRowPitch bytes a row.
        virtual void* AllocateOutput(int32_t index);
        virtual void* GetOutputTexels(int32_t index);
        virtual int32_t GetOutputRowPitch(int32_t index);
        virtual void SetOutputWritten(int32_t index, bool written);
        virtual void CommitOutputs();

        const GeoGuid& GetGuid() const { return m_Guid; }
        bool IsOutputWritten(int32_t index) const { return index >= 0 && index < kMaxOutputs && m_OutputWritten[index]; }
        const InputWorkspace* GetInputWorkspace() const { return m_Workspace; }
        const VisibilityData* GetVisibility() const { return m_Visibility; }
        const RadSystemCore* GetCore() const { return m_Core; }

    protected:
        bool m_OutputWritten[kMaxOutputs] = {};

    private:
        friend class MultithreadCpuUpdateManager;
        friend struct SolveAccess;
        GeoGuid m_Guid;
        const InputWorkspace* m_Workspace;
        const VisibilityData* m_Visibility;
        const RadSystemCore* m_Core;
        // Kit-thread state.
        GeoGuid m_EnvironmentGuid;
        const uint8_t* m_Albedo = nullptr;
        const uint8_t* m_Emissive = nullptr;
        float* m_Previous = nullptr; // sampleCount × 3
        float* m_Current = nullptr;
        void* m_OwnOutput = nullptr;
        uint32_t* m_FormFactorStart = nullptr; // sampleCount + 1 offsets into the core's form factors
        bool m_NeverWritten = true;
    };

    // A probe set solves into a buffer of its own; CommitProbeOutputs copies it to the host's output
    // on the host's thread, so the host never reads memory the solve is writing.
    class ProbeSet
    {
    public:
        ProbeSet(const RadProbeSetCore* core, float* output, int32_t coefficientsPerChannel);
        ~ProbeSet();
        ProbeSet(const ProbeSet&) = delete;
        ProbeSet& operator=(const ProbeSet&) = delete;
        const GeoGuid& GetGuid() const { return m_Core->guid; }
        const RadProbeSetCore* GetCore() const { return m_Core; }

    private:
        friend class MultithreadCpuUpdateManager;
        friend struct SolveAccess;
        const RadProbeSetCore* m_Core;
        float* m_Output;
        float* m_Solved = nullptr; // probeCount × 12, written by the solve
        bool m_SolvedPending = false;
        GeoGuid m_EnvironmentGuid;
    };

    struct UpdateManagerProperties
    {
        IGpuTextureAllocator* m_GpuTextureAllocator = nullptr;
        int32_t m_Word1 = 0;
        int32_t m_IrradianceOutputFormat = 6;
        int32_t m_CubemapOutputFormat = 6;
        int32_t m_OutputFormatByteOrder = 1;
        int32_t m_SolveType = 1;
        int32_t m_Word6 = 4;
        int32_t m_Word7 = 0;
        int32_t m_FixedInputLightingWorkspaceSize = 0;
        void* m_StatsProfile = nullptr;
        IThreadGroup* m_ThreadGroup = nullptr;
        void* m_Limiter = nullptr;
        void* m_ThreadCreationCommand = nullptr;
        uint64_t m_WorkerThreadAffinity = ~0ull;
        int32_t m_Word14 = 0;
        bool m_EntireProbeSetSolver = false;
    };

    struct UpdateManagerSettings
    {
        int32_t m_Mode = 1;
        float m_IndirectOutputScale = 1.0f;
        float m_BounceScale = 0.9f;
        float m_Float3 = 0.75f;
        float m_TemporalCoherenceThreshold = 1.0f;
        float m_Float5 = 0.0625f;
        float m_Float6 = 1.0f;
        bool m_Flags[6] = { false, false, true, true, true, false };
    };

    struct AlbedoData
    {
        uint32_t m_Word0 = 0;
        const uint8_t* m_Albedo = nullptr;
        const uint8_t* m_Emissive = nullptr;
        uint32_t m_Word3 = 0;
        uint32_t m_Word4 = 0;
    };

    // A parameter change for a system or probe set, applied in order with the other commands.
    struct SetParameterCommand
    {
        enum Kind { kSystemEnvironment, kProbeSetEnvironment, kSystemAlbedo };
        Kind kind = kSystemEnvironment;
        GeoGuid target;
        GeoGuid environment;
        AlbedoData albedo;
    };

    struct UpdateManagerState;

    class MultithreadCpuUpdateManager
    {
    public:
        explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties);
        virtual ~MultithreadCpuUpdateManager();
        MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
        MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;

        // Queues one solve; the manager's thread runs it.
        virtual void UpdateStep();

        // Main-thread side; the objects are created here and handed to the manager's thread.
        CpuSystem* CreateSystem(const InputWorkspace* workspace, const VisibilityData* visibility, const RadSystemCore* core);
        // Allocates the system's outputs on the calling thread and queues its addition; false (the
        // system is destroyed) when its data do not fit together or its output cannot be had.
        bool AddSystem(CpuSystem* system);
        void RemoveSystem(const GeoGuid& guid);
        ProbeSet* CreateProbeSet(const RadProbeSetCore* core, float* output, int32_t coefficientsPerChannel);
        void ReleaseProbeSet(ProbeSet* probeSet);
        bool AddProbeSet(ProbeSet* probeSet);
        void RemoveProbeSet(const GeoGuid& guid);
        void UpdateLight(const GeoGuid& guid, const InputLight& light, int32_t a = 1, int32_t b = 0, int32_t c = 0, int32_t d = 1);
        void RemoveLight(const GeoGuid& guid);
        void UpdateEnvironment(const GeoGuid& guid, int32_t resolution, const float* texels);
        void RemoveEnvironment(const GeoGuid& guid);
        void ApplyEnvironmentChange();
        void SetUpdateSettings(const UpdateManagerSettings* settings);
        void SetAllRequireRecompute();
        void EnqueueCommand(const SetParameterCommand& command);

        // Copies what the last solves wrote for the probe sets into their outputs; does nothing while
        // the manager is busy. The host calls it on its own thread between updates.
        void CommitProbeOutputs();

        bool IsBusy();
        // True when nothing is queued or running and the last solve changed no output.
        bool IsIdle();
        void Flush();
        // Stops the manager's thread and the thread group; later commands run at once on the caller.
        void ShutdownWorker();
        void Release();

        // The same solve run on the calling thread without the thread group (benchmarks compare them).
        void SolveOnCallingThread();
        uint64_t GetSolveCount();

    protected:
        // The system factory: hosts return their own CpuSystem subclass.
        virtual CpuSystem* CreateCpuSystem(const GeoGuid& guid, const InputWorkspace* workspace, const VisibilityData* visibility, const RadSystemCore* core);

    private:
        UpdateManagerState* m_State;
    };
}
