// The command buffer object and its executor. The stream is outside data: every command's payload is
// checked to fit before it is read, objects are looked up by instance ID and class, and a plug-in
// event calls only callbacks native plug-ins registered.
#include "Runtime/Rendering/ImmediateDraws.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"

#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

using Orvix::Material;

namespace
{
    // Decodes a byte stream of rendering commands and carries them out on the device in stream
    // order. Execute reads a command number, checks the size of what follows, reads all of it and
    // only then acts, so a command that is skipped still leaves the reader at the next one. Render
    // targets go through ResolveRenderTarget, which looks among the camera's built-in textures,
    // the buffer's named temporaries and plain render textures. Temporaries stay in m_Temporaries
    // across commands until they are released. Targets changed on the way are put back at the end,
    // and this flag is set while a stream runs.
    bool s_Executing = false;

    // Part of the stream's layout as well as a limit: the multi-target command stores this many of
    // each identifier field whatever its count, so changing the number changes the format.
    constexpr int32_t kMaxColorTargets = 8;
    constexpr size_t kIdentifierSize = 3 * sizeof(int32_t);
    constexpr size_t kMatrixSize = 16 * sizeof(float);

    // Reads fields from the stream; callers ask Has for a whole payload before reading any of it.
    class StreamReader
    {
    public:
        StreamReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

        bool AtEnd() const { return m_Position >= m_Size; }
        // Cannot wrap as long as the position stays within the size, which holds because Align
        // clamps and callers check Has before they read or skip.
        size_t Remaining() const { return m_Size - m_Position; }
        bool Has(size_t bytes) const { return Remaining() >= bytes; }
        // Rounds up to a multiple of four counted from the start of the stream. A blit takes 4 +
        // 30 = 34 bytes, so the next command starts at 36. The clamp keeps a short tail from
        // moving the position past the end.
        void Align()
        {
            const size_t aligned = (m_Position + 3) & ~size_t(3);
            m_Position = aligned < m_Size ? aligned : m_Size;
        }
        void Bytes(void* out, size_t size)
        {
            // Copied rather than read through a cast pointer, since the stream's bytes need not be
            // aligned for the type. There is no bounds check here; the caller has already made it.
            std::memcpy(out, m_Data + m_Position, size);
            m_Position += size;
        }
        int32_t Int32()
        {
            int32_t value;
            Bytes(&value, sizeof(value));
            return value;
        }
        int16_t Int16()
        {
            int16_t value;
            Bytes(&value, sizeof(value));
            return value;
        }
        float Float()
        {
            float value;
            Bytes(&value, sizeof(value));
            return value;
        }
        // The three fields are read in separate statements because their order is the stream's
        // order. The multi-target command stores its colors in another layout and does not use
        // this for them.
        RenderTargetIdentifier Identifier()
        {
            RenderTargetIdentifier id;
            id.instanceID = Int32();
            id.builtinType = Int32();
            id.nameID = Int32();
            return id;
        }
        Matrix4x4f Matrix()
        {
            Matrix4x4f m;
            Bytes(m.m_Data, kMatrixSize);
            return m;
        }
        const uint8_t* Current() const { return m_Data + m_Position; }
        void Skip(size_t bytes) { m_Position += bytes; }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_Position = 0;
    };

    // The cast relies on the class check, so classID must be the class ID of T itself. An ID of 0,
    // a lookup that finds nothing and an object of another class all give null.
    template<class T>
    T* FindObject(int32_t instanceID, int32_t classID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr && object->IsDerivedFromClassID(classID) ? static_cast<T*>(object) : nullptr;
    }

    // Renderers are components above this library; the object's type says whether it is one.
    BaseRenderer* FindRenderer(int32_t instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        // The cast gives null both for a missing object and for one that is not a renderer, so
        // callers need a single test.
        return dynamic_cast<BaseRenderer*>(Object::IDToPointer(instanceID));
    }

    FastPropertyName NameFromID(int32_t nameID)
    {
        FastPropertyName name;
        // The number is taken as it stands, with no lookup by text.
        name.index = nameID;
        return name;
    }

