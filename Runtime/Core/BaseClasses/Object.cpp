// Object identity, creation through class factories, lookup and destruction.
#include "Runtime/Core/BaseClasses/Object.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EventManager.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
    // Guards creation, registration and deletion as a whole; the map has its own inner lock.
    Mutex s_ObjectMutex;

    // Run-time IDs are negative and even; the first one handed out is -12. Atomic so that a caller
    // using kCreateLockHeld without really holding the lock still cannot hand out an ID twice.
    std::atomic<int32_t> s_RuntimeInstanceIDCounter(-10);

    const int32_t kReservedRuntimeInstanceIDs = -10000;

    bool s_DisableImmediateDestruction = false;

    struct FindOfTypeContext
    {
        const ClassRegistry* registry;
        int32_t classID;
        std::vector<Object*>* objects;
        std::vector<int32_t>* instanceIDs;
    };

    void CollectIfDerived(Object* object, void* userData)
    {
        FindOfTypeContext& context = *static_cast<FindOfTypeContext*>(userData);
        if (object == nullptr || !context.registry->IsDerivedFrom(object->GetClassID(), context.classID))
            return;
        if (context.objects != nullptr)
            context.objects->push_back(object);
        if (context.instanceIDs != nullptr)
            context.instanceIDs->push_back(object->GetInstanceID());
    }
}

Object::Object(MemLabelId label)
    : m_InstanceID(0)
    // The class bits are written when the object enters the map; they start at 0 rather than
    // whatever the allocation held, so a query before registration reads "Object".
    , m_Bits(static_cast<uint32_t>(label) & kLabelMask)
    , m_EventListeners(nullptr)
    , m_ScriptHandle(0)
    , m_ScriptObject(nullptr)
{
}

Object::~Object()
{
}

void Object::CleanupBeforeDestroy() {}
void Object::AwakeFromLoad(AwakeFromLoadMode) {}
void Object::PrepareAfterLoad() {}
void Object::CheckConsistency() {}
void Object::Reset() {}
void Object::ResetToDefaults() {}
const char* Object::GetName() const { return ""; }
void Object::SetName(const char*) {}
bool Object::IgnoresReferences() const { return false; }
int32_t Object::GetMemoryUsage() const { return 0; }
int32_t Object::GetClassIDVirtual() const { return kClassID; }
bool Object::NeedsInstanceTypeTree() const { return false; }
void Object::VirtualRedirectTransfer(BinaryWriteTransfer&) {}
void Object::VirtualRedirectTransfer(BinaryReadTransfer&) {}
void Object::VirtualRedirectTransfer(RemapPPtrsTransfer&) {}
void Object::VirtualRedirectTransfer(TypeTreeTransfer&) {}
void Object::VirtualRedirectTransfer(SwappedBinaryReadTransfer&) {}
void Object::VirtualRedirectTransfer(ConvertingReadTransfer&) {}

