// The serialized fields of script classes as flat command lists: which fields serialize, one command
// per field (nested serializable classes inlined behind their own command), the per-class cache of
// lists per transfer kind, and the loop that runs a list against one instance.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

struct CommonScriptingClasses;
struct ScriptFieldCommand;
struct ScriptTransferArgs;
class TarmicScriptCache;

// Element-type codes of the runtime's type records that field serialization tells apart.
enum ScriptFieldTypeCode : int32_t
{
    kScriptTypeCodeBoolean = 2,
    kScriptTypeCodeChar = 3,
    kScriptTypeCodeSByte = 4,
    kScriptTypeCodeByte = 5,
    kScriptTypeCodeInt16 = 6,
    kScriptTypeCodeUInt16 = 7,
    kScriptTypeCodeInt32 = 8,
    kScriptTypeCodeUInt32 = 9,
    kScriptTypeCodeInt64 = 10,
    kScriptTypeCodeUInt64 = 11,
    kScriptTypeCodeSingle = 12,
    kScriptTypeCodeDouble = 13,
    kScriptTypeCodeString = 14,
    kScriptTypeCodeValueType = 17,
    kScriptTypeCodeClass = 18,
    kScriptTypeCodeArray = 29,
};

// Transfer kinds as list keys. Code 4 is not used.
enum ScriptFieldKindCode : uint8_t
{
    kScriptKindStreamedRead = 1,
    kScriptKindSwappedRead = 2,
    kScriptKindStreamedWrite = 3,
    kScriptKindConvertingRead = 5,
    kScriptKindTypeTree = 6,
    kScriptKindRemap = 7,
};

// Meta flags every script field carries, and those the selectors add.
enum ScriptFieldMetaFlags : uint32_t
{
    kScriptFieldMetaFlag = 0x800,
    kScriptBoolMetaFlag = 0x100,
    kScriptCharMetaFlag = 0x2000000,
    kScriptVectorMetaFlag = 0x200000,
};

// What a selector found a field (or an array element) to be.
enum ScriptFieldKind : uint8_t
{
    kScriptFieldUInt8,
    kScriptFieldSInt8,
    kScriptFieldSInt16,
    kScriptFieldUInt16,
    kScriptFieldInt32,
    kScriptFieldUInt32,
    kScriptFieldSInt64,
    kScriptFieldUInt64,
    kScriptFieldFloat,
    kScriptFieldDouble,
    kScriptFieldString,
    kScriptFieldVector3,
    kScriptFieldVector2,
    kScriptFieldVector4,
    kScriptFieldRect,
    kScriptFieldQuaternion,
    kScriptFieldMatrix4x4,
    kScriptFieldBounds,
    kScriptFieldColor,
    kScriptFieldColor32,
    kScriptFieldLayerMask,
    kScriptFieldAnimationCurve,
    kScriptFieldGradient,
    kScriptFieldRectOffset,
    kScriptFieldGUIStyle,
    kScriptFieldObjectReference,
    kScriptFieldKindCount,
    kScriptFieldNone = 0xFF,
};

// The references a kind may reach: only these survive in a references-only list.
bool ScriptFieldKindHoldsReferences(ScriptFieldKind kind);

typedef void (*ScriptFieldCallback)(const ScriptFieldCommand& command, ScriptTransferArgs& args);

// One list element. Lists hold commands by value; members a command does not use are zero.
struct ScriptFieldCommand
{
    ScriptFieldCallback callback = nullptr;
    ScriptingFieldPtr field = nullptr;
    const char* name = nullptr;
    // Name of the class of the field's type.
    const char* typeName = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    int32_t fieldTypeCode = 0;
    // The runtime's offset inside an object of the declaring class, object header included.
    int32_t offset = 0;
    uint32_t metaFlags = 0;
    // The field's class; the element class for array and list commands.
    ScriptingClassPtr klass = nullptr;
    int32_t typeCode = 0;
    // Arrays of nested classes only.
    const char* elementClassName = nullptr;
    // Array and list commands: the kind's callback for the whole array, given a ScriptArraySlot.
    ScriptFieldCallback elementCallback = nullptr;
    // Nested-class commands and arrays of nested classes: how many commands that follow belong to
    // the nested class.
    int32_t nestedCount = 0;
    // Serialization-callback commands only.
    ScriptingMethodRef method;
    uint8_t skipWhenReading = 0;
    uint8_t skipWhenWriting = 0;
    // What the selector found, for plain and array commands.
    ScriptFieldKind fieldKind = kScriptFieldNone;
    // Bytes of one element inside the script array (array commands).
    int32_t elementSize = 0;
    // Earlier names from the field's FormerlySerializedAs attributes; null when it has none. The
    // names live as long as the process, as script classes do.
    const std::vector<std::string>* formerNames = nullptr;
};

