// The binding cache: property tables from the classes' type trees, searched by attribute hash.
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptObjectQueries.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScript.h"

namespace
{
    constexpr int32_t kGameObjectClassID = 1;
    constexpr int32_t kAnimatorClassID = 95;
    constexpr int32_t kScriptBehaviourClassID = 114;
    constexpr int32_t kScriptAssetClassID = 115;
    // KindOf tests this bit on each node, so a flagged value gets no table entry of its own,
    // though Walk still descends into its children.
    constexpr uint32_t kNotAnimatableFlag = 0x800000;
    constexpr uint32_t kBoolByteFlag = 0x100;
    constexpr int32_t kScriptTypeClass = 18;
    // Curves carry floats even for bools, so values this close to zero count as off.
    constexpr float kBoolThreshold = 0.001f;

    GenericAnimationBindingCache* s_Cache = nullptr;

    // The registry creates the cache before any module registers a binding.
    InitCleanupRegistration s_Registration(&GenericAnimationBindingCache::Initialize, &GenericAnimationBindingCache::Cleanup);

    // Feeds text into a running CRC without finishing it, so a path can be hashed piece by piece
    // and each prefix state reused for several children.
    uint32_t Continue(uint32_t state, const char* text)
    {
        return Crc32Update(state, text, std::strlen(text));
    }

    // The table and its entries share one allocation, so a single free releases both. No
    // destructor runs, so neither type may own anything that needs one.
    void FreeTable(PropertyTable* table)
    {
        ORVIX_FREE(kMemAnimation, table);
    }

    // Magnitude decides, not sign: 0.5 and -1 are on, 0.0005 and exactly 0.001f are off. NaN fails
    // both comparisons and is off.
    bool IsOn(float value)
    {
        return value > kBoolThreshold || value < -kBoolThreshold;
    }

    // Collects the animatable values of one class while walking its type tree. The entries come
    // out in tree order; BuildTable sorts them afterwards.
    struct TableBuilder
    {
        bool script;
        ScriptingClassPtr scriptClass;
        std::vector<PropertyTableEntry> entries;

        // Chooses the kind from the node's type name. A UInt8 counts as a bool only with the byte
        // flag set; without it, the node stays unbound like any other type.
        int32_t KindOf(const TypeTreeIterator& node) const
        {
            const TypeTreeNode& n = node.GetNode();
            if ((n.m_MetaFlag & kNotAnimatableFlag) != 0)
                return kUnbound;
            const char* type = node.Type();
            if (std::strcmp(type, "float") == 0)
                return kBindFloat;
            if (std::strcmp(type, "bool") == 0 || (std::strcmp(type, "UInt8") == 0 && (n.m_MetaFlag & kBoolByteFlag) != 0))
                return kBindBool;
            return kUnbound;
        }

        // A reference's node: children, the last of which has none (m_FileID, m_PathID).
        static bool LooksLikeReference(const TypeTreeIterator& node)
        {
            if (node.FirstChild().IsNull())
                return false;
            return node.LastChild().FirstChild().IsNull();
        }

        // The engine class a script field of that name holds, with the field's offset; -1 when none.
        int32_t ReferencedClassID(const char* name, uint32_t& offset) const
        {
            ScriptingFieldPtr field = ScriptingClassGetFieldFromName(scriptClass, name);
            // A class reports just its own fields here, so the search climbs through the parents
            // until the name is found or the chain ends.
            for (ScriptingClassPtr klass = scriptClass; field == nullptr && klass != nullptr;)
            {
                klass = ScriptingClassGetParent(klass);
                field = klass != nullptr ? ScriptingClassGetFieldFromName(klass, name) : nullptr;
            }
            if (field == nullptr)
                return -1;
            ScriptingTypePtr type = ScriptingFieldGetType(field);
            if (type == nullptr || ScriptingTypeGetTypeEnum(type) != kScriptTypeClass)
                return -1;
            ScriptingClassPtr fieldClass = ScriptingClassFromType(type);
            const int32_t classID = fieldClass != nullptr ? GetNativeClassIDForScriptClass(fieldClass) : -1;
            // Fields that hold another script behaviour are refused along with classes that have
            // no engine class ID, so such references get no entry. The offset is written only on
            // success.
            if (classID <= 0 || classID == kScriptBehaviourClassID)
                return -1;
            offset = static_cast<uint32_t>(ScriptingFieldGetOffset(field));
            return classID;
        }

