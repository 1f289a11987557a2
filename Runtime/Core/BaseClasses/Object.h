// The base of every engine object that lives in a scene or a file: identity, packed flags,
// event listeners and the link to its script object. Objects are made only by Object::Produce.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/BaseClasses/ScriptingObjectBridge.h"
#include "Runtime/Core/Memory/MemLabel.h"

struct ClassInfo;
struct EventListenerNode;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class RemapPPtrsTransfer;
class TypeTreeTransfer;
class SwappedBinaryReadTransfer;
class ConvertingReadTransfer;

class Object;

// In the class declaration of every serialized class: its six transfer entry points, defined in its
// source file with ORVIX_IMPLEMENT_OBJECT_TRANSFERS (Runtime/Core/Transfer/TransferFunctions.h).
#define ORVIX_DECLARE_OBJECT_TRANSFERS()                                           \
    void VirtualRedirectTransfer(BinaryWriteTransfer& transfer) override;          \
    void VirtualRedirectTransfer(BinaryReadTransfer& transfer) override;           \
    void VirtualRedirectTransfer(RemapPPtrsTransfer& transfer) override;           \
    void VirtualRedirectTransfer(TypeTreeTransfer& transfer) override;             \
    void VirtualRedirectTransfer(SwappedBinaryReadTransfer& transfer) override;    \
    void VirtualRedirectTransfer(ConvertingReadTransfer& transfer) override;

typedef void (*ObjectEventCallback)(void* userData, Object* object, int eventType);

class Object
{
public:
    // What the class registration template reads; Object is the root and has no base.
    typedef void Super;
    static constexpr int32_t kClassID = 0;
    static constexpr const char* kClassName = "Object";
    static constexpr bool kIsAbstract = true;

    explicit Object(MemLabelId label);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual operations in their fixed order.
    virtual void CleanupBeforeDestroy();
    virtual void AwakeFromLoad(AwakeFromLoadMode awakeMode);
    virtual void PrepareAfterLoad();
    virtual void CheckConsistency();
    virtual void Reset();
    virtual void ResetToDefaults();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool IgnoresReferences() const;
    virtual void SetHideFlags(uint32_t flags);
    virtual int32_t GetMemoryUsage() const;
    virtual int32_t GetClassIDVirtual() const;
    virtual void SetCachedScriptingObject(ScriptingObjectPtr scriptObject);
    virtual bool NeedsInstanceTypeTree() const;
    // The serialization entry points; a class overrides all six with one field walk.
    virtual void VirtualRedirectTransfer(BinaryWriteTransfer& transfer);
    virtual void VirtualRedirectTransfer(BinaryReadTransfer& transfer);
    virtual void VirtualRedirectTransfer(RemapPPtrsTransfer& transfer);
    virtual void VirtualRedirectTransfer(TypeTreeTransfer& transfer);
    virtual void VirtualRedirectTransfer(SwappedBinaryReadTransfer& transfer);
    virtual void VirtualRedirectTransfer(ConvertingReadTransfer& transfer);

    int32_t GetInstanceID() const { return m_InstanceID; }
    MemLabelId GetMemoryLabel() const { return static_cast<MemLabelId>(m_Bits & kLabelMask); }
    uint32_t GetHideFlags() const { return (m_Bits >> kHideFlagsShift) & kHideFlagsMask; }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    // From the packed word: valid once the object has entered the instance map.
    int32_t GetClassID() const { return static_cast<int32_t>(m_Bits >> kClassIDShift); }
    bool IsDerivedFromClassID(int32_t baseClassID) const;
    const char* GetClassName() const;

    // An acquire load: a script object read here is seen with the link words its binder wrote
    // before storing it, so a thread may take an existing one without the object-creation lock.
    ScriptingObjectPtr GetCachedScriptingObject() const { return m_ScriptObject.load(std::memory_order_acquire); }
    uint32_t GetScriptingHandle() const { return m_ScriptHandle; }

    // Creation and registration.
    static Object* Produce(int32_t classID, int32_t instanceID, MemLabelId label, ObjectCreationMode mode);
    void AllocateAndAssignInstanceID();
    void RegisterInstanceLocked();
    // For an object produced with kCreateNoRegistration; the caller holds the object lock.
    void RegisterLoadedInstance();
    void InsertIntoInstanceMap();
    void UnregisterInstance();
    static void ReserveRuntimeInstanceIDs();

    // Lookup. IDs 0, -1 and -2 never name an object.
    static Object* IDToPointer(int32_t instanceID);
    static Object* IDToPointerLocked(int32_t instanceID, bool threaded);
    static Object* IDToPointerOrLoad(int32_t instanceID);
    static bool IsAvailable(int32_t instanceID);
    static void ClearLoadedIDs(int32_t* instanceIDs, int32_t count);
    static void FindObjectsOfType(int32_t classID, std::vector<Object*>& out, bool sorted);
    static void FindObjectIDsOfType(int32_t classID, std::vector<int32_t>& out, bool sorted);

    // Class registry queries.
    static const ClassInfo* GetClassInfo(int32_t classID);
    static const char* ClassIDToName(int32_t classID);
    static int32_t StringToClassID(const char* name);
    static int32_t GetSuperClassID(int32_t classID);
    static void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract);

    // Runs the destructor and frees the memory of an object already unregistered.
    static void DeleteWithoutUnregister(Object* object);

    // Object events.
    void AddEventListener(ObjectEventCallback callback, void* userData);
    void RemoveEventListener(ObjectEventCallback callback, void* userData);
    bool HasEventListener(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventType);

private:
    enum : uint32_t
    {
        kLabelMask = 0xFFF,
        kSpareFlagsMask = 0x3000,
        kHideFlagsShift = 14,
        kHideFlagsMask = 0x3F,
        kPersistentBit = 1u << 20,
        kClassIDShift = 21,
        kClassIDMask = 0x7FF,
    };

    void SetClassIDBits(int32_t classID);
    void AssignNextRuntimeInstanceID();

    int32_t m_InstanceID;
    uint32_t m_Bits;
    EventListenerNode* m_EventListeners;
    uint32_t m_ScriptHandle;
    // Stored only by SetCachedScriptingObject, after the handle (and a binder's link words); a
    // binder that may race another thread stores it under the object-creation lock.
    std::atomic<ScriptingObjectPtr> m_ScriptObject;
};

// Destruction; each takes the object lock itself.
void DestroySingleObject(Object* object);
void DestroyObjectByInstanceID(int32_t instanceID);
// Unregisters, destroys and frees one object; the caller holds the object lock.
void DeleteObjectInternal(Object* object);
void LockObjectCreation();
void UnlockObjectCreation();

// Set while physics contact reports and animation events run: immediate destruction refuses then.
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
