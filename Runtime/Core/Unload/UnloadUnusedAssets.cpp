// The unused-asset collector: records of every loaded object, roots, marking through an instance-ID
// map, the script world's liveness walk, and deletion of what stayed unmarked.
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"

#include <array>
#include <atomic>
#include <chrono>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Unload/UnloadScriptingHooks.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "Runtime/Core/Transfer/RemapPPtrsTransfer.h"

namespace
{
    enum : int32_t
    {
        kGameObjectClassID = 1,
        kComponentClassID = 2,
        kTransformClassID = 4,
        kMaterialClassID = 21,
        kMeshRendererClassID = 23,
        kMeshFilterClassID = 33,
        kBoxColliderClassID = 65,
        kAssetBundleClassID = 142,
    };

    // Objects flagged with this hide-flag value are never unloaded.
    const uint32_t kDontUnloadUnusedAssetHideFlag = 32;

    // Marked when reached but never looked into: they hold no references worth following, or
    // (the resource manager, network manager, preload data) would keep everything they list.
    constexpr std::array<bool, kClassIDCount> BuildLeafClassTable()
    {
        std::array<bool, kClassIDCount> table{};
        const int32_t leaves[] = { 27, 28, 43, 78, 84, 89, 115, 117, 142, 147, 149, 150, 158, 171 };
        for (int32_t classID : leaves)
            table[static_cast<size_t>(classID)] = true;
        return table;
    }
    constexpr std::array<bool, kClassIDCount> kLeafClasses = BuildLeafClassTable();

    bool IsLeafClass(int32_t classID)
    {
        return classID >= 0 && classID < kClassIDCount && kLeafClasses[static_cast<size_t>(classID)];
    }

    // One per loaded object. The instance ID is kept beside the pointer (it fills what would be
    // padding on 64-bit) so the deletion phase never reads an object that a script's OnDisable
    // may already have destroyed.
    struct ObjectRecord
    {
        enum : uint32_t
        {
            kClassIDMask = (1u << 29) - 1,
            kMarked = 1u << 29,
            kPersistent = 1u << 30,
            kDontUnload = 1u << 31,
        };

        Object* object;
        int32_t instanceID;
        uint32_t bits;

        int32_t GetClassID() const { return static_cast<int32_t>(bits & kClassIDMask); }
        bool IsMarked() const { return (bits & kMarked) != 0; }
        bool IsPersistent() const { return (bits & kPersistent) != 0; }
        bool IsDontUnload() const { return (bits & kDontUnload) != 0; }
    };

    typedef std::vector<ObjectRecord, LabelAllocator<ObjectRecord, kMemGarbageCollector>> RecordList;
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemGarbageCollector>> IndexList;
    typedef IntHashMap<int32_t, kMemGarbageCollector> RecordMap;

    // Readers of the classes the collector reads by their fields.
    const int32_t kReaderClassIDs[] = { kMaterialClassID, kMeshRendererClassID, kMeshFilterClassID, kBoxColliderClassID };
    UnloadReferenceReader s_Readers[sizeof(kReaderClassIDs) / sizeof(kReaderClassIDs[0])] = {};

    int ReaderSlot(int32_t classID)
    {
        for (size_t i = 0; i < sizeof(kReaderClassIDs) / sizeof(kReaderClassIDs[0]); ++i)
            if (kReaderClassIDs[i] == classID)
                return static_cast<int>(i);
        return -1;
    }

    // Marks instance IDs through the map. Only records unmarked when the map was built are in it:
    // roots, dropped objects and unknown IDs (0 among them) are ignored.
    class GenericSlowGarbageCollector final : public GenerateIDFunctor
    {
    public:
        GenericSlowGarbageCollector(RecordList& records, const RecordMap& map)
            : m_Records(records)
            , m_Map(map)
        {
        }

        int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
        {
            MarkInto(instanceID, m_Stack);
            return instanceID;
        }

        void Mark(int32_t instanceID) { MarkInto(instanceID, m_Stack); }