struct ScriptFieldCommandList
{
    std::vector<ScriptFieldCommand, LabelAllocator<ScriptFieldCommand, kMemDynamicArray>> commands;
    uint8_t depthLimitReported = 0;
};

// The cached lists of one script class: kinds 1, 3, 6, 7 (references only) and 5, in that order.
struct ScriptFieldCommandCache
{
    static constexpr int kSlotCount = 7;
    struct Slot
    {
        uint8_t kindCode = 0;
        uint8_t referencesOnly = 0;
        ScriptFieldCommandList list;
    };
    int32_t filledSlots = 0;
    Slot slots[kSlotCount];
};

// Made for each field while a list is built.
struct ScriptFieldDescriptor
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    ScriptingTypePtr type = nullptr;
    int32_t typeCode = 0;
    uint32_t flags = 0;
    const char* name = nullptr;
    uint8_t kindCode = 0;
    uint8_t referencesOnly = 0;
    uint32_t metaFlags = 0;
    int32_t depth = 0;
    const CommonScriptingClasses* common = nullptr;
};

struct ScriptFieldBuildState
{
    ScriptingClassPtr klass = nullptr;
    ScriptingClassPtr rootClass = nullptr;
    const CommonScriptingClasses* common = nullptr;
    int32_t depth = 0;
    uint8_t kindCode = 0;
    uint8_t referencesOnly = 0;
};

struct ScriptCommandCursor
{
    const ScriptFieldCommand* first = nullptr;
    const ScriptFieldCommand* next = nullptr;
    const ScriptFieldCommand* end = nullptr;
    int32_t left = 0;
    int32_t total = 0;
};

// A script array and its element count; -1 means no array is known.
struct ScriptArraySlot
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1;
};

struct ScriptTransferArgs
{
    // 1: the instance is a script object; 0: it points at raw value data.
    uint8_t instanceIsObject = 1;
    // Null when there is no instance (a tree described without one, a nested instance that could
    // not be made); every callback then works on scratch values and never stores.
    void* instance = nullptr;
    ScriptingClassPtr klass = nullptr;
    ScriptCommandCursor* cursor = nullptr;
    void* transfer = nullptr;
    ScriptArraySlot* slot = nullptr;
};

// Instance + offset for objects; for raw value data the offset counts a header the data lacks.
void* ScriptFieldAddress(const ScriptTransferArgs& args, int32_t offset);

// One array or list field of one parent.
class ScriptArrayAccessor
{
public:
    // A list field that holds null gets a new constructed list (not stored) when createList is set.
    ScriptArrayAccessor(const ScriptTransferArgs& parent, const ScriptFieldCommand& command, bool createList);
    // Only the element class of a field's type (no parent).
    explicit ScriptArrayAccessor(ScriptingFieldPtr field);

    ScriptingClassPtr ElementClass() const { return m_ElementClass; }
    bool IsPlainArray() const { return m_IsPlainArray; }
    // {null, -1} without a container or array; a list's count is kept within its backing array.
    ScriptArraySlot CurrentSlot() const;
    // The array into the array field; for a list also the count and the list into its field.
    void StoreSlot(const ScriptArraySlot& slot) const;

private:
    ScriptingFieldPtr m_ArrayField = nullptr;
    int32_t m_ArrayFieldOffset = 0;
    uint8_t m_ContainerIsObject = 1;
    void* m_Container = nullptr;
    ScriptingClassPtr m_ElementClass = nullptr;
    bool m_IsPlainArray = true;
    int32_t m_ListFieldOffset = 0;
    uint8_t m_ParentIsObject = 1;
    void* m_Parent = nullptr;
};