    int32_t DepthFormatFromBits(int32_t bits)
    {
        if (bits <= 0)
            return kDepthFormatNone;
        // 1 to 16 bits ask for the 16-bit format; anything larger, such as 24 or 32, gets the
        // 24-bit one.
        return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
    }

    // The inline property block of a draw command: entries are checked against the values so no
    // entry reaches past them. False when the block is malformed.
    bool ReadPropertyBlock(const uint8_t* entryBytes, uint32_t entryCount, const uint8_t* valueBytes, uint32_t valueCount, ShaderPropertyBlock& out)
    {
        // Copied into floats so the values can be handed on as an aligned array. The caller has
        // already checked that both arrays lie inside the stream, which also bounds this
        // allocation.
        std::vector<float> values(valueCount);
        if (valueCount > 0)
            std::memcpy(values.data(), valueBytes, size_t(valueCount) * sizeof(uint32_t));
        // Entries are added as they pass, so when a later one fails, out already holds the earlier
        // ones and the caller has to drop it.
        for (uint32_t i = 0; i < entryCount; ++i)
        {
            ShaderPropertyBlockEntry entry;
            std::memcpy(&entry, entryBytes + size_t(i) * sizeof(entry), sizeof(entry));
            // Tested before the arithmetic below: a negative index or array count would turn into
            // a huge number once cast to unsigned.
            if (entry.rows < 1 || entry.rows > 4 || entry.columns < 1 || entry.columns > 4 || entry.arrayCount < 1 || entry.valueIndex < 0)
                return false;
            // Worked in 64 bits so that a large array count cannot wrap. Two 4x4 matrices starting
            // at value 10 need 32 values, so the block must hold at least 42.
            const uint64_t count = uint64_t(entry.rows) * entry.columns * uint64_t(entry.arrayCount);
            if (uint64_t(entry.valueIndex) + count > valueCount)
                return false;
            FastPropertyName name = NameFromID(entry.name);
            if (entry.textureDimension != 0)
            {
                // A texture entry keeps its integer ID in the bits of a value slot. The bits are
                // copied, because converting the float would give another number.
                int32_t textureID;
                std::memcpy(&textureID, &values[size_t(entry.valueIndex)], sizeof(textureID));
                out.AddTexture(name, entry.textureDimension, textureID);
            }
            else
                out.AddProperty(name, &values[size_t(entry.valueIndex)], entry.rows, entry.columns, entry.arrayCount);
        }
        return true;
    }

    // The device's render targets when a buffer starts; put back when the buffer changed them.
    struct SavedRenderTargets
    {
        explicit SavedRenderTargets(GfxDevice& device)
        {
            count = device.GetActiveRenderTargetCount();
            // Kept between 1 and 8, so Restore has at least one target to bind and the fixed
            // arrays below are not overrun.
            if (count < 1)
                count = 1;
            if (count > kMaxColorTargets)
                count = kMaxColorTargets;
            RenderTexture** active = device.GetActiveRenderTextures();
            for (int32_t i = 0; i < count; ++i)
            {
                colors[i] = device.GetActiveRenderColorSurface(i);
                textures[i] = active[i];
            }
            depth = device.GetActiveRenderDepthSurface();
        }
        // Only surfaces and textures were recorded, so the mip, face and flag arguments are fixed
        // ones.
        void Restore() const { RenderTexture::SetRenderTargetSurfaces(count, colors, depth, textures, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags); }

        int32_t count;
        RenderSurfaceHandle colors[kMaxColorTargets] = {};
        RenderTexture* textures[kMaxColorTargets] = {};
        RenderSurfaceHandle depth = nullptr;
    };

    // Puts back the value it found instead of false, so a buffer run from inside another one
    // leaves the flag set for the outer buffer. As a destructor does it, every way out of Execute
    // is covered.
    struct ScopedExecutingFlag
    {
        ScopedExecutingFlag() : saved(s_Executing) { s_Executing = true; }
        ~ScopedExecutingFlag() { s_Executing = saved; }
        bool saved;
    };