void Object::SetHideFlags(uint32_t flags)
{
    m_Bits = (m_Bits & ~(kHideFlagsMask << kHideFlagsShift)) | ((flags & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= kPersistentBit;
    else
        m_Bits &= ~kPersistentBit;
}

void Object::SetClassIDBits(int32_t classID)
{
    m_Bits = (m_Bits & ~(kClassIDMask << kClassIDShift)) | ((static_cast<uint32_t>(classID) & kClassIDMask) << kClassIDShift);
}

bool Object::IsDerivedFromClassID(int32_t baseClassID) const
{
    return ClassRegistry::Get().IsDerivedFrom(GetClassID(), baseClassID);
}

const char* Object::GetClassName() const
{
    return ClassRegistry::Get().ClassIDToName(GetClassID());
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr scriptObject)
{
    const ObjectScriptingHooks& hooks = GetObjectScriptingHooks();
    // Binding a new script object (or none) first unbinds the old one, so a script object never
    // keeps a pointer to a native object that no longer holds it, and no handle leaks.
    ScriptingObjectPtr old = m_ScriptObject.load(std::memory_order_relaxed);
    if (old != nullptr && old != scriptObject)
    {
        if (hooks.setCachedPtr != nullptr)
            hooks.setCachedPtr(old, nullptr);
    }
    if (m_ScriptHandle != 0)
    {
        if (hooks.gcHandleFree != nullptr)
            hooks.gcHandleFree(m_ScriptHandle);
        m_ScriptHandle = 0;
    }
    // The handle first: a thread that reads the new script object without the lock finds it
    // already held for the collector.
    if (scriptObject != nullptr && hooks.gcHandleNew != nullptr)
        m_ScriptHandle = hooks.gcHandleNew(scriptObject);
    m_ScriptObject.store(scriptObject, std::memory_order_release);
}

Object* Object::Produce(int32_t classID, int32_t instanceID, MemLabelId label, ObjectCreationMode mode)
{
    const ClassInfo* info = ClassRegistry::Get().GetClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->SetClassIDBits(object->GetClassIDVirtual());
        if (mode == kCreateNormal)
            object->RegisterInstanceLocked();
        else if (mode == kCreateLockHeld)
            object->InsertIntoInstanceMap();
    }
    else if (mode == kCreateLockHeld)
        object->AssignNextRuntimeInstanceID();
    else
        object->AllocateAndAssignInstanceID();
    return object;
}

void Object::AssignNextRuntimeInstanceID()
{
    m_InstanceID = s_RuntimeInstanceIDCounter.fetch_sub(2) - 2;
    InsertIntoInstanceMap();
}

void Object::AllocateAndAssignInstanceID()
{
    Mutex::AutoLock lock(s_ObjectMutex);
    AssignNextRuntimeInstanceID();
}

void Object::RegisterInstanceLocked()
{
    Mutex::AutoLock lock(s_ObjectMutex);
    InsertIntoInstanceMap();
}

void Object::RegisterLoadedInstance()
{
    InsertIntoInstanceMap();
}

void Object::InsertIntoInstanceMap()
{
    // The class bits are written before the insert, so another thread that finds the object
    // through the map reads them settled.
    SetClassIDBits(GetClassIDVirtual());
    InstanceIDMap::InsertResult result = InstanceIDMap::Get().Insert(m_InstanceID, this);
    if (result == InstanceIDMap::kAlreadyPresent)
        ErrorString(Format("Instance ID %d is already used by another object; the new '%s' is not registered", m_InstanceID, GetClassName()));
    else if (result == InstanceIDMap::kInvalidID)
        ErrorString(Format("Instance ID %d cannot be registered; the '%s' stays unregistered", m_InstanceID, GetClassName()));
}

void Object::UnregisterInstance()
{
    if (m_EventListeners != nullptr)
    {
        EventManager& events = GetEventManager();
        events.InvokeEvent(m_EventListeners, this, kWillDestroyEvent);
        // A listener may have removed itself during the event; re-read the head.
        events.RemoveAllListeners(m_EventListeners);
        m_EventListeners = nullptr;
    }
    InstanceIDMap::Get().Erase(m_InstanceID, this);
    CleanupBeforeDestroy();
    m_InstanceID = 0;
    if (ScriptingObjectPtr scriptObject = m_ScriptObject.load(std::memory_order_relaxed))
    {
        const ObjectScriptingHooks& hooks = GetObjectScriptingHooks();
        if (hooks.setCachedPtr != nullptr)
            hooks.setCachedPtr(scriptObject, nullptr);
        SetCachedScriptingObject(nullptr);
    }
}

void Object::ReserveRuntimeInstanceIDs()
{
    Mutex::AutoLock lock(s_ObjectMutex);
    int32_t current = s_RuntimeInstanceIDCounter.load();
    while (current > kReservedRuntimeInstanceIDs && !s_RuntimeInstanceIDCounter.compare_exchange_weak(current, kReservedRuntimeInstanceIDs))
    {
    }
}

Object* Object::IDToPointer(int32_t instanceID)
{
    return InstanceIDMap::Get().Find(instanceID);
}

Object* Object::IDToPointerLocked(int32_t instanceID, bool threaded)
{
    if (!threaded)
        return IDToPointerOrLoad(instanceID);
    {
        Mutex::AutoLock lock(s_ObjectMutex);
        if (Object* object = InstanceIDMap::Get().Find(instanceID))
            return object;
    }
    const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
    if (instanceID == 0 || hooks.findObjectBeingLoaded == nullptr)
        return nullptr;
    // The loader takes its own locks before the object lock, so its hook is called with the object
    // lock released; taken the other way round, a loading thread registering objects deadlocks.
    if (Object* object = hooks.findObjectBeingLoaded(instanceID))
        return object;
    // The loader may have registered the object between the two looks.
    Mutex::AutoLock lock(s_ObjectMutex);
    return InstanceIDMap::Get().Find(instanceID);
}

Object* Object::IDToPointerOrLoad(int32_t instanceID)
{
    Object* object = InstanceIDMap::Get().Find(instanceID);
    return object != nullptr ? object : LoadObjectByInstanceID(instanceID);
}

bool Object::IsAvailable(int32_t instanceID)
{
    if (InstanceIDMap::Get().Find(instanceID) != nullptr)
        return true;
    const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
    return instanceID != 0 && hooks.isObjectAvailable != nullptr && hooks.isObjectAvailable(instanceID);
}

void Object::ClearLoadedIDs(int32_t* instanceIDs, int32_t count)
{
    if (instanceIDs == nullptr)
        return;
    InstanceIDMap& map = InstanceIDMap::Get();
    for (int32_t i = 0; i < count; ++i)
        if (map.Find(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
}

void Object::FindObjectsOfType(int32_t classID, std::vector<Object*>& out, bool sorted)
{
    size_t first = out.size();
    FindOfTypeContext context = { &ClassRegistry::Get(), classID, &out, nullptr };
    InstanceIDMap::Get().ForEach(CollectIfDerived, &context);
    if (sorted)
        std::sort(out.begin() + first, out.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

void Object::FindObjectIDsOfType(int32_t classID, std::vector<int32_t>& out, bool sorted)
{
    size_t first = out.size();
    FindOfTypeContext context = { &ClassRegistry::Get(), classID, nullptr, &out };
    InstanceIDMap::Get().ForEach(CollectIfDerived, &context);
    if (sorted)
        std::sort(out.begin() + first, out.end());
}

const ClassInfo* Object::GetClassInfo(int32_t classID)
{
    return ClassRegistry::Get().GetClassInfo(classID);
}

const char* Object::ClassIDToName(int32_t classID)
{
    return ClassRegistry::Get().ClassIDToName(classID);
}

int32_t Object::StringToClassID(const char* name)
{
    return ClassRegistry::Get().StringToClassID(name);
}

int32_t Object::GetSuperClassID(int32_t classID)
{
    return ClassRegistry::Get().GetSuperClassID(classID);
}

void Object::FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract)
{
    ClassRegistry::Get().FindAllDerivedClasses(baseClassID, out, onlyNonAbstract);
}

void Object::DeleteWithoutUnregister(Object* object)
{
    if (object == nullptr)
        return;
    MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeLabeled(object, label);
}

void Object::AddEventListener(ObjectEventCallback callback, void* userData)
{
    m_EventListeners = GetEventManager().AddListener(m_EventListeners, callback, userData);
}

void Object::RemoveEventListener(ObjectEventCallback callback, void* userData)
{
    m_EventListeners = GetEventManager().RemoveListener(m_EventListeners, callback, userData);
}

bool Object::HasEventListener(ObjectEventCallback callback, void* userData) const
{
    return GetEventManager().HasListener(m_EventListeners, callback, userData);
}

void Object::InvokeEvent(int eventType)
{
    GetEventManager().InvokeEvent(m_EventListeners, this, eventType);
}

void DeleteObjectInternal(Object* object)
{
    if (object == nullptr)
        return;
    object->UnregisterInstance();
    Object::DeleteWithoutUnregister(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
        if (hooks.makeObjectUnpersistent != nullptr)
            hooks.makeObjectUnpersistent(object->GetInstanceID(), 1);
    }
    Mutex::AutoLock lock(s_ObjectMutex);
    DeleteObjectInternal(object);
}

void DestroyObjectByInstanceID(int32_t instanceID)
{
    const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
    if (hooks.makeObjectUnpersistent != nullptr)
        hooks.makeObjectUnpersistent(instanceID, 0);
    Mutex::AutoLock lock(s_ObjectMutex);
    // Looked up under the lock: two threads destroying one ID cannot both delete it.
    Object* object = InstanceIDMap::Get().Find(instanceID);
    if (object != nullptr)
        DeleteObjectInternal(object);
}

void LockObjectCreation()
{
    s_ObjectMutex.Lock();
}

void UnlockObjectCreation()
{
    s_ObjectMutex.Unlock();
}

void SetDisableImmediateDestruction(bool disable)
{
    s_DisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction;
}
