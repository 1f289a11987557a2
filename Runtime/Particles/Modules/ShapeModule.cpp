// The shape module's defaults, stored-value repairs, seeding and mesh link.
#include "Runtime/Particles/Modules/ShapeModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystemState.h"

ShapeModule::ShapeModule(Object* owner)
    : ParticleSystemModule(true)
    , type(kShapeConeBase)
    , radius(1.0f)
    , angle(25.0f)
    , length(5.0f)
    , boxX(1.0f)
    , boxY(1.0f)
    , boxZ(1.0f)
    , arc(360.0f)
    , placementMode(kPlacementVertex)
    , cachedMesh(nullptr)
    , meshListenerNode(owner)
    , randomDirection(false)
    , generator(0)
{
}

void ShapeModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    type = std::clamp<int32_t>(type, 0, kShapeTypeCount - 1);
    placementMode = std::clamp<int32_t>(placementMode, kPlacementVertex, kPlacementTriangle);
    context.ReplaceNonFinite(angle, 25.0f, "shape angle");
    context.ReplaceNonFinite(radius, 1.0f, "shape radius");
    context.ReplaceNonFinite(length, 5.0f, "shape length");
    context.ReplaceNonFinite(boxX, 1.0f, "shape boxX");
    context.ReplaceNonFinite(boxY, 1.0f, "shape boxY");
    context.ReplaceNonFinite(boxZ, 1.0f, "shape boxZ");
    context.ReplaceNonFinite(arc, 360.0f, "shape arc");
    angle = std::clamp(angle, 0.0f, 90.0f);
    radius = radius > 0.01f ? radius : 0.01f;
    for (float* value : { &length, &boxX, &boxY, &boxZ })
        *value = *value > 0.0f ? *value : 0.0f;
    arc = std::clamp(arc, 0.0f, 360.0f);
}

void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& settings)
{
    generator.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

void ShapeModule::BuildMeshCache()
{
    meshListenerNode.Unlink();
    cachedMesh = m_Mesh.Dereference();
    if (cachedMesh != nullptr)
        cachedMesh->GetUsers().Add(meshListenerNode);
}

void ShapeModule::AwakeFromLoad(const ParticleSystemReadOnlyState& settings)
{
    BuildMeshCache();
    ResetSeed(settings);
}
