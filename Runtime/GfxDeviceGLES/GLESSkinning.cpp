// The three bone methods, the generated programs and the transform-feedback pass.
#include "Runtime/GfxDeviceGLES/GLESSkinning.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES.h"
#include "Runtime/Image/TextureFormat.h"

// Skins vertices on the GPU by drawing them as points with rasterisation off and capturing the
// vertex shader's outputs in the destination buffer. UpdatePoses picks a way to carry the bones
// and writes the matrices, Skin finds or builds the program for a job and queues it, and Flush
// draws the queue. Jobs and programs share one 64-bit key, by which Flush finds a job's program.
// The queue holds plain pointers, so a job's vertex buffers and pose buffer must live until Flush.
#define GLF(name) reinterpret_cast<decltype(&::name)>(m_API.GetFunction(kGLES_##name))

namespace
{
    // The channel bits 1, 2 and 0x80 are the ones SkinOnGPU assembles from the vertex layout, so
    // the two places have to agree.
    enum
    {
        kChannelPosition = 1,
        kChannelNormal = 2,
        kChannelTangent = 0x80,
        // Index of GL_RASTERIZER_DISCARD in the wrapper's capability table.
        kCapRasterizerDiscard = 17,
        kShaderStageVertexGL = 0,
        kShaderStageFragmentGL = 4,
        kVertexTypeFloat = 0,
        kVertexTypeUInt = 4,
        kUniformBufferUsage = 6,
    };

    // An ES 3 program needs a fragment stage to link, though nothing is rasterised in this pass.
    // One constant-colour shader serves the generated programs.
    const char kFragmentShader[] =
        "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

    // The first three rows of a column-major matrix, 12 floats.
    void WriteBone(const Matrix4x4f& m, float* out)
    {
        // Element (row, column) is read at row + column * 4 and written at row * 4 + column, so
        // the x translation in m_Data[12] lands in out[3]. The fourth row is left out because the
        // shader appends 0, 0, 0, 1.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out[row * 4 + column] = m.m_Data[row + column * 4];
    }

    // Keeps the matrices in a CPU array and sends them at Bind. EndUpdate has nothing to send,
    // since uniform values belong to the current program, which Flush selects just before Bind.
    class UniformTFMethod : public TFMethod
    {
    public:
        UniformTFMethod(GLESEntryPoints& api, const GraphicsCapsGLES& caps) : TFMethod(api), m_Caps(caps) {}
        Kind GetKind() const override { return kUniform; }
        float* BeginUpdate(int32_t floatCount) override
        {
            // Clearing the array leaves zero matrices in the slots added by rounding, not those of
            // an earlier pose.
            m_Floats.assign(size_t(floatCount), 0.0f);
            return m_Floats.data();
        }
        void EndUpdate() override {}
        void Bind(int32_t location) override
        {
            // The count is in vec4 units: 32 bones are 384 floats, sent as 96 vectors.
            GLF(glUniform4fv)(location, GLsizei(m_Floats.size() / 4), m_Floats.data());
        }
        void AfterDraw() override {}
        // Ten vec4 are held back and each bone takes three. With 1024 components that gives (256 -
        // 10) / 3 = 82, so 80 bones fit and 88 do not. CreateMethod repeats this test, and the two
        // must stay alike.
        bool CanHandle(int32_t boneCount) const override { return boneCount < (m_Caps.maxVertexUniformComponents / 4 - 10) / 3; }

    private:
        const GraphicsCapsGLES& m_Caps;
        std::vector<float> m_Floats;
    };

