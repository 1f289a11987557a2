/*
 * Draws sprites by turning each renderer's sprite, colour and world matrix into vertices in the
 * device's dynamic buffers, one renderer at a time or many in a batch. Loading the renderer or
 * giving it another sprite marks the bounds dirty and refills its property block with the sprite's
 * textures, and the draw paths later apply that block. Both paths take their sizes from
 * GetGeometryCounts, so a missing or invalid sprite adds nothing. Batched sprites are also tagged
 * with a fence that their destruction waits on. New renderers take their material from one shared
 * default, which has to be loaded before Reset runs.
 */
#include "Runtime/Sprites/SpriteRenderer.h"

#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Vertex/SpriteVertices.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/Texture2D.h"

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(SpriteRenderer)

namespace
{
    constexpr int32_t kMaterialClassID = 21;
    const char* const kAlphaSplitKeyword = "ORVIX_ETC1_EXTERNAL_ALPHA";

    // Interned in place: a name made before the registry exists gets its index when the registry
    // starts, which only the name the request was made on sees.
    struct SpriteNames
    {
        FastPropertyName mainTex;
        FastPropertyName alphaTex;
        FastPropertyName alphaSplitEnabled;
        FastPropertyName mainTexTexelSize;

        SpriteNames()
        {
            mainTex.Init("_MainTex");
            alphaTex.Init("_AlphaTex");
            alphaSplitEnabled.Init("_AlphaSplitEnabled");
            mainTexTexelSize.Init("_MainTex_TexelSize");
        }
    };
    SpriteNames s_Names;

    // Filled by LoadDefaultSpriteMaterial, handed out by Reset and emptied by CleanupClass.
    PPtr<Orvix::Material> s_DefaultSpriteMaterial;

    // The device's sprite records are the sprite's own vertices, byte for byte.
    const SpriteVertex* AsSpriteVertices(const std::vector<SpriteMeshVertex>& vertices)
    {
        // This compares sizes only, so a change to the order of the fields must be made in both
        // records.
        static_assert(sizeof(SpriteMeshVertex) == sizeof(SpriteVertex), "one record layout for sprite vertices");
        return reinterpret_cast<const SpriteVertex*>(vertices.data());
    }

    // The casts check nothing, so the node must have been queued by a sprite renderer.
    SpriteRenderer* SpriteRendererOf(const BatchedRenderNode& node)
    {
        return static_cast<SpriteRenderer*>(static_cast<Renderer*>(node.renderer));
    }

    // Gives null when there is no vertex format for these channels.
    VertexDeclaration* SpriteDeclaration(uint32_t spriteChannels)
    {
        VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(spriteChannels);
        return format != nullptr ? format->GetVertexDeclaration(spriteChannels, nullptr) : nullptr;
    }
}

void FillSpritePropertyBlock(ShaderPropertyBlock& block, const SpriteRenderData& renderData)
{
    if (Texture2D* texture = renderData.texture.Dereference())
    {
        block.SetTexture(s_Names.mainTex, kTexDim2D, texture->GetUnscaledTextureID());
        const float texelSize[4] = { texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()),
            float(texture->GetDataHeight()) };
        block.SetVector(s_Names.mainTexTexelSize, texelSize);
    }
    else
    {
        // Zeros are written rather than skipped, so that a block refilled from a sprite without a
        // texture does not keep the previous sprite's values.
        block.SetTexture(s_Names.mainTex, kTexDim2D, 0);
        const float zero[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        block.SetVector(s_Names.mainTexTexelSize, zero);
    }
    if (Texture2D* alpha = renderData.alphaTexture.Dereference())
    {
        block.SetTexture(s_Names.alphaTex, kTexDim2D, alpha->GetUnscaledTextureID());
        block.SetFloat(s_Names.alphaSplitEnabled, 1.0f);
    }
    else
    {
        // Set, not appended: a block refilled for another sprite must not keep finding the old
        // switch first.
        block.SetFloat(s_Names.alphaSplitEnabled, 0.0f);
    }
}