        // Depth-first walk that extends the parent's hash state with this node's name. A field
        // m_Color with a child r yields the hash of "m_Color.r", which is what a binding's
        // attribute must equal.
        void Walk(const TypeTreeIterator& node, uint32_t parentState)
        {
            // The initial state marks a top-level field, which takes no leading dot.
            uint32_t state = parentState == Crc32Init() ? parentState : Continue(parentState, ".");
            state = Continue(state, node.Name());
            const int32_t kind = KindOf(node);
            const uint32_t offset = node.ByteOffset();
            const bool known = offset != TypeTree::kNoByteOffset;
            const bool scriptOffset = known && (offset & TypeTree::kScriptDataOffsetBit) != 0;
            // Objects without a script instance keep only values at a known offset from the object
            // itself. For a script, only nodes whose offset carries the script data bit are kept,
            // because BindScriptField adds the offset to the script instance, not to the
            // component.
            if (!script)
            {
                if (known && !scriptOffset && kind != kUnbound)
                    entries.push_back({ Crc32Finish(state), offset, kind, -1 });
            }
            else if (scriptOffset)
            {
                // The marker bit has to be removed before storing, or adding the offset to the
                // instance address would point far outside it.
                if (kind != kUnbound)
                    entries.push_back({ Crc32Finish(state), offset & ~TypeTree::kScriptDataOffsetBit, kind, -1 });
                else if (LooksLikeReference(node))
                {
                    uint32_t fieldOffset = 0;
                    const int32_t classID = ReferencedClassID(node.Name(), fieldOffset);
                    if (classID > 0)
                        entries.push_back({ Crc32Finish(state), fieldOffset, kBindScriptObjectReference, classID });
                }
            }
            // Children are visited even when the node itself got an entry or was rejected, since
            // values can sit at any depth.
            for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
                Walk(child, state);
        }
    };

    // Binary search that relies on BuildTable's ordering. With hashes 10, 20, 20, 30, looking for
    // 20 gives the first 20, while 25 stops at 30 and is rejected by the equality test.
    const PropertyTableEntry* Find(const PropertyTable& table, uint32_t hash)
    {
        const PropertyTableEntry* begin = table.Entries();
        const PropertyTableEntry* end = begin + table.entryCount;
        const PropertyTableEntry* at = std::lower_bound(begin, end, hash, [](const PropertyTableEntry& e, uint32_t h) { return e.attributeHash < h; });
        return at != end && at->attributeHash == hash ? at : nullptr;
    }

    // Turns a table entry into an address and returns the bound type: bool, float or the
    // referenced engine class ID, and -1 on failure. The base must be the same origin the table's
    // offsets were measured from.
    int32_t Lookup(const PropertyTable* table, const GenericBinding& binding, uint8_t* base, Object& target, BoundCurve& bound)
    {
        const PropertyTableEntry* entry = table != nullptr ? Find(*table, binding.attribute) : nullptr;
        if (entry == nullptr)
        {
            bound.kind = kUnbound;
            return -1;
        }
        bound.targetPtr = base + entry->offset;
        bound.kind = entry->kind;
        bound.targetObject = &target;
        // The curve's type must agree with the field's: a float curve cannot bind a reference, nor
        // an object curve a float or bool. A mismatch falls through to the reset below.
        if (binding.isPPtrCurve == 0)
        {
            if (entry->kind == kBindBool)
                return kBoundTypeBool;
            if (entry->kind == kBindFloat)
                return kBoundTypeFloat;
        }
        else if (entry->kind == kBindScriptObjectReference)
            return entry->classID;
        // The fields were already filled in above, so the whole record is reset to leave no
        // pointer behind on failure.
        bound = BoundCurve();
        return -1;
    }

