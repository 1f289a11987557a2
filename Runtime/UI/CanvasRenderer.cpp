// The canvas renderer's setters, its per-frame sync into the instruction entries, and its answers
// to transform, hierarchy and canvas-group changes.
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/ComponentSearch.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

using Orvix::Material;

namespace UI
{
namespace
{
    // The same label as the entries' references use: the renderer and its entries each hold a
    // count on the same shared data.
    const MemLabelId kRendererMeshDataLabel = kMemVertexData;

    // The change mask travels as the message's int and is read back here as unsigned bits.
    void HandleRendererTransformChanged(Component* receiver, int32_t, MessageData& data)
    {
        static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(uint32_t(data.GetData<int32_t>()));
    }

    void HandleRendererCanvasGroupChanged(Component* receiver, int32_t, MessageData&)
    {
        static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
    }

    // Accepts null, so callers can pass the renderData of a detached instruction unchecked.
    void SetRendererRebuild(CanvasRenderData* data)
    {
        if (data != nullptr)
            data->flags |= kRenderDataRebuildEntries;
    }

    // From the canvas upwards, stopping after the first whose render data already holds entries.
    void MarkEnclosingCanvasesForRebuild(Canvas* canvas)
    {
        for (Canvas* c = canvas; c != nullptr; c = c->GetParentCanvas())
        {
            CanvasRenderData& data = c->GetRenderData();
            // Read before the break decides, so the first canvas with entries is still flagged.
            // With an empty canvas C inside B, which has 12 entries, inside A, the walk flags C
            // and B and leaves A alone.
            const bool hadEntries = !data.entries.empty();
            data.flags |= kRenderDataRebuildEntries;
            if (hadEntries)
                break;
        }
    }

    // True when the sub-mesh's vertices, its index bytes and every index it uses lie inside the
    // mesh data. The order matters: the loop may read the indices only once the byte range is
    // known to fit. The cost grows with the index count, so SyncInto calls it only when the
    // geometry has changed.
    bool SubMeshFitsMeshData(const SubMesh& subMesh, const SharedMeshData& mesh)
    {
        const uint32_t vertexCount = mesh.m_VertexData.GetVertexCount();
        // Summed in 64 bits, because a huge firstVertex plus vertexCount could wrap in 32 bits and
        // pass. Once this holds, the 32-bit sum in the loop cannot overflow either.
        if (uint64_t(subMesh.firstVertex) + subMesh.vertexCount > vertexCount)
            return false;
        // Indices take two bytes each, so an odd start is refused. A firstByte of 12 with 6
        // indices ends at byte 24 and reads indices 6 to 11.
        if ((subMesh.firstByte & 1u) != 0 || uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 > mesh.m_IndexBuffer.size())
            return false;
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        {
            const uint16_t index = mesh.GetIndex(subMesh.firstByte / 2 + i);
            if (index < subMesh.firstVertex || index >= subMesh.firstVertex + subMesh.vertexCount)
                return false;
        }
        return true;
    }
}

Canvas* FindCanvasInParents(GameObject& gameObject)
{
    // The cast relies on the search matching the exact class ID.
    return static_cast<Canvas*>(FindComponentInParentsExact(gameObject, Canvas::kClassID));
}

// A new renderer has neither a canvas nor an entry. AwakeFromLoad or a parent change finds the
// canvas, AttachInstruction gives it an entry there, and SyncDirtyState then copies the collected
// changes into it.
CanvasRenderer::CanvasRenderer(MemLabelId label)
    : Super(label)
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_MeshData(nullptr)
    , m_LocalBoundsMin(kEmptyBoundsMin)
    , m_LocalBoundsMax(kEmptyBoundsMax)
    , m_TextureID(0)
    , m_TextureFlag(false)
    , m_Dirty(0)
    , m_Cull(false)
    , m_ClippingEnabled(false)
    , m_ClipRect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_HasPopInstruction(false)
    , m_Canvas(nullptr)
    , m_CountedVertices(0)
    , m_CountedIndices(0)
    , m_TransformCheckPending(false)
{
}

CanvasRenderer::~CanvasRenderer()
{
    // After CleanupBeforeDestroy the pointer is already null and this does nothing.
    ReleaseMeshData();
}

template<class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(CanvasRenderer)

void CanvasRenderer::RegisterClass(ClassRegistry& registry)
{
    RegisterObjectClass<CanvasRenderer>(registry);
}

void CanvasRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, HandleRendererTransformChanged, kMessageParameterInt);
    GameObject::RegisterMessageHandler(kClassID, kCanvasGroupChanged, HandleRendererCanvasGroupChanged, kMessageParameterNone);
}

