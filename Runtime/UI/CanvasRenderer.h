// The canvas renderer: one UI element's drawable state (mesh data, materials, texture, colour,
// clipping, cull) with a dirty mask, pushed into its canvas's instruction entries once a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/UI/CanvasRenderData.h"

class ClassRegistry;
class Mesh;
class Texture;
namespace Orvix
{
class Material;
}

namespace UI
{
class Canvas;

enum CanvasRendererDirty : uint16_t
{
    kWorldBoundsDirty = 0x001,
    kTransformDirty = 0x002,
    kLocalBoundsDirty = 0x004,
    kMaterialsDirty = 0x008,
    kClippingDirty = 0x010,
    kGeometryDirty = 0x020,
    kColorDirty = 0x040,
    kInheritedAlphaDirty = 0x080,
    kAttachedDirty = 0x100,
    kCullDirty = 0x200,
    kSyncWhenInactive = 0x400,
    kAnyChange = 0x800,
};

class CanvasRenderer : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 222;
    static constexpr const char* kClassName = "CanvasRenderer";
    static constexpr bool kIsAbstract = false;

    explicit CanvasRenderer(MemLabelId label);
    ~CanvasRenderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass(ClassRegistry& registry);
    static void InitializeClass();
    static void CleanupClass();

    // Script-facing state.
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    int32_t GetMaterialCount() const { return int32_t(m_Materials.size()); }
    void SetMaterialCount(int32_t count);
    void SetMaterial(Orvix::Material* material, int32_t index);
    void SetPopMaterialCount(int32_t count);
    void SetPopMaterial(Orvix::Material* material, int32_t index);
    void SetTexture(Texture* texture);
    // The device texture and its flag directly (the texture's own answer for the flag).
    void SetTextureID(TextureID textureID, bool flag);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull);
    int32_t GetAbsoluteDepth() const;
    bool HasMoved() const;

    // Canvas side.
    void AttachInstruction(Canvas* canvas, bool isPop);
    void SyncDirtyState();
    void MarkTransformCheckPending() { m_TransformCheckPending = true; }
    void OnTransformChanged(uint32_t mask);
    void OnCanvasGroupChanged();

    Canvas* GetCanvas() const { return m_Canvas; }
    uint16_t GetDirty() const { return m_Dirty; }
    const InstructionRef& GetMainInstruction() const { return m_MainInstruction; }
    const InstructionRef& GetPopInstruction() const { return m_PopInstruction; }
    InstructionRef& GetMainInstructionRef() { return m_MainInstruction; }
    InstructionRef& GetPopInstructionRef() { return m_PopInstruction; }
    // Set by the canvas when it rebuilds its entries: its refs were reset and are taken anew.
    void ForgetCanvas() { m_Canvas = nullptr; }
    // The mesh data last handed over; null before the first mesh and after Clear.
    const SharedMeshData* GetMeshData() const { return m_MeshData; }

private:
    void MarkDirty(uint16_t bits);
    void UpdateVertexCounts();
    void FindCanvasAndMarkRebuild();
    float ComputeInheritedAlpha() const;
    void SyncInto(InstructionRef& ref, bool pop, uint16_t bits);
    void ReleaseMeshData();

    ColorRGBAf m_Color;
    SharedMeshData* m_MeshData;
    Vector3f m_LocalBoundsMin;
    Vector3f m_LocalBoundsMax;
    std::vector<SubMesh, LabelAllocator<SubMesh, kMemRenderer>> m_SubMeshes;
    std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>> m_Materials;
    std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>> m_PopMaterials;
    TextureID m_TextureID;
    bool m_TextureFlag;
    uint16_t m_Dirty;
    bool m_Cull;
    bool m_ClippingEnabled;
    Rectf m_ClipRect;
    bool m_HasPopInstruction;
    Canvas* m_Canvas;
    int32_t m_CountedVertices;
    int32_t m_CountedIndices;
    bool m_TransformCheckPending;
    InstructionRef m_MainInstruction;
    InstructionRef m_PopInstruction;
};

// The nearest canvas (exact class) on the game object or above it.
Canvas* FindCanvasInParents(GameObject& gameObject);
} // namespace UI
