// The shape module: where new particles start and in which direction (spheres, cones, box, mesh,
// discs, line), with the mesh it emits from and the module's own generator.
#pragma once

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;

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
    UserListNode meshListenerNode;
    bool randomDirection;
    ParticleRandomState generator;

    void CheckConsistency(const ParticleConsistencyContext& context);
    void ResetSeed(const ParticleSystemReadOnlyState& settings);
    // Resolves the mesh, links the listener into its user list and reseeds.
    void AwakeFromLoad(const ParticleSystemReadOnlyState& settings);
    // A changed mesh is resolved again and the listener kept on its user list.
    void BuildMeshCache();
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
