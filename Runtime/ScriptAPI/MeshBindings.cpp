// Mesh, renderer and screen internal calls: the readable checks made here, list arguments read by
// their count, and the channel copies; the mesh's own checks and messages are the mesh's.
#include "Runtime/ScriptAPI/MeshBindings.h"

#include <vector>

#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/ScriptAPI/ScriptListArguments.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"

// Moves vertex channels, index lists, materials and screen settings between scripts and the
// engine. Channel getters share ReadChannel, which allocates a script array and lets a small
// reader fill it. List setters turn the list into a pointer and a count, test that the mesh is
// readable and pass both to the mesh. An unreadable mesh logs an error; its getters then return an
// empty array and its setters leave it alone. Renderer slots hold instance IDs, which are
// dereferenced before a script object is made.
static_assert(sizeof(OrvixEngine::Color32) == sizeof(ColorRGBA32), "colours cross as four bytes");

namespace
{
    // Not "List": the engine's intrusive list template takes that name in the global namespace.
    template<class T>
    using ScriptList = System::Collections::Generic::List<T>;

    ::Mesh& NativeMesh(OrvixEngine::Mesh* self)
    {
        return *ScriptingObjectToNative<::Mesh>(self);
    }

    ::Renderer& NativeRenderer(OrvixEngine::Renderer* self)
    {
        return *ScriptingObjectToNative<::Renderer>(self);
    }

    // False, with the refusal logged, for a mesh whose data scripts may not touch.
    bool CheckReadable(::Mesh& mesh, const char* what)
    {
        if (mesh.IsReadable())
            return true;
        // The instance ID goes with the message so that the log entry is tied to this mesh.
        ErrorStringObject(Format("Not allowed to access %s on mesh '%s'", what, mesh.GetName()), mesh.GetInstanceID());
        return false;
    }

    // The same test as CheckReadable, but the message names the refused call instead of the data.
    bool CheckReadableForCall(::Mesh& mesh, const char* call)
    {
        if (mesh.IsReadable())
            return true;
        ErrorStringObject(Format("Not allowed to call %s() on mesh '%s'", call, mesh.GetName()), mesh.GetInstanceID());
        return false;
    }

    // An array of vertex-count elements read from the channel, or an empty one when the mesh is
    // not readable, the channel is absent or there are no vertices.
    template<class T, class Read>
    Tarmic::Array<T>* ReadChannel(OrvixEngine::Mesh* self, int32_t channel, const char* what, Read read)
    {
        ::Mesh& mesh = NativeMesh(self);
        // Tested before the vertex count, so an unreadable mesh logs its refusal even when it is
        // empty.
        if (!CheckReadable(mesh, what))
            return Tarmic::Array<T>::New(0);
        const uint32_t count = mesh.GetVertexCount();
        // An absent channel gives a length of 0, not one zero per vertex, so scripts can tell the
        // two apart.
        if (count == 0 || !mesh.GetVertexData().HasChannel(channel))
            return Tarmic::Array<T>::New(0);
        // The reader receives a bare pointer with no length, so the array must already hold one
        // element per vertex.
        Tarmic::Array<T>* array = Tarmic::Array<T>::New(count);
        read(mesh, array->Data());
        return array;
    }

    // The list class whose elements hold `dimension` floats.
    TarmicClass* UVListClass(int32_t dimension)
    {
        // Any other dimension gives null, which SetUV treats as a mismatch.
        switch (dimension)
        {
            case 1: return ScriptList<float>::Class();
            case 2: return ScriptList<OrvixEngine::Vector2>::Class();
            case 3: return ScriptList<OrvixEngine::Vector3>::Class();
            case 4: return ScriptList<OrvixEngine::Vector4>::Class();
            default: return nullptr;
        }
    }

    OrvixEngine::Material* ScriptMaterial(Orvix::Material* material)
    {
        return NativeToScriptingObject<OrvixEngine::Material>(material);
    }
}

namespace MeshBindings
{
    void InternalCreate(OrvixEngine::Mesh* self)
    {
        ::Mesh* mesh = static_cast<::Mesh*>(Object::Produce(::Mesh::kClassID, 0, kMemGeometry, kCreateNormal));
        // On failure the script object stays unbound, so later calls on it raise in NativeMesh.
        if (mesh == nullptr)
            return;
        // The order matters: the mesh gets its default state before a script object can reach it,
        // and it is woken last, when it is both reset and bound.
        mesh->Reset();
        BindScriptingObject(ToScriptingObject(self), mesh);
        mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }

