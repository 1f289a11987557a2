// The path by which a skinned mesh renderer skins from an animator's pose instead of bone
// transforms (an animator without a transform hierarchy): the job record it fills and the hook the
// animation module installs to compute the matrices. The hook is null while that module is absent.
#pragma once

#include <cstdint>

class Component;
class SharedMeshData;
struct Matrix4x4f;

struct SkinMatricesJobData
{
    Component* animator;
    // Skeleton index of each mesh bone, from the animator's GetSkeletonIndices.
    uint16_t* boneIndices;
    int32_t rootIndex;
    int32_t boneCount;
    // Holds one bind-pose matrix per bone; the record owns one reference (null: no bind poses).
    SharedMeshData* bindPoses;
    // boneCount matrices.
    Matrix4x4f* output;
};

// Takes a SkinMatricesJobData and frees it; runs on the main thread or as a job after the
// animator's fence.
typedef void (*AnimatorSkinMatricesFunction)(void* jobData);
extern AnimatorSkinMatricesFunction AnimatorSkinMatricesHook;

// One block holding the record and its bone indices; null when it cannot be had.
SkinMatricesJobData* AllocateSkinMatricesJobData(int32_t boneCount);
// Drops the bind-pose reference and frees the block; null is ignored.
void FreeSkinMatricesJobData(SkinMatricesJobData* data);