    void LogInvalidPass(int32_t pass, const char* command)
    {
        LogMessageOnce(Format("RenderingCommandBuffer: invalid pass index %i in %s", pass, command), kError, 0);
    }

    // The passes a draw applies: all for -1, else the one; false (logged) for a pass out of range.
    bool PassRange(Material& material, int32_t pass, const char* command, int32_t& first, int32_t& end)
    {
        const int32_t passCount = material.GetPassCount();
        // The result is a half-open range. With three passes, -1 gives 0 to 3 and 1 gives 1 to 2,
        // while 3 or -2 is refused. A material with no passes accepts -1 and gives an empty range,
        // so its draw loop does nothing.
        if (pass == -1)
        {
            first = 0;
            end = passCount;
            return true;
        }
        if (pass < 0 || pass >= passCount)
        {
            LogInvalidPass(pass, command);
            return false;
        }
        first = pass;
        end = pass + 1;
        return true;
    }

    int32_t ActiveSubShader(Material& material)
    {
        Shader* shader = material.GetShader();
        // The mesh and procedural commands get here without testing for a shader, so a material
        // without one is answered with -1.
        return shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    }
}

bool IsExecutingCommandBuffer()
{
    return s_Executing;
}

RenderTexture* GetCameraBuiltinRenderTexture(Camera* camera, int32_t builtinType)
{
    if (camera == nullptr)
        return nullptr;
    // Asked of the camera itself, ahead of the context's texture slots. Null is a possible answer,
    // which ResolveRenderTarget accepts for this type.
    if (builtinType == kBuiltinRTCameraTarget)
        return camera->GetCurrentTarget();
    if (RenderLoopContext* context = GetRenderLoopContext(*camera))
        return context->GetBuiltinTexture(builtinType);
    // Without a context there are no slots to look in, and only the active texture can still be
    // answered.
    return builtinType == kBuiltinRTCurrentActive ? RenderTexture::GetActive() : nullptr;
}

RenderingCommandBuffer* RenderingCommandBuffer::Create(const char* name)
{
    RenderingCommandBuffer* buffer = ORVIX_NEW(RenderingCommandBuffer, kMemRenderer)();
    buffer->SetName(name);
    return buffer;
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    // Execute does not release temporaries when it ends, so those the stream left behind are
    // handed back here at the latest.
    ReleaseTemporaries();
}

void RenderingCommandBuffer::AddRef()
{
    m_Holders.Retain();
}

void RenderingCommandBuffer::Release()
{
    // The last holder's release deletes the object, so a caller must not touch the buffer after
    // its own Release.
    if (m_Holders.Release())
        ORVIX_DELETE(this, kMemRenderer);
}

void RenderingCommandBuffer::ReleaseTemporaries()
{
    m_Temporaries.ReleaseTemporaries();
}

// The first field that is set decides: the built-in type, then the name ID, then the instance ID.
// A failure in one kind does not fall through to the next. True with a null texture is a valid
// result, which the target commands take as the back buffer, so callers have to test the return
// value and not the pointer.
bool RenderingCommandBuffer::ResolveRenderTarget(Camera* camera, const RenderTargetIdentifier& id, RenderTexture*& outTexture, const char* commandDescription) const
{
    outTexture = nullptr;
    if (id.builtinType != kBuiltinRTNone)
    {
        // The type is a number from the stream; one outside the known range skips the lookup and
        // ends in the message below.
        if (id.builtinType > 0 && id.builtinType <= kBuiltinRTLast)
            outTexture = GetCameraBuiltinRenderTexture(camera, id.builtinType);
        // For these two types null can simply mean that no render texture is bound, so it counts
        // as resolved. For the other built-in types null is an error.
        const bool mayBeBackBuffer = id.builtinType == kBuiltinRTCurrentActive || id.builtinType == kBuiltinRTCameraTarget;
        if (outTexture != nullptr || mayBeBackBuffer)
            return true;
        LogMessageOnce(Format("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", id.builtinType,
                           m_Name.c_str(), commandDescription),
            kError, 0);
        return false;
    }
    // A name ID of -1 means that no temporary is named.
    if (id.nameID != -1)
    {
        if (RenderTexture* texture = m_Temporaries.Find(id.nameID))
        {
            outTexture = texture;
            return true;
        }
        LogMessageOnce(Format("CommandBuffer: temporary render texture %s not found while executing %s (%s)", NameFromID(id.nameID).GetName(),
                           m_Name.c_str(), commandDescription),
            kError, 0);
        return false;
    }
    // An ID that finds no render texture is not reported: the result is true with null. Blit
    // depends on this, since its source can be an ordinary texture.
    outTexture = FindObject<RenderTexture>(id.instanceID, RenderTexture::kClassID);
    return true;
}