    // The class a script object field at that address declares; null when no field lies there.
    ScriptingClassPtr FieldClassAt(ScriptingObjectPtr instance, const void* address)
    {
        const intptr_t offset = static_cast<const uint8_t*>(address) - reinterpret_cast<const uint8_t*>(instance);
        std::vector<ScriptingFieldPtr> fields;
        for (ScriptingClassPtr klass = ScriptingObjectGetClass(instance); klass != nullptr; klass = ScriptingClassGetParent(klass))
        {
            fields.clear();
            ScriptingClassGetFields(klass, fields);
            for (ScriptingFieldPtr field : fields)
            {
                if (ScriptingFieldGetOffset(field) == offset)
                    return ScriptingClassFromType(ScriptingFieldGetType(field));
            }
        }
        return nullptr;
    }

    // Accepts null and objects of other classes, returning null for both, so callers can pass any
    // component without checking its type first. The class check is what makes the cast below
    // valid.
    ScriptingObjectPtr ScriptInstanceOf(Object* object)
    {
        if (object == nullptr || !object->IsDerivedFromClassID(kScriptBehaviourClassID))
            return nullptr;
        return static_cast<TarmicBehaviour*>(object)->GetInstance();
    }
}

// Adds one name to a path hash and leaves it unfinished, so the caller must apply Crc32Finish.
// Starting from Crc32Init, "Hips" then "Spine" gives the hash state of "Hips/Spine". An empty
// first name leaves the state unchanged, so the next name gets no slash either.
uint32_t AppendPathHash(uint32_t state, const char* name)
{
    if (state != Crc32Init())
        state = Continue(state, "/");
    return Continue(state, name != nullptr ? name : "");
}

// Returns the first match in component order; an instance of a class derived from the script's
// class also matches. Components without a script instance are skipped.
Component* FindComponentWithScript(GameObject& gameObject, Object* script)
{
    if (script == nullptr || !script->IsDerivedFromClassID(kScriptAssetClassID))
        return nullptr;
    ScriptingClassPtr klass = static_cast<TarmicScript*>(script)->GetScriptClass();
    if (klass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        ScriptingObjectPtr instance = ScriptInstanceOf(component);
        if (instance == nullptr)
            continue;
        ScriptingClassPtr own = ScriptingObjectGetClass(instance);
        if (own == klass || ScriptingClassIsSubclassOf(own, klass))
            return component;
    }
    return nullptr;
}

// Slots start out null: native tables are built on first use and custom bindings arrive by
// registration. The active state hash is computed once, the same way as a top-level field name, so
// that BindFloat can compare it directly with a binding's attribute.
GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_CustomBindings(kCustomBindingTypeCount, nullptr)
    , m_NativeTables(kNativeTableCount, nullptr)
    , m_ActiveStateHash(Crc32Finish(Continue(Crc32Init(), "m_IsActive")))
{
}

// Frees the property tables only. Registered custom bindings are not deleted here, so their
// lifetime stays with whoever registered them.
GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    ClearScriptTables();
    for (PropertyTable*& table : m_NativeTables)
    {
        FreeTable(table);
        table = nullptr;
    }
}

GenericAnimationBindingCache* GenericAnimationBindingCache::Get()
{
    return s_Cache;
}

void GenericAnimationBindingCache::Initialize(void*)
{
    // A repeated call keeps the existing cache, and with it the registrations and tables it
    // already holds.
    if (s_Cache == nullptr)
        s_Cache = ORVIX_NEW(GenericAnimationBindingCache, kMemAnimation)();
}

