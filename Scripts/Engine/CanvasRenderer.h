// OrvixEngine.CanvasRenderer: what a UI element hands its canvas (mesh, materials, texture, colour,
// clipping, cull), and the conversions between vertex lists and per-attribute streams.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct CanvasRenderer : Component
    {
        template<class T>
        using ScriptList = System::Collections::Generic::List<T>;

        TARMIC_CLASS(CanvasRenderer, Component, "OrvixEngine", "CanvasRenderer", Tarmic::kTypeSealed)
        TARMIC_METHOD(SetColor)
        TARMIC_METHOD(GetColor)
        TARMIC_METHOD(EnableRectClipping)
        TARMIC_METHOD(DisableRectClipping)
        TARMIC_METHOD(set_hasPopInstruction)
        TARMIC_METHOD(get_materialCount)
        TARMIC_METHOD(set_materialCount)
        TARMIC_METHOD_OVERLOAD(SetMaterial, Tarmic::kMethodPublic, void (CanvasRenderer::*)(Material*, int32_t))
        TARMIC_METHOD_OVERLOAD(SetMaterial, Tarmic::kMethodPublic, void (CanvasRenderer::*)(Material*, Texture*))
        TARMIC_METHOD(set_popMaterialCount)
        TARMIC_METHOD(SetPopMaterial)
        TARMIC_METHOD(SetTexture)
        TARMIC_METHOD(SetMesh)
        TARMIC_METHOD(Clear)
        TARMIC_METHOD(SplitUIVertexStreams)
        TARMIC_METHOD(CreateUIVertexStream)
        TARMIC_METHOD(get_cull)
        TARMIC_METHOD(set_cull)
        TARMIC_METHOD(get_absoluteDepth)
        TARMIC_METHOD(get_hasMoved)

        void SetColor(Color color);
        Color GetColor();
        void EnableRectClipping(Rect rect);
        void DisableRectClipping();
        void set_hasPopInstruction(bool value);
        int32_t get_materialCount();
        // A negative count raises ArgumentException.
        void set_materialCount(int32_t value);
        // An index out of range (negative included) is logged and changes nothing.
        void SetMaterial(Material* material, int32_t index);
        // Material 0 and the texture; the count becomes at least 1.
        void SetMaterial(Material* material, Texture* texture);
        void set_popMaterialCount(int32_t value);
        void SetPopMaterial(Material* material, int32_t index);
        void SetTexture(Texture* texture);
        void SetMesh(Mesh* mesh);
        void Clear();
        // Each stream list ends with exactly one element per vertex; the index list counts 0 to n - 1.
        static void SplitUIVertexStreams(ScriptList<UIVertex>* verts, ScriptList<Vector3>* positions, ScriptList<Color32>* colors,
            ScriptList<Vector2>* uv0S, ScriptList<Vector2>* uv1S, ScriptList<Vector3>* normals, ScriptList<Vector4>* tangents,
            ScriptList<int32_t>* indices);
        // One vertex per index, each attribute taken at that index.
        static void CreateUIVertexStream(ScriptList<UIVertex>* verts, ScriptList<Vector3>* positions, ScriptList<Color32>* colors,
            ScriptList<Vector2>* uv0S, ScriptList<Vector2>* uv1S, ScriptList<Vector3>* normals, ScriptList<Vector4>* tangents,
            ScriptList<int32_t>* indices);
        bool get_cull();
        void set_cull(bool value);
        // -1 until the renderer's canvas has given it a depth.
        int32_t get_absoluteDepth();
        bool get_hasMoved();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::CanvasRenderer)