    void Clear(OrvixEngine::Mesh* self, bool keepVertexLayout)
    {
        NativeMesh(self).Clear(keepVertexLayout);
    }

    Tarmic::Array<OrvixEngine::Vector3>* GetVertices(OrvixEngine::Mesh* self)
    {
        // The channel tested and the reader used must name the same data. The cast relies on the
        // script vector being three packed floats like the engine's.
        return ReadChannel<OrvixEngine::Vector3>(self, kShaderChannelVertex, "vertices",
            [](::Mesh& mesh, OrvixEngine::Vector3* out) { mesh.GetVertices(reinterpret_cast<Vector3f*>(out)); });
    }

    void SetVertices(OrvixEngine::Mesh* self, ScriptList<OrvixEngine::Vector3>* list)
    {
        ::Mesh& mesh = NativeMesh(self);
        // The mesh is resolved before the list is read, so a null mesh raises whatever the list
        // holds. An invalid view ends the call before the readable test, so that test logs nothing
        // for it.
        const ScriptListView view = ReadScriptList(list, "Mesh.SetVertices");
        if (view.valid && CheckReadable(mesh, "vertices"))
            mesh.SetVertices(static_cast<const Vector3f*>(view.data), view.count);
    }

    Tarmic::Array<OrvixEngine::Vector3>* GetNormals(OrvixEngine::Mesh* self)
    {
        return ReadChannel<OrvixEngine::Vector3>(self, kShaderChannelNormal, "normals",
            [](::Mesh& mesh, OrvixEngine::Vector3* out) { mesh.GetNormals(reinterpret_cast<Vector3f*>(out)); });
    }

    void SetNormals(OrvixEngine::Mesh* self, ScriptList<OrvixEngine::Vector3>* list)
    {
        ::Mesh& mesh = NativeMesh(self);
        const ScriptListView view = ReadScriptList(list, "Mesh.SetNormals");
        if (view.valid && CheckReadable(mesh, "normals"))
            mesh.SetNormals(static_cast<const Vector3f*>(view.data), view.count);
    }

    Tarmic::Array<OrvixEngine::Vector4>* GetTangents(OrvixEngine::Mesh* self)
    {
        // The mesh writes tangents as plain floats, four to a vertex, starting at the first
        // element's x.
        return ReadChannel<OrvixEngine::Vector4>(self, kShaderChannelTangent, "tangents",
            [](::Mesh& mesh, OrvixEngine::Vector4* out) { mesh.GetTangents(&out->x); });
    }

    void SetTangents(OrvixEngine::Mesh* self, ScriptList<OrvixEngine::Vector4>* list)
    {
        ::Mesh& mesh = NativeMesh(self);
        const ScriptListView view = ReadScriptList(list, "Mesh.SetTangents");
        // The count is in vectors, not floats: a list of 10 tangents passes 10 although it holds
        // 40 floats.
        if (view.valid && CheckReadable(mesh, "tangents"))
            mesh.SetTangents(static_cast<const float*>(view.data), view.count);
    }

    Tarmic::Array<OrvixEngine::Vector2>* GetUV(OrvixEngine::Mesh* self)
    {
        // UV set 0 pairs with TexCoord0, and the final 2 is the floats per vertex, matching
        // Vector2. A different number would no longer fit the array's elements.
        return ReadChannel<OrvixEngine::Vector2>(self, kShaderChannelTexCoord0, "uv",
            [](::Mesh& mesh, OrvixEngine::Vector2* out) { mesh.GetUV(0, &out->x, 2); });
    }

    Tarmic::Array<OrvixEngine::Vector2>* GetUV2(OrvixEngine::Mesh* self)
    {
        // As GetUV, with set 1 and its own channel; the two must change together.
        return ReadChannel<OrvixEngine::Vector2>(self, kShaderChannelTexCoord1, "uv2",
            [](::Mesh& mesh, OrvixEngine::Vector2* out) { mesh.GetUV(1, &out->x, 2); });
    }

