// The mesh filter: its stored mesh reference and the hand-over to the mesh renderer.
#include "Runtime/Renderers/MeshFilter.h"

#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

// Keeps one mesh reference and passes its instance ID to the MeshRenderer on the same game object.
// Loading, setting a mesh and the message about an added component all end in
// AssignMeshToRenderer, which does nothing while the owner or the renderer is absent. Whichever of
// these events comes last completes the hand-over. A repeated call costs only an ID comparison.
ORVIX_IMPLEMENT_OBJECT_TRANSFERS(MeshFilter)

namespace
{
    void HandleDidAddComponent(Component* receiver, int32_t, MessageData&)
    {
        static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
    }
}

MeshFilter::MeshFilter(MemLabelId label)
    : Component(label)
{
}

MeshFilter::~MeshFilter() = default;

int32_t MeshFilter::GetClassIDVirtual() const
{
    return kClassID;
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
}

template void MeshFilter::Transfer(BinaryWriteTransfer&);
template void MeshFilter::Transfer(BinaryReadTransfer&);
template void MeshFilter::Transfer(SwappedBinaryReadTransfer&);
template void MeshFilter::Transfer(RemapPPtrsTransfer&);
template void MeshFilter::Transfer(TypeTreeTransfer&);
template void MeshFilter::Transfer(ConvertingReadTransfer&);

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(Mesh* mesh)
{
    // The reference is stored first because AssignMeshToRenderer reads m_Mesh.
    m_Mesh = PPtr<Mesh>(mesh);
    AssignMeshToRenderer();
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(owner->FindComponentExact(MeshRenderer::kClassID));
    // Instance IDs are compared, so the mesh is not dereferenced here and an unchanged one causes
    // no refresh in the renderer. An empty reference also differs from a set one, so clearing the
    // filter's mesh clears the renderer's.
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh.GetInstanceID())
        renderer->SetSharedMesh(m_Mesh.GetInstanceID());
}

void MeshFilter::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, HandleDidAddComponent, kDidAddComponent.parameterClassID);
    RegisterFieldRename(kClassName, "m_LodMesh", "m_Mesh");
}
