// Skinning on the GPU through transform feedback (OpenGL ES 3): a generated vertex shader blends each
// source vertex by its bone influences and writes position, normal and tangent into the destination
// vertex buffer, with rasterisation off. Bone matrices reach the shader as a uniform array, a uniform
// block or a float texture, chosen per pose buffer by the bone count and the context's limits.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"

class GLESEntryPoints;
class DataBufferGLES;
struct GraphicsCapsGLES;

// How a pose buffer's bones reach the shader.
class TFMethod
{
public:
    enum Kind : int32_t
    {
        kUniform = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };

    explicit TFMethod(GLESEntryPoints& api) : m_API(api) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    virtual Kind GetKind() const = 0;
    // Storage for floatCount floats (12 per bone), written until EndUpdate.
    virtual float* BeginUpdate(int32_t floatCount) = 0;
    virtual void EndUpdate() = 0;
    virtual void Bind(int32_t location) = 0;
    virtual void AfterDraw() = 0;
    virtual bool CanHandle(int32_t boneCount) const = 0;

protected:
    GLESEntryPoints& m_API;
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    ~TransformFeedbackSkinPoseBuffer() override;
    int32_t GetBoneCount() const override { return boneCount; }

    // Rounded up to a multiple of 8.
    int32_t boneCount = 0;
    TFMethod* method = nullptr;
};

class GLESTransformFeedbackSkinning
{
public:
    GLESTransformFeedbackSkinning(GLESEntryPoints& api, const GraphicsCapsGLES& caps, int32_t maxTextureSize);
    ~GLESTransformFeedbackSkinning();
    GLESTransformFeedbackSkinning(const GLESTransformFeedbackSkinning&) = delete;
    GLESTransformFeedbackSkinning& operator=(const GLESTransformFeedbackSkinning&) = delete;

    // (boneCount + 7) rounded down to a multiple of 8.
    static int32_t RoundBoneCount(int32_t boneCount) { return (boneCount + 7) & ~7; }
    static uint64_t ProgramKey(uint32_t channelMask, int32_t influences, int32_t methodKind, int32_t roundedBones)
    {
        return uint64_t(channelMask) + (uint64_t(influences) << 16) + (uint64_t(methodKind) << 19) + (uint64_t(roundedBones) << 25);
    }

    void UpdatePoses(TransformFeedbackSkinPoseBuffer& poses, const Matrix4x4f* matrices, int32_t boneCount);
    // Queues one job; flushNow runs every queued job.
    void Skin(VertexBuffer* source, uint32_t stride, VertexBuffer* influences, TransformFeedbackSkinPoseBuffer& poses,
        VertexBuffer* destination, int32_t vertexCount, int32_t influenceCount, uint32_t channelMask, bool flushNow);
    void Flush();
    // Shaders and programs go; the next job builds them again.
    void DestroyResources();
    // The context is gone: forget the GL names without deleting them.
    void ForgetResources();

    size_t GetProgramCount() const { return m_Programs.size(); }
    bool HasProgram(uint64_t key) const { return m_Programs.count(key) != 0; }

private:
    struct Program
    {
        uint32_t program;
        uint32_t vertexShader;
        int32_t location;
    };
    struct Job
    {
        VertexBuffer* source;
        uint32_t stride;
        VertexBuffer* influences;
        TransformFeedbackSkinPoseBuffer* poses;
        VertexBuffer* destination;
        int32_t vertexCount;
        int32_t influenceCount;
        uint32_t channelMask;
    };

    TFMethod* CreateMethod(int32_t roundedBones);
    const Program* GetProgram(uint64_t key, uint32_t channelMask, int32_t influences, TFMethod::Kind kind, int32_t roundedBones);

    GLESEntryPoints& m_API;
    const GraphicsCapsGLES& m_Caps;
    int32_t m_MaxTextureSize;
    uint32_t m_FragmentShader = 0;
    std::map<uint64_t, Program> m_Programs;
    std::multimap<uint64_t, Job> m_Jobs;
};