void GenericAnimationBindingCache::Cleanup(void*)
{
    ORVIX_DELETE(s_Cache, kMemAnimation);
    s_Cache = nullptr;
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(int32_t classID, int32_t customType, IAnimationBinding* binding)
{
    // Type 0 means "no custom binding" throughout, so valid types run from 1 to
    // kCustomBindingTypeCount - 1. Anything else is dropped silently.
    if (customType <= 0 || customType >= kCustomBindingTypeCount)
        return;
    m_Registrations.push_back({ classID, customType });
    // Registering a type again replaces the earlier binding, although both registrations stay in
    // the list.
    m_CustomBindings[static_cast<size_t>(customType)] = binding;
}

IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int32_t customType) const
{
    return customType > 0 && customType < kCustomBindingTypeCount ? m_CustomBindings[static_cast<size_t>(customType)] : nullptr;
}

int32_t GenericAnimationBindingCache::GetCustomBindingClassID(int32_t customType) const
{
    // Searches from the newest registration backwards, so the class ID returned belongs to the
    // binding that currently occupies the slot.
    for (auto it = m_Registrations.rbegin(); it != m_Registrations.rend(); ++it)
    {
        if (it->customType == customType)
            return it->classID;
    }
    return -1;
}

// Pointers to script tables obtained from GetPropertyTable dangle after this call. The tables are
// matched by class pointer, so they are meaningful only while those classes exist; each is rebuilt
// at the next request.
void GenericAnimationBindingCache::ClearScriptTables()
{
    for (PropertyTable* table : m_ScriptTables)
        FreeTable(table);
    m_ScriptTables.clear();
}

// Generates the object's type tree, flattens it into hashed entries and copies them into a block
// the cache will own. A non-null instance selects script fields over native ones.
PropertyTable* GenericAnimationBindingCache::BuildTable(Object& object, ScriptingClassPtr scriptClass, ScriptingObjectPtr instance)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    TableBuilder builder{ instance != nullptr, scriptClass, {} };
    TypeTreeIterator root(&tree, 0);
    if (!tree.Nodes().empty())
    {
        // Starts at the root's children, so the class's own node never becomes part of an
        // attribute path.
        for (TypeTreeIterator field = root.FirstChild(); !field.IsNull(); field = field.NextSibling())
            builder.Walk(field, Crc32Init());
    }
    // Find needs ascending hashes. The stable sort keeps tree order among equal hashes, so the
    // earliest field wins a duplicate.
    std::stable_sort(builder.entries.begin(), builder.entries.end(), [](const PropertyTableEntry& a, const PropertyTableEntry& b) { return a.attributeHash < b.attributeHash; });
    // One block holds the header and then the entries: for three entries, the header size plus
    // three entry sizes. An empty tree still yields a valid table with a count of zero, so it is
    // cached and not rebuilt on each lookup.
    const size_t bytes = sizeof(PropertyTable) + builder.entries.size() * sizeof(PropertyTableEntry);
    void* memory = ORVIX_MALLOC_ALIGNED(kMemAnimation, bytes, 16);
    PropertyTable* table = new (memory) PropertyTable{ scriptClass, object.GetClassIDVirtual(), static_cast<uint32_t>(builder.entries.size()) };
    if (!builder.entries.empty())
        std::memcpy(table->Entries(), builder.entries.data(), builder.entries.size() * sizeof(PropertyTableEntry));
    return table;
}

