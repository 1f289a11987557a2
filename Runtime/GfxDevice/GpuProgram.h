// A compiled GPU program of a device's kind, and the record its creation fills.
#pragma once

#include <cstdint>
#include <string>

class GpuProgramParameters;
struct VertexChannelBindings;

// Where a program reads one per-instance built-in matrix: location -1 when it does not; the
// containing constant buffer as its name | size << 16, or 0.
struct BuiltinMatrixBinding
{
    int32_t location = -1;
    int16_t rowCount = 0;
    int16_t columnCount = 0;
    int32_t constantBuffer = 0;
};

// Program kinds: the kind field of every program.
enum GpuProgramKind : int32_t
{
    kGpuProgramKindNone = -1,
    kGpuProgramKindMetalVertex = 1,
    kGpuProgramKindMetalFragment = 2,
    kGpuProgramKindGLSL = 6,
};

class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram();
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    int32_t GetKind() const { return m_Kind; }
    bool IsSupported() const { return !m_NotSupported; }
    void SetNotSupported(bool notSupported) { m_NotSupported = notSupported; }
    int32_t GetImplementationTag() const { return m_ImplementationTag; }

protected:
    int32_t m_Kind = kGpuProgramKindNone;
    bool m_NotSupported = false;
    int32_t m_ImplementationTag = 0;
};

// What program creation hands back beside the program; owns the bindings until they are taken.
struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput();
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    // Allocates an initialised record (replacing one not yet taken) and keeps it.
    VertexChannelBindings& CreateChannelBindings();
    // The caller owns the record afterwards; null when none was created.
    VertexChannelBindings* TakeChannelBindings();
    // An empty parameter record, kept like the bindings.
    GpuProgramParameters& CreateParameters();
    GpuProgramParameters* TakeParameters();

    GpuProgramParameters* parameters;
    VertexChannelBindings* channelBindings;
    // The shader's name, used in messages.
    std::string shaderName;
    int32_t flags;
};