void CanvasRenderer::CleanupClass()
{
}

void CanvasRenderer::ReleaseMeshData()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release(kRendererMeshDataLabel);
    m_MeshData = nullptr;
}

// Bits pile up in m_Dirty until SyncDirtyState clears them, and they are kept even when there is
// no manager. The renderer is queued under its current m_Canvas, which is why OnTransformChanged
// takes it out of the queue before changing that field.
void CanvasRenderer::MarkDirty(uint16_t bits)
{
    m_Dirty |= bits;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, *this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    MarkDirty(kColorDirty | kAnyChange);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // An unchanged rectangle costs no sync. After DisableRectClipping the old rectangle is still
    // stored, so the enabled flag has to be tested as well.
    if (m_ClippingEnabled && m_ClipRect == rect)
        return;
    m_ClippingEnabled = true;
    m_ClipRect = rect;
    MarkDirty(kClippingDirty | kAnyChange);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_ClippingEnabled)
        return;
    m_ClippingEnabled = false;
    MarkDirty(kClippingDirty | kAnyChange);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (m_HasPopInstruction == value)
        return;
    m_HasPopInstruction = value;
    // Asks for an entry rebuild instead of raising dirty bits: a sync fills the pop entry only if
    // it is already attached and cannot add or drop one.
    if (m_Canvas != nullptr)
        m_Canvas->GetRenderData().flags |= kRenderDataRebuildEntries;
}

void CanvasRenderer::SetMaterialCount(int32_t count)
{
    // A negative count means none. Slots gained by growing hold ID 0, no material, until
    // SetMaterial fills them.
    count = std::max(count, 0);
    if (count == int32_t(m_Materials.size()))
        return;
    m_Materials.resize(size_t(count), 0);
    MarkDirty(kMaterialsDirty | kAnyChange);
}

void CanvasRenderer::SetPopMaterialCount(int32_t count)
{
    count = std::max(count, 0);
    if (count == int32_t(m_PopMaterials.size()))
        return;
    m_PopMaterials.resize(size_t(count), 0);
    MarkDirty(kMaterialsDirty | kAnyChange);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    if (index < 0 || index >= int32_t(m_Materials.size()))
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    // Looked up before the slot is overwritten, so that setting the same material again queues
    // nothing. The slot keeps an instance ID rather than a pointer.
    Object* previous = Object::IDToPointer(m_Materials[size_t(index)]);
    m_Materials[size_t(index)] = material != nullptr ? material->GetInstanceID() : 0;
    if (previous != material)
        MarkDirty(kMaterialsDirty | kAnyChange);
}

// Works as SetMaterial does, on the separate list that SyncInto reads for the pop entry.
void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    if (index < 0 || index >= int32_t(m_PopMaterials.size()))
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return;
    }
    Object* previous = Object::IDToPointer(m_PopMaterials[size_t(index)]);
    m_PopMaterials[size_t(index)] = material != nullptr ? material->GetInstanceID() : 0;
    if (previous != material)
        MarkDirty(kMaterialsDirty | kAnyChange);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    // An alpha-only texture samples black in its colour channels: the flag selects the sample-add
    // vector that lifts them to white, so that the vertex colours (a text's colour, its rich-text
    // runs) show instead of black.
    const bool alphaOnly = texture != nullptr && texture->IsDerivedFromClassID(Texture2D::kClassID) &&
        static_cast<Texture2D*>(texture)->GetTextureFormat() == kTexFormatAlpha8;
    SetTextureID(texture != nullptr ? texture->GetTextureID() : 0, alphaOnly);
}

void CanvasRenderer::SetTextureID(TextureID textureID, bool flag)
{
    if (textureID == m_TextureID)
    {
        // The ID alone does not settle it: the same texture ID with a different flag must still
        // reach the entry. Both values travel with the materials bit, since SyncInto copies them
        // in its materials step.
        const bool changed = flag != m_TextureFlag;
        m_TextureFlag = flag;
        if (!changed)
            return;
    }
    else
    {
        m_TextureID = textureID;
        m_TextureFlag = flag;
    }
    MarkDirty(kMaterialsDirty | kAnyChange);
}

