// The light halos' single draw.
#include "Runtime/Rendering/HaloRendering.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Draws the light halos as textured fans in view space, all in one triangle strip from the
    // dynamic vertex buffer. RenderRenderable reserves room for the largest possible number of
    // halos, and WriteHaloVertices fills one slot for each halo that passes the layer and distance
    // tests. The chunk is then released with just the vertices written. Because the positions are
    // already in view space, the view and world matrices are set to identity for the draw and put
    // back afterwards. The material is looked up on first use and kept.
    struct HaloVertex
    {
        float x, y, z;
        ColorRGBA32 color;
        float u, v;
    };
    // Three position floats, four colour bytes and two texture floats: 12 + 4 + 8. Padding or a
    // new field would put the vertices out of step with HaloVertexLayout.
    static_assert(sizeof(HaloVertex) == 24, "halo vertices are 24 bytes");

    const VertexChannelsLayout& HaloVertexLayout()
    {
        // Position, colour and one UV in their default formats, one stream.
        return GetMeshVertexFormatManager()
            .GetDefaultVertexFormat((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0))
            ->GetChannels();
    }

    uint8_t HaloLinearByte(uint8_t value)
    {
        const float linear = GammaToLinearSpace(float(value) / 255.0f);
        // Adding 0.5 before the floor rounds to the nearest byte, so 54.6 becomes 55. The clamp
        // keeps the value in range, as converting an out-of-range float to uint8_t is undefined.
        const float scaled = std::floor(linear * 255.0f + 0.5f);
        return uint8_t(scaled < 0.0f ? 0.0f : scaled > 255.0f ? 255.0f : scaled);
    }
}

// The manager is held by reference and must outlive the renderer.
HaloRenderer::HaloRenderer(const HaloManager& halos)
    : m_Halos(halos)
    , m_Material(nullptr)
    , m_MaterialTried(false)
{
}

HaloRenderer::~HaloRenderer() = default;

Orvix::Material* HaloRenderer::GetMaterial()
{
    if (m_Material == nullptr && !m_MaterialTried)
    {
        // Looked up once: a build without the shader draws no halos rather than searching every frame.
        m_MaterialTried = true;
        Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/Internal-Halo") : nullptr;
        if (shader != nullptr)
            m_Material = Orvix::Material::CreateMaterial(shader, 61);
    }
    return m_Material;
}

bool WriteHaloVertices(const HaloEntry& halo, const float p[3], bool linear, uint8_t* out)
{
    const float size = halo.size;
    const float z = p[2];
    // The camera looks along negative z, so a halo of size 2 is kept at z = -2 and dropped at z =
    // -1.5. Written as a negation, the test also rejects NaN. With a size of zero, whatever passes
    // here skips the fade below and its division.
    if (!(z <= -size))
        return false;
    ColorRGBA32 color = halo.color;
    if (z > -2.0f * size)
    {
        // k runs from 1 at one size away to 256 near two sizes, and the shift by 8 divides by 256.
        // At z = -1.5 * size k is 129, which turns a channel of 200 into 200 * 129 >> 8 = 100.
        const int32_t k = int32_t(std::floor(-255.0f * z / size - 255.0f + 0.5f)) + 1;
        color.r = uint8_t((int32_t(color.r) * k) >> 8);
        color.g = uint8_t((int32_t(color.g) * k) >> 8);
        color.b = uint8_t((int32_t(color.b) * k) >> 8);
        color.a = uint8_t((int32_t(color.a) * k) >> 8);
    }
    // The fade above works on the bytes as stored, so converting first would change its curve.
    // Alpha is not converted.
    if (linear)
    {
        color.r = HaloLinearByte(color.r);
        color.g = HaloLinearByte(color.g);
        color.b = HaloLinearByte(color.b);
    }
    // A fan of eight triangles as one strip piece: the centre alternates with the ring, which
    // starts and ends on the left point; two centre vertices at each end join the pieces with
    // degenerate triangles.
    static const float kRing[9][4] = {
        { -1.0f, 0.0f, 0.0f, 0.5f }, { -1.0f, -1.0f, 0.0f, 0.0f }, { 0.0f, -1.0f, 0.5f, 0.0f }, { 1.0f, -1.0f, 1.0f, 0.0f },
        { 1.0f, 0.0f, 1.0f, 0.5f }, { 1.0f, 1.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 0.5f, 1.0f }, { -1.0f, 1.0f, 0.0f, 1.0f },
        { -1.0f, 0.0f, 0.0f, 0.5f },
    };
    // The centre lies a third of the size nearer to the camera than the ring, which makes the fan
    // a shallow cone: size 3 at z = -10 puts it at -9.001.
    const HaloVertex centre = { p[0], p[1], z + 0.333f * size, color, 0.5f, 0.5f };
    HaloVertex vertices[HaloManager::kVerticesPerHalo];
    int32_t n = 0;
    // One centre, nine pairs of centre and ring point, and two closing centres give 1 + 18 + 2 =
    // 21 vertices. The total has to match kVerticesPerHalo, which sizes this array and spaces the
    // halos in the chunk.
    vertices[n++] = centre;
    for (int32_t i = 0; i < 9; ++i)
    {
        vertices[n++] = centre;
        vertices[n++] = HaloVertex{ p[0] + kRing[i][0] * size, p[1] + kRing[i][1] * size, z, color, kRing[i][2], kRing[i][3] };
    }
    vertices[n++] = centre;
    vertices[n++] = centre;
    std::memcpy(out, vertices, sizeof(vertices));
    return n == HaloManager::kVerticesPerHalo;
}