SpriteRenderer::SpriteRenderer(MemLabelId label)
    : Renderer(kRendererSprite, label)
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
{
    // Set in the body, after the base constructor has run, so that these values replace the
    // base's: a new sprite renderer starts with shadows and probes off.
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    m_ReflectionProbeUsage = 0;
    m_LightProbeUsage = 0;
}

SpriteRenderer::~SpriteRenderer() = default;

int32_t SpriteRenderer::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
}

template void SpriteRenderer::Transfer(BinaryWriteTransfer&);
template void SpriteRenderer::Transfer(BinaryReadTransfer&);
template void SpriteRenderer::Transfer(SwappedBinaryReadTransfer&);
template void SpriteRenderer::Transfer(RemapPPtrsTransfer&);
template void SpriteRenderer::Transfer(TypeTreeTransfer&);
template void SpriteRenderer::Transfer(ConvertingReadTransfer&);

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Both steps read the sprite reference, so they come after the stored fields are in place. The
    // bounds are only marked here and are computed in UpdateTransformInfo.
    SetBoundsDirty();
    UpdatePropertyBlockAndKeywords();
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
    // The slot takes the instance ID held at this moment, so a renderer reset before the default
    // material is loaded does not pick it up later.
    SetMaterialSlot(s_DefaultSpriteMaterial.GetInstanceID(), 0);
}

void SpriteRenderer::SetSprite(Sprite* sprite)
{
    // Compares instance IDs, with 0 standing for no sprite, so the old sprite need not be loaded.
    // Setting the same sprite again returns here and does not refresh the property block.
    if (m_Sprite.GetInstanceID() == (sprite != nullptr ? sprite->GetInstanceID() : 0))
        return;
    m_Sprite = PPtr<Sprite>(sprite);
    SetBoundsDirty();
    UpdatePropertyBlockAndKeywords();
}

// Copies the sprite's texture IDs and sizes into this renderer's block, so a later change to the
// sprite's textures shows only after another call. Without a sprite the block and the keywords
// stay as they were.
void SpriteRenderer::UpdatePropertyBlockAndKeywords()
{
    Sprite* sprite = m_Sprite.Dereference();
    if (sprite == nullptr)
        return;
    ShaderPropertyBlock& block = GetOrCreatePropertyBlock();
    FillSpritePropertyBlock(block, sprite->GetRenderData());
    // Must follow the fill, or the hash would describe the block's previous contents.
    block.ComputeHash();
    const bool hasAlpha = sprite->GetRenderData().alphaTexture.Dereference() != nullptr;
    // The keyword is set on the shared material, so the last renderer to update decides for all.
    for (int32_t i = 0; i < GetMaterialCount(); ++i)
    {
        Orvix::Material* material = m_Materials[size_t(i)].Dereference();
        if (material == nullptr)
            continue;
        if (hasAlpha)
            material->EnableKeyword(kAlphaSplitKeyword);
        else
            material->DisableKeyword(kAlphaSplitKeyword);
    }
}

bool SpriteRenderer::GetGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const
{
    // Cleared before any early return, because RenderBatch ignores the result and adds the counts
    // as they are. A plain quad gives 6 indices and 4 vertices.
    indexCount = vertexCount = 0;
    const Sprite* sprite = m_Sprite.Dereference();
    if (sprite == nullptr)
        return false;
    const SpriteRenderData& data = sprite->GetRenderData();
    // A stored index list that is not triangles over the vertices is drawn as nothing.
    if (data.vertices.empty() || !data.IsDrawable())
        return false;
    indexCount = uint32_t(data.indices.size());
    vertexCount = uint32_t(data.vertices.size());
    return true;
}

ColorRGBA32 SpriteRenderer::GetVertexColor() const
{
    ColorRGBAf color = m_Color;
    // In linear space the tint is converted here, before it is packed into bytes, and a red of 0.5
    // becomes about 0.21. Alpha is not a light intensity and stays as it is. The work is done on a
    // copy, so m_Color keeps its value.
    if (GetActiveColorSpace() == 1)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    return ConvertColorToColor32(color);
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite.Dereference();
    m_LocalAABB = sprite != nullptr ? sprite->GetBounds() : kZeroAABB;
}