void RenderingCommandBuffer::Execute(const DrawContext& draw, ShaderPassContext& context)
{
    if (m_Stream.empty())
        return;
    // A command buffer runs from a camera's or a light's event: it draws on the device of that
    // render and for its camera.
    GfxDevice& device = draw.device;
    SavedDeviceMatrices savedMatrices(device);
    const SavedRenderTargets savedTargets(device);
    ScopedExecutingFlag executing;
    // Set by the commands that bind targets, so a buffer that leaves them alone causes no extra
    // binding at the end.
    bool targetsChanged = false;

    StreamReader reader(m_Stream.data(), m_Stream.size());
    int32_t previous = -1;
    bool running = true;
    while (running)
    {
        // Commands start on four-byte boundaries, while some payloads end on a two-byte field. A
        // tail too short for a command number ends the loop without a message.
        reader.Align();
        if (!reader.Has(sizeof(int32_t)))
            break;
        const int32_t command = reader.Int32();
        // Payload sizes of the fixed part of each command; a payload cut short ends the buffer as an
        // unknown command does.
        size_t payload = 0;
        switch (command)
        {
            case kRenderCommandDrawRenderer: payload = 2 * sizeof(int32_t) + 2 * sizeof(int16_t); break;
            // 64 + 8 + 4 + 8 = 84 bytes. The last two integers are the entry and value counts of
            // the property block, whose own bytes follow and are checked once the counts are
            // known.
            case kRenderCommandDrawMesh: payload = kMatrixSize + 2 * sizeof(int32_t) + 2 * sizeof(int16_t) + 2 * sizeof(int32_t); break;
            case kRenderCommandDrawProcedural:
            case kRenderCommandDrawProceduralIndirect: payload = kMatrixSize + 5 * sizeof(int32_t) + 2 * sizeof(int32_t); break;
            case kRenderCommandSetRenderTarget: payload = kIdentifierSize + 2 * sizeof(int32_t); break;
            // 4 + 96 + 12 + 8 = 120 bytes whatever the count says, since all eight color slots are
            // stored.
            case kRenderCommandSetRenderTargetMulti: payload = sizeof(int32_t) + 3 * kMaxColorTargets * sizeof(int32_t) + kIdentifierSize + 2 * sizeof(int32_t); break;
            case kRenderCommandBlit: payload = 2 * kIdentifierSize + sizeof(int32_t) + sizeof(int16_t); break;
            // Depth is a float but is counted among the three four-byte integers; only the total
            // of 28 bytes matters here.
            case kRenderCommandClearRenderTarget: payload = 4 * sizeof(float) + 3 * sizeof(int32_t); break;
            case kRenderCommandGetTemporaryRT: payload = 8 * sizeof(int32_t); break;
            case kRenderCommandReleaseTemporaryRT: payload = sizeof(int32_t); break;
            case kRenderCommandSetGlobalFloat: payload = 2 * sizeof(int32_t); break;
            case kRenderCommandSetGlobalVector: payload = sizeof(int32_t) + 4 * sizeof(float); break;
            case kRenderCommandSetGlobalMatrix: payload = sizeof(int32_t) + kMatrixSize; break;
            case kRenderCommandSetGlobalTexture: payload = sizeof(int32_t) + kIdentifierSize; break;
            case kRenderCommandIssuePluginEvent: payload = kRenderCommandPointerSize + sizeof(int32_t); break;
            default:
                LogMessageOnce(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", command, previous, m_Name.c_str()),
                    kError, 0);
                // The break below leaves only the switch, so this flag carries the stop to the
                // loop. The length of an unknown command is not known, so nothing after it could
                // be found.
                running = false;
                break;
        }
        if (!running)
            break;
        // This one test covers every read in the cases below except the property block, which has
        // a size of its own.
        if (!reader.Has(payload))
        {
            LogMessageOnce(Format("Truncated RenderingCommandBuffer command: %d (previous command: %d) in %s", command, previous, m_Name.c_str()),
                kError, 0);
            break;
        }

        switch (command)
        {
            case kRenderCommandDrawRenderer:
            {
                const int32_t rendererID = reader.Int32();
                const int32_t materialID = reader.Int32();
                const int32_t subMesh = reader.Int16();
                const int32_t pass = reader.Int16();
                BaseRenderer* renderer = FindRenderer(rendererID);
                Material* material = FindObject<Material>(materialID, Material::kClassID);
                // All four fields have been read by now, so leaving here skips just this draw and
                // the stream stays in step.
                if (renderer == nullptr || material == nullptr || material->GetShader() == nullptr)
                    break;
                // The returned bounds are not used: the call is made for its effect on a dirty
                // transform, and so it has to come before the matrix is read.
                if (renderer->IsTransformDirty())
                    renderer->GetWorldBounds();
                SetDeviceWorldMatrix(device, renderer->GetWorldMatrix(), uint32_t(renderer->GetTransformType()));
                int32_t first = 0, end = 0;
                if (!PassRange(*material, pass, "DrawRenderer", first, end))
                    break;
                const int32_t subShader = ActiveSubShader(*material);
                for (int32_t p = first; p < end; ++p)
                {
                    // Bindings belong to the pass just set, so they are fetched again for each
                    // one. Null skips this pass and the loop goes on with the next.
                    if (const VertexChannelBindings* channels = material->SetPass(p, context, subShader))
                        renderer->Render(draw, renderer->GetSubsetIndex(subMesh), *channels);
                }
                break;
            }
            case kRenderCommandDrawMesh:
            case kRenderCommandDrawProcedural:
            case kRenderCommandDrawProceduralIndirect:
            {
                // The three draws share the matrix in front and the property block at the end, and
                // differ only in the fields between. The pass is a 16-bit field for a mesh and a
                // 32-bit one for procedural draws.
                const Matrix4x4f matrix = reader.Matrix();
                int32_t meshID = 0, subMesh = 0, pass = -1, topology = 0, countOrBuffer = 0, instancesOrOffset = 0;
                int32_t materialID = 0;
                const char* name = "DrawMesh";
                if (command == kRenderCommandDrawMesh)
                {
                    meshID = reader.Int32();
                    materialID = reader.Int32();
                    subMesh = reader.Int16();
                    pass = reader.Int16();
                }
                else
                {
                    name = command == kRenderCommandDrawProcedural ? "DrawProcedural" : "DrawProceduralIndirect";
                    materialID = reader.Int32();
                    pass = reader.Int32();
                    topology = reader.Int32();
                    // The direct draw passes these two on as a count and a number of instances,
                    // the indirect draw as a compute buffer ID and an offset.
                    countOrBuffer = reader.Int32();
                    instancesOrOffset = reader.Int32();
                }
                // Read as unsigned, so a negative count becomes a very large one and fails the
                // size test below.
                const uint32_t entryCount = uint32_t(reader.Int32());
                const uint32_t valueCount = uint32_t(reader.Int32());
                // Summed in 64 bits because the counts can be anything: 0x40000001 values take
                // 4294967300 bytes, which would wrap to 4 in 32 bits and pass the test.
                const uint64_t blockBytes = uint64_t(entryCount) * sizeof(ShaderPropertyBlockEntry) + uint64_t(valueCount) * sizeof(uint32_t);
                if (blockBytes > reader.Remaining())
                {
                    LogMessageOnce(Format("Truncated RenderingCommandBuffer command: %d (previous command: %d) in %s", command, previous, m_Name.c_str()),
                        kError, 0);
                    // The end of the block is not inside the stream, so no further command can be
                    // found. The failures after this point skip only the one draw.
                    running = false;
                    break;
                }
                const uint8_t* entryBytes = reader.Current();
                const uint8_t* valueBytes = entryBytes + size_t(entryCount) * sizeof(ShaderPropertyBlockEntry);
                // Done before any of the breaks below, so a missing object or a malformed block
                // still leaves the reader at the next command. The two pointers taken above stay
                // usable, as they point into the stream and not at the reader.
                reader.Skip(size_t(blockBytes));

                Material* material = FindObject<Material>(materialID, Material::kClassID);
                Mesh* mesh = command == kRenderCommandDrawMesh ? FindObject<Mesh>(meshID, Mesh::kClassID) : nullptr;
                if (material == nullptr || (command == kRenderCommandDrawMesh && mesh == nullptr))
                    break;
                ShaderPropertyBlock properties;
                if (!ReadPropertyBlock(entryBytes, entryCount, valueBytes, valueCount, properties))
                {
                    LogMessageOnce(Format("RenderingCommandBuffer: invalid property block in %s of %s", name, m_Name.c_str()), kError, 0);
                    break;
                }
                SetDeviceWorldMatrix(device, matrix, 1);
                int32_t first = 0, end = 0;
                if (!PassRange(*material, pass, name, first, end))
                    break;
                const int32_t subShader = ActiveSubShader(*material);
                for (int32_t p = first; p < end; ++p)
                {
                    const VertexChannelBindings* channels = material->SetPass(p, context, subShader);
                    if (channels == nullptr)
                        continue;
                    // Applied after SetPass and ahead of the draw, once for each pass, so that
                    // every pass drawn has the block's values.
                    device.ApplyShaderPropertyBlock(properties);
                    if (command == kRenderCommandDrawMesh)
                        DrawMeshWithVertexDeclaration(device, *channels, *mesh, subMesh, nullptr);
                    else if (command == kRenderCommandDrawProcedural)
                        DrawProceduralChecked(device, topology, countOrBuffer, instancesOrOffset);
                    else
                        DrawProceduralIndirectChecked(device, topology, ComputeBufferID(countOrBuffer), instancesOrOffset);
                }
                break;
            }
            case kRenderCommandSetRenderTarget:
            {
                const RenderTargetIdentifier id = reader.Identifier();
                const int32_t mip = reader.Int32();
                const int32_t face = reader.Int32();
                RenderTexture* texture = nullptr;
                // A target that cannot be resolved leaves the current binding as it is, and the
                // commands that follow draw into that one.
                if (!ResolveRenderTarget(draw.camera, id, texture, "SetRenderTarget"))
                    break;
                RenderTexture::SetActive(texture, mip, face, 0);
                targetsChanged = true;
                break;
            }
            case kRenderCommandSetRenderTargetMulti:
            {
                const int32_t count = reader.Int32();
                RenderTargetIdentifier colors[kMaxColorTargets];
                // Stored field by field: eight instance IDs, then eight built-in types, then eight
                // name IDs. The fields of color 2 are therefore integers 2, 10 and 18 after the
                // count.
                for (RenderTargetIdentifier& color : colors)
                    color.instanceID = reader.Int32();
                for (RenderTargetIdentifier& color : colors)
                    color.builtinType = reader.Int32();
                for (RenderTargetIdentifier& color : colors)
                    color.nameID = reader.Int32();
                const RenderTargetIdentifier depthID = reader.Identifier();
                const int32_t mip = reader.Int32();
                const int32_t face = reader.Int32();
                // The count indexes arrays of eight, so it has to be within 1 to 8. It is tested
                // only after all the fields are read, which keeps the stream in step when the
                // command is refused.
                if (count < 1 || count > kMaxColorTargets)
                {
                    LogMessageOnce(Format("RenderingCommandBuffer: invalid color buffer count %i in SetRenderTarget of %s", count, m_Name.c_str()),
                        kError, 0);
                    break;
                }
                RenderSurfaceHandle surfaces[kMaxColorTargets] = {};
                RenderTexture* textures[kMaxColorTargets] = {};
                bool resolved = true;
                for (int32_t i = 0; i < count && resolved; ++i)
                {
                    resolved = ResolveRenderTarget(draw.camera, colors[i], textures[i], "SetRenderTarget color buffer");
                    textures[i] = RenderTexture::EnsureCreated(textures[i]);
                    // Null stands for the back buffer, whose surface comes from the device. A
                    // texture is created first, since its surface handle is needed here.
                    surfaces[i] = textures[i] != nullptr ? textures[i]->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
                }
                RenderTexture* depthTexture = nullptr;
                // Nothing is bound until every color and the depth have resolved, so a failure
                // leaves the previous set of targets whole.
                if (!resolved || !ResolveRenderTarget(draw.camera, depthID, depthTexture, "SetRenderTarget depth buffer"))
                    break;
                depthTexture = RenderTexture::EnsureCreated(depthTexture);
                RenderSurfaceHandle depth = depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
                RenderTexture::SetRenderTargetSurfaces(count, surfaces, depth, textures, mip, face, 0);
                targetsChanged = true;
                break;
            }
            case kRenderCommandBlit:
            {
                const RenderTargetIdentifier sourceID = reader.Identifier();
                const RenderTargetIdentifier destinationID = reader.Identifier();
                const int32_t materialID = reader.Int32();
                const int32_t pass = reader.Int16();
                // The source may be a texture that is not a render texture. Such an ID resolves to
                // true with null below, and this first lookup then stands; a render texture,
                // built-in or temporary that does resolve replaces it.
                Texture* source = FindObject<Texture>(sourceID.instanceID, Texture::kClassID);
                RenderTexture* resolvedSource = nullptr;
                if (!ResolveRenderTarget(draw.camera, sourceID, resolvedSource, "Blit source"))
                    break;
                if (resolvedSource != nullptr)
                    source = resolvedSource;
                RenderTexture* destination = nullptr;
                if (!ResolveRenderTarget(draw.camera, destinationID, destination, "Blit destination"))
                    break;
                Material* material = FindObject<Material>(materialID, Material::kClassID);
                // A material ID of 0 and one that finds no material both end in the plain copy,
                // where the pass number is not used.
                if (material == nullptr)
                    BlitCopy(draw, source, destination);
                else
                    Blit(device, source, destination, material, pass, true, 0);
                // A blit draws into its destination, so the targets found at the start have to be
                // put back afterwards.
                targetsChanged = true;
                break;
            }
            case kRenderCommandClearRenderTarget:
            {
                float color[4];
                for (float& c : color)
                    c = reader.Float();
                const uint32_t flags = uint32_t(reader.Int32());
                const float depth = reader.Float();
                const int32_t stencil = reader.Int32();
                // Clears whatever targets are bound at this point of the stream, so a target
                // command has to come first to clear another one.
                device.Clear(flags, color, depth, stencil);
                break;
            }
            case kRenderCommandGetTemporaryRT:
            {
                const int32_t nameID = reader.Int32();
                const int32_t width = reader.Int32();
                const int32_t height = reader.Int32();
                const int32_t depthBits = reader.Int32();
                const int32_t format = reader.Int32();
                const int32_t filterMode = reader.Int32();
                const int32_t readWrite = reader.Int32();
                const int32_t antiAliasing = reader.Int32();
                RenderBufferManager* pool = GetRenderBufferManagerPtr();
                // The format is a number from the stream and is checked against the known formats
                // before the pool sees it. With no pool or a format out of range the command does
                // nothing, and later commands that use the name will not find it.
                if (pool == nullptr || format < 0 || format >= kRTFormatCount)
                    break;
                RenderTexture* texture = pool->GetTempBuffer(width, height, DepthFormatFromBits(depthBits), format, 0, readWrite, antiAliasing);
                if (texture == nullptr)
                    break;
                // The filter mode is not part of the request to the pool, so it is set on the
                // texture afterwards. The settings are checked for consistency before they are
                // applied.
                texture->GetSettings().m_FilterMode = filterMode;
                texture->GetSettings().CheckConsistency();
                texture->ApplySettings();
                // Registered twice under the same ID: as a shader property, so materials can
                // sample it, and in m_Temporaries, so later commands can use it as a target or
                // source.
                context.properties.SetTexture(NameFromID(nameID), texture);
                m_Temporaries.Add(nameID, texture);
                break;
            }
            case kRenderCommandReleaseTemporaryRT:
            {
                const int32_t nameID = reader.Int32();
                // Taken off the list before it goes back to the pool, so later commands no longer
                // resolve the name and the destructor does not release it a second time. A null
                // result releases nothing.
                RenderTexture* texture = m_Temporaries.Remove(nameID);
                RenderBufferManager* pool = GetRenderBufferManagerPtr();
                if (texture != nullptr && pool != nullptr)
                    pool->ReleaseTempBuffer(texture);
                break;
            }
            case kRenderCommandSetGlobalFloat:
            {
                // Read in a statement of its own: C++ does not fix the order in which call
                // arguments are evaluated, so two reads within one call could swap the name and
                // the value.
                const int32_t nameID = reader.Int32();
                context.properties.SetFloat(NameFromID(nameID), reader.Float());
                break;
            }
            case kRenderCommandSetGlobalVector:
            {
                const int32_t nameID = reader.Int32();
                Vector4f value;
                value.x = reader.Float();
                value.y = reader.Float();
                value.z = reader.Float();
                value.w = reader.Float();
                context.properties.SetVector(NameFromID(nameID), value);
                break;
            }
            case kRenderCommandSetGlobalMatrix:
            {
                const int32_t nameID = reader.Int32();
                context.properties.SetMatrix(NameFromID(nameID), reader.Matrix());
                break;
            }
            case kRenderCommandSetGlobalTexture:
            {
                const int32_t nameID = reader.Int32();
                const RenderTargetIdentifier id = reader.Identifier();
                RenderTexture* texture = nullptr;
                // A target that resolves to null, as the back buffer does, has no texture to set,
                // and the property keeps its earlier value.
                if (ResolveRenderTarget(draw.camera, id, texture, "SetGlobalTexture") && texture != nullptr)
                    context.properties.SetTexture(NameFromID(nameID), texture);
                break;
            }
            case kRenderCommandIssuePluginEvent:
            {
                RenderCommandPluginCallback callback = nullptr;
                static_assert(sizeof(callback) == kRenderCommandPointerSize, "the stream stores the callback as one pointer");
                reader.Bytes(&callback, sizeof(callback));
                // Read ahead of the registration test, so a refused event still leaves the reader
                // at the next command.
                const int32_t eventID = reader.Int32();
                // The pointer comes from the stream: only a callback a native plug-in registered is
                // ever called.
                if (!IsNativePluginRenderEventRegistered(callback))
                {
                    LogMessageOnce(Format("RenderingCommandBuffer: plug-in event callback is not a registered native plug-in callback in %s", m_Name.c_str()),
                        kError, 0);
                    break;
                }
                device.IssuePluginEventAndCallback(callback, eventID);
                break;
            }
            // Unknown numbers have already ended the loop at the first switch. A new command needs
            // a case in both: with a payload size alone it would arrive here unread, and its
            // payload would then be taken for commands.
            default:
                break;
        }
        // Kept only for the messages, where it helps to find the place in the stream. Commands
        // that were skipped count too.
        previous = command;
    }
    // Cut-short and unknown commands also come through here, because they break out of the loop. A
    // return from inside a case would leave the buffer's targets bound.
    if (targetsChanged)
        savedTargets.Restore();
}
