// The renderer classes' registration.
#include "Runtime/Renderers/RegisterRendererClasses.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"

namespace
{
    // Instantiated once per class, so that its address can serve as that class's registration
    // callback.
    template<class T>
    void RegisterClassOf(ClassRegistry& registry)
    {
        RegisterObjectClass<T>(registry);
    }

    void InitializeRendererClass()
    {
        Renderer::InitializeClass();
    }

    // The collector reads what a mesh renderer references: its materials, probe anchor and
    // additional vertex streams.
    void ReadMeshRendererReferences(Object& object, GenerateIDFunctor& collector)
    {
        // The cast relies on this reader being set for MeshRenderer's class ID.
        MeshRenderer& renderer = static_cast<MeshRenderer&>(object);
        // The drawn mesh is not reported here; the mesh filter's reader reports its own reference
        // to it.
        for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
            collector.GenerateInstanceID(renderer.GetMaterial(i), 0);
        collector.GenerateInstanceID(renderer.GetProbeAnchorID(), 0);
        collector.GenerateInstanceID(renderer.GetAdditionalVertexStreamsID(), 0);
    }

    void ReadMeshFilterReferences(Object& object, GenerateIDFunctor& collector)
    {
        // The flag matches the one MeshFilter::Transfer gives m_Mesh, whereas the renderer's
        // references above are passed with 0.
        collector.GenerateInstanceID(static_cast<MeshFilter&>(object).GetSharedMeshID(), 0x800);
    }

    void InitializeMeshRendererClass()
    {
        MeshRenderer::InitializeClass();
        // The reader is set during class initialization, next to the message handlers, so both are
        // in place once this hook has run.
        SetUnloadReferenceReader(MeshRenderer::kClassID, &ReadMeshRendererReferences);
    }

    void InitializeMeshFilterClass()
    {
        MeshFilter::InitializeClass();
        SetUnloadReferenceReader(MeshFilter::kClassID, &ReadMeshFilterReferences);
    }
}

void RegisterRendererClasses(ClassRegistry& registry)
{
    // Renderer alone supplies graphics and clean-up hooks, because it owns the default static
    // batch root and clears the intermediate renderer pools. The two classes below pass null for
    // both.
    registry.RegisterClassCallback(Renderer::kClassID, &RegisterClassOf<Renderer>, &InitializeRendererClass, &Renderer::InitializeGraphics,
        &Renderer::CleanupClass);
    registry.RegisterClassCallback(MeshRenderer::kClassID, &RegisterClassOf<MeshRenderer>, &InitializeMeshRendererClass, nullptr, nullptr);
    registry.RegisterClassCallback(MeshFilter::kClassID, &RegisterClassOf<MeshFilter>, &InitializeMeshFilterClass, nullptr, nullptr);
}