const PropertyTable* GenericAnimationBindingCache::GetPropertyTable(Object& object)
{
    const int32_t classID = object.GetClassIDVirtual();
    // Scripts must be handled before the class ID index: different script classes can share one
    // engine class ID yet have different fields, so their tables are keyed by script class.
    if (object.IsDerivedFromClassID(kScriptBehaviourClassID))
    {
        ScriptingObjectPtr instance = ScriptInstanceOf(&object);
        // Nothing is cached without an instance, so a later call can still build the table once
        // one exists.
        if (instance == nullptr)
            return nullptr;
        ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
        for (PropertyTable* table : m_ScriptTables)
        {
            if (table->scriptClass == klass)
                return table;
        }
        m_ScriptTables.push_back(BuildTable(object, klass, instance));
        return m_ScriptTables.back();
    }
    if (classID < 0 || classID >= kNativeTableCount)
        return nullptr;
    // A reference to the slot, so the assignment below stores the new table in the cache. The
    // table is built from whichever object of the class arrives first and then serves all others.
    PropertyTable*& table = m_NativeTables[static_cast<size_t>(classID)];
    if (table == nullptr)
        table = BuildTable(object, nullptr, nullptr);
    return table;
}

// Resolves the script asset, finds the component running it, and binds relative to the script
// instance. A script ID of 0 or a missing component ends up as a null instance and returns -1.
int32_t GenericAnimationBindingCache::BindScriptField(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound)
{
    Component* behaviour = FindComponentWithScript(gameObject, binding.script.GetInstanceID() != 0 ? Object::IDToPointerOrLoad(binding.script.GetInstanceID()) : nullptr);
    ScriptingObjectPtr instance = ScriptInstanceOf(behaviour);
    if (instance == nullptr)
    {
        bound.kind = kUnbound;
        return -1;
    }
    return Lookup(GetPropertyTable(*behaviour), binding, reinterpret_cast<uint8_t*>(instance), *behaviour, bound);
}

int32_t GenericAnimationBindingCache::BindNativeField(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound)
{
    Component* component = gameObject.FindComponentDerived(binding.classID);
    if (component == nullptr)
        return -1;
    // Native fields live in the object as the type tree measured them from its start.
    uint8_t* base = static_cast<uint8_t*>(dynamic_cast<void*>(component));
    return Lookup(GetPropertyTable(*component), binding, base, *component, bound);
}

int32_t GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, GameObject& gameObject, BoundCurve& bound)
{
    Object* target = nullptr;
    if (binding.classID == kScriptBehaviourClassID)
        target = FindComponentWithScript(gameObject, binding.script.GetInstanceID() != 0 ? Object::IDToPointerOrLoad(binding.script.GetInstanceID()) : nullptr);
    else
        target = gameObject.FindComponentDerived(binding.classID);
    IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (target == nullptr || custom == nullptr)
        return -1;
    // Works on a separate record, so a binding that refuses leaves the caller's record as
    // BindFloat or BindPPtr reset it.
    BoundCurve prepared;
    // The custom type shares the kind field with the built-in kinds, so its number must not
    // coincide with one of them, or the get and set switches would take the wrong branch.
    prepared.kind = binding.customType;
    prepared.customBinding = custom;
    prepared.targetObject = target;
    const int32_t type = custom->BindValue(*target, binding, prepared);
    if (type == -1)
        return -1;
    bound = prepared;
    return type;
}

// Resets the record, then picks the route: a custom type takes precedence over the class ID.
// Returns the bound type, or -1 when nothing was bound.
int32_t GenericAnimationBindingCache::BindFloat(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    bound = BoundCurve();
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return -1;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    if (binding.classID == kScriptBehaviourClassID)
        return BindScriptField(binding, *gameObject, bound);
    // The animator reads these values itself.
    if (binding.classID == kAnimatorClassID)
        return kBoundTypeFloat;
    if (binding.classID != kGameObjectClassID)
        return BindNativeField(binding, *gameObject, bound);
    // The animated root's own active state is never bound: the animator would switch itself off.
    if (binding.attribute == m_ActiveStateHash && binding.path != 0)
    {
        bound.kind = kBindGameObjectActive;
        bound.targetObject = gameObject;
        return kBoundTypeBool;
    }
    return -1;
}

// Object curves bind only through a custom binding or a script reference field. Native classes
// have no generic route, because their tables hold only floats and bools.
int32_t GenericAnimationBindingCache::BindPPtr(const GenericBinding& binding, Transform& transform, BoundCurve& bound)
{
    bound = BoundCurve();
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return -1;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    if (binding.classID == kScriptBehaviourClassID)
        return BindScriptField(binding, *gameObject, bound);
    return -1;
}