// Holds a counted reference on the mesh's shared data but copies its sub-meshes and bounds, so a
// later change of those shows only after another call. A null mesh leaves no sub-meshes and empty
// bounds.
void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ReleaseMeshData();
    m_SubMeshes.clear();
    m_LocalBoundsMin = kEmptyBoundsMin;
    m_LocalBoundsMax = kEmptyBoundsMax;
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedData();
        const AABB& bounds = mesh->GetLocalAABB();
        m_LocalBoundsMin = bounds.GetMin();
        m_LocalBoundsMax = bounds.GetMax();
        for (uint32_t i = 0; i < mesh->GetSubMeshCount(); ++i)
            m_SubMeshes.push_back(mesh->GetSubMesh(i));
    }
    // World bounds are marked too because they are computed from the local ones.
    MarkDirty(kWorldBoundsDirty | kLocalBoundsDirty | kGeometryDirty | kAnyChange);
}

// Drops the mesh, materials and texture and resets the colour to white. The pop materials, the
// culling and the clipping keep their values.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    SetMaterialCount(0);
    SetTexture(nullptr);
    MarkDirty(0xc6d);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(kCullDirty | kAnyChange);
}

int32_t CanvasRenderer::GetAbsoluteDepth() const
{
    return m_MainInstruction.renderData != nullptr ? m_MainInstruction.absoluteDepth : -1;
}

// Answers from the pending bits, so a move is seen only until SyncDirtyState clears them.
bool CanvasRenderer::HasMoved() const
{
    return (m_Dirty & (kWorldBoundsDirty | kTransformDirty | kLocalBoundsDirty | kSyncWhenInactive)) != 0;
}

void CanvasRenderer::AttachInstruction(Canvas* canvas, bool isPop)
{
    if (canvas == nullptr)
        return;
    m_Canvas = canvas;
    AddInstructionEntry(isPop ? m_PopInstruction : m_MainInstruction, canvas->GetRenderData());
    // The canvas's totals start again from 0 after ClearRenderData, so this renderer's counted
    // share must as well. Were 400 vertices still noted here, an unchanged mesh of 400 would add a
    // difference of 0 and be missing from the total.
    m_CountedVertices = 0;
    m_CountedIndices = 0;
    // The appended entry holds only defaults, so the renderer is queued to have its state copied
    // in.
    MarkDirty(0xbff);
}

// Keeps the canvas's totals right by adding only the difference from what this renderer added
// before. A mesh of 4 vertices and 6 indices with a pop entry counts 8 and 12; culled later, it
// adds -8 and -12. A repeated call without a change adds nothing, so both entries and several sync
// steps may call it.
void CanvasRenderer::UpdateVertexCounts()
{
    if (m_Canvas == nullptr)
        return;
    int32_t vertices = 0, indices = 0;
    if (!m_Cull)
    {
        // Sub-meshes past the draw limit never reach an entry and are not counted.
        const size_t n = std::min(m_SubMeshes.size(), size_t(kMaxInstructionDraws));
        for (size_t i = 0; i < n; ++i)
        {
            vertices += int32_t(m_SubMeshes[i].vertexCount);
            indices += int32_t(m_SubMeshes[i].indexCount);
        }
    }
    if (m_HasPopInstruction)
    {
        vertices *= 2;
        indices *= 2;
    }
    CanvasRenderData& data = m_Canvas->GetRenderData();
    if (vertices != m_CountedVertices)
    {
        data.vertexCount += vertices - m_CountedVertices;
        m_CountedVertices = vertices;
    }
    if (indices != m_CountedIndices)
    {
        data.indexCount += indices - m_CountedIndices;
        m_CountedIndices = indices;
    }
}

float CanvasRenderer::ComputeInheritedAlpha() const
{
    // The groups between the element and its canvas; the canvas's own object is the canvas's to
    // apply (to the root when there is no canvas).
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return 1.0f;
    GameObject* canvasObject = m_Canvas != nullptr ? m_Canvas->GetGameObjectPtr() : nullptr;
    const Transform* stop = canvasObject != nullptr ? static_cast<Transform*>(canvasObject->GetTransformPtr()) : nullptr;
    return MultiplyCanvasGroupAlphas(static_cast<Transform*>(owner->GetTransformPtr()), stop);
}