// Refreshes the matrix only when the transform is dirty and the local box only when the bounds
// are, but recomputes the world box on each call, since either of them may have changed.
void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty != 0)
    {
        if (GetGameObjectPtr() != nullptr)
        {
            // Clears the low three bits and sets them to 2, keeping the higher ones: a type of 13
            // becomes 8 | 2 = 10.
            const int32_t type = int32_t(GetStaticBatchRoot().GetLocalToWorldMatrixInto(m_WorldMatrix));
            // Sprites are flat: the low bits say so, whatever the transform's own kind.
            m_TransformType = (type & ~7) | 2;
        }
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 2;
        }
    }
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    // The corners, not centre and extent: a rotated flat sprite keeps a tight box.
    m_WorldAABB = TransformAABBByCorners(m_LocalAABB, m_WorldMatrix);
}

// Draws one renderer through a chunk of the dynamic vertex buffer. The vertices are written into
// the chunk during this call, so no fence is recorded on the sprite, unlike in the batch path.
void SpriteRenderer::Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels)
{
    Sprite* sprite = m_Sprite.Dereference();
    if (sprite == nullptr)
        return;
    // A sprite is a single mesh drawn with the first material, so a higher subset can only come
    // from a surplus material slot; it is reported and not drawn.
    if (subsetIndex >= 1)
    {
        const GameObject* gameObject = GetGameObjectPtr();
        WarningStringObject(Format("%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
                                   "SpriteRenderer's material list.",
                                gameObject != nullptr ? gameObject->GetName() : ""),
            GetInstanceID());
        return;
    }
    uint32_t indexCount = 0, vertexCount = 0;
    if (!GetGeometryCounts(indexCount, vertexCount))
        return;
    // The channels the shader reads decide the vertex layout, and the stride, the written vertices
    // and the declaration must all be derived from this same mask.
    const uint32_t spriteChannels = GetSpriteChannels(channels.sourceMask);
    const uint32_t stride = GetSpriteVertexStride(spriteChannels);
    GfxDevice& device = draw.device;
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    const SpriteRenderData& data = sprite->GetRenderData();
    TransformSpriteVertices(static_cast<uint8_t*>(chunk.vertexData), static_cast<uint16_t*>(chunk.indexData), spriteChannels, Matrix4x4f(),
        AsSpriteVertices(data.vertices), vertexCount, data.indices.data(), indexCount, GetVertexColor(), 0);
    // The chunk is filled, then released with the counts actually written, and only then drawn.
    // The property block has to be applied before the draw to affect it.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    if (m_CustomProperties != nullptr)
        device.ApplyShaderPropertyBlock(*m_CustomProperties);
    vbo.DrawChunk(chunk, channels, SpriteDeclaration(spriteChannels), 0, 0, 0, 0, 0);
}

// Splits the nodes, in order, into groups whose index total stays within kMaxBatchIndices. If the
// limit were 100, nodes with 60, 30 and 20 indices would give one group of 90 and a second of 20.
// Draw order is kept because only neighbouring nodes are joined.
void SpriteRenderer::RenderBatch(const DrawContext& draw, const RenderNodeBatch& batch, const VertexChannelBindings& channels)
{
    int32_t groupStart = 0;
    uint32_t groupIndices = 0, groupVertices = 0;
    int32_t i = 0;
    while (i < batch.count)
    {
        const SpriteRenderer* renderer = SpriteRendererOf(batch.nodes[i]);
        uint32_t ic = 0, vc = 0;
        // A node without a drawable sprite stays in the group and adds nothing.
        renderer->GetGeometryCounts(ic, vc);
        if (groupIndices + ic <= kMaxBatchIndices)
        {
            groupIndices += ic;
            groupVertices += vc;
            ++i;
            continue;
        }
        if (groupIndices == 0)
        {
            // Too large for any batch: drawn alone.
            DrawSpriteBatch(draw.device, batch.nodes + i, 1, ic, vc, channels);
            // Nodes skipped over by this new start had no indices, or the group would not have
            // been empty.
            groupStart = ++i;
            continue;
        }
        // Node i did not fit and is not part of this draw. It is not stepped over either, so the
        // next turn of the loop tries it again against an empty group.
        DrawSpriteBatch(draw.device, batch.nodes + groupStart, i - groupStart, groupIndices, groupVertices, channels);
        groupStart = i;
        groupIndices = groupVertices = 0;
    }
    // The loop draws a group only when another node overflows it, so the last one is still pending
    // here.
    if (groupIndices > 0)
        DrawSpriteBatch(draw.device, batch.nodes + groupStart, batch.count - groupStart, groupIndices, groupVertices, channels);
}

