// The after-load queue: bucket choice, ordering and the waking passes.
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Transform/TransformHierarchy.h"

namespace
{
    const int32_t kGameObjectClassID = 1;
    const int32_t kComponentClassID = 2;
    const int32_t kTransformClassID = 4;
    const int32_t kGameManagerClassID = 9;
    const int32_t kCollider2DClassID = 53;
    const int32_t kRigidbodyClassID = 54;
    const int32_t kAnimatorClassID = 95;
    const int32_t kTarmicScriptClassID = 115;
    const int32_t kCanvasClassID = 223;
    const int32_t kRectTransformClassID = 224;

    // A queued object is used only while its instance ID still resolves to it.
    Object* Resolve(const AwakeFromLoadQueue::Item& item)
    {
        Object* object = Object::IDToPointer(item.instanceID);
        return object == item.object ? object : nullptr;
    }
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelId label)
    : m_Label(label)
    , m_Buckets{ Bucket(DynamicLabelAllocator<Item>(label)), Bucket(DynamicLabelAllocator<Item>(label)), Bucket(DynamicLabelAllocator<Item>(label)),
        Bucket(DynamicLabelAllocator<Item>(label)), Bucket(DynamicLabelAllocator<Item>(label)), Bucket(DynamicLabelAllocator<Item>(label)),
        Bucket(DynamicLabelAllocator<Item>(label)), Bucket(DynamicLabelAllocator<Item>(label)), Bucket(DynamicLabelAllocator<Item>(label)),
        Bucket(DynamicLabelAllocator<Item>(label)), Bucket(DynamicLabelAllocator<Item>(label)) }
{
}

AwakeFromLoadQueue::~AwakeFromLoadQueue()
{
}

int32_t AwakeFromLoadQueue::GetBucket(int32_t classID, Object& object)
{
    if (classID == kAnimatorClassID)
        return 8;
    if (classID == kTarmicBehaviourClassID)
        return kScriptBehaviourBucket;
    if (classID == kRigidbodyClassID)
        return 4;
    if (IsDerivedFrom(classID, kCollider2DClassID))
        return 5;
    if (classID == kCanvasClassID)
        return 2;
    if (classID == kRectTransformClassID)
        return 3;
    if (IsDerivedFrom(classID, kTransformClassID) && GetParentTransform(static_cast<Component&>(object)) == nullptr)
        return 7;
    if (classID == kGameObjectClassID || IsDerivedFrom(classID, kComponentClassID))
        return 6;
    if (IsDerivedFrom(classID, kGameManagerClassID))
        return 0;
    return 1;
}

int32_t AwakeFromLoadQueue::GetScriptExecutionOrder(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClassID(kTarmicBehaviourClassID))
        return 0;
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (hooks.getBehaviourScript == nullptr || hooks.getExecutionOrder == nullptr)
        return 0;
    Object* script = hooks.getBehaviourScript(static_cast<Component&>(*object));
    // Only a script asset has an execution order; the reference may name any object.
    if (script == nullptr || !script->IsDerivedFromClassID(kTarmicScriptClassID))
        return 0;
    return hooks.getExecutionOrder(*script);
}

void AwakeFromLoadQueue::Add(Object& object)
{
    int32_t classID = object.GetClassIDVirtual();
    m_Buckets[GetBucket(classID, object)].push_back(Item{ &object, object.GetInstanceID(), classID });
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (Bucket& bucket : m_Buckets)
        bucket.reserve(bucket.size() + count);
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    LockObjectCreation();
    for (Bucket& bucket : m_Buckets)
        for (Item& item : bucket)
            item.object->RegisterLoadedInstance();
    UnlockObjectCreation();
}

void AwakeFromLoadQueue::CheckConsistencyOfAll()
{
    for (Bucket& bucket : m_Buckets)
        for (size_t i = 0; i < bucket.size(); ++i)
            if (Object* object = Resolve(bucket[i]))
                object->CheckConsistency();
    // The hierarchy's links as a whole, once each object mended its own.
    std::vector<Component*> transforms;
    for (Bucket& bucket : m_Buckets)
        for (size_t i = 0; i < bucket.size(); ++i)
            if (Object* object = Resolve(bucket[i]))
                if (object->IsDerivedFromClassID(kTransformClassID))
                    transforms.push_back(static_cast<Component*>(object));
    RepairLoadedHierarchyLinks(transforms);
}

void AwakeFromLoadQueue::AwakeBucketInInstanceIDOrder(int32_t bucket, AwakeFromLoadMode awakeMode)
{
    if (bucket < 0 || bucket >= kBucketCount)
        return;
    Bucket& items = m_Buckets[bucket];
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    // By index: an after-load call may add to another queue, never to this one.
    for (size_t i = 0; i < items.size(); ++i)
        if (Object* object = Resolve(items[i]))
            object->AwakeFromLoad(awakeMode);
}

void AwakeFromLoadQueue::AwakeAllInInstanceIDOrder()
{
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeBucketInInstanceIDOrder(bucket, kDidLoadFromDiskAwakeFromLoad);
}

void AwakeFromLoadQueue::SortScriptBehaviours()
{
    Bucket& items = m_Buckets[kScriptBehaviourBucket];
    if (items.size() < 2)
        return;
    struct Keyed
    {
        int32_t order;
        Item item;
    };
    std::vector<Keyed, DynamicLabelAllocator<Keyed>> keyed{ DynamicLabelAllocator<Keyed>(m_Label) };
    keyed.reserve(items.size());
    for (const Item& item : items)
        keyed.push_back(Keyed{ GetScriptExecutionOrder(item.instanceID), item });
    // Equal orders: the larger instance ID first.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return a.item.instanceID > b.item.instanceID;
    });
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = keyed[i].item;
}

void AwakeFromLoadQueue::AwakeAll(AwakeFromLoadMode awakeMode, bool checkConsistency)
{
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
    {
        if (bucket == kScriptBehaviourBucket)
            SortScriptBehaviours();
        Bucket& items = m_Buckets[bucket];
        if (checkConsistency)
        {
            for (size_t i = 0; i < items.size(); ++i)
                if (Object* object = Resolve(items[i]))
                    object->CheckConsistency();
        }
        for (size_t i = 0; i < items.size(); ++i)
            if (Object* object = Resolve(items[i]))
                object->AwakeFromLoad(awakeMode);
    }
}

void AwakeFromLoadQueue::ClearBucket(int32_t bucket)
{
    if (bucket < 0 || bucket >= kBucketCount)
        return;
    Bucket(DynamicLabelAllocator<Item>(m_Label)).swap(m_Buckets[bucket]);
}

void AwakeFromLoadQueue::Clear()
{
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
        ClearBucket(bucket);
}
