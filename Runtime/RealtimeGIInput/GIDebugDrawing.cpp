// The realtime GI debug drawing.
#include "Runtime/RealtimeGIInput/GIDebugDrawing.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

// Draws GI textures, UV layouts and bounds through three materials that are made on demand. A draw
// takes two steps: an Apply function fetches its material, sets the properties and applies pass 0,
// then the vertex channels it returns are handed to the quad, line or mesh draw. A null result
// means there is nothing to draw with, and the callers skip that draw. DrawGITexture sets up the
// matrices and viewport that DrawRendererUVs relies on to lay the wireframe over the picture, and
// puts the device's own back at the end.
const ColorRGBAf kGIDebugScaledFrameColor(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kGIDebugUnscaledFrameColor(0.949020f, 0.721569f, 0.266667f, 1.0f);
const ColorRGBAf kGIDebugUVOverlayColor(0.490196f, 0.690196f, 0.980392f, 0.372549f);

namespace
{
    // Kept by instance ID, so a material the engine destroyed (shut-down, a second engine in the
    // same process) is made again rather than drawn with.
    struct DebugMaterial
    {
        const char* shaderName;
        // Zero until a material is made. The initialisers below give just the shader name, so this
        // default stands.
        int32_t materialID = 0;
    };
    DebugMaterial s_Texture = { "Hidden/GIDebug/TextureUV" };
    DebugMaterial s_Color = { "Unlit/Color" };
    DebugMaterial s_Overlay = { "Hidden/GIDebug/UV1sAsPositions" };

    struct DebugNames
    {
        FastPropertyName mainTex, staticUV1, decodeHDR, toLinear, color, lightmapST, dynamicLightmapST;
        DebugNames()
        {
            mainTex.Init("_MainTex");
            staticUV1.Init("_StaticUV1");
            decodeHDR.Init("_Decode_HDR");
            toLinear.Init("_ConvertToLinearSpace");
            color.Init("_Color");
            lightmapST.Init("orvix_LightmapST");
            dynamicLightmapST.Init("orvix_DynamicLightmapST");
        }
    };

    const DebugNames& GetDebugNames()
    {
        // Built at the first call, so the names are registered when a debug draw first needs them
        // and not during static initialisation.
        static const DebugNames names;
        return names;
    }

    // Looks the stored ID up on each call and makes the material when the lookup gives null. A
    // failed attempt stores 0, so the next call tries again, for example once the script mapper
    // exists.
    Orvix::Material* GetMaterial(DebugMaterial& entry)
    {
        if (Orvix::Material* material = dynamic_cast<Orvix::Material*>(Object::IDToPointer(entry.materialID)))
            return material;
        Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader(entry.shaderName) : nullptr;
        Orvix::Material* material = shader != nullptr ? Orvix::Material::CreateMaterial(shader, 61) : nullptr;
        entry.materialID = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }

    // Comes after the caller has set its properties, so that the pass is applied with the new
    // values.
    const VertexChannelBindings* ApplyPass0(Orvix::Material& material)
    {
        Shader* shader = material.GetShader();
        return material.SetPass(0, GetDefaultPassContext(), shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
    }

    // An object that is already gone is skipped. The ID is cleared either way, so the next
    // GetMaterial makes a fresh one.
    void Release(DebugMaterial& entry)
    {
        if (Object* material = Object::IDToPointer(entry.materialID))
            DestroySingleObject(material);
        entry.materialID = 0;
    }

    // Each corner serves as both position and texture coordinate. Under DrawGITexture's projection
    // (0, 0) lands at the top left of the viewport and (1, 1) at the bottom right.
    void DrawUnitQuad(GfxDevice& device, const VertexChannelBindings* channels)
    {
        static const float kCorners[4][2] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (const auto& c : kCorners)
        {
            // The coordinate goes first, since a vertex is emitted with the attributes set before
            // it.
            device.ImmediateTexCoordAll(c[0], c[1], 0.0f);
            device.ImmediateVertex(c[0], c[1], 0.0f);
        }
        device.ImmediateEnd();
    }

    void SetViewport(GfxDevice& device, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        RectInt rect;
        rect.x = x;
        rect.y = y;
        rect.width = width;
        rect.height = height;
        AdjustDeviceRect(device, rect);
        device.SetViewport(rect);
    }
}

// Type 2 gets 97 in x, types 3 and 5 share 5, and the remaining types get -1.
Vector4f GetGITextureDecodeVector(int32_t type)
{
    if (type == 2)
        return Vector4f(97.0f, 1.0f, 0.0f, 0.0f);
    if (type == 3 || type == 5)
        return Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
    return Vector4f(-1.0f, 1.0f, 0.0f, 0.0f);
}

// Type 5 shares its decode vector with type 3 but is left out here, so it gives 0 in either colour
// space.
float GetGITextureConvertToLinear(int32_t type)
{
    return (type == 2 || type == 3) && GetActiveColorSpace() != 1 ? 1.0f : 0.0f;
}

void SetGIDebugLightmapST(GfxDevice& device, const Vector4f& scaleOffset)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Both names get the same value, so the placement is the same whichever one a shader reads.
    // The mask cuts a built-in name's index down to its slot in the value table.
    for (FastPropertyName name : { GetDebugNames().lightmapST, GetDebugNames().dynamicLightmapST })
        if (name.IsBuiltin())
            values.SetVector(int32_t(uint32_t(name.index) & FastPropertyName::kIndexMask), scaleOffset);
}

// The scale and offset go to the device's built-in values and the rest to the material, all before
// the pass is applied. The material is fetched first, so a null return leaves those device values
// untouched.
const VertexChannelBindings* ApplyGITextureMaterial(GfxDevice& device, Texture* texture, int32_t type, const Vector4f& scaleOffset)
{
    Orvix::Material* material = GetMaterial(s_Texture);
    if (material == nullptr)
        return nullptr;
    const DebugNames& names = GetDebugNames();
    material->SetTexture(names.mainTex, texture);
    const Vector4f decode = GetGITextureDecodeVector(type);
    material->SetColor(names.decodeHDR, ColorRGBAf(decode.x, decode.y, decode.z, decode.w));
    material->SetFloat(names.toLinear, GetGITextureConvertToLinear(type));
    // Types 5 and 6 switch the flag on, as uvSet 0 does for the overlay.
    material->SetFloat(names.staticUV1, type == 5 || type == 6 ? 1.0f : 0.0f);
    SetGIDebugLightmapST(device, scaleOffset);
    return ApplyPass0(*material);
}

// One material serves every colour, so a caller has to draw before it asks for the next colour.
const VertexChannelBindings* ApplyColorMaterial(const ColorRGBAf& color)
{
    Orvix::Material* material = GetMaterial(s_Color);
    if (material == nullptr)
        return nullptr;
    material->SetColor(GetDebugNames().color, color);
    return ApplyPass0(*material);
}

const VertexChannelBindings* ApplyUVOverlayMaterial(GfxDevice& device, const ColorRGBAf& color, const Vector4f& scaleOffset, int32_t uvSet)
{
    if (uvSet == -1)
        return nullptr;
    Orvix::Material* material = GetMaterial(s_Overlay);
    if (material == nullptr)
        return nullptr;
    material->SetColor(GetDebugNames().color, color);
    material->SetFloat(GetDebugNames().staticUV1, uvSet == 0 ? 1.0f : 0.0f);
    SetGIDebugLightmapST(device, scaleOffset);
    return ApplyPass0(*material);
}

// The corners are in world space, so the world matrix is the identity while drawing, and the view
// and projection stay the caller's. With the shader missing no line is drawn, but the matrix still
// goes back.
void DrawWireBounds(GfxDevice& device, const AABB& bounds)
{
    Matrix4x4f savedWorld, identity;
    std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    identity.SetIdentity();
    device.SetWorldMatrix(identity.GetPtr());
    const VertexChannelBindings* channels = ApplyColorMaterial(kGIDebugUVOverlayColor);
    if (channels != nullptr)
    {
        // The extent is half the size: centre 0 and extent 1 give a box from -1.01 to 1.01, so the
        // lines sit just off the real faces.
        const Vector3f lo = bounds.m_Center - bounds.m_Extent * 1.01f;
        const Vector3f hi = bounds.m_Center + bounds.m_Extent * 1.01f;
        // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner
        // i + 4 is straight above corner i. The edge table depends on this numbering.
        const Vector3f c[8] = { Vector3f(lo.x, lo.y, lo.z), Vector3f(hi.x, lo.y, lo.z), Vector3f(hi.x, lo.y, hi.z), Vector3f(lo.x, lo.y, hi.z),
            Vector3f(lo.x, hi.y, lo.z), Vector3f(hi.x, hi.y, lo.z), Vector3f(hi.x, hi.y, hi.z), Vector3f(lo.x, hi.y, hi.z) };
        // Bottom face, top face, then the four uprights.
        static const int kEdges[12][2] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 }, { 4, 5 }, { 5, 6 }, { 6, 7 }, { 7, 4 }, { 0, 4 }, { 1, 5 },
            { 2, 6 }, { 3, 7 } };
        device.ImmediateBegin(kPrimitiveLines, channels);
        for (const auto& e : kEdges)
        {
            device.ImmediateVertex(c[e[0]].x, c[e[0]].y, c[e[0]].z);
            device.ImmediateVertex(c[e[1]].x, c[e[1]].y, c[e[1]].z);
        }
        device.ImmediateEnd();
    }
    device.SetWorldMatrix(savedWorld.GetPtr());
}

