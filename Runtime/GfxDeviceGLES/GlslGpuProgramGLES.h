// GLSL programs of the OpenGL ES device: one text holding every stage is split into stage texts,
// patched for OpenGL ES 2.0 precision rules, compiled and linked with the fixed attribute locations,
// and reflected into the program's parameter list under the engine's property names. A per-program
// cache of the last value sent to each uniform location skips unchanged scalar and vector values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"

class GfxDeviceGLES;
class GLESEntryPoints;
class GpuProgramParameters;
class ShaderPropertyBlock;
struct CreateGpuProgramOutput;
struct VertexChannelBindings;

enum GlslStage
{
    kGlslStageVertex = 1,
    kGlslStageFragment = 2,
    kGlslStageGeometry = 3,
    kGlslStageHull = 4,
    kGlslStageDomain = 5,
};

// The stage texts of a program text: common text + each stage block, trimmed of spaces, newlines and
// tabs; geometry, hull and domain only when their block is longer than 2 characters. By GlslStage.
void SplitGlslStages(const std::string& text, std::string stages[6]);
// On OpenGL ES 2.0: the leading whitespace and '#' lines, then the precision statement the device
// can honour when the text states a float precision, then the rest.
std::string PatchGlslFragmentPrecision(const std::string& text, bool highpInFragment);

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // Compiles, links and reflects; an empty text makes a program without GL objects.
    GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    uint32_t GetGLProgram() const { return m_Program; }
    bool HasStage(int stage) const { return stage >= 1 && stage <= 5 && m_StagePresent[stage - 1] != 0; }
    bool HasTessellation() const { return HasStage(kGlslStageHull) || HasStage(kGlslStageDomain); }
    int GetPatchVertices() const { return m_PatchVertices; }
    int GetGeometryInput() const { return m_GeometryInput; }

    // Sends the value buffer PrepareValues wrote for params to the bound program: plain values here,
    // constant-buffer values into the device's constant buffers, textures through the device.
    void ApplyParameters(GfxDeviceGLES& device, const GpuProgramParameters& params, const uint8_t* values);
    // Scalars and vectors through the cache: floats (or, for integer parameters, the values
    // converted toward zero), count 1. Unchanged raw bits send nothing.
    void SetVectorCached(int location, int baseType, int columns, const float* values);
    // Vector arrays: glUniform1fv .. glUniform4fv (or the int forms) with the element count.
    void SetVectorArray(int location, int baseType, int columns, int count, const float* values);

private:
    bool Compile(const std::string& text, VertexChannelBindings& channels);
    bool BindAttributes(const std::string& vertexText, VertexChannelBindings& channels);
    void Reflect(GpuProgramParameters& params);
    void BuildUniformCache(const GpuProgramParameters& params);

    GLESEntryPoints* m_API;
    std::vector<uint32_t> m_UniformCache;
    int32_t m_Shaders[6] = {};
    uint8_t m_StagePresent[5] = {};
    uint32_t m_Program = 0;
    int m_GeometryInput = 0;
    int m_PatchVertices = 0;
};

// The creator the program-text factory calls for GLSL texts.
GpuProgram* CreateGlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
