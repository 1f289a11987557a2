// The shape module: where new particles start and in which direction (spheres, cones, box, mesh,
// discs, line), with the mesh it emits from and the module's own generator.
#pragma once

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/ParticleArray.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct Matrix4x4f;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class ParticleSystemParticles;

// A vertex of the emitting mesh: position, normal (zero without normals), colour (white without).
struct ShapeMeshVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
};

// A triangle of the emitting mesh, with its area for the area-weighted pick.
struct ShapeMeshTriangle
{
    float area;
    uint16_t indices[3];
    uint16_t padding;
};

enum ParticleShapeType : int32_t
{
    kShapeSphere = 0,
    kShapeSphereSurface = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereSurface = 3,
    kShapeConeBase = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeBaseRim = 7,
    kShapeConeVolume = 8,
    kShapeConeSurface = 9,
    kShapeDisc = 10,
    kShapeDiscRim = 11,
    kShapeLine = 12,
    kShapeTypeCount = 13,
};

enum ParticleShapePlacement : int32_t
{
    kPlacementVertex = 0,
    kPlacementEdge = 1,
    kPlacementTriangle = 2,
};

class ShapeModule : public ParticleSystemModule
{
public:
    // The owner is the system whose mesh messages the listener node receives.
    explicit ShapeModule(Object* owner = nullptr);

    int32_t type;
    float radius;
    float angle;
    float length;
    float boxX, boxY, boxZ;
    float arc;
    int32_t placementMode;
    PPtr<Mesh> m_Mesh;
    Mesh* cachedMesh;
    ParticleArray<ShapeMeshVertex> vertices;
    ParticleArray<ShapeMeshTriangle> triangles;
    float totalArea;
    UserListNode meshListenerNode;
    bool randomDirection;
    ParticleRandomState generator;

    void CheckConsistency(const ParticleConsistencyContext& context);
    void ResetSeed(const ParticleSystemReadOnlyState& settings);
    // Resolves the mesh, links the listener into its user list and reseeds.
    void AwakeFromLoad(const ParticleSystemReadOnlyState& settings);
    // Resolves the mesh, keeps the listener on its user list and rebuilds the vertex and triangle
    // caches (triangles largest first). A mesh without 32-bit float positions of three or more
    // components, or of another topology than triangles or a strip, counts as unusable; a triangle
    // with an index beyond the vertices is left out with one warning.
    void BuildMeshCache();
    // Positions and directions of the particles [fromIndex, count), after the initial module.
    void Start(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
        const Matrix4x4f& emission, size_t fromIndex, float t);
    // Offsets particle i by the scaled point p and turns its direction to d (random with the flag).
    static void ApplyShapePoint(const Matrix4x4f& emission, const Vector3f& scale, ParticleSystemParticles& particles, size_t i,
        const Vector3f& p, Vector3f d, ParticleRandomState& generator, bool randomDirection);
    // A point on a triangle, or on one of its edges, picked in proportion to the triangles' areas.
    static void SampleMeshSurface(const ShapeMeshVertex* vertices, const ShapeMeshTriangle* triangles, size_t triangleCount, float totalArea,
        ParticleRandomState& generator, bool edgeMode, Vector3f& outPoint, Vector3f& outNormal, ColorRGBA32& outColor);
    // The shape's part of the procedural bounds, for start speeds times the longest lifetime a to b.
    void CalculateProceduralBounds(const Vector3f& scale, float a, float b, Vector3f& outMin, Vector3f& outMax) const;
    void OnMeshDeleted() { cachedMesh = nullptr; }
    void UnlinkMeshListener() { meshListenerNode.Unlink(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        // Version 1 had no direction setting: its cone base emitted in random directions.
        if constexpr (TransferFunction::IsConvertingRead())
        {
            if (transfer.IsStoredVersion(1) && type == kShapeConeBase)
                randomDirection = true;
        }
    }
    static const char* GetTypeString() { return "ShapeModule"; }
};
