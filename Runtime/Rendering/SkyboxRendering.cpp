// The skybox's geometry (a cube of six faces and a subdivided sphere) and its draw around the
// camera with the far plane at infinity and the sun as the passes' light.
#include "Runtime/Rendering/SkyboxRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // The geometry is built once; each draw streams it through the device's dynamic buffer.
    struct SkyboxGeometry
    {
        // Six vertices for each of the six faces, so the pass with index p reads the run that
        // starts at p * 6.
        SkyboxVertex cube[36];
        std::vector<SkyboxSphereVertex> sphere;
        bool built = false;
    };
    // Made on first use by Geometry() and deleted by ReleaseSkyboxGeometry(), so a reference from
    // Geometry() must not be kept across a release.
    SkyboxGeometry* s_Geometry = nullptr;

    SkyboxGeometry& Geometry()
    {
        if (s_Geometry == nullptr)
            s_Geometry = ORVIX_NEW(SkyboxGeometry, kMemRenderer)();
        if (!s_Geometry->built)
        {
            BuildSkyboxCube(s_Geometry->cube);
            BuildSkyboxSphere(s_Geometry->sphere);
            s_Geometry->built = true;
        }
        return *s_Geometry;
    }

    const VertexChannelsLayout& CubeLayout()
    {
        // Position, colour and one UV in their default formats, one stream.
        return GetMeshVertexFormatManager()
            .GetDefaultVertexFormat((1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0))
            ->GetChannels();
    }

    // The rows must match SkyboxSphereVertex byte for byte: three position floats at 0, the packed
    // colour at 12 and three UV floats at 16. A change to the struct needs the same change here,
    // because Draw() copies the vertices as raw memory.
    const VertexChannelsLayout& SphereLayout()
    {
        static const VertexChannelsLayout kLayout = { {
            { 0, 0, kChannelFormatFloat, 3 },
            { 0, 0, 0, 0 },
            { 0, 12, kChannelFormatColor, 4 },
            { 0, 16, kChannelFormatFloat, 3 },
            { 0, 0, 0, 0 },
            { 0, 0, 0, 0 },
            { 0, 0, 0, 0 },
            { 0, 0, 0, 0 },
        } };
        return kLayout;
    }

    // The UV repeats the position, so a sphere pass receives the direction from the centre as its
    // texture coordinate.
    SkyboxSphereVertex MakeVertex(const Vector3f& p)
    {
        SkyboxSphereVertex v;
        v.position[0] = v.uv[0] = p.x;
        v.position[1] = v.uv[1] = p.y;
        v.position[2] = v.uv[2] = p.z;
        v.color = 0xFFFFFFFFu;
        return v;
    }

    // Normalizing pushes the chord's middle back out to the unit sphere. The two points must not
    // be opposite each other, since their sum would then have no direction; the octahedron's edges
    // span 90 degrees at most, and splitting only shortens them.
    Vector3f MidPoint(const Vector3f& a, const Vector3f& b)
    {
        return Normalize((a + b) * 0.5f);
    }

    struct Tri
    {
        Vector3f v[3];
    };

    // Splits into three each triangle whose corners all lie within threshold of the horizon (y =
    // 0) and copies the others unchanged. The output is cleared first, so in and out must be
    // different vectors.
    void Refine(const std::vector<Tri>& in, std::vector<Tri>& out, float threshold)
    {
        out.clear();
        for (const Tri& t : in)
        {
            const float h0 = std::fabs(t.v[0].y), h1 = std::fabs(t.v[1].y), h2 = std::fabs(t.v[2].y);
            if (std::max(h0, std::max(h1, h2)) > threshold)
            {
                out.push_back(t);
                continue;
            }
            // O becomes the corner opposite the edge whose ends are closest in height, and only
            // the two edges that meet at O are split. With heights 0, 0 and 0.2, d01 is 0 and the
            // others are 0.2, so o is 2 and the level edge stays whole. A tie for the smallest
            // difference falls to corner 1.
            const float d01 = std::fabs(h0 - h1), d12 = std::fabs(h1 - h2), d02 = std::fabs(h0 - h2);
            int32_t o;
            if (d01 < d12 && d01 < d02)
                o = 2;
            else if (d12 < d01 && d12 < d02)
                o = 0;
            else
                o = 1;
            const Vector3f O = t.v[o], P = t.v[(o + 1) % 3], Q = t.v[(o + 2) % 3];
            const Vector3f A = MidPoint(O, P), B = MidPoint(O, Q);
            out.push_back(Tri{ { O, A, B } });
            // Cutting off O leaves the quad A, P, Q, B. It is divided along its shorter diagonal,
            // which avoids thin triangles, and both branches keep the winding of the source
            // triangle.
            if (SqrMagnitude(B - P) > SqrMagnitude(A - Q))
            {
                out.push_back(Tri{ { A, P, Q } });
                out.push_back(Tri{ { B, A, Q } });
            }
            else
            {
                out.push_back(Tri{ { B, A, P } });
                out.push_back(Tri{ { B, P, Q } });
            }
        }
    }

    // Centres the geometry on the camera and scales it to ten times the far distance. The view
    // matrix is left as the caller set it, and the caller must also save and restore the two
    // matrices replaced here.
    void SetupSkyboxMatrices(Camera& camera, GfxDevice& device)
    {
        // The near plane moves to a hundredth of the camera's, for example from 0.3 to 0.003.
        const float nearClip = camera.GetNear() * 0.01f;
        const float farClip = camera.GetFar();
        Matrix4x4f world;
        world.SetScale(Vector3f(farClip * 10.0f, farClip * 10.0f, farClip * 10.0f));
        world.SetPosition(camera.GetPosition());
        Matrix4x4f projection;
        if (camera.GetOrthographic())
            projection.SetIdentity();
        else
            projection.SetPerspective(camera.GetFieldOfView(), camera.GetAspect(), nearClip, farClip);
        // These terms replace the depth mapping, so depth after the divide is about 0.999999 -
        // 1.999999 * near / distance under perspective. It is -1 at the near plane and stays below
        // 1 however far the vertex is, so geometry scaled beyond the far distance is not clipped.
        projection.Get(2, 2) = -0.999999f;
        projection.Get(2, 3) = -1.999999f * nearClip;
        projection.Get(3, 2) = -1.0f;
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(world.GetPtr());
    }

    // Streams a non-indexed triangle list. The chunk has to be filled and released before it is
    // drawn, and if no chunk can be had the draw is skipped without any report to the caller.
    template<class Vertex>
    void Draw(GfxDevice& device, const Vertex* vertices, uint32_t count, const VertexChannelsLayout& layout, const VertexChannelBindings& channels)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(sizeof(Vertex), count, 0, kPrimitiveTriangles, chunk))
            return;
        std::memcpy(chunk.vertexData, vertices, sizeof(Vertex) * count);
        vbo.ReleaseChunk(chunk, count, 0);
        vbo.DrawChunk(chunk, channels, device.GetVertexDeclaration(layout), 0, 0, 0, 0, 0);
    }
}