float BoundCurveGetFloat(const BoundCurve& bound)
{
    switch (bound.kind)
    {
        case kUnbound:
            return 0.0f;
        case kBindFloat:
            return *static_cast<const float*>(bound.targetPtr);
        case kBindBool:
            return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
        case kBindGameObjectActive:
            return static_cast<GameObject*>(bound.targetObject)->IsActive() ? 1.0f : 0.0f;
        // Custom kinds land here, as does a script object reference, which has no float value of
        // its own.
        default:
            return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(bound) : 0.0f;
    }
}

// Returns true only when a field written directly through its pointer changed. Active state and
// custom bindings return false even if the write had an effect, so false does not mean nothing
// happened.
bool BoundCurveSetFloat(const BoundCurve& bound, float value)
{
    switch (bound.kind)
    {
        case kUnbound:
            return false;
        case kBindGameObjectActive:
            static_cast<GameObject*>(bound.targetObject)->SetActive(IsOn(value));
            return false;
        case kBindBool:
        {
            uint8_t& stored = *static_cast<uint8_t*>(bound.targetPtr);
            const uint8_t next = IsOn(value) ? 1 : 0;
            const bool changed = stored != next;
            stored = next;
            return changed;
        }
        case kBindFloat:
        {
            float& stored = *static_cast<float*>(bound.targetPtr);
            // Any difference counts, without tolerance. NaN compares unequal to everything, so
            // writing it reports a change every time.
            const bool changed = stored != value;
            stored = value;
            return changed;
        }
        default:
            if (bound.customBinding != nullptr)
                bound.customBinding->SetFloatValue(bound, value);
            return false;
    }
}

int32_t BoundCurveGetPPtr(const BoundCurve& bound)
{
    if (bound.kind == kBindScriptObjectReference)
    {
        ScriptingObjectPtr stored = *static_cast<ScriptingObjectPtr*>(bound.targetPtr);
        // The field holds a scripting object, so its native counterpart is looked up to get an ID.
        // An empty field, or one whose object has no native side, reads as 0.
        Object* native = stored != nullptr ? static_cast<Object*>(GetCachedNativePtr(stored)) : nullptr;
        return native != nullptr ? native->GetInstanceID() : 0;
    }
    if (bound.kind == kUnbound || bound.customBinding == nullptr)
        return 0;
    return bound.customBinding->GetPPtrValue(bound);
}

// Returns true only when a script field changed; a refused object leaves the field as it was, and
// custom bindings always return false.
bool BoundCurveSetPPtr(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.kind == kBindScriptObjectReference)
    {
        Object* object = instanceID != 0 ? Object::IDToPointerOrLoad(instanceID) : nullptr;
        ScriptingObjectPtr next = object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
        // Null skips the class check because any reference field can hold it. An ID of 0, or one
        // that resolves to no object, therefore clears the field.
        if (next != nullptr)
        {
            // Clip data names the object: a script field only ever holds its own declared class.
            ScriptingObjectPtr owner = ScriptInstanceOf(bound.targetObject);
            ScriptingClassPtr declared = owner != nullptr ? FieldClassAt(owner, bound.targetPtr) : nullptr;
            ScriptingClassPtr actual = ScriptingObjectGetClass(next);
            // The object's class must equal the declared class or derive from it. If the owner has
            // no instance, or no field lies at the bound address, the declared class is null and
            // the write is refused.
            if (declared == nullptr || (actual != declared && !ScriptingClassIsSubclassOf(actual, declared)))
                return false;
        }
        ScriptingObjectPtr& stored = *static_cast<ScriptingObjectPtr*>(bound.targetPtr);
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    if (bound.kind != kUnbound && bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(bound, instanceID);
    return false;
}
