/*
 * Collects quads as plain vertex arrays and turns them into either a renderable mesh or input for
 * the lightmap baker, so both share the same positions and second UV set. Quads are added first
 * and converted afterwards, as each conversion copies the arrays. The material and texture helpers
 * return new objects that the caller must destroy.
 */
#include "tools/DefaultData/SceneSurfaces.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"

void SurfaceMesh::AddQuad(const Vector3f& corner, const Vector3f& u, const Vector3f& v, const Vector4f& uvRect)
{
    // Indices are relative to the whole surface: a second quad starts at 4 and gets 4, 7, 6, 4, 6,
    // 5.
    const uint32_t base = uint32_t(positions.size());
    const Vector3f normal = Normalize(Cross(v, u));
    const Vector3f points[4] = { corner, corner + u, corner + u + v, corner + v };
    const Vector2f unit[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
    for (int i = 0; i < 4; ++i)
    {
        positions.push_back(points[i]);
        normals.push_back(normal);
        uv.push_back(unit[i]);
        // With the rectangle (0.5, 0.5, 0.5, 0) the corner (1, 1) lands at (1, 0.5).
        uv2.push_back(Vector2f(uvRect.z + unit[i].x * uvRect.x, uvRect.w + unit[i].y * uvRect.y));
    }
    // Both triangles wind so that the cross product of their edges gives v x u, matching the
    // stored normal.
    for (uint32_t index : { 0u, 3u, 2u, 0u, 2u, 1u })
        indices.push_back(base + index);
}

LightmapBakeMesh SurfaceMesh::ToBakeMesh() const
{
    LightmapBakeMesh mesh;
    mesh.positions = positions;
    mesh.normals = normals;
    mesh.uv2 = uv2;
    mesh.indices = indices;
    // Positions are taken as world space, so the drawn object must stay untransformed.
    mesh.localToWorld.SetIdentity();
    return mesh;
}

Mesh* MakeSurfaceMesh(const SurfaceMesh& surface, const char* name)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    const uint32_t count = uint32_t(surface.positions.size());
    mesh->SetVertices(surface.positions.data(), count);
    mesh->SetNormals(surface.normals.data(), count);
    // Reads the first element, so the surface needs at least one quad.
    mesh->SetUV(0, &surface.uv[0].x, 2, count);
    mesh->SetUV(1, &surface.uv2[0].x, 2, count);
    // Narrowed to 16 bits: at most 65536 vertices, or 16384 quads, can be addressed.
    std::vector<uint16_t> indices(surface.indices.begin(), surface.indices.end());
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
    mesh->RecalculateBounds();
    return mesh;
}

Texture2D* MakeSolidTexture(const ColorRGBA32& colour, const char* name)
{
    Texture2D* texture = MakeLightmapTexture(std::vector<ColorRGBA32>(4, colour), 2, 2, name);
    // The texture comes from the lightmap helper, so its usage mode is set explicitly for use as
    // plain albedo.
    if (texture != nullptr)
        texture->SetUsageMode(0);
    return texture;
}

Orvix::Material* MakeTexturedMaterial(Shader* shader, Texture2D* texture, const char* name)
{
    Orvix::Material* material = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (material == nullptr)
        return nullptr;
    material->SetShader(shader);
    material->Reset();
    material->SetName(name);
    if (texture != nullptr)
    {
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture = PPtr<Texture>(texture);
    }
    return material;
}