    // Holds the bones in a pooled buffer that is bound to uniform binding 0. The object keeps its
    // buffer between updates and releases it when it is replaced or destroyed.
    class UniformBufferTFMethod : public TFMethod
    {
    public:
        UniformBufferTFMethod(GLESEntryPoints& api, const GraphicsCapsGLES& caps) : TFMethod(api), m_Caps(caps) {}
        ~UniformBufferTFMethod() override
        {
            if (m_Buffer != nullptr)
                m_Buffer->Release();
        }
        Kind GetKind() const override { return kUniformBuffer; }
        float* BeginUpdate(int32_t floatCount) override
        {
            const int32_t bytes = floatCount * 4;
            // A buffer the GPU may still read, or one too small, goes back to the pool.
            if (m_Buffer != nullptr && (m_Buffer->IsInUse() || m_Buffer->GetSize() < bytes))
            {
                m_Buffer->Release();
                m_Buffer = nullptr;
            }
            if (m_Buffer == nullptr)
            {
                m_Buffer = BufferManagerGLES::Get().Acquire(bytes, kUniformBufferUsage);
                m_Buffer->EnsureStorage(bytes);
            }
            // The whole buffer is mapped, even when a larger one was kept, and its old contents
            // are given up. UpdatePoses returns on a null pointer before EndUpdate, so Unmap
            // follows successful maps only.
            return static_cast<float*>(m_Buffer->Map(0, m_Buffer->GetSize(), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        }
        void EndUpdate() override
        {
            m_Buffer->Unmap();
            m_Buffer->RecordUpdate();
        }
        void Bind(int32_t) override { m_API.BindUniformBuffer(0, m_Buffer->GetGLName()); }
        void AfterDraw() override { m_Buffer->RecordRender(); }
        bool CanHandle(int32_t boneCount) const override
        {
            // A bone is 48 bytes, so a 16384-byte block holds 341: a count of 336 fits and 344
            // does not.
            return m_Caps.uniformBufferSkinning && m_Caps.maxUniformBlockSize / 48 >= boneCount;
        }

    private:
        const GraphicsCapsGLES& m_Caps;
        DataBufferGLES* m_Buffer = nullptr;
    };

    // Holds the bones in a float texture three texels wide with one row per bone. AfterDraw steps
    // through three textures, so an update that follows a draw writes to another texture than the
    // one just drawn from.
    class TextureTFMethod : public TFMethod
    {
    public:
        TextureTFMethod(GLESEntryPoints& api, int32_t maxTextureSize) : TFMethod(api), m_MaxTextureSize(maxTextureSize) {}
        ~TextureTFMethod() override
        {
            for (Slot& slot : m_Textures)
            {
                int32_t name = int32_t(slot.name);
                m_API.DeleteGLTexture(name);
            }
        }
        Kind GetKind() const override { return kTexture; }
        float* BeginUpdate(int32_t floatCount) override
        {
            m_Rows = floatCount / 12;
            // The array grows but does not shrink; m_Rows says how much of it EndUpdate uploads.
            if (m_Floats.size() < size_t(floatCount))
                m_Floats.resize(size_t(floatCount));
            return m_Floats.data();
        }
        void EndUpdate() override
        {
            Slot& slot = m_Textures[m_Current];
            // The shader addresses rows by the bone count it was built for, so a texture of any
            // other height (taller ones included) would be sampled at the wrong rows.
            if (slot.name == 0 || slot.height != m_Rows)
            {
                int32_t name = int32_t(slot.name);
                m_API.DeleteGLTexture(name);
                slot.name = m_API.CreateTexture(2, 1, kTexFormatRGBAFloat, false, 3, m_Rows, 1, false);
                m_API.SetTextureSamplerParams(slot.name, 2, 0, 0, 1, 0.0f, false);
                slot.height = m_Rows;
            }
            // A row is three RGBA float texels of 16 bytes each, hence 48 bytes per bone.
            m_API.TexSubImage(slot.name, 2, 0, kTexFormatRGBAFloat, 0, 0, 0, 3, m_Rows, 1, size_t(m_Rows) * 48, m_Floats.data());
        }
        void Bind(int32_t) override
        {
            m_API.ActiveTexture(0);
            m_API.BindTexture(0, m_Textures[m_Current].name, 2);
        }
        void AfterDraw() override
        {
            m_API.BindTexture(0, 0, 2);
            m_Current = (m_Current + 1) % 3;
        }
        bool CanHandle(int32_t boneCount) const override { return m_MaxTextureSize >= boneCount; }

        uint32_t GetCurrentTexture() const { return m_Textures[m_Current].name; }

    private:
        struct Slot
        {
            uint32_t name = 0;
            int32_t height = 0;
        };
        int32_t m_MaxTextureSize;
        Slot m_Textures[3];
        int32_t m_Current = 0;
        int32_t m_Rows = 0;
        std::vector<float> m_Floats;
    };

    // Writes the shader for one combination of channels, influences, bone carrier and bone count.
    // The attribute locations and the out_ names are a contract: Flush feeds those locations and
    // GetProgram captures those outputs by name.
    std::string BuildVertexShader(uint32_t channelMask, int32_t influences, TFMethod::Kind kind, int32_t bones)
    {
        const bool normal = (channelMask & kChannelNormal) != 0;
        const bool tangent = (channelMask & kChannelTangent) != 0;
        // Texture rows are read at their centres: with 8 bones, row 2 is at 2 / 8 + 0.5 / 8 =
        // 0.3125. The bone count is compiled in, which is why it is part of the program key.
        std::string s = "#version 300 es\n\nconst int max_bone_count = " + std::to_string(bones)
            + ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float half_texel = 0.5 * "
              "max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
        if (normal)
            s += "layout(location=2) in vec3 in_normal;\n";
        if (tangent)
            s += "layout(location=3) in vec4 in_tangent;\n";
        if (influences == 2)
            s += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
        else if (influences == 4)
            s += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
        else
            s += "layout(location=4) in int in_boneIndices;\n";
        s += "out vec3 out_pos;\n";
        if (normal)
            s += "out vec3 out_normal;\n";
        if (tangent)
            s += "out vec4 out_tangent;\n";
        s += "\n";
        if (kind == TFMethod::kUniformBuffer)
            s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
        else if (kind == TFMethod::kTexture)
            // Samplers default to low precision in vertex shaders, which would round the bones.
            s += "uniform highp sampler2D bones;\n";
        else
            s += "uniform vec4 bones[max_bone_count*3];\n";
        // GET_MATRIX passes the three stored rows to mat4 as columns, which makes the shader's
        // matrix the transpose of the bone. In the texture form 0.166, 0.5 and 0.833 are the
        // centres of the three texels.
        s += "#define GET_MATRIX(idx) ";
        if (kind == TFMethod::kUniformBuffer)
            s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
        else if (kind == TFMethod::kTexture)
            s += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                 "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
                 "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
        else
            s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
        s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
        if (influences == 2 || influences == 4)
        {
            // The first influence is taken without a test; the others are skipped at weight zero.
            // Weights are not rescaled here, so they should already add up to one.
            s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
            s += "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
            if (influences == 4)
            {
                s += "\tif(in_boneWeights[2] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
                s += "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
            }
        }
        else
        {
            s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
        }
        // The vector stands on the left because the matrix is transposed: each output component
        // becomes the dot product of the vertex with one bone row.
        s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
        // Normal and tangent enter with w = 0, which leaves the translation out, and are
        // normalised after blending. The tangent's own w is passed through.
        if (normal)
            s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
        if (tangent)
            s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
        s += "}\n";
        return s;
    }

    DataBufferGLES* DataBufferOf(VertexBuffer* buffer)
    {
        return buffer != nullptr ? static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer() : nullptr;
    }
}

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    // Deleting the method releases its GL objects, so this must run while the context is usable
    // and no queued job points here.
    delete method;
}

GLESTransformFeedbackSkinning::GLESTransformFeedbackSkinning(GLESEntryPoints& api, const GraphicsCapsGLES& caps, int32_t maxTextureSize)
    : m_API(api), m_Caps(caps), m_MaxTextureSize(maxTextureSize)
{
}

GLESTransformFeedbackSkinning::~GLESTransformFeedbackSkinning()
{
    DestroyResources();
}

// Tries plain uniforms, then a uniform block, then a texture. With 1024 components and 16384-byte
// blocks, 80 bones take uniforms, 200 a block and 400 a texture. The caller owns the result.
TFMethod* GLESTransformFeedbackSkinning::CreateMethod(int32_t roundedBones)
{
    if (roundedBones < (m_Caps.maxVertexUniformComponents / 4 - 10) / 3)
        return new UniformTFMethod(m_API, m_Caps);
    if (m_Caps.uniformBufferSkinning && m_Caps.maxUniformBlockSize / 48 >= roundedBones)
        return new UniformBufferTFMethod(m_API, m_Caps);
    return new TextureTFMethod(m_API, m_MaxTextureSize);
}

void GLESTransformFeedbackSkinning::UpdatePoses(TransformFeedbackSkinPoseBuffer& poses, const Matrix4x4f* matrices, int32_t boneCount)
{
    if (boneCount < 0)
        boneCount = 0;
    const int32_t rounded = RoundBoneCount(boneCount);
    // A method is kept while it can hold the new count, even if CreateMethod would now pick
    // another: a pose going from 400 bones to 40 stays with its texture.
    if (rounded != poses.boneCount && poses.method != nullptr && !poses.method->CanHandle(rounded))
    {
        delete poses.method;
        poses.method = nullptr;
    }
    poses.boneCount = rounded;
    if (poses.method == nullptr)
        poses.method = CreateMethod(rounded);
    float* out = poses.method->BeginUpdate(rounded * 12);
    if (out == nullptr)
        return;
    // With 30 bones the count is rounded to 32 and slots 30 and 31 get no matrix, so vertex
    // indices must stay below 30.
    const int32_t written = boneCount < rounded ? boneCount : rounded;
    for (int32_t bone = 0; bone < written; ++bone)
        WriteBone(matrices[bone], out + bone * 12);
    poses.method->EndUpdate();
}

// Returns the cached program or builds it; a failed stage is logged and gives null. The pointer
// stays good while programs are added, since std::map does not move its elements.
const GLESTransformFeedbackSkinning::Program* GLESTransformFeedbackSkinning::GetProgram(uint64_t key, uint32_t channelMask, int32_t influences,
    TFMethod::Kind kind, int32_t roundedBones)
{
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return &found->second;

    if (m_FragmentShader == 0)
    {
        int32_t fragment = int32_t(m_API.CreateShader(kShaderStageFragmentGL, kFragmentShader));
        if (!m_API.CheckShader(fragment))
        {
            PrintConsole("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            m_API.DeleteShader(fragment);
            return nullptr;
        }
        m_FragmentShader = uint32_t(fragment);
    }
    const std::string text = BuildVertexShader(channelMask, influences, kind, roundedBones);
    int32_t vertex = int32_t(m_API.CreateShader(kShaderStageVertexGL, text.c_str()));
    if (!m_API.CheckShader(vertex))
    {
        PrintConsole("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        m_API.DeleteShader(vertex);
        return nullptr;
    }
    int32_t program = int32_t(m_API.CreateGraphicsProgram(uint32_t(vertex), 0, 0, 0, m_FragmentShader));
    const char* varyings[3];
    int32_t varyingCount = 0;
    if ((channelMask & kChannelPosition) != 0)
        varyings[varyingCount++] = "out_pos";
    if ((channelMask & kChannelNormal) != 0)
        varyings[varyingCount++] = "out_normal";
    if ((channelMask & kChannelTangent) != 0)
        varyings[varyingCount++] = "out_tangent";
    // Captured outputs must be named before linking. They are interleaved as position, normal,
    // tangent, so with all three a destination vertex takes 12 + 12 + 16 = 40 bytes.
    GLF(glTransformFeedbackVaryings)(GLuint(program), varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    m_API.LinkProgram(uint32_t(program));
    if (!m_API.CheckProgram(program))
    {
        PrintConsole("ERROR: Unable to link Transform Feedback shader!\n");
        m_API.DeleteProgram(program);
        m_API.DeleteShader(vertex);
        return nullptr;
    }
    int32_t location = -1;
    if (kind == TFMethod::kUniformBuffer)
    {
        // Here location holds the block index, tied once to binding 0, where UniformBufferTFMethod
        // binds its buffer.
        location = int32_t(GLF(glGetUniformBlockIndex)(GLuint(program), "MtxBlock"));
        GLF(glUniformBlockBinding)(GLuint(program), GLuint(location), 0);
    }
    else if (kind == TFMethod::kTexture)
    {
        location = GLF(glGetUniformLocation)(GLuint(program), "bones");
        // glUniform1i writes to the current program, so this one is made current first. Unit 0 is
        // where TextureTFMethod binds.
        m_API.UseProgram(uint32_t(program));
        GLF(glUniform1i)(location, 0);
    }
    else
    {
        location = GLF(glGetUniformLocation)(GLuint(program), "bones");
    }
    return &m_Programs.emplace(key, Program{uint32_t(program), uint32_t(vertex), location}).first->second;
}

void GLESTransformFeedbackSkinning::Skin(VertexBuffer* source, uint32_t stride, VertexBuffer* influences, TransformFeedbackSkinPoseBuffer& poses,
    VertexBuffer* destination, int32_t vertexCount, int32_t influenceCount, uint32_t channelMask, bool flushNow)
{
    // A pose without a method or an unsupported influence count adds no job, but flushNow still
    // runs what is queued.
    if (poses.method != nullptr && (influenceCount == 1 || influenceCount == 2 || influenceCount == 4))
    {
        const uint64_t key = ProgramKey(channelMask, influenceCount, poses.method->GetKind(), poses.boneCount);
        // A job whose program cannot be built has nothing to run and is dropped; the next job with
        // the same key tries the build again.
        if (GetProgram(key, channelMask, influenceCount, poses.method->GetKind(), poses.boneCount) != nullptr)
            m_Jobs.emplace(key, Job{source, stride, influences, &poses, destination, vertexCount, influenceCount, channelMask});
    }
    if (flushNow)
        Flush();
}

void GLESTransformFeedbackSkinning::Flush()
{
    if (m_Jobs.empty())
        return;
    m_API.Enable(kCapRasterizerDiscard);
    int32_t usedAttribs = 0;
    for (auto& entry : m_Jobs)
    {
        const Job& job = entry.second;
        // The lookup succeeds because Skin queues a job only after GetProgram did, and the
        // functions that clear m_Programs clear m_Jobs too. The map's order also puts jobs with
        // the same program next to each other.
        const Program& program = m_Programs.at(entry.first);
        DataBufferGLES* source = DataBufferOf(job.source);
        DataBufferGLES* influences = DataBufferOf(job.influences);
        DataBufferGLES* destination = DataBufferOf(job.destination);
        if (source == nullptr || influences == nullptr || destination == nullptr)
            continue;
        // Transform feedback needs existing storage, so a destination not yet filled gets it here.
        if (!destination->IsCreated())
            destination->EnsureStorage(destination->GetSize());
        m_API.BindTransformFeedbackBuffer(0, destination->GetGLName());
        m_API.UseProgram(program.program);
        job.poses->method->Bind(program.location);

        const bool normal = (job.channelMask & kChannelNormal) != 0;
        const bool tangent = (job.channelMask & kChannelTangent) != 0;
        const int32_t stride = int32_t(job.stride);
        m_API.SetVertexAttrib(0, source->GetGLName(), 3, 0, kVertexTypeFloat, stride, 0);
        usedAttribs |= 1;
        if (normal)
        {
            m_API.SetVertexAttrib(2, source->GetGLName(), 3, 0, kVertexTypeFloat, stride, 12);
            usedAttribs |= 4;
        }
        if (tangent)
        {
            // Source vertices are packed as position, normal, tangent: the tangent starts at byte
            // 24, or at 12 when there is no normal.
            m_API.SetVertexAttrib(3, source->GetGLName(), 4, 0, kVertexTypeFloat, stride, normal ? 24 : 12);
            usedAttribs |= 8;
        }
        const uint32_t weights = influences->GetGLName();
        if (job.influenceCount == 4)
        {
            // Four weights fill the first 16 bytes and four indices the next 16. Two influences
            // take 8 + 8 bytes, and one is a lone 4-byte index without a weight.
            m_API.SetVertexAttrib(5, weights, 4, 0, kVertexTypeFloat, 32, 0);
            m_API.SetVertexAttrib(4, weights, 4, 2, kVertexTypeUInt, 32, 16);
            usedAttribs |= 0x30;
        }
        else if (job.influenceCount == 2)
        {
            m_API.SetVertexAttrib(5, weights, 2, 0, kVertexTypeFloat, 16, 0);
            m_API.SetVertexAttrib(4, weights, 2, 2, kVertexTypeUInt, 16, 8);
            usedAttribs |= 0x30;
        }
        else
        {
            m_API.SetVertexAttrib(4, weights, 1, 2, kVertexTypeUInt, 4, 0);
            m_API.DisableVertexAttribArray(5);
            usedAttribs |= 0x10;
        }
        // An earlier job may have enabled these arrays; this program does not read them.
        if (!normal)
            m_API.DisableVertexAttribArray(2);
        if (!tangent)
            m_API.DisableVertexAttribArray(3);
        m_API.DrawTransformFeedback(kPrimitivePoints, job.vertexCount);
        job.poses->method->AfterDraw();
        destination->RecordUpdate();
        source->RecordRender();
        influences->RecordRender();
    }
    m_Jobs.clear();
    m_API.Disable(kCapRasterizerDiscard);
    if (m_Caps.maxUniformBufferBindings > 0)
        m_API.BindUniformBuffer(0, 0);
    // The destination leaves the feedback binding so that later draws can read it as a vertex
    // buffer.
    m_API.BindTransformFeedbackBuffer(0, 0);
    // The device sets its own attributes again at its next draw.
    for (int32_t index = 0; index < 6; ++index)
        if ((usedAttribs & (1 << index)) != 0)
            m_API.DisableVertexAttribArray(index);
    m_API.VertexInputDirty() |= GLESEntryPoints::kVertexInputDirtyBits;
}

void GLESTransformFeedbackSkinning::DestroyResources()
{
    m_Jobs.clear();
    int32_t fragment = int32_t(m_FragmentShader);
    m_API.DeleteShader(fragment);
    m_FragmentShader = 0;
    for (auto& entry : m_Programs)
    {
        int32_t program = int32_t(entry.second.program);
        int32_t vertex = int32_t(entry.second.vertexShader);
        m_API.DeleteProgram(program);
        m_API.DeleteShader(vertex);
    }
    m_Programs.clear();
}

void GLESTransformFeedbackSkinning::ForgetResources()
{
    // After a context loss the old names may belong to other objects in the new context, so
    // deleting them could remove something else.
    m_Jobs.clear();
    m_FragmentShader = 0;
    m_Programs.clear();
}

// GLF reads this file's own entry-point table; files compiled after it in a batch name theirs.
#undef GLF