        // Marking that feeds another stack (the managers go onto the root stack).
        void MarkInto(int32_t instanceID, IndexList& stack)
        {
            if (instanceID == 0)
                return;
            RecordMap::const_iterator found = m_Map.find(instanceID);
            if (found == m_Map.end())
                return;
            ObjectRecord& record = m_Records[static_cast<size_t>(found->second)];
            if (record.IsMarked())
                return;
            record.bits |= ObjectRecord::kMarked;
            if (!IsLeafClass(record.GetClassID()))
                stack.push_back(found->second);
        }

        void MarkObject(const Object* object)
        {
            if (object != nullptr)
                Mark(object->GetInstanceID());
        }

        bool IsStackEmpty() const { return m_Stack.empty(); }
        // Last in, first out.
        int32_t Pop()
        {
            int32_t index = m_Stack.back();
            m_Stack.pop_back();
            return index;
        }

    private:
        RecordList& m_Records;
        const RecordMap& m_Map;
        IndexList m_Stack;
    };

    struct MarkState
    {
        MarkState(RecordList& records, const RecordMap& map, const UnloadScriptingHooks& hooks)
            : records(records)
            , collector(records, map)
            , hooks(hooks)
            , remap(0, false)
        {
            remap.SetGenerateIDFunctor(&collector);
        }

        RecordList& records;
        GenericSlowGarbageCollector collector;
        // A copy: a hook that installs others mid-pass cannot switch the walk's functions.
        const UnloadScriptingHooks hooks;
        void* liveness = nullptr;
        // One transfer serves every object: processing never nests.
        RemapPPtrsTransfer remap;
    };

    void MarkFromScripts(const int32_t* instanceIDs, int32_t count, void* userData)
    {
        if (instanceIDs == nullptr || count <= 0)
            return;
        GenericSlowGarbageCollector& collector = static_cast<MarkState*>(userData)->collector;
        for (int32_t i = 0; i < count; ++i)
            collector.Mark(instanceIDs[i]);
    }

    Component* AsComponent(Object& object)
    {
        return IsDerivedFrom(object.GetClassID(), kComponentClassID) ? static_cast<Component*>(&object) : nullptr;
    }

    // A component keeps its game object. The game object is marked whether or not the component
    // is persistent: a scene component added to a prefab's game object must not lose it (a scene
    // game object is not in the map, so marking it costs nothing).
    void MarkGameObjectOf(MarkState& state, Object& object)
    {
        if (Component* component = AsComponent(object))
            state.collector.MarkObject(component->GetGameObjectPtr());
    }

    void RunRemapTransfer(MarkState& state, Object& object)
    {
        object.VirtualRedirectTransfer(state.remap);
    }

    void ReadFieldsOrRemap(MarkState& state, Object& object, int32_t classID)
    {
        UnloadReferenceReader reader = s_Readers[ReaderSlot(classID)];
        if (reader != nullptr)
            reader(object, state.collector);
        else
            RunRemapTransfer(state, object);
    }

    void TraceScriptBehaviour(MarkState& state, Object& behaviour)
    {
        MarkGameObjectOf(state, behaviour);
        Component* component = AsComponent(behaviour);
        const ScriptComponentHooks& scriptHooks = GetScriptComponentHooks();
        if (component != nullptr && scriptHooks.getBehaviourScript != nullptr)
            state.collector.MarkObject(scriptHooks.getBehaviourScript(*component));
        if (state.liveness == nullptr)
            return;
        if (ScriptingObjectPtr scriptObject = behaviour.GetCachedScriptingObject())
            state.hooks.livenessFromObject(state.liveness, scriptObject);
        if (state.hooks.traceCoroutines != nullptr)
            state.hooks.traceCoroutines(behaviour, state.liveness);
    }

