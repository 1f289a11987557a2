// The node queue's storage rules and the render-loop context's per-render state.
#include "Runtime/Rendering/RenderNodeQueue.h"

#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

// Stores render nodes in an array that is either the queue's own block or storage lent by a
// caller, and keeps the camera context that holds two such queues. The top bit of m_Capacity tells
// the two kinds apart and so decides whether a block is freed, reallocated or copied out. In the
// context, Init resets the state for a render and ReleaseBuiltinTextures hands the textures back
// to the pool; Init only forgets the pointers, so the release has to come before the next Init.
RenderNodeQueue::RenderNodeQueue(MemLabelId label)
    : m_Data(nullptr)
    , m_Label(label)
    , m_Size(0)
    , m_Capacity(0)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    if (OwnsStorage() && m_Data != nullptr)
        ORVIX_FREE(m_Label, m_Data);
}

void RenderNodeQueue::BorrowStorage(RenderNode* storage, uint32_t capacity)
{
    if (OwnsStorage() && m_Data != nullptr)
        ORVIX_FREE(m_Label, m_Data);
    m_Data = storage;
    m_Size = 0;
    // The mark shares the word with the count: a capacity of 64 is kept as 0x80000040, and
    // GetCapacity still answers 64.
    m_Capacity = (capacity & ~kBorrowedStorage) | kBorrowedStorage;
}

void RenderNodeQueue::Grow(uint32_t capacity)
{
    RenderNode* data;
    if (OwnsStorage())
    {
        data = static_cast<RenderNode*>(ORVIX_REALLOC(m_Label, m_Data, sizeof(RenderNode) * capacity));
    }
    else
    {
        // Borrowed storage is never reallocated or written past: it is copied out first.
        data = static_cast<RenderNode*>(ORVIX_MALLOC(m_Label, sizeof(RenderNode) * capacity));
        if (m_Size != 0)
            std::memcpy(data, m_Data, sizeof(RenderNode) * m_Size);
    }
    m_Data = data;
    // Stored without the borrowed bit, so after any growth the queue owns its block and frees it
    // itself.
    m_Capacity = capacity;
}

// Capacity doubles when full (1, 2, 4, 8), so a returned reference lasts only until the queue
// grows again.
RenderNode& RenderNodeQueue::EmplaceBack()
{
    // Compared against the capacity without the borrowed bit, which would otherwise read as room
    // for two billion nodes.
    if (m_Size + 1 > GetCapacity())
        Grow(GetCapacity() == 0 ? 1 : GetCapacity() * 2);
    return m_Data[m_Size++];
}

void RenderNodeQueue::Reserve(uint32_t count)
{
    if (count > GetCapacity())
        Grow(count);
}

RenderLoopContext::RenderLoopContext(Camera* owner)
    : camera(owner)
    , opaqueQueue(kMemDynamicArray)
    , transparentQueue(kMemDynamicArray)
{
    worldToCamera.SetIdentity();
    screenParams = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
}

RenderLoopContext::~RenderLoopContext()
{
}

void RenderLoopContext::Init(bool replacement)
{
    if (camera != nullptr)
    {
        worldToCamera = camera->GetWorldToCameraMatrix();
        cameraPosition = camera->GetPosition();
        const Rectf rect = camera->GetScreenViewportRect();
        // An empty viewport counts as 1 here to avoid dividing by zero.
        const float w = rect.width > 0.0f ? rect.width : 1.0f;
        const float h = rect.height > 0.0f ? rect.height : 1.0f;
        screenParams = Vector4f(rect.width, rect.height, 1.0f + 1.0f / w, 1.0f + 1.0f / h);
        const int32_t mode = camera->GetTransparencySortMode();
        // Mode 2 forces orthographic sorting and mode 1 turns it off; any other mode follows the
        // camera's projection.
        orthographicSorting = mode == 2 ? 1 : mode == 1 ? 0 : (camera->GetOrthographic() ? 1 : 0);
    }
    usesReplacement = replacement ? 1 : 0;
    opaqueQueue.Clear();
    transparentQueue.Clear();
    for (RenderTexture*& texture : builtinTextures)
        texture = nullptr;
}

void RenderLoopContext::SetBuiltinTexture(int32_t type, RenderTexture* texture)
{
    if (type >= 0 && type < kBuiltinRenderTextureCount)
        builtinTextures[type] = texture;
}

RenderTexture* RenderLoopContext::GetBuiltinTexture(int32_t type) const
{
    if (type == kBuiltinRenderTextureCurrentActive)
        return RenderTexture::GetActive();
    return type >= 0 && type < kBuiltinRenderTextureCount ? builtinTextures[type] : nullptr;
}

void RenderLoopContext::ReleaseBuiltinTextures()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    for (RenderTexture*& texture : builtinTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(texture);
        // Cleared even without a pool, so a second call cannot release the same texture twice.
        texture = nullptr;
    }
    PassForge::ReleaseGrabTextures();
}