void BuildSkyboxCube(SkyboxVertex out[36])
{
    // The faces run +Z, -Z, +X, -X, +Y, -Y, and DrawSkyboxPasses() pairs them with the shader's
    // passes by position, so this order may not change alone. The corners of each face follow the
    // order of kUV.
    static const float kFaces[6][4][3] = {
        { { -1, 1, 1 }, { 1, 1, 1 }, { 1, -1, 1 }, { -1, -1, 1 } },
        { { 1, 1, -1 }, { -1, 1, -1 }, { -1, -1, -1 }, { 1, -1, -1 } },
        { { 1, 1, 1 }, { 1, 1, -1 }, { 1, -1, -1 }, { 1, -1, 1 } },
        { { -1, 1, -1 }, { -1, 1, 1 }, { -1, -1, 1 }, { -1, -1, -1 } },
        { { -1, 1, -1 }, { 1, 1, -1 }, { 1, 1, 1 }, { -1, 1, 1 } },
        { { -1, -1, 1 }, { 1, -1, 1 }, { 1, -1, -1 }, { -1, -1, -1 } },
    };
    static const float kUV[4][2] = { { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
    static const int kOrder[6] = { 0, 1, 2, 0, 2, 3 };
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 6; ++k)
        {
            // For f = 2 and k = 4 this is out[16]: kOrder[4] is corner 2, which gives position (1,
            // -1, -1) and UV (1, 0).
            SkyboxVertex& v = out[f * 6 + k];
            const int c = kOrder[k];
            std::memcpy(v.position, kFaces[f][c], sizeof(v.position));
            v.color = 0xFFFFFFFFu;
            v.uv[0] = kUV[c][0];
            v.uv[1] = kUV[c][1];
        }
}

void BuildSkyboxSphere(std::vector<SkyboxSphereVertex>& out)
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    std::vector<Tri> tris = { Tri{ { py, nz, px } }, Tri{ { py, px, pz } }, Tri{ { py, pz, nx } }, Tri{ { py, nx, nz } },
        Tri{ { ny, px, nz } }, Tri{ { ny, pz, px } }, Tri{ { ny, nx, pz } }, Tri{ { ny, nz, nx } } };
    std::vector<Tri> next;
    // Each pass turns a triangle into three corner triangles and a middle one, all with the same
    // winding, so the count goes from 8 to 32, 128 and 512.
    for (int pass = 0; pass < 3; ++pass)
    {
        next.clear();
        for (const Tri& t : tris)
        {
            const Vector3f a = MidPoint(t.v[0], t.v[1]), b = MidPoint(t.v[1], t.v[2]), c = MidPoint(t.v[2], t.v[0]);
            next.push_back(Tri{ { t.v[0], a, c } });
            next.push_back(Tri{ { a, t.v[1], b } });
            next.push_back(Tri{ { c, b, t.v[2] } });
            next.push_back(Tri{ { a, b, c } });
        }
        tris.swap(next);
    }
    // The thresholds are 0.5 and then 0.25, so the second round splits only triangles in the
    // narrower band, including those the first round made there.
    for (int k = 0; k < 2; ++k)
    {
        Refine(tris, next, std::pow(0.5f, float(k + 1)));
        tris.swap(next);
    }
    out.clear();
    out.reserve(tris.size() * 3);
    for (const Tri& t : tris)
        for (const Vector3f& v : t.v)
            out.push_back(MakeVertex(v));
}