    void ProcessRecord(MarkState& state, int32_t index)
    {
        const ObjectRecord& record = state.records[static_cast<size_t>(index)];
        Object& object = *record.object;
        const int32_t classID = record.GetClassID();
        switch (classID)
        {
            case kGameObjectClassID:
            {
                // Only persistent game objects get here: scene ones were dropped.
                const GameObject& gameObject = static_cast<const GameObject&>(object);
                for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                    state.collector.MarkObject(gameObject.GetComponentPtrAtIndex(i));
                break;
            }
            case kTransformClassID:
            {
                MarkGameObjectOf(state, object);
                const Transform& transform = static_cast<const Transform&>(object);
                for (const Transform* child : transform.GetChildren())
                    state.collector.MarkObject(child);
                state.collector.MarkObject(transform.GetParent());
                break;
            }
            case kMaterialClassID:
                ReadFieldsOrRemap(state, object, classID);
                break;
            case kMeshRendererClassID:
            case kMeshFilterClassID:
            case kBoxColliderClassID:
                MarkGameObjectOf(state, object);
                ReadFieldsOrRemap(state, object, classID);
                break;
            case kTarmicBehaviourClassID:
                TraceScriptBehaviour(state, object);
                break;
            default:
                RunRemapTransfer(state, object);
                break;
        }
    }

    void DrainCollector(MarkState& state)
    {
        while (!state.collector.IsStackEmpty())
            ProcessRecord(state, state.collector.Pop());
    }

    void CollectRecord(Object* object, void* userData)
    {
        if (object == nullptr)
            return;
        ObjectRecord record;
        record.object = object;
        record.instanceID = object->GetInstanceID();
        record.bits = static_cast<uint32_t>(object->GetClassID()) & ObjectRecord::kClassIDMask;
        if (object->IsPersistent())
            record.bits |= ObjectRecord::kPersistent;
        if ((object->GetHideFlags() & kDontUnloadUnusedAssetHideFlag) != 0)
            record.bits |= ObjectRecord::kDontUnload;
        static_cast<RecordList*>(userData)->push_back(record);
    }

    // Scene game objects and transforms and asset bundles are left out; scene components and
    // "don't unload" objects are roots; the rest are candidates.
    void FindLiveObjects(RecordList& records, IndexList& roots)
    {
        InstanceIDMap& instanceMap = InstanceIDMap::Get();
        records.reserve(instanceMap.Size() + 64);
        instanceMap.ForEach(&CollectRecord, &records);

        size_t kept = 0;
        for (size_t i = 0; i < records.size(); ++i)
        {
            ObjectRecord record = records[i];
            const int32_t classID = record.GetClassID();
            if (IsDerivedFrom(classID, kAssetBundleClassID))
                continue;
            if (!record.IsPersistent() && (IsDerivedFrom(classID, kGameObjectClassID) || IsDerivedFrom(classID, kTransformClassID)))
                continue;
            bool root = record.IsDontUnload();
            if (!record.IsPersistent() && IsDerivedFrom(classID, kComponentClassID))
            {
                // A script behaviour without a game object is a script asset of its own.
                if (!IsDerivedFrom(classID, kTarmicBehaviourClassID) || static_cast<Component*>(record.object)->GetGameObjectPtr() != nullptr)
                    root = true;
            }
            if (root)
            {
                record.bits |= ObjectRecord::kMarked;
                if (!IsLeafClass(classID))
                    roots.push_back(static_cast<int32_t>(kept));
            }
            records[kept++] = record;
        }
        records.resize(kept);
    }

