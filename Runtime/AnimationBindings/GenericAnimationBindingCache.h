// Resolves the generic bindings of animation curves against the objects below an animated root:
// per class, the animatable serialized fields and where they lie; the active state of game objects;
// and the custom bindings other modules register for properties that are not plain fields.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Managers/IAnimationBinding.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class Component;
class Transform;
class Object;
class GameObject;

// Continues a running path CRC with "/" and the name; the root's state (0xFFFFFFFF) takes the name
// alone. The path hash is the complement of the state.
uint32_t AppendPathHash(uint32_t state, const char* name);

struct PropertyTableEntry
{
    uint32_t attributeHash;
    uint32_t offset;
    int32_t kind;
    // The referenced class for object-reference entries, else -1.
    int32_t classID;
};

// One block per native class or script class; immutable once built.
struct PropertyTable
{
    ScriptingClassPtr scriptClass;
    int32_t classID;
    uint32_t entryCount;
    // Sorted by attribute hash, ascending (unsigned); entryCount of them follow the header.
    PropertyTableEntry* Entries() { return reinterpret_cast<PropertyTableEntry*>(this + 1); }
    const PropertyTableEntry* Entries() const { return reinterpret_cast<const PropertyTableEntry*>(this + 1); }
};

class GenericAnimationBindingCache
{
public:
    enum : int32_t
    {
        kNativeTableCount = 321,
    };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // Null before start-up and after shut-down.
    static GenericAnimationBindingCache* Get();
    // The start-up and shut-down of the singleton, which the static-initialiser registry runs.
    static void Initialize(void* userData);
    static void Cleanup(void* userData);

    // A later registration of the same type replaces the binding; types outside 1..24 are refused.
    void RegisterIAnimationBinding(int32_t classID, int32_t customType, IAnimationBinding* binding);
    IAnimationBinding* GetCustomBinding(int32_t customType) const;
    // The class registered for a custom type, -1 when none.
    int32_t GetCustomBindingClassID(int32_t customType) const;

    // The bound value type (kBoundTypeFloat, kBoundTypeBool, or a class ID for references), or -1
    // with the curve left cleared.
    int32_t BindFloat(const GenericBinding& binding, Transform& transform, BoundCurve& bound);
    int32_t BindPPtr(const GenericBinding& binding, Transform& transform, BoundCurve& bound);

    // The table of the object's class (or script class), built from it on first use; null when the
    // object has no animatable fields table (a behaviour without a script object).
    const PropertyTable* GetPropertyTable(Object& object);
    uint32_t GetActiveStateHash() const { return m_ActiveStateHash; }
    // Frees the script classes' tables: their classes may be reloaded.
    void ClearScriptTables();
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }

private:
    int32_t BindCustom(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound);
    int32_t BindScriptField(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound);
    int32_t BindNativeField(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound);
    PropertyTable* BuildTable(Object& object, ScriptingClassPtr scriptClass, ScriptingObjectPtr instance);

    struct Registration
    {
        int32_t classID;
        int32_t customType;
    };
    std::vector<Registration, LabelAllocator<Registration, kMemAnimation>> m_Registrations;
    std::vector<IAnimationBinding*, LabelAllocator<IAnimationBinding*, kMemAnimation>> m_CustomBindings;
    std::vector<PropertyTable*, LabelAllocator<PropertyTable*, kMemAnimation>> m_NativeTables;
    std::vector<PropertyTable*, LabelAllocator<PropertyTable*, kMemAnimation>> m_ScriptTables;
    uint32_t m_ActiveStateHash;
};

// The first behaviour (class 114 or derived) on the game object whose script object's class is the
// script's class or derives from it; null for a null script or one without a class.
Component* FindComponentWithScript(GameObject& gameObject, Object* script);

// Reading and writing through a bound curve. The setters answer whether the stored value changed
// (always false for the active state and custom bindings, which do their own notification).
float BoundCurveGetFloat(const BoundCurve& bound);
bool BoundCurveSetFloat(const BoundCurve& bound, float value);
int32_t BoundCurveGetPPtr(const BoundCurve& bound);
bool BoundCurveSetPPtr(const BoundCurve& bound, int32_t instanceID);