    void SetUV(OrvixEngine::Mesh* self, TarmicObject* list, int32_t channel, int32_t dimension)
    {
        ::Mesh& mesh = NativeMesh(self);
        ScriptListView view;
        // A null list skips the class check and goes on with the view as default-constructed.
        if (list != nullptr)
        {
            // Every list class keeps its items and count at the same offsets, so once the class
            // matches the dimension any of them reads the storage.
            TarmicClass* expected = UVListClass(dimension);
            // The class must match exactly. A Vector4 list sent with dimension 2 is refused here,
            // since its storage would otherwise be read with the wrong stride.
            if (expected == nullptr || list->m_Class != expected)
            {
                ErrorStringObject(Format("Mesh.SetUVs: the list's elements do not hold %d floats each; the UVs are unchanged.", dimension),
                    mesh.GetInstanceID());
                return;
            }
            // The float list type is borrowed just to reach the items and the count; the elements
            // may be vectors.
            ScriptList<float>* floats = static_cast<ScriptList<float>*>(list);
            view = ReadScriptListStorage(floats->_items, floats->_size, "Mesh.SetUVs");
            if (!view.valid)
                return;
        }
        // The count stays in list elements: 10 Vector2 values go on as dimension 2 and count 10.
        // Readability is tested last, so a wrong list is reported first.
        if (CheckReadable(mesh, "uvs"))
            mesh.SetUV(channel, static_cast<const float*>(view.data), dimension, view.count);
    }

    Tarmic::Array<OrvixEngine::Color32>* GetColors32(OrvixEngine::Mesh* self)
    {
        return ReadChannel<OrvixEngine::Color32>(self, kShaderChannelColor, "colors",
            [](::Mesh& mesh, OrvixEngine::Color32* out) { mesh.GetColors32(reinterpret_cast<ColorRGBA32*>(out)); });
    }

    void SetColors32(OrvixEngine::Mesh* self, ScriptList<OrvixEngine::Color32>* list)
    {
        ::Mesh& mesh = NativeMesh(self);
        const ScriptListView view = ReadScriptList(list, "Mesh.SetColors");
        // The cast works because both colour types are four bytes, as asserted at the top.
        if (view.valid && CheckReadable(mesh, "colors"))
            mesh.SetColors32(static_cast<const ColorRGBA32*>(view.data), view.count);
    }

    void RecalculateBounds(OrvixEngine::Mesh* self)
    {
        ::Mesh& mesh = NativeMesh(self);
        if (CheckReadableForCall(mesh, "RecalculateBounds"))
            mesh.RecalculateBounds();
    }

    void SetTriangles(OrvixEngine::Mesh* self, ScriptList<int32_t>* list, int32_t submesh)
    {
        ::Mesh& mesh = NativeMesh(self);
        const ScriptListView view = ReadScriptList(list, "Mesh.SetTriangles");
        // The list is judged first, so an invalid one returns without the readable test logging
        // anything.
        if (!view.valid || !CheckReadableForCall(mesh, "SetTriangles"))
            return;
        // A negative submesh is out of bounds like one past the last.
        const uint32_t index = submesh < 0 ? mesh.GetSubMeshCount() : static_cast<uint32_t>(submesh);
        // The flag passed last marks the collision data stale, since it was built from the old
        // triangles.
        mesh.SetTriangles(view.data, view.count, index, kMeshTriangles, ::Mesh::kMarkCollisionStale);
    }