void DrawRendererUVs(GfxDevice& device, int32_t uvSet, Renderer& renderer)
{
    MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(&renderer);
    if (meshRenderer == nullptr)
        return;
    // Scale 1 and offset 0 leave the UVs as they are. This stands for uvSet 0 when the renderer
    // has subset indices.
    Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
    if (uvSet == 1)
    {
        const LightmapSettings* lightmaps = GetLightmapSettings();
        const EnlightenRendererInformation* entry =
            lightmaps != nullptr ? lightmaps->GetEnlightenSceneMapping().FindRendererInformation(renderer.GetInstanceID()) : nullptr;
        // Without an entry the renderer's place in the realtime lightmap is unknown, so nothing is
        // drawn.
        if (entry == nullptr)
            return;
        GetRealtimeLightmapST(scaleOffset, &renderer, *entry);
    }
    else if (uvSet == 0 && renderer.GetSubsetIndices().empty())
    {
        scaleOffset = renderer.m_LightmapTilingOffset;
    }
    const VertexChannelBindings* channels = ApplyUVOverlayMaterial(device, kGIDebugUVOverlayColor, scaleOffset, uvSet);
    Mesh* mesh = meshRenderer->GetCachedMesh();
    if (mesh == nullptr)
        mesh = PPtr<Mesh>(meshRenderer->GetSharedMeshID()).Dereference();
    if (channels == nullptr || mesh == nullptr)
        return;
    device.SetWireframe(true);
    // One draw per material slot, all with the overlay's channels and not the slot's own material.
    for (int32_t slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        DrawMeshWithVertexDeclaration(device, *channels, *mesh, slot, meshRenderer->GetAdditionalVertexStreams());
    // Wireframe is device state, so left on it would turn later draws into lines too.
    device.SetWireframe(false);
}

void GetGITextureDrawSize(int32_t w, int32_t h, int32_t sw, int32_t sh, float scale, int32_t& width, int32_t& height)
{
    // A width of 0 also leaves here, because the aspect ratio below divides by it.
    if (scale <= 0.0f || w <= 0)
    {
        width = w;
        height = h;
        return;
    }
    // The 10 pixels leave 5 on each side for a picture placed at (5, 5) at scale 1: a screen 510
    // high gives 500.
    const int32_t h1 = int32_t(scale * (float(sh - 10) + 0.5f));
    const float a = float(h) / float(w);
    // The height that the available width allows. A 256 × 128 texture on a 410 × 510 screen at
    // scale 0.5 has 250 from the height, but 200 across allows just 100, so the result is 200 ×
    // 100.
    const int32_t h2 = int32_t(a * float(int32_t(scale * (float(sw - 10) + 0.5f))));
    height = std::min(h1, h2);
    width = int32_t(float(height) / a);
}

void DrawGITexture(GfxDevice& device, Texture* texture, int32_t uvSet, Renderer* selectedRenderer, int32_t textureType, float scale)
{
    if (texture == nullptr)
        return;
    // No return lies between this save and the restore at the end, so a missing shader cannot
    // leave the changed state behind.
    const RectInt savedViewport = device.GetViewport();
    Matrix4x4f savedWorld, savedView, savedProjection;
    std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    std::memcpy(savedProjection.GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16);

    ScreenManager* screen = GetScreenManagerPtr();
    const int32_t sw = screen != nullptr ? screen->GetWidth() : 0;
    const int32_t sh = screen != nullptr ? screen->GetHeight() : 0;
    int32_t width = 0, height = 0;
    GetGITextureDrawSize(texture->GetDataWidth(), texture->GetDataHeight(), sw, sh, scale, width, height);

    // [0, 1] × [0, 1] onto the viewport with y downwards.
    Matrix4x4f projection;
    // x becomes 2x - 1 and y becomes 1 - 2y, so y = 0 maps to 1, the top edge, and y = 1 to -1.
    projection.SetIdentity();
    projection.Get(0, 0) = 2.0f;
    projection.Get(0, 3) = -1.0f;
    projection.Get(1, 1) = -2.0f;
    projection.Get(1, 3) = 1.0f;
    projection.Get(2, 2) = -1.0f;
    device.SetProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());

    bool drewBoth = false;
    // The picture depends on the frame: if the colour material is missing, neither is drawn. Each
    // pass is applied right before its own quad, since the next one replaces it.
    if (const VertexChannelBindings* frame = ApplyColorMaterial(scale > 0.0f ? kGIDebugScaledFrameColor : kGIDebugUnscaledFrameColor))
    {
        // One pixel more than the picture on every side. For a 200 × 100 picture the frame covers
        // 202 × 102 from (4, 4), and the picture drawn over it leaves a one-pixel border.
        SetViewport(device, 4, 4, width + 2, height + 2);
        DrawUnitQuad(device, frame);
        if (const VertexChannelBindings* picture = ApplyGITextureMaterial(device, texture, textureType, Vector4f(1.0f, 1.0f, 0.0f, 0.0f)))
        {
            SetViewport(device, 5, 5, width, height);
            DrawUnitQuad(device, picture);
            drewBoth = true;
        }
    }
    // Has to run before the restore below, as it draws with the picture's viewport and the
    // identity matrices still set.
    if (scale > 0.0f && drewBoth && selectedRenderer != nullptr)
        DrawRendererUVs(device, uvSet, *selectedRenderer);

    device.SetViewport(savedViewport);
    device.SetWorldMatrix(savedWorld.GetPtr());
    device.SetViewMatrix(savedView.GetPtr());
    device.SetProjectionMatrix(savedProjection);
}

void ReleaseGIDebugMaterials()
{
    Release(s_Texture);
    Release(s_Color);
    Release(s_Overlay);
}
