// Skeleton and pose records: their serialized form and run-time operations.
#include "Runtime/Kinetra/Skeleton.h"

#include <cstring>

#include "Runtime/Kinetra/Memory/BlobTransfer.h"

namespace kinetra
{
    // Serializes skeletons and poses, builds, copies and frees them in separate allocator blocks,
    // and matches the nodes of two skeletons by ID. A created pose holds one transform per node,
    // so a node index works in both. To move a pose between skeletons, BuildSkeletonIndexMap gives
    // each source node its target index and CopySkeletonPoseToIndices writes through that map;
    // InvertIndexMap turns the map round. The destroy functions need the allocator that created
    // the object.
    template<class TransferFunction>
    void Node::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }

    template<class TransferFunction>
    void Limit::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }

    template<class TransferFunction>
    void Axes::Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }

    template<class TransferFunction>
    void Skeleton::Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_Node, "m_Node");
        // The ID array carries its own count. A local receives it on reading, so it can be
        // compared with the node count instead of replacing it.
        uint32_t idCount = m_Count;
        TransferBlobArray(transfer, idCount, m_ID, "m_ID");
        if constexpr (TransferFunction::IsReading())
        {
            if (idCount != m_Count)
            {
                ReportBlobReadFault("A skeleton stores a different number of IDs than of nodes");
                // Loops over m_Count index both arrays, so the smaller count wins: 5 nodes with 3
                // IDs become 3.
                m_Count = idCount < m_Count ? idCount : m_Count;
            }
        }
        TransferBlobArray(transfer, m_AxesArray, "m_AxesArray");
    }

    template<class TransferFunction>
    void SkeletonPose::Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_X, "m_X");
    }

    // The template bodies are in this source file, so other units depend on the instantiations
    // made here; a new record needs its own line.
    KINETRA_INSTANTIATE_TRANSFERS(Node)
    KINETRA_INSTANTIATE_TRANSFERS(Limit)
    KINETRA_INSTANTIATE_TRANSFERS(Axes)
    KINETRA_INSTANTIATE_TRANSFERS(Skeleton)
    KINETRA_INSTANTIATE_TRANSFERS(SkeletonPose)

    Axes* CreateAxesArray(memory::Allocator& allocator, uint32_t count, size_t alignment)
    {
        return memory::ConstructArray<Axes>(allocator, count, alignment);
    }

    Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(Skeleton), alignof(Skeleton));
        if (memory == nullptr)
            return nullptr;
        Skeleton* skeleton = new (memory) Skeleton();
        Node* nodes = memory::ConstructArray<Node>(allocator, nodeCount, alignof(Node));
        uint32_t* ids = memory::ConstructArray<uint32_t>(allocator, nodeCount, alignof(uint32_t));
        Axes* axes = CreateAxesArray(allocator, axesCount, 16);
        // A null array counts as a failure only when elements were asked for; zero nodes or axes
        // are valid.
        const bool allocated = (nodeCount == 0 || (nodes != nullptr && ids != nullptr)) && (axesCount == 0 || axes != nullptr);
        if (!allocated)
        {
            allocator.Deallocate(axes);
            allocator.Deallocate(ids);
            allocator.Deallocate(nodes);
            allocator.Deallocate(skeleton);
            return nullptr;
        }
        skeleton->m_Node.Set(nodes);
        skeleton->m_ID.Set(ids);
        skeleton->m_AxesArray.m_Data.Set(axes);
        // Every byte of a new node is 0xFF, so both of its indices read -1.
        if (nodes != nullptr)
            std::memset(static_cast<void*>(nodes), 0xFF, sizeof(Node) * nodeCount);
        skeleton->m_Count = nodeCount;
        skeleton->m_AxesArray.m_Count = axesCount;
        return skeleton;
    }

    void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
    {
        if (skeleton == nullptr)
            return;
        // The record holds the array pointers, so it is freed last. This fits only skeletons whose
        // arrays are blocks of their own, as CreateSkeleton makes them.
        allocator.Deallocate(skeleton->m_AxesArray.begin());
        allocator.Deallocate(skeleton->m_ID.Get());
        allocator.Deallocate(skeleton->m_Node.Get());
        allocator.Deallocate(skeleton);
    }

    // Copies what fits and leaves the destination's counts alone: 10 nodes into room for 6 copy
    // the first 6, and in a larger destination the remaining entries keep their values.
    void CopySkeleton(const Skeleton& source, Skeleton& destination)
    {
        const uint32_t nodes = source.m_Count < destination.m_Count ? source.m_Count : destination.m_Count;
        for (uint32_t i = 0; i < nodes; ++i)
        {
            destination.m_Node[i] = source.m_Node[i];
            destination.m_ID[i] = source.m_ID[i];
        }
        const uint32_t axes = source.m_AxesArray.m_Count < destination.m_AxesArray.m_Count ? source.m_AxesArray.m_Count : destination.m_AxesArray.m_Count;
        for (uint32_t i = 0; i < axes; ++i)
            destination.m_AxesArray[i] = source.m_AxesArray[i];
    }

    SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(SkeletonPose), alignof(SkeletonPose));
        if (memory == nullptr)
            return nullptr;
        SkeletonPose* pose = new (memory) SkeletonPose();
        xform* transforms = memory::ConstructArray<xform>(allocator, skeleton.m_Count, 16);
        // An empty skeleton still gets a pose, with a count of 0.
        if (skeleton.m_Count != 0 && transforms == nullptr)
        {
            allocator.Deallocate(transforms);
            allocator.Deallocate(pose);
            return nullptr;
        }
        pose->m_X.m_Data.Set(transforms);
        pose->m_X.m_Count = skeleton.m_Count;
        return pose;
    }

    void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
    {
        if (pose == nullptr)
            return;
        if (!pose->m_X.m_Data.IsNull())
            allocator.Deallocate(pose->m_X.begin());
        allocator.Deallocate(pose);
    }

    void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
    {
        const uint32_t count = source.m_X.m_Count < destination.m_X.m_Count ? source.m_X.m_Count : destination.m_X.m_Count;
        // The zero test keeps possibly null pointers away from memcpy. The two poses must not
        // share storage, as memcpy does not allow overlap.
        if (count != 0)
            std::memcpy(static_cast<void*>(destination.m_X.begin()), source.m_X.begin(), sizeof(xform) * count);
    }

    // index[i] is the destination slot of source transform i: {2, −1, 0} sends transform 0 to slot
    // 2 and transform 2 to slot 0. If two entries name one slot, the later wins. index must hold
    // an entry for each transform visited.
    void CopySkeletonPoseToIndices(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
    {
        // An index outside the destination (-1 included) is skipped rather than written past it.
        const uint32_t sourceCount = count < source.m_X.m_Count ? count : source.m_X.m_Count;
        for (uint32_t i = 0; i < sourceCount; ++i)
        {
            if (index[i] >= 0 && static_cast<uint32_t>(index[i]) < destination.m_X.m_Count)
                destination.m_X[static_cast<size_t>(index[i])] = source.m_X[i];
        }
    }

    // A linear search; of duplicate IDs the first index is returned. A skeleton without an ID
    // array matches nothing.
    int32_t FindIndex(const Skeleton& skeleton, uint32_t id)
    {
        const uint32_t* ids = skeleton.m_ID.Get();
        if (ids == nullptr)
            return -1;
        for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        {
            if (ids[i] == id)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    void BuildSkeletonIndexMap(int32_t* map, const Skeleton& source, const Skeleton& target)
    {
        // map needs room for each source node. Source IDs {7, 9} against target IDs {9, 5} give
        // {−1, 0}. The cost grows with the product of both node counts.
        for (uint32_t i = 0; i < source.m_Count; ++i)
            map[i] = FindIndex(target, source.m_ID[i]);
    }

    void InvertIndexMap(int32_t* inverse, const int32_t* map, uint32_t sourceCount, uint32_t targetCount)
    {
        // Targets that no source maps to must read −1, so the whole array is filled first. Map {2,
        // −1, 0} with 4 targets gives {2, −1, 0, −1}; when two sources share a target, the later
        // one stays.
        for (uint32_t i = 0; i < targetCount; ++i)
            inverse[i] = -1;
        for (uint32_t i = 0; i < sourceCount; ++i)
        {
            if (map[i] >= 0 && static_cast<uint32_t>(map[i]) < targetCount)
                inverse[map[i]] = static_cast<int32_t>(i);
        }
    }
}