// Copies the state named by the bits into one entry; the ref must be attached. The step order
// matters, because the world bounds need the matrix and the local bounds already in place. A
// change level is overwritten by each later step, so colour alone leaves 4, while colour with
// materials ends at 2.
void CanvasRenderer::SyncInto(InstructionRef& ref, bool pop, uint16_t bits)
{
    CanvasRenderData& data = *ref.renderData;
    if (ref.entryIndex < 0 || size_t(ref.entryIndex) >= data.entries.size())
        return;
    InstructionEntry& entry = data.entries[size_t(ref.entryIndex)];
    // Without kAnyChange the transform, world-bounds and clipping steps still write the entry but
    // request no re-batch; the other steps request one regardless.
    const bool quiet = (bits & kAnyChange) == 0;
    auto touch = [&](bool rebatch, uint16_t level) {
        entry.changeLevel = level;
        if (rebatch)
            data.flags |= kRenderDataRebatch;
    };
    const std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>>& materials = pop ? m_PopMaterials : m_Materials;
    if (bits & kAttachedDirty)
    {
        entry.ownIndex = ref.entryIndex;
        touch(true, 2);
    }
    if (bits & kTransformDirty)
    {
        Matrix4x4f local = static_cast<Transform*>(GetGameObject().GetTransformPtr())->GetLocalToWorldMatrix();
        // Despite its name, local is the element's local-to-world matrix; the canvas's root matrix
        // is applied on top of it.
        MultiplyMatrices3x4(data.rootMatrix, local, entry.matrix);
        touch(!quiet, 2);
    }
    if (bits & kCullDirty)
    {
        UpdateVertexCounts();
        entry.cull = m_Cull;
        touch(true, 2);
    }
    if (bits & kGeometryDirty)
    {
        UpdateVertexCounts();
        // The entry takes its own reference, so SetMesh can release the renderer's while the entry
        // still uses the old data.
        SetEntryMeshData(entry, m_MeshData);
        const int32_t copied = int32_t(std::min(m_SubMeshes.size(), size_t(kMaxInstructionDraws)));
        bool valid = true;
        // Runs over all the slots, not just the copied ones, so that ranges left by a larger
        // earlier mesh are emptied.
        for (int32_t k = 0; k < kMaxInstructionDraws; ++k)
        {
            entry.subMeshes[k] = k < copied ? m_SubMeshes[size_t(k)] : SubMesh();
            if (k < copied && m_MeshData != nullptr && !SubMeshFitsMeshData(entry.subMeshes[k], *m_MeshData))
                valid = false;
        }
        if (!valid)
            WarningStringObject(std::string("The UI element \"") + GetGameObject().GetName()
                    + "\" has sub-mesh ranges outside its mesh data and is not drawn.",
                GetInstanceID());
        entry.rangesValid = valid;
        // A draw needs both a sub-mesh and a material: 3 sub-meshes with 1 material give 1 draw.
        // The materials step computes the same minimum, since either side can change alone.
        entry.drawCount = std::min(copied, int32_t(std::min(materials.size(), size_t(kMaxInstructionDraws))));
        touch(true, 2);
    }
    if (bits & kLocalBoundsDirty)
    {
        entry.localBoundsMin = m_LocalBoundsMin;
        entry.localBoundsMax = m_LocalBoundsMax;
        touch(true, 2);
    }
    if (bits & kWorldBoundsDirty)
    {
        // Reads the entry's matrix and local bounds, which the steps above have just brought up to
        // date.
        UpdateEntryWorldBounds(entry);
        touch(!quiet, 2);
    }
    if (bits & kClippingDirty)
    {
        entry.clippingEnabled = m_ClippingEnabled;
        entry.clipRect = m_ClipRect;
        touch(!quiet, 2);
    }
    if (bits & kColorDirty)
    {
        entry.color = m_Color;
        touch(true, 4);
    }
    if (bits & kInheritedAlphaDirty)
    {
        // Computed here, not when the group changes, so several group changes before a sync cost
        // one walk up the hierarchy for each entry.
        entry.inheritedAlpha = ComputeInheritedAlpha();
        touch(true, 4);
    }
    if (bits & kMaterialsDirty)
    {
        const int32_t n = int32_t(std::min(materials.size(), size_t(kMaxInstructionDraws)));
        for (int32_t k = 0; k < kMaxInstructionDraws; ++k)
            entry.materials[k] = k < n ? materials[size_t(k)] : 0;
        entry.drawCount = std::min(int32_t(std::min(m_SubMeshes.size(), size_t(kMaxInstructionDraws))), n);
        entry.textureID = m_TextureID;
        entry.textureFlag = m_TextureFlag;
        touch(true, 2);
    }
}

