// The repaint's draw list on the device: the dynamic vertex buffer for the GUI's quads, the
// immediate mesh draw for its text.
#include "Runtime/Rendering/GUIRepaintRendering.h"

#include <cstring>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUIModule/DrawGUITexture.h"
#include "Runtime/IMGUIModule/GUIClipStack.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Vertex/VertexFormat.h"

using Orvix::Material;

namespace
{
    // Replays a recorded GUI draw list on the device, strictly in list order. Region and clip-rect
    // entries draw nothing: they leave the viewport, matrices and mask mapping on the device for
    // the entries after them, so reordering the list changes the picture. Texture entries copy
    // their quads into the dynamic vertex buffer, while text entries draw a mesh directly. Both
    // hand their material to DrawEveryGUIMaterialPass with a callback that issues one draw for a
    // pass.
    constexpr uint32_t kTextChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

    void LoadClipMapping(GfxDevice& device, const Matrix4x4f& mapping)
    {
        device.GetBuiltinParamValues().SetMatrix(GetGUIClipTextureMatrixSlot(), mapping);
    }

    void LoadListedRegion(GfxDevice& device, const GUIDraw& draw)
    {
        // A copy, because the half-texel offset is worked into the matrix before it is loaded and
        // the listed draw is const.
        Matrix4x4f projection = draw.projection;
        device.SetViewport(draw.viewport);
        ApplyHalfTexelOffset(device, 0, projection);
        device.SetProjectionMatrix(projection);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity.GetPtr());
    }

    void DrawListedTexture(GfxDevice& device, const GUIDrawList& draws, const GUIDraw& draw)
    {
        // The list holds object IDs, not pointers, so an object destroyed since the list was built
        // resolves to null here. The cast also gives null for an object of another type, and
        // either case skips the entry.
        Material* material = dynamic_cast<Material*>(Object::IDToPointer(draw.materialID));
        Texture* texture = dynamic_cast<Texture*>(Object::IDToPointer(draw.textureID));
        if (material == nullptr || texture == nullptr)
            return;
        SetGUITextureProperties(*material, texture);
        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(sizeof(GUITextureVertex), uint32_t(draw.vertexCount), uint32_t(draw.indexCount), kPrimitiveTriangles, chunk))
            return;
        std::memcpy(chunk.vertexData, draws.GetVertices() + draw.firstVertex, size_t(draw.vertexCount) * sizeof(GUITextureVertex));
        // Indices are copied without rebasing, so they must count from the draw's own first
        // vertex: a draw with firstVertex 8 and four vertices uses indices 0 to 3.
        std::memcpy(chunk.indexData, draws.GetIndices() + draw.firstIndex, size_t(draw.indexCount) * sizeof(uint16_t));
        // The chunk is filled between GetChunk and ReleaseChunk, and only drawn after its release.
        // The same chunk then serves every pass.
        vbo.ReleaseChunk(chunk, uint32_t(draw.vertexCount), uint32_t(draw.indexCount));

        // The callback captures nothing and gets its state through a void pointer. This struct
        // refers to locals, so the pointer must not be kept beyond the call.
        struct ChunkDraw
        {
            DynamicVBO& vbo;
            DynamicVBOChunkHandle& chunk;
            GfxDevice& device;
        } chunkDraw{ vbo, chunk, device };
        DrawEveryGUIMaterialPass(
            *material,
            [](const VertexChannelBindings& channels, void* context) {
                ChunkDraw& d = *static_cast<ChunkDraw*>(context);
                d.vbo.DrawChunk(d.chunk, channels, d.device.GetVertexDeclaration(GetGUITextureVertexLayout()), 0, 0, 0, 0, 0);
            },
            &chunkDraw);
    }

    void DrawListedText(GfxDevice& device, const GUIDraw& draw)
    {
        Mesh* mesh = dynamic_cast<Mesh*>(Object::IDToPointer(draw.meshID));
        Material* material = dynamic_cast<Material*>(Object::IDToPointer(draw.materialID));
        if (mesh == nullptr || material == nullptr)
            return;
        static const FastPropertyName kColor = MakePropertyName("_Color");
        // Replaces whatever tint the material held before, and the white stays on the material
        // afterwards.
        material->SetColor(kColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        // Unlike the quads, text goes on without a texture: null is passed along instead of ending
        // the draw.
        SetGUITextureProperties(*material, dynamic_cast<Texture*>(Object::IDToPointer(draw.textureID)));

        SavedDeviceMatrices saved(device);
        Matrix4x4f world;
        world.SetTranslate(Vector3f(draw.offset.x, draw.offset.y, 0.0f));
        device.SetWorldMatrix(world.GetPtr());
        // The clip shaders map the mesh's own positions into the mask: the mapping takes the text's move.
        Matrix4x4f clipMapping = CalculateGUIClipTextureMatrix(draw.clipRect);
        // With an offset of (10, 20), a mesh vertex at (3, 4) is looked up in the mask at (13,
        // 24), the place where it is drawn.
        clipMapping.MultiplyInto(world);
        LoadClipMapping(device, clipMapping);
        struct TextDraw
        {
            GfxDevice& device;
            Mesh& mesh;
        } textDraw{ device, *mesh };
        DrawEveryGUIMaterialPass(
            *material,
            [](const VertexChannelBindings& channels, void* context) {
                TextDraw& d = *static_cast<TextDraw*>(context);
                DrawMeshImmediate(d.device, channels, d.mesh, kTextChannels);
            },
            &textDraw);
    }
}

void DrawGUIRepaint(GfxDevice& device, const GUIDrawList& draws)
{
    for (const GUIDraw& draw : draws.GetDraws())
    {
        switch (draw.kind)
        {
            case GUIDrawKind::kRegion:
                LoadListedRegion(device, draw);
                break;
            case GUIDrawKind::kClipRect:
                LoadClipMapping(device, CalculateGUIClipTextureMatrix(draw.clipRect));
                break;
            case GUIDrawKind::kTexture:
                DrawListedTexture(device, draws, draw);
                break;
            case GUIDrawKind::kText:
                DrawListedText(device, draw);
                break;
        }
    }
}
