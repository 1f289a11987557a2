// The animation module: the one IAnimation implementation, stored in the animation module slot
// between engine start-up and clean-up, and the skin-matrix hook it installs for skinned renderers.
#pragma once

#include <cstdint>

#include "Runtime/Core/Managers/IAnimation.h"

class KinetraAnimation : public IAnimation
{
public:
    int32_t GetSkeletonIndices(Component* animator, const uint32_t* boneHashes, int32_t count, uint16_t* outIndices) override;
    void RegisterAnimationBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) override;
    JobFence* GetAnimatorJobFence(Component* animator) override;
};

// Computes one SkinMatricesJobData's matrices from its animator's global pose (relative to the root
// bone's node, times the bind poses) and frees the record; identity matrices without a pose.
void CalculateAnimatorSkinMatrices(void* jobData);

void CreateAnimationModule();
void DestroyAnimationModule();