bool IsArrayOrGenericList(ScriptingClassPtr klass);
bool IsSerializableNestedClass(ScriptingClassPtr klass);
// The serialization test; sets the descriptor's meta flags to 0x800 whatever it decides.
bool IsScriptFieldSerialized(ScriptFieldCommandList& list, ScriptingClassPtr declaringClass, int32_t depth, ScriptFieldDescriptor& descriptor,
    const CommonScriptingClasses& common);
// The selector shared by every kind: the field kind, or none (then the caller tries nesting).
// Adds the bool and char meta flags; logs the unsupported-enum error.
ScriptFieldKind SelectScriptFieldKind(int32_t typeCode, ScriptingClassPtr klass, ScriptingFieldPtr field, uint32_t& metaFlags, const CommonScriptingClasses& common);

// "PPtr<$", the class name, ">": a name of any length.
std::string MakeScriptPPtrTypeName(ScriptingClassPtr klass);

// Runs "InternalOnAfterDeserialize" of the style's class (or a base) on the style, when it has one.
void CallGUIStyleAfterDeserialize(ScriptingObjectPtr style);

// The kind's callbacks, by which a list is built for it.
// Not an upward call: this library's own builders, one table per field kind.
struct ScriptFieldKindTable
{
    uint8_t kindCode = 0;
    uint8_t referencesOnly = 0;
    ScriptFieldCallback plain[kScriptFieldKindCount] = {};
    ScriptFieldCallback element[kScriptFieldKindCount] = {};
    ScriptFieldCallback arrayField = nullptr;
    ScriptFieldCallback nestedClass = nullptr;
    ScriptFieldCallback nestedArray = nullptr;
    ScriptFieldCallback serializationCallback = nullptr;
};
const ScriptFieldKindTable* GetScriptFieldKindTable(uint8_t kindCode, uint8_t referencesOnly);

// Appends the commands of the state's class to the list.
void BuildScriptFieldCommands(const ScriptFieldKindTable& kind, const ScriptFieldBuildState& state, ScriptFieldCommandList& list, bool isBaseClassPass);
// A top-level build of the class for the kind.
void BuildScriptFieldCommands(const ScriptFieldKindTable& kind, ScriptingClassPtr klass, ScriptFieldCommandList& list);

ScriptFieldCommandCache* BuildScriptFieldCommandCache(ScriptingClassPtr klass, uint8_t& depthLimitReported);
void DestroyScriptFieldCommandCache(ScriptFieldCommandCache* cache);
// Null for a null cache and for keys the cache does not keep (kind 2, kind 7 without the flag).
const ScriptFieldCommandList* GetScriptFieldCommands(TarmicScriptCache* cache, uint8_t kindCode, uint8_t referencesOnly, uint8_t& depthLimitReported);

void RunScriptFieldCommands(const ScriptFieldCommandList& list, void* transfer, uint8_t instanceIsObject, void* instance, ScriptingClassPtr klass);
// Takes the command's nested commands out of the outer run and returns their range.
ScriptCommandCursor TakeNestedCommands(const ScriptFieldCommand& command, ScriptTransferArgs& args);
// Runs a range on an instance with the loop of RunScriptFieldCommands.
void RunScriptFieldCommandRange(const ScriptCommandCursor& range, void* transfer, uint8_t instanceIsObject, void* instance, ScriptingClassPtr klass);

// The nested instance of a class or structure field: a structure in place, a class field's object
// (made and constructed when it holds null, and stored when store is set). Without a parent the
// result has no instance.
void ResolveNestedFieldObject(uint8_t& outIsObject, void*& outInstance, ScriptingClassPtr& outClass, const ScriptFieldCommand& command,
    const ScriptTransferArgs& parent, bool store);
// The instance of element i of an array of nested classes: a structure element in place; a class
// element, made, constructed and stored into the array when null and create is set.
void NestedArrayElementArgs(ScriptTransferArgs& out, ScriptingArrayPtr array, int32_t index, ScriptingClassPtr elementClass, int32_t elementSize, bool create);

// A new object of the class with its constructor run (logged when it throws); null when none.
ScriptingObjectPtr NewConstructedScriptObject(ScriptingClassPtr klass);
