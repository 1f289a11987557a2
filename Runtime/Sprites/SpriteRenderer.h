// The sprite renderer: draws one sprite on its game object, tinted by a colour. It owns no mesh:
// every draw copies the sprite's vertices into the device's dynamic buffer, one sprite at a time or
// many at once through the device's sprite batch, and it hands the sprite's textures to the shader
// through its own property block.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Sprites/Sprite.h"

class ClassRegistry;

class SpriteRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int32_t kClassID = 212;
    static constexpr const char* kClassName = "SpriteRenderer";
    static constexpr bool kIsAbstract = false;
    // A device sprite batch holds at most this many indices.
    static constexpr uint32_t kMaxBatchIndices = 2048;

    explicit SpriteRenderer(MemLabelId label);
    ~SpriteRenderer() override;

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void Render(const DrawContext& draw, int32_t subsetIndex, const VertexChannelBindings& channels) override;
    bool SupportsBatching() const override { return true; }
    void RenderBatch(const DrawContext& draw, const RenderNodeBatch& batch, const VertexChannelBindings& channels) override;

    Sprite* GetSprite() const { return m_Sprite.Dereference(); }
    int32_t GetSpriteID() const { return m_Sprite.GetInstanceID(); }
    // A different sprite marks the bounds and refreshes the property block and keywords.
    void SetSprite(Sprite* sprite);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }

    void UpdatePropertyBlockAndKeywords();
    // (index count, vertex count) of a drawable sprite; false and zeros otherwise.
    bool GetGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const;
    // The tint as it is written into vertices: converted to linear in a linear colour space.
    ColorRGBA32 GetVertexColor() const;

    // The default sprite material, loaded at the end of graphics start-up; null until then.
    static int32_t GetDefaultSpriteMaterialID();
    static void LoadDefaultSpriteMaterial();
    static void InitializeClass();
    static void CleanupClass();

private:
    void DrawSpriteBatch(GfxDevice& device, const BatchedRenderNode* nodes, int32_t count, uint32_t indexTotal, uint32_t vertexTotal,
        const VertexChannelBindings& channels);

    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
};

// The sprite's textures into the block: "_MainTex" with its texel size, and "_AlphaTex" with the
// "_AlphaSplitEnabled" switch.
void FillSpritePropertyBlock(ShaderPropertyBlock& block, const SpriteRenderData& renderData);

// Registers class 212.
void RegisterSpriteRendererClass(ClassRegistry& registry);