    void CreateObjectMapping(const RecordList& records, RecordMap& map)
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (!records[i].IsMarked())
                map[records[i].instanceID] = static_cast<int32_t>(i);
    }

    void MarkObjects(RecordList& records, IndexList& roots, const RecordMap& map, bool traceScriptReferences)
    {
        MarkState state(records, map, GetUnloadScriptingHooks());
        const UnloadScriptingHooks& hooks = state.hooks;

        // Every manager is a root. They join the root stack, so they are processed even when the
        // scene gives no roots of its own.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            if (Object* manager = GetManagerFromContext(slot))
                state.collector.MarkInto(manager->GetInstanceID(), roots);

        if (traceScriptReferences && hooks.livenessBegin != nullptr && hooks.livenessFromObject != nullptr && hooks.livenessEnd != nullptr)
            state.liveness = hooks.livenessBegin(&MarkFromScripts, &state);

        std::atomic<int32_t> rootCounter(static_cast<int32_t>(roots.size()));
        for (;;)
        {
            DrainCollector(state);
            const int32_t next = rootCounter.fetch_sub(1) - 1;
            if (next < 0)
                break;
            ProcessRecord(state, roots[static_cast<size_t>(next)]);
        }

        if (state.liveness != nullptr)
        {
            // Objects the walk held back in a batch are marked only when it ends; what they
            // reference must be marked as well, and tracing their behaviours may report more.
            for (;;)
            {
                hooks.livenessEnd(state.liveness);
                if (state.collector.IsStackEmpty())
                    break;
                DrainCollector(state);
            }
            if (hooks.livenessFree != nullptr)
                hooks.livenessFree(state.liveness);
            state.liveness = nullptr;
        }
    }

    void DeleteObjects(const RecordList& records)
    {
        IndexList unused;
        IndexList behaviours;
        for (const ObjectRecord& record : records)
        {
            if (record.IsMarked())
                continue;
            unused.push_back(record.instanceID);
            if (IsDerivedFrom(record.GetClassID(), kTarmicBehaviourClassID))
                behaviours.push_back(record.instanceID);
        }

        const UnloadScriptingHooks& hooks = GetUnloadScriptingHooks();
        if (hooks.callBeforeDeletion != nullptr)
        {
            // Script code runs here and may destroy anything, so each behaviour is looked up again.
            for (int32_t instanceID : behaviours)
                if (Object* behaviour = Object::IDToPointer(instanceID))
                    hooks.callBeforeDeletion(*behaviour);
        }
        // Unloading is not destroying: the persistent manager keeps the file identity of an
        // unloaded asset, so whatever still refers to it can load it again. With the flag set, the
        // batch would have the manager forget the object and list it as destroyed in its file.
        for (int32_t instanceID : unused)
            if (Object* object = Object::IDToPointer(instanceID))
                object->SetIsPersistent(false);
        // IDs whose objects are gone by now are skipped.
        BatchDeleteObjects(unused.data(), unused.size());
    }

    typedef std::chrono::steady_clock::time_point Tick;

    double MillisecondsBetween(Tick from, Tick to)
    {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count()) / 1000000.0;
    }
}

bool SetUnloadReferenceReader(int32_t classID, UnloadReferenceReader reader)
{
    const int slot = ReaderSlot(classID);
    if (slot < 0)
    {
        ErrorString(Format("The unused-asset collector reads no fields of class %d; it walks its references instead", classID));
        return false;
    }
    s_Readers[slot] = reader;
    return true;
}

void UnloadUnusedAssets(bool traceScriptReferences)
{
    InstanceIDMap& instanceMap = InstanceIDMap::Get();
    const Tick start = std::chrono::steady_clock::now();
    const size_t objectsBefore = instanceMap.Size();

    RecordList records;
    IndexList roots;
    FindLiveObjects(records, roots);
    const Tick found = std::chrono::steady_clock::now();

    // Sized up front so that filling it never rehashes.
    RecordMap map(2 * records.size());
    map.set_empty_key(InstanceIDMap::kEmptyKey);
    CreateObjectMapping(records, map);
    const Tick mapped = std::chrono::steady_clock::now();

    MarkObjects(records, roots, map, traceScriptReferences);
    if (instanceMap.Size() != objectsBefore)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");
    const Tick marked = std::chrono::steady_clock::now();

    DeleteObjects(records);
    const Tick deleted = std::chrono::steady_clock::now();

    const size_t objectsNow = instanceMap.Size();
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
        static_cast<int>(objectsBefore) - static_cast<int>(objectsNow), static_cast<int>(objectsNow));
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
        MillisecondsBetween(start, deleted), MillisecondsBetween(start, found), MillisecondsBetween(found, mapped),
        MillisecondsBetween(mapped, marked), MillisecondsBetween(marked, deleted));
}
