// The component that names a game object's mesh; it pushes the mesh into the game object's mesh
// renderer whenever either of the two is loaded or added, so their load order does not matter.
#pragma once

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameObject/Component.h"

class Mesh;

class MeshFilter : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 33;
    static constexpr const char* kClassName = "MeshFilter";
    static constexpr bool kIsAbstract = false;

    explicit MeshFilter(MemLabelId label);
    ~MeshFilter() override;

    int32_t GetClassIDVirtual() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetSharedMesh(Mesh* mesh);
    int32_t GetSharedMeshID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMesh() const { return m_Mesh.Dereference(); }
    // Hands "m_Mesh" to the game object's MeshRenderer (exactly that class) when it holds another.
    void AssignMeshToRenderer();

    // Registers the "OnDidAddComponent" handler and the older field name "m_LodMesh".
    static void InitializeClass();

private:
    PPtr<Mesh> m_Mesh;
};
