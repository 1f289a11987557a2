// Skeletons (flat node arrays in hierarchy order, parents before children, node 0 a root) and their
// poses, with the operations that create, copy and relate them outside of loading.
#pragma once

#include <cstdint>

#include "Runtime/Kinetra/Math/Float4.h"
#include "Runtime/Kinetra/Math/Xform.h"
#include "Runtime/Kinetra/Memory/OffsetPtr.h"

namespace kinetra
{
namespace memory
{
    class Allocator;
}

    struct Node
    {
        int32_t m_ParentId = -1;
        int32_t m_AxesId = -1;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Node"; }
    };

    struct Limit
    {
        float4 m_Min = float4(1.0f, 1.0f, 1.0f, 1.0f);
        float4 m_Max = float4(-1.0f, -1.0f, -1.0f, -1.0f);

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Limit"; }
    };

    // The joint frame and limits of one node.
    struct Axes
    {
        float4 m_PreQ = float4(0.0f, 0.0f, 0.0f, 1.0f);
        float4 m_PostQ = float4(0.0f, 0.0f, 0.0f, 1.0f);
        float4 m_Sgn = float4(1.0f, 1.0f, 1.0f, 1.0f);
        Limit m_Limit;
        float m_Length = 1.0f;
        uint32_t m_Type = 3;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Axes"; }
    };

    // m_Node and m_ID share m_Count; the reader treats stored arrays of two lengths as a fault and
    // keeps a count both arrays hold.
    struct Skeleton
    {
        uint32_t m_Count = 0;
        OffsetPtr<Node> m_Node;
        OffsetPtr<uint32_t> m_ID;
        BlobArray<Axes> m_AxesArray;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "Skeleton"; }
    };

    struct SkeletonPose
    {
        BlobArray<xform> m_X;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "SkeletonPose"; }
    };

    // Every operation that allocates answers null (or false) when the allocator refuses; whatever it
    // had allocated before is returned to the allocator.
    Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
    void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
    // Into a destination created with the same counts; copies min of each count.
    void CopySkeleton(const Skeleton& source, Skeleton& destination);
    Axes* CreateAxesArray(memory::Allocator& allocator, uint32_t count, size_t alignment);

    SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
    void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
    // The first min(source, destination) transforms in one block copy.
    void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
    // destination[index[i]] = source[i] for i < count (and within the source); an index outside the
    // destination is skipped.
    void CopySkeletonPoseToIndices(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);

    // The first node whose ID equals id, or -1.
    int32_t FindIndex(const Skeleton& skeleton, uint32_t id);
    // map[i] = the target node with source node i's ID, or -1; map has the source's node count.
    void BuildSkeletonIndexMap(int32_t* map, const Skeleton& source, const Skeleton& target);
    // inverse (targetCount entries) all -1, then inverse[map[i]] = i for every mapped i < sourceCount
    // (a later i wins); entries of map outside the target are ignored.
    void InvertIndexMap(int32_t* inverse, const int32_t* map, uint32_t sourceCount, uint32_t targetCount);
}