// Brings the entries up to date with everything collected since the last sync. A detached renderer
// keeps its bits for when it is attached, and an inactive one keeps them unless kSyncWhenInactive
// is among them.
void CanvasRenderer::SyncDirtyState()
{
    if (m_MainInstruction.renderData == nullptr || m_Dirty == 0)
        return;
    if ((m_Dirty & kSyncWhenInactive) == 0 && !GetGameObject().IsActiveInHierarchy())
        return;
    const uint16_t bits = m_Dirty;
    SyncInto(m_MainInstruction, false, bits);
    if (m_PopInstruction.renderData != nullptr)
        SyncInto(m_PopInstruction, true, bits);
    // Cleared only after both entries have been filled from the same set of bits.
    m_Dirty = 0;
}

void CanvasRenderer::FindCanvasAndMarkRebuild()
{
    m_Canvas = FindCanvasInParents(GetGameObject());
    if (m_Canvas != nullptr)
        MarkEnclosingCanvasesForRebuild(m_Canvas);
}

// Sorts a transform message into three outcomes: a plain move only queues this renderer, a new
// parent picks a new canvas and rebuilds the entries of those concerned, and a new sibling order
// rebuilds the present list.
void CanvasRenderer::OnTransformChanged(uint32_t mask)
{
    if (m_TransformCheckPending)
    {
        // The pending check is used up by the first message, whatever its mask. If the parent
        // caused the move and the canvas is not pixel perfect, the shorter path below skips the
        // parent and sibling handling.
        m_TransformCheckPending = false;
        const bool pixelPerfect = m_Canvas != nullptr && m_Canvas->GetRootCanvas().GetStoredRenderMode() != kWorldSpace
            && m_Canvas->GetPixelPerfect();
        if ((mask & kChangedByParent) != 0 && !pixelPerfect)
        {
            MarkDirty(0x013);
            return;
        }
    }
    if ((mask & kParentChanged) != 0)
    {
        // Must happen while m_Canvas still names the old canvas, because the queue is kept per
        // canvas.
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(m_Canvas, *this);
        Canvas* found = FindCanvasInParents(GetGameObject());
        m_Canvas = found;
        if (found != nullptr)
        {
            found->GetRenderData().flags |= kRenderDataRebuildEntries;
            // The entry still sits in the former canvas's list, so that canvas has to rebuild as
            // well as the new one.
            if (m_MainInstruction.renderData != nullptr && m_MainInstruction.renderData != &found->GetRenderData())
                SetRendererRebuild(m_MainInstruction.renderData);
            // Starts one level up, since the found canvas was flagged just above.
            MarkEnclosingCanvasesForRebuild(found->GetParentCanvas());
        }
        else
        {
            SetRendererRebuild(m_MainInstruction.renderData);
        }
    }
    // A sync never reorders entries, so a new sibling order needs a rebuild.
    if ((mask & kSiblingOrderChanged) != 0)
        SetRendererRebuild(m_MainInstruction.renderData);
    if ((mask & 0x0b) != 0 && m_Canvas != nullptr && m_Canvas->GetRootCanvas().GetStoredRenderMode() != kWorldSpace
        && m_Canvas->GetPixelPerfect())
    {
        MessageData none;
        SendMessage(kRectTransformDimensionsChange, none);
    }
    // With a rebuild pending the bits below would be redundant: attaching the entry anew marks
    // 0xbff, which contains all of 0x813.
    if (m_MainInstruction.renderData != nullptr && (m_MainInstruction.renderData->flags & kRenderDataRebuildEntries) != 0)
        return;
    MarkDirty(0x813);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    MarkDirty(kInheritedAlphaDirty | kAnyChange);
}

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The null test has to precede GetGameObject(). An attached renderer already has its canvas
    // and needs no search.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy() || (int32_t(mode) & 1) != 0
        || m_MainInstruction.renderData != nullptr)
        return;
    FindCanvasAndMarkRebuild();
}

// The order matters. The instructions are detached first, because the canvas's list holds pointers
// to these members and would be left with dangling ones.
void CanvasRenderer::CleanupBeforeDestroy()
{
    if (m_MainInstruction.renderData != nullptr)
        DetachInstruction(m_MainInstruction, *m_MainInstruction.renderData);
    if (m_PopInstruction.renderData != nullptr)
        DetachInstruction(m_PopInstruction, *m_PopInstruction.renderData);
    Clear();
    // Has to follow Clear, whose MarkDirty calls queue this renderer again, and has to precede the
    // reset of m_Canvas, under which it is queued. Otherwise the manager could keep a pointer to a
    // destroyed renderer.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, *this);
    m_Canvas = nullptr;
    Super::CleanupBeforeDestroy();
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Does nothing while detached; otherwise the canvas rebuilds its entries.
    SetRendererRebuild(m_MainInstruction.renderData);
}
} // namespace UI