// The totals must be the sums of the nodes' own counts, because the batch is opened with them
// before any part is added.
void SpriteRenderer::DrawSpriteBatch(GfxDevice& device, const BatchedRenderNode* nodes, int32_t count, uint32_t indexTotal,
    uint32_t vertexTotal, const VertexChannelBindings& channels)
{
    if (indexTotal == 0 || vertexTotal == 0)
        return;
    // One property block serves the whole batch: the first node's.
    if (count > 0)
        if (ShaderPropertyBlock* block = SpriteRendererOf(nodes[0])->GetCustomProperties())
            device.ApplyShaderPropertyBlock(*block);
    const uint32_t spriteChannels = GetSpriteChannels(channels.sourceMask);
    const uint32_t stride = GetSpriteVertexStride(spriteChannels);
    // Taken before the batch and inserted after it, so that waiting on this value covers the reads
    // made for the sprites below.
    const uint32_t fence = device.GetNextCPUFence();
    // If the batch cannot be opened the function leaves before any sprite is tagged, as the fence
    // would not be inserted for it.
    if (!device.BeginDynamicBatching(channels, spriteChannels, int32_t(stride), SpriteDeclaration(spriteChannels), int32_t(vertexTotal),
            int32_t(indexTotal), kPrimitiveTriangles))
        return;
    for (int32_t n = 0; n < count; ++n)
    {
        const SpriteRenderer* renderer = SpriteRendererOf(nodes[n]);
        uint32_t ic = 0, vc = 0;
        // The same test that produced the totals, so the nodes skipped here are those that were
        // counted as zero.
        if (!renderer->GetGeometryCounts(ic, vc))
            continue;
        Sprite* sprite = renderer->GetSprite();
        // The device may read the sprite's arrays after this call returns: its destruction waits.
        sprite->SetCPUFence(fence);
        const SpriteRenderData& data = sprite->GetRenderData();
        // Carries pointers to the node's matrix and the sprite's arrays, not copies; only the
        // colour is passed by value.
        DynamicBatchSprite part{ &nodes[n].worldMatrix, AsSpriteVertices(data.vertices), vc, data.indices.data(), ic, renderer->GetVertexColor() };
        device.DynamicBatchSpritePart(part);
    }
    device.EndDynamicBatching(0);
    device.InsertCPUFence();
}

int32_t SpriteRenderer::GetDefaultSpriteMaterialID()
{
    return s_DefaultSpriteMaterial.GetInstanceID();
}

void SpriteRenderer::LoadDefaultSpriteMaterial()
{
    // Start-up's lookup over the built-in resources; a missing resource leaves new renderers with an
    // empty material slot.
    const BuiltinShaderLookup lookup = GetBuiltinShaderLookup();
    // With no lookup or no such resource this stores an empty reference, replacing whatever was
    // there.
    Object* material = lookup != nullptr ? lookup(kMaterialClassID, "Sprites-Default.mat") : nullptr;
    s_DefaultSpriteMaterial = PPtr<Orvix::Material>(static_cast<Orvix::Material*>(material));
}

void SpriteRenderer::InitializeClass()
{
    RegisterSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    s_DefaultSpriteMaterial = PPtr<Orvix::Material>();
}

void RegisterSpriteRendererClass(ClassRegistry& registry)
{
    // Only the animation binding is set up by class initialisation. The default material is not,
    // so LoadDefaultSpriteMaterial needs its own call.
    registry.RegisterClassCallback(SpriteRenderer::kClassID, &RegisterObjectClass<SpriteRenderer>, &SpriteRenderer::InitializeClass, nullptr,
        &SpriteRenderer::CleanupClass);
}