    Tarmic::Array<int32_t>* GetIndices(OrvixEngine::Mesh* self, int32_t submesh)
    {
        ::Mesh& mesh = NativeMesh(self);
        if (!CheckReadableForCall(mesh, "GetIndices"))
            return Tarmic::Array<int32_t>::New(0);
        // The index count is not known beforehand, so the indices are gathered here and the script
        // array is then allocated at exactly that size.
        std::vector<int32_t> indices;
        // A negative submesh becomes the submesh count, the first index out of range: -1 on a mesh
        // with two submeshes asks for 2.
        mesh.GetIndices(indices, submesh < 0 ? mesh.GetSubMeshCount() : static_cast<uint32_t>(submesh));
        Tarmic::Array<int32_t>* array = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(indices.size()));
        for (size_t i = 0; i < indices.size(); ++i)
            array->Data()[i] = indices[i];
        return array;
    }

    bool RendererGetEnabled(OrvixEngine::Renderer* self) { return NativeRenderer(self).GetEnabled(); }
    void RendererSetEnabled(OrvixEngine::Renderer* self, bool value) { NativeRenderer(self).SetEnabled(value); }

    OrvixEngine::Material* RendererGetMaterial(OrvixEngine::Renderer* self)
    {
        // Asks for the renderer's own copy of slot 0, so changes made through it are kept apart
        // from the shared material that RendererGetSharedMaterial returns.
        return ScriptMaterial(NativeRenderer(self).GetUniqueMaterial(0, false));
    }

    void RendererSetMaterial(OrvixEngine::Renderer* self, OrvixEngine::Material* material)
    {
        ::Renderer& renderer = NativeRenderer(self);
        const int32_t count = renderer.GetMaterialCount();
        // Makes sure slot 0 exists without dropping the others: a count of 0 or 1 becomes 1, and 3
        // stays 3.
        renderer.SetMaterialCount(count >= 2 ? count : 1);
        // The slot stores an instance ID, and 0 stands for no material.
        renderer.SetMaterialSlot(material != nullptr ? material->m_InstanceID : 0, 0);
    }

    OrvixEngine::Material* RendererGetSharedMaterial(OrvixEngine::Renderer* self)
    {
        ::Renderer& renderer = NativeRenderer(self);
        // Slot 0 is read below, so a renderer without slots must leave here.
        if (renderer.GetMaterialCount() == 0)
            return nullptr;
        return ScriptMaterial(PPtr<Orvix::Material>(renderer.GetMaterial(0)).Dereference());
    }

    Tarmic::Array<OrvixEngine::Material*>* RendererGetMaterials(OrvixEngine::Renderer* self)
    {
        ::Renderer& renderer = NativeRenderer(self);
        // The copies are made first: making a script object may run script code.
        std::vector<int32_t> materials;
        for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
        {
            // This may replace the slot's material with a copy, so the loop finishes for all slots
            // before any script object is made.
            Orvix::Material* unique = renderer.GetUniqueMaterial(i, false);
            // IDs are kept instead of pointers, so a material destroyed by script code in the
            // second loop is looked up again and not reached through a stale pointer. A missing
            // one is stored as 0 to keep array positions equal to slot numbers.
            materials.push_back(unique != nullptr ? unique->GetInstanceID() : 0);
        }
        Tarmic::Array<OrvixEngine::Material*>* array = Tarmic::Array<OrvixEngine::Material*>::New(static_cast<uint32_t>(materials.size()));
        // The elements are script objects, so they are stored through ArraySetReference and not
        // written straight into the data as GetIndices does with its integers.
        for (size_t i = 0; i < materials.size(); ++i)
            Tarmic::ArraySetReference(array, static_cast<uint32_t>(i), ScriptMaterial(PPtr<Orvix::Material>(materials[i]).Dereference()));
        return array;
    }

    int32_t RendererGetSortingLayerID(OrvixEngine::Renderer* self) { return NativeRenderer(self).GetSortingLayerID(); }
    int32_t RendererGetSortingOrder(OrvixEngine::Renderer* self) { return NativeRenderer(self).GetSortingOrder(); }

    // Each screen query tests for the manager first and answers 0 or false without one.
    int32_t ScreenGetWidth() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().GetWidth() : 0; }
    int32_t ScreenGetHeight() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().GetHeight() : 0; }
    float ScreenGetDPI() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().GetDPI() : 0.0f; }
    bool ScreenGetFullScreen() { return GetScreenManagerPtr() != nullptr && GetScreenManager().GetFullscreen(); }

    void ScreenSetFullScreen(bool value)
    {
        ScreenManager* screen = GetScreenManagerPtr();
        if (screen == nullptr)
            return;
        // -1 means no change is waiting; otherwise 1 asks for full screen and other values for a
        // window.
        const int32_t pending = screen->GetRequestedFullscreen();
        // A waiting request counts as the current state. If the screen is windowed and full screen
        // has been requested, passing false still differs from it and replaces the request;
        // compared with the actual screen it would look unchanged and the request would stand.
        const bool current = pending != -1 ? pending == 1 : screen->GetFullscreen();
        if (value != current)
            screen->SetRequestedFullscreen(value);
    }
}
