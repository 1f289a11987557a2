// Objects awaiting their after-load call, in 11 buckets by class so that every object wakes after
// the kinds it depends on: managers, assets, canvases, rect transforms, rigidbodies, 2D colliders,
// other components, root transforms, animators, and script behaviours last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameObject/DynamicLabelAllocator.h"

class Object;

// The load mode of objects integrated from serialized files.
constexpr AwakeFromLoadMode kDidLoadFromDiskAwakeFromLoad = static_cast<AwakeFromLoadMode>(3);

class AwakeFromLoadQueue
{
public:
    enum { kBucketCount = 11, kScriptBehaviourBucket = 10 };

    struct Item
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };

    explicit AwakeFromLoadQueue(MemLabelId label);
    ~AwakeFromLoadQueue();
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    void Add(Object& object);
    void Reserve(size_t count);
    // Enters every queued object into the instance map under the object lock, bucket 0 first.
    void RegisterObjectInstanceIDs();
    // Every queued object mends or reports the links its data names that do not hold (a missing
    // component, a child of another class, a parent cycle), before any of them wakes.
    void CheckConsistencyOfAll();
    void AwakeBucketInInstanceIDOrder(int32_t bucket, AwakeFromLoadMode awakeMode);
    // Every bucket in instance-ID order with load mode 3.
    void AwakeAllInInstanceIDOrder();
    // Bucket by bucket in the order objects were added (script behaviours by execution order).
    // Objects are found again by instance ID, so one destroyed by an earlier call is skipped.
    void AwakeAll(AwakeFromLoadMode awakeMode, bool checkConsistency);
    void ClearBucket(int32_t bucket);
    void Clear();

    size_t GetBucketSize(int32_t bucket) const { return m_Buckets[bucket].size(); }
    const Item& GetItem(int32_t bucket, size_t index) const { return m_Buckets[bucket][index]; }

    static int32_t GetBucket(int32_t classID, Object& object);
    // The execution order of a script behaviour's script; 0 for anything else.
    static int32_t GetScriptExecutionOrder(int32_t instanceID);

private:
    typedef std::vector<Item, DynamicLabelAllocator<Item>> Bucket;

    void SortScriptBehaviours();

    MemLabelId m_Label;
    Bucket m_Buckets[kBucketCount];
};
