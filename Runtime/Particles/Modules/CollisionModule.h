// The collision module: particles bounce off up to six planes or the world's colliders, losing speed
// and lifetime, and may report the collisions as messages.
#pragma once

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystemModule.h"

// A layer mask, stored as "BitField" of type version 2 around one word.
struct ParticleLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
    static const char* GetTypeString() { return "BitField"; }
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;

    CollisionModule();

    int32_t type; // 0 planes, anything else the world's colliders
    float dampen;
    float bounce;
    float energyLossOnCollision;
    float minKillSpeed;
    float particleRadius;
    ParticleLayerMask collidesWith;
    int32_t quality;
    float voxelSize;
    bool collisionMessages;
    PPtr<Transform> planes[kMaxPlanes];

    // dampen and energy loss within [0, 1], bounce within [0, 2], radius at least 0.01.
    void CheckConsistency(const ParticleConsistencyContext& context);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = { "plane0", "plane1", "plane2", "plane3", "plane4", "plane5" };
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Align();
    }
    static const char* GetTypeString() { return "CollisionModule"; }
};
