// The engine side of the script Mesh, Renderer and Screen classes' internal calls.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Renderer.h"

namespace MeshBindings
{
    // A new native mesh bound to the script object and awoken as made from code.
    void InternalCreate(OrvixEngine::Mesh* self);
    // The only mesh call a mesh that is not readable accepts.
    void Clear(OrvixEngine::Mesh* self, bool keepVertexLayout);
    // The getters log their refusal for a mesh that is not readable and return empty arrays; an
    // absent channel gives an empty array too. The setters read the list's count, not its capacity.
    Tarmic::Array<OrvixEngine::Vector3>* GetVertices(OrvixEngine::Mesh* self);
    void SetVertices(OrvixEngine::Mesh* self, System::Collections::Generic::List<OrvixEngine::Vector3>* list);
    Tarmic::Array<OrvixEngine::Vector3>* GetNormals(OrvixEngine::Mesh* self);
    void SetNormals(OrvixEngine::Mesh* self, System::Collections::Generic::List<OrvixEngine::Vector3>* list);
    Tarmic::Array<OrvixEngine::Vector4>* GetTangents(OrvixEngine::Mesh* self);
    void SetTangents(OrvixEngine::Mesh* self, System::Collections::Generic::List<OrvixEngine::Vector4>* list);
    Tarmic::Array<OrvixEngine::Vector2>* GetUV(OrvixEngine::Mesh* self);
    Tarmic::Array<OrvixEngine::Vector2>* GetUV2(OrvixEngine::Mesh* self);
    // list: a script list of float, Vector2, Vector3 or Vector4, or null (removes the set). A
    // dimension other than the elements' float count is refused, logged, with nothing changed.
    void SetUV(OrvixEngine::Mesh* self, TarmicObject* list, int32_t channel, int32_t dimension);
    Tarmic::Array<OrvixEngine::Color32>* GetColors32(OrvixEngine::Mesh* self);
    void SetColors32(OrvixEngine::Mesh* self, System::Collections::Generic::List<OrvixEngine::Color32>* list);
    void RecalculateBounds(OrvixEngine::Mesh* self);
    void SetTriangles(OrvixEngine::Mesh* self, System::Collections::Generic::List<int32_t>* list, int32_t submesh);
    Tarmic::Array<int32_t>* GetIndices(OrvixEngine::Mesh* self, int32_t submesh);

    bool RendererGetEnabled(OrvixEngine::Renderer* self);
    void RendererSetEnabled(OrvixEngine::Renderer* self, bool value);
    OrvixEngine::Material* RendererGetMaterial(OrvixEngine::Renderer* self);
    // set_material and set_sharedMaterial: a list of two or more keeps its size, a shorter one
    // becomes one entry; the material goes into entry 0.
    void RendererSetMaterial(OrvixEngine::Renderer* self, OrvixEngine::Material* material);
    OrvixEngine::Material* RendererGetSharedMaterial(OrvixEngine::Renderer* self);
    Tarmic::Array<OrvixEngine::Material*>* RendererGetMaterials(OrvixEngine::Renderer* self);
    int32_t RendererGetSortingLayerID(OrvixEngine::Renderer* self);
    int32_t RendererGetSortingOrder(OrvixEngine::Renderer* self);

    int32_t ScreenGetWidth();
    int32_t ScreenGetHeight();
    float ScreenGetDPI();
    bool ScreenGetFullScreen();
    void ScreenSetFullScreen(bool value);
}