// Reads the count without building anything.
int32_t GetSkyboxSphereVertexCount()
{
    return s_Geometry != nullptr && s_Geometry->built ? int32_t(s_Geometry->sphere.size()) : 0;
}

// A repeated call finds null and does nothing, and the next draw builds the geometry again.
void ReleaseSkyboxGeometry()
{
    if (s_Geometry != nullptr)
        ORVIX_DELETE(s_Geometry, kMemRenderer);
    s_Geometry = nullptr;
}

void SetupSkyboxLighting(GfxDevice& device)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    RenderSettings* settings = GetRenderSettingsPtr();
    Light* sun = settings != nullptr ? settings->GetSun() : FindMainLightForSettings(false);
    if (sun != nullptr)
    {
        // A probe capture sees the sky without its sun light.
        const ColorRGBAf c = GetReflectionProbeRenderCounter() > 0 ? ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f) : sun->GetFinalColor();
        values.SetVector(kLightVecLightColor0Pixel, Vector4f(c.r, c.g, c.b, c.a));
        // The negated direction points towards the sun, and w = 0 marks it as a direction: a sun
        // shining along (0, -1, 0) gives (0, 1, 0, 0).
        const Vector3f d = -sun->GetWorldDirection();
        values.SetVector(kLightVecWorldSpaceLightPos0, Vector4f(d.x, d.y, d.z, 0.0f));
    }
    else
    {
        // Written even without a sun, so the passes do not read the values of an earlier light.
        values.SetVector(kLightVecLightColor0Pixel, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        values.SetVector(kLightVecWorldSpaceLightPos0, Vector4f(0.0f, 0.0f, -1.0f, 0.0f));
    }
    SetVertexLightParams(device, 0, nullptr, GetDefaultPassContext().keywords);
    RenderNodeBatcher batcher(DrawContext{ device, nullptr });
    const float zero[kSHCoefficientCount] = {};
    batcher.SetSHProperties(zero);
    batcher.Flush();
}

// True means that the shader was usable, not that something was drawn: passes may still be
// filtered out or fail to be set.
bool DrawSkyboxPasses(GfxDevice& device, Orvix::Material* material, int32_t sixSidedPass)
{
    if (material == nullptr)
        return false;
    Shader* shader = material->GetShader();
    PassForge::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    const PassForge::SubShader& sub = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    SkyboxGeometry& geometry = Geometry();
    ShaderPassContext& passContext = GetDefaultPassContext();
    // Six passes alone are not enough: a shader that also has a lit path is drawn on the sphere,
    // where sixSidedPass is ignored.
    const bool sixSided = sub.GetPassCount() == 6 && !runtime->HasLitPath();
    for (int32_t p = 0; p < sub.GetPassCount(); ++p)
    {
        if (sixSided && sixSidedPass >= 0 && p != sixSidedPass)
            continue;
        PassForge::Pass* pass = sub.GetPass(p);
        if (pass->GetType() == PassForge::kPassGrab)
            continue;
        const int32_t mode = pass->GetLightMode();
        // Passes of a six-sided shader are chosen by position, so the light mode matters for the
        // sphere only.
        if (!sixSided && mode != PassForge::kLightModeAlways && mode != PassForge::kLightModeVertex && mode != PassForge::kLightModeForwardBase)
            continue;
        const VertexChannelBindings* channels = material->SetPassWithShader(pass, passContext, shader);
        if (channels == nullptr)
            continue;
        // Pass 3, for example, starts at vertex 18. The index stays inside the cube because
        // sixSided requires exactly six passes.
        if (sixSided)
            Draw(device, geometry.cube + p * 6, 6, CubeLayout(), *channels);
        else
            Draw(device, geometry.sphere.data(), uint32_t(geometry.sphere.size()), SphereLayout(), *channels);
    }
    return true;
}

void RenderSkybox(GfxDevice& device, Orvix::Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    PassForge::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The shader is tested here as well as in DrawSkyboxPasses(), so an unusable material returns
    // before the device's lighting and matrices are touched.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return;
    Matrix4x4f savedWorld, savedView;
    // The values are copied out because SetupSkyboxMatrices() overwrites the device's matrices.
    std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    Matrix4x4f savedProjection;
    std::memcpy(savedProjection.GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16);
    SetupSkyboxLighting(device);
    SetupSkyboxMatrices(camera, device);
    DrawSkyboxPasses(device, material, -1);
    // Only the matrices are put back; the light values from SetupSkyboxLighting() stay until
    // something else sets them.
    device.SetProjectionMatrix(savedProjection);
    device.SetWorldMatrix(savedWorld.GetPtr());
    device.SetViewMatrix(savedView.GetPtr());
}
