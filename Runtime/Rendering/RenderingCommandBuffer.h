// A recorded list of rendering commands in one binary stream, the executor that replays it at a
// camera or light event, and the render-target identifiers its commands name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Textures/RenderBufferTemporaries.h"

class Camera;
class RenderTexture;
struct DrawContext;
struct ShaderPassContext;

// The command numbers of the stream; anything else ends the buffer.
enum RenderCommandType : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetMulti = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTemporaryRT = 8,
    kRenderCommandReleaseTemporaryRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandIssuePluginEvent = 14,
    kRenderCommandCount = 15,
};

// Built-in types 1 to 14 name the current camera's render textures; 0 means the instance ID or,
// with a name ID, one of the buffer's temporaries.
enum BuiltinRenderTextureType : int32_t
{
    kBuiltinRTNone = 0,
    kBuiltinRTCurrentActive = 1,
    kBuiltinRTCameraTarget = 2,
    kBuiltinRTLast = 14,
};

struct RenderTargetIdentifier
{
    int32_t instanceID = 0;
    int32_t builtinType = kBuiltinRTNone;
    int32_t nameID = -1;
};

// The plug-in event's callback is stored as a whole pointer: its width is the one stream field that
// follows the pointer size, and the stream is never stored, so it is written and read natively.
constexpr size_t kRenderCommandPointerSize = sizeof(void*);
typedef void (*RenderCommandPluginCallback)(int32_t eventID);

class RenderingCommandBuffer
{
public:
    typedef std::vector<uint8_t, LabelAllocator<uint8_t, kMemRenderer>> Stream;

    // A new buffer holds one reference, its creator's.
    static RenderingCommandBuffer* Create(const char* name);
    void AddRef();
    // Destroys the buffer when the last reference goes; its remaining temporaries go back to the pool.
    void Release();
    int32_t GetRefCount() const { return m_Holders.Get(); }

    // Runs the stream on the device it is handed, for its camera (null outside a camera's render),
    // with the keyword state and global sheet of the context. The stream comes from outside the
    // engine: every payload is checked to fit before it is read.
    void Execute(const DrawContext& draw, ShaderPassContext& context);

    // Gives every remaining temporary back to the render buffer manager.
    void ReleaseTemporaries();

    Stream& GetStream() { return m_Stream; }
    const Stream& GetStream() const { return m_Stream; }
    const TemporaryRenderBufferList& GetTemporaries() const { return m_Temporaries; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    void Clear() { m_Stream.clear(); }

    // False (logged once per text) when the identifier names nothing; outTexture is null for the
    // back buffer. Built-in types name the camera's textures.
    bool ResolveRenderTarget(Camera* camera, const RenderTargetIdentifier& id, RenderTexture*& outTexture, const char* commandDescription) const;

private:
    template<class T>
    friend void OrvixDelete(T* object, MemLabelId label);
    RenderingCommandBuffer() = default;
    ~RenderingCommandBuffer();

    Stream m_Stream;
    TemporaryRenderBufferList m_Temporaries;
    std::string m_Name;
    HolderCount m_Holders;
};

// True while a command buffer executes.
bool IsExecutingCommandBuffer();

// What a built-in type answers: the camera's render textures (type 2 its current target, the others
// its render-loop context's slots, type 1 the active render texture); null without a camera.
RenderTexture* GetCameraBuiltinRenderTexture(Camera* camera, int32_t builtinType);