void HaloRenderer::RenderRenderable(const DrawContext& draw, CullOutput& output, ShaderPassContext& passContext)
{
    if (m_Halos.GetHalos().empty() || output.replacementShader != nullptr)
        return;
    Orvix::Material* material = GetMaterial();
    Camera* camera = draw.camera;
    if (material == nullptr || camera == nullptr)
        return;
    Shader* shader = material->GetShader();
    const PassForge::SubShader* activeSubShader = shader != nullptr ? shader->GetActiveSubShader() : nullptr;
    if (activeSubShader == nullptr || activeSubShader->GetPassCount() == 0)
        return;
    const PassForge::SubShader& subShader = *activeSubShader;

    GfxDevice& device = draw.device;
    DynamicVBO& vbo = device.GetDynamicVBO();
    // The cap counts list entries before the layer and distance tests, so entries past it are not
    // looked at.
    const size_t halos = m_Halos.GetHalos().size() < HaloManager::kMaxHalosPerDraw ? m_Halos.GetHalos().size() : HaloManager::kMaxHalosPerDraw;
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(HaloVertex), uint32_t(halos * HaloManager::kVerticesPerHalo), 0, kPrimitiveTriangleStrip, chunk))
        return;
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
    const uint32_t cullingMask = camera->GetCullingMask();
    const bool linear = GetActiveColorSpace() == 1;
    uint8_t* out = static_cast<uint8_t*>(chunk.vertexData);
    uint32_t drawn = 0;
    for (size_t i = 0; i < halos; ++i)
    {
        const HaloEntry& halo = m_Halos.GetHalos()[i];
        if ((halo.layerMask & cullingMask) == 0)
            continue;
        const Vector3f v = view.MultiplyPoint3(halo.position);
        const float p[3] = { v.x, v.y, v.z };
        // The slot follows drawn, not i, so the accepted halos stay packed. If halo 0 is rejected,
        // halo 1 takes offset 0 and the next accepted one starts at byte 504.
        if (WriteHaloVertices(halo, p, linear, out + size_t(drawn) * HaloManager::kVerticesPerHalo * sizeof(HaloVertex)))
            ++drawn;
    }
    // Comes before the early return, so the chunk is handed back even when no halo was accepted.
    vbo.ReleaseChunk(chunk, drawn * HaloManager::kVerticesPerHalo, 0);
    if (drawn == 0)
        return;

    Matrix4x4f savedView, savedWorld, identity;
    std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    identity.SetIdentity();
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
    const VertexChannelBindings* channels = material->SetPassWithShader(subShader.GetPass(0), passContext, shader);
    // Without channels the draw is skipped, but the matrices below are still restored.
    if (channels != nullptr)
        vbo.DrawChunk(chunk, *channels, device.GetVertexDeclaration(HaloVertexLayout()), 0, 0, 0, 0, 0);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}
