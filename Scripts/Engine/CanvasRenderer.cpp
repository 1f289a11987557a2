// CanvasRenderer's script members: the element state through internal calls, and the stream
// conversions as the split and create calls in order.
#include "Scripts/Engine/CanvasRenderer.h"

#include <algorithm>

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Passes a UI element's drawing state to the engine, one internal call per setting, and keeps
    // no copy here. Two places do more than forward: the SetMaterial overload that takes a texture
    // is built from three other members in a fixed order, and SplitUIVertexStreams makes two
    // calls, one for the attributes and one for the indices. The stream conversions are static and
    // work only on the lists they are given, so they need no renderer.
    void CanvasRenderer::SetColor(Color color)
    {
        // The colour arrives by value and is copied again into a local, so nothing the call does
        // to its argument can reach the caller's variable.
        Color copy = color;
        CallInternal<InternalCalls::CanvasRenderer_SetColor>(this, copy);
    }

    Color CanvasRenderer::GetColor() { return CallInternal<InternalCalls::CanvasRenderer_GetColor>(this); }

    void CanvasRenderer::EnableRectClipping(Rect rect)
    {
        Rect copy = rect;
        CallInternal<InternalCalls::CanvasRenderer_EnableRectClipping>(this, copy);
    }

    void CanvasRenderer::DisableRectClipping() { CallInternal<InternalCalls::CanvasRenderer_DisableRectClipping>(this); }
    void CanvasRenderer::set_hasPopInstruction(bool value) { CallInternal<InternalCalls::CanvasRenderer_set_hasPopInstruction>(this, value); }
    int32_t CanvasRenderer::get_materialCount() { return CallInternal<InternalCalls::CanvasRenderer_get_materialCount>(this); }
    void CanvasRenderer::set_materialCount(int32_t value) { CallInternal<InternalCalls::CanvasRenderer_set_materialCount>(this, value); }

    void CanvasRenderer::SetMaterial(Material* material, int32_t index)
    {
        CallInternal<InternalCalls::CanvasRenderer_SetMaterial>(this, material, index);
    }

    // Shorthand for an element with one material. It touches only material 0 and the texture;
    // materials at index 1 and above stay as they were.
    void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
    {
        // Raises the count to at least 1 without shrinking it: 0 becomes 1, 3 stays 3. This has to
        // come first, because with a count of 0 the index 0 used next would be out of range, and
        // the material would be logged about and not set.
        set_materialCount(std::max(1, get_materialCount()));
        // The literal 0 is an int, so it matches the index overload exactly. Writing nullptr here
        // would select the texture overload instead, which is this very method, and recurse
        // without end.
        SetMaterial(material, 0);
        SetTexture(texture);
    }

    void CanvasRenderer::set_popMaterialCount(int32_t value)
    {
        CallInternal<InternalCalls::CanvasRenderer_set_popMaterialCount>(this, value);
    }

    // Pop materials are indexed apart from the ordinary ones and have their own count, set through
    // set_popMaterialCount; this method does not raise that count itself.
    void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
    {
        CallInternal<InternalCalls::CanvasRenderer_SetPopMaterial>(this, material, index);
    }

    void CanvasRenderer::SetTexture(Texture* texture) { CallInternal<InternalCalls::CanvasRenderer_SetTexture>(this, texture); }
    void CanvasRenderer::SetMesh(Mesh* mesh) { CallInternal<InternalCalls::CanvasRenderer_SetMesh>(this, mesh); }
    void CanvasRenderer::Clear() { CallInternal<InternalCalls::CanvasRenderer_Clear>(this); }

    void CanvasRenderer::SplitUIVertexStreams(ScriptList<UIVertex>* verts, ScriptList<Vector3>* positions, ScriptList<Color32>* colors,
        ScriptList<Vector2>* uv0S, ScriptList<Vector2>* uv1S, ScriptList<Vector3>* normals, ScriptList<Vector4>* tangents,
        ScriptList<int32_t>* indices)
    {
        // Order matters and the compiler will not catch every slip: positions and normals have the
        // same list type, and so do uv0S and uv1S, so swapping either pair would still compile.
        CallInternal<InternalCalls::CanvasRenderer_SplitUIVertexStreamsInternal>(verts, positions, colors, uv0S, uv1S, normals, tangents);
        // Indices need nothing from the vertices but their number, so this call takes only verts
        // and the index list: 3 vertices give 0, 1, 2.
        CallInternal<InternalCalls::CanvasRenderer_SplitIndiciesStreamsInternal>(verts, indices);
    }

    void CanvasRenderer::CreateUIVertexStream(ScriptList<UIVertex>* verts, ScriptList<Vector3>* positions, ScriptList<Color32>* colors,
        ScriptList<Vector2>* uv0S, ScriptList<Vector2>* uv1S, ScriptList<Vector3>* normals, ScriptList<Vector4>* tangents,
        ScriptList<int32_t>* indices)
    {
        // The reverse of the split, done in one call because the indices choose which stream
        // elements form each vertex. Indices 0, 1, 2, 0 over three-element streams give four
        // vertices, the last equal to the first. Indices straight from a split run in order, so
        // they give back the same sequence of vertices.
        CallInternal<InternalCalls::CanvasRenderer_CreateUIVertexStreamInternal>(verts, positions, colors, uv0S, uv1S, normals, tangents,
            indices);
    }

    bool CanvasRenderer::get_cull() { return CallInternal<InternalCalls::CanvasRenderer_get_cull>(this); }
    void CanvasRenderer::set_cull(bool value) { CallInternal<InternalCalls::CanvasRenderer_set_cull>(this, value); }
    int32_t CanvasRenderer::get_absoluteDepth() { return CallInternal<InternalCalls::CanvasRenderer_get_absoluteDepth>(this); }
    bool CanvasRenderer::get_hasMoved() { return CallInternal<InternalCalls::CanvasRenderer_get_hasMoved>(this); }
}

// One table covers the class, both SetMaterial overloads included; the header tells them apart by
// their full signatures.
TARMIC_DEFINE_TABLE(OrvixEngine::CanvasRenderer)
