// Building, caching and running the command lists of script classes.
#include "Runtime/Tarmic/ScriptFieldCommands.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Tarmic/CommonScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"

namespace
{
    constexpr int32_t kDepthLimit = 8;
    constexpr uint32_t kFieldStaticInitOnlyNotSerialized = 0xB0;
    constexpr uint32_t kClassSerializableFlag = 0x2000;
    constexpr int kDepthLimitLine = 67;
    constexpr int kUnsupportedEnumLine = 190;

    // The field's class ("Namespace::Name", or the bare name).
    std::string QualifiedClassName(ScriptingClassPtr klass)
    {
        const char* nameSpace = ScriptingClassGetNamespace(klass);
        if (nameSpace != nullptr && nameSpace[0] != '\0')
            return Format("%s::%s", nameSpace, ScriptingClassGetName(klass));
        return ScriptingClassGetName(klass);
    }

    void ReportDepthLimit(ScriptingClassPtr klass)
    {
        int32_t context = 0;
        if (CurrentThread::IsMainThread())
        {
            if (TarmicManager* manager = GetScriptingManagerPtr())
                if (TarmicScript* script = manager->FindScriptByClass(klass))
                    context = script->GetInstanceID();
        }
        LogMessage(Format("Serialization depth limit exceeded at '%s'. There may be an object composition cycle in one or more of your serialized classes.",
                       QualifiedClassName(klass).c_str()),
            0, "", kDepthLimitLine, kError, context);
    }

    // Earlier names of fields, read once from their attributes and kept for the process: script
    // classes never change while it runs.
    std::mutex s_FormerNamesLock;
    std::map<ScriptingFieldPtr, std::vector<std::string>>& FormerNamesTable()
    {
        static std::map<ScriptingFieldPtr, std::vector<std::string>>* s_Table = new std::map<ScriptingFieldPtr, std::vector<std::string>>();
        return *s_Table;
    }

    const std::vector<std::string>* FormerNamesOf(ScriptingFieldPtr field, const CommonScriptingClasses& common)
    {
        if (common.formerlySerializedAsAttribute == nullptr || !ScriptingFieldHasAttribute(field, common.formerlySerializedAsAttribute))
            return nullptr;
        std::lock_guard<std::mutex> lock(s_FormerNamesLock);
        std::map<ScriptingFieldPtr, std::vector<std::string>>::iterator found = FormerNamesTable().find(field);
        if (found != FormerNamesTable().end())
            return &found->second;
        std::vector<std::string> names;
        ScriptingFieldPtr nameField = ScriptingClassGetFieldFromName(common.formerlySerializedAsAttribute, "m_oldName");
        if (nameField != nullptr)
        {
            for (TarmicObject* attribute : Tarmic::FieldGetAttributes(field, common.formerlySerializedAsAttribute))
            {
                ScriptingStringPtr name = nullptr;
                Tarmic::FieldGetValue(attribute, nameField, &name);
                std::string text;
                ScriptingStringToUTF8(text, name);
                if (!text.empty())
                    names.push_back(text);
            }
        }
        return &FormerNamesTable().emplace(field, std::move(names)).first->second;
    }

    void FillCommandFromField(ScriptFieldCommand& command, const ScriptFieldDescriptor& descriptor)
    {
        command.field = descriptor.field;
        command.name = descriptor.name;
        command.typeName = descriptor.fieldClass != nullptr ? ScriptingClassGetName(descriptor.fieldClass) : "";
        command.fieldClass = descriptor.fieldClass;
        command.fieldTypeCode = descriptor.typeCode;
        command.offset = ScriptingFieldGetOffset(descriptor.field);
        command.metaFlags = descriptor.metaFlags;
        command.klass = descriptor.fieldClass;
        command.typeCode = descriptor.typeCode;
        if (descriptor.kindCode == kScriptKindConvertingRead)
            command.formerNames = FormerNamesOf(descriptor.field, *descriptor.common);
    }

    void AppendList(ScriptFieldCommandList& list, const ScriptFieldCommandList& sub)
    {
        list.commands.insert(list.commands.end(), sub.commands.begin(), sub.commands.end());
    }

    void AddNestedClassCommands(const ScriptFieldKindTable& kind, const ScriptFieldBuildState& state, const ScriptFieldDescriptor& descriptor,
        ScriptFieldCommandList& list)
    {
        ScriptFieldCommandList sub;
        sub.depthLimitReported = list.depthLimitReported;
        ScriptFieldBuildState nested = state;
        nested.klass = descriptor.fieldClass;
        nested.rootClass = descriptor.fieldClass;
        nested.depth = state.depth + 1;
        BuildScriptFieldCommands(kind, nested, sub, false);
        if (sub.depthLimitReported)
            list.depthLimitReported = 1;
        if (kind.referencesOnly && sub.commands.empty())
            return;
        ScriptFieldCommand command;
        FillCommandFromField(command, descriptor);
        command.callback = kind.nestedClass;
        command.nestedCount = static_cast<int32_t>(sub.commands.size());
        list.commands.push_back(command);
        AppendList(list, sub);
    }

    void AddArrayCommands(const ScriptFieldKindTable& kind, const ScriptFieldBuildState& state, ScriptFieldDescriptor descriptor, ScriptFieldCommandList& list)
    {
        const ScriptArrayAccessor accessor(descriptor.field);
        ScriptingClassPtr elementClass = accessor.ElementClass();
        if (elementClass == nullptr)
            return;
        const int32_t elementTypeCode = ScriptingTypeGetTypeEnum(ScriptingClassGetType(elementClass));
        ScriptFieldCommand command;
        FillCommandFromField(command, descriptor);
        command.klass = elementClass;
        command.typeCode = elementTypeCode;
        command.elementSize = ScriptingClassArrayElementSize(elementClass);
        ScriptFieldDescriptor element = descriptor;
        element.fieldClass = elementClass;
        element.typeCode = elementTypeCode;
        element.depth = descriptor.depth + 1;
        uint32_t metaFlags = command.metaFlags;
        const ScriptFieldKind fieldKind = SelectScriptFieldKind(elementTypeCode, elementClass, descriptor.field, metaFlags, *descriptor.common);
        command.metaFlags = metaFlags;
        if (fieldKind != kScriptFieldNone)
        {
            if (kind.referencesOnly && !ScriptFieldKindHoldsReferences(fieldKind))
                return;
            command.callback = kind.arrayField;
            command.elementCallback = kind.element[fieldKind];
            command.fieldKind = fieldKind;
            if (command.elementCallback != nullptr)
                list.commands.push_back(command);
            return;
        }
        if ((elementTypeCode != kScriptTypeCodeValueType && elementTypeCode != kScriptTypeCodeClass) || !IsSerializableNestedClass(elementClass))
            return;
        // Each array of nested classes starts its own depth report.
        ScriptFieldCommandList sub;
        ScriptFieldBuildState nested = state;
        nested.klass = elementClass;
        nested.rootClass = elementClass;
        nested.depth = element.depth;
        BuildScriptFieldCommands(kind, nested, sub, false);
        if (kind.referencesOnly && sub.commands.empty())
            return;
        command.callback = kind.arrayField;
        command.elementCallback = kind.nestedArray;
        command.elementClassName = ScriptingClassGetName(elementClass);
        command.nestedCount = static_cast<int32_t>(sub.commands.size());
        list.commands.push_back(command);
        AppendList(list, sub);
    }

    void AddFieldCommands(const ScriptFieldKindTable& kind, const ScriptFieldBuildState& state, ScriptFieldDescriptor& descriptor, ScriptFieldCommandList& list)
    {
        if (IsArrayOrGenericList(descriptor.fieldClass))
        {
            AddArrayCommands(kind, state, descriptor, list);
            return;
        }
        uint32_t metaFlags = descriptor.metaFlags;
        const ScriptFieldKind fieldKind = SelectScriptFieldKind(descriptor.typeCode, descriptor.fieldClass, descriptor.field, metaFlags, *descriptor.common);
        descriptor.metaFlags = metaFlags;
        if (fieldKind != kScriptFieldNone)
        {
            if (kind.referencesOnly && !ScriptFieldKindHoldsReferences(fieldKind))
                return;
            ScriptFieldCommand command;
            FillCommandFromField(command, descriptor);
            command.callback = kind.plain[fieldKind];
            command.fieldKind = fieldKind;
            if (command.callback != nullptr)
                list.commands.push_back(command);
            return;
        }
        if ((descriptor.typeCode == kScriptTypeCodeValueType || descriptor.typeCode == kScriptTypeCodeClass) && IsSerializableNestedClass(descriptor.fieldClass))
            AddNestedClassCommands(kind, state, descriptor, list);
    }

    void AddSerializationCallbackCommand(const ScriptFieldKindTable& kind, ScriptingMethodPtr interfaceMethod, const CommonScriptingClasses& common,
        ScriptingClassPtr klass, ScriptFieldCommandList& list, uint8_t skipWhenWriting, uint8_t skipWhenReading)
    {
        if (interfaceMethod == nullptr || common.serializationCallbackReceiver == nullptr || kind.serializationCallback == nullptr)
            return;
        if (!ScriptingClassIsSubclassOf(klass, common.serializationCallbackReceiver))
            return;
        ScriptingObjectPtr probe = ScriptingObjectNew(klass);
        if (probe == nullptr)
            return;
        ScriptingMethodPtr method = nullptr;
        ScriptingObjectGetVirtualMethod(&method, probe, interfaceMethod);
        if (method == nullptr)
            return;
        ScriptFieldCommand command;
        command.callback = kind.serializationCallback;
        command.method.method = method;
        command.skipWhenWriting = skipWhenWriting;
        command.skipWhenReading = skipWhenReading;
        list.commands.push_back(command);
    }
}

bool ScriptFieldKindHoldsReferences(ScriptFieldKind kind)
{
    return kind == kScriptFieldObjectReference || kind == kScriptFieldGUIStyle;
}

void* ScriptFieldAddress(const ScriptTransferArgs& args, int32_t offset)
{
    if (args.instance == nullptr)
        return nullptr;
    char* base = static_cast<char*>(args.instance) + offset;
    return args.instanceIsObject ? base : base - Tarmic::kObjectHeaderSize;
}

bool IsArrayOrGenericList(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    return ScriptingTypeGetTypeEnum(ScriptingClassGetType(klass)) == kScriptTypeCodeArray || ScriptingIsGenericList(klass);
}

bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (ScriptingClassGetFlags(klass) & kClassSerializableFlag) == 0)
        return false;
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass) || ScriptingClassIsEnum(klass))
        return false;
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    if (image == ScriptingGetCorlib())
        return false;
    TarmicManager* manager = GetScriptingManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != -1;
}

bool IsScriptFieldSerialized(ScriptFieldCommandList& list, ScriptingClassPtr declaringClass, int32_t depth, ScriptFieldDescriptor& descriptor,
    const CommonScriptingClasses& common)
{
    descriptor.metaFlags = kScriptFieldMetaFlag;
    if ((descriptor.flags & kFieldStaticInitOnlyNotSerialized) != 0)
        return false;
    if (descriptor.typeCode == kScriptTypeCodeClass && descriptor.fieldClass != nullptr)
    {
        if (common.multicastDelegate != nullptr && ScriptingClassIsSubclassOf(descriptor.fieldClass, common.multicastDelegate))
            return false;
        if (descriptor.fieldClass == declaringClass && (common.engineObject == nullptr || !ScriptingClassIsSubclassOf(declaringClass, common.engineObject)))
            return false;
    }
    if (depth >= kDepthLimit && (descriptor.typeCode == kScriptTypeCodeClass || IsArrayOrGenericList(descriptor.fieldClass)))
    {
        if (!list.depthLimitReported)
        {
            // An array or list is reported by its element class.
            ScriptingClassPtr reported = descriptor.fieldClass;
            if (descriptor.typeCode != kScriptTypeCodeClass || ScriptingIsGenericList(reported))
                reported = ScriptArrayAccessor(descriptor.field).ElementClass();
            ReportDepthLimit(reported != nullptr ? reported : descriptor.fieldClass);
            list.depthLimitReported = 1;
        }
        return false;
    }
    if (descriptor.name == nullptr || std::strchr(descriptor.name, '.') != nullptr)
        return false;
    if (ScriptingFieldIsPublic(descriptor.flags))
        return true;
    if (common.serializePrivateVariablesAttribute != nullptr && ScriptingClassHasAttribute(declaringClass, common.serializePrivateVariablesAttribute))
        return true;
    return common.serializeFieldAttribute != nullptr && ScriptingFieldHasAttribute(descriptor.field, common.serializeFieldAttribute);
}

ScriptFieldKind SelectScriptFieldKind(int32_t typeCode, ScriptingClassPtr klass, ScriptingFieldPtr field, uint32_t& metaFlags, const CommonScriptingClasses& common)
{
    switch (typeCode)
    {
        case kScriptTypeCodeBoolean:
            metaFlags |= kScriptBoolMetaFlag;
            return kScriptFieldUInt8;
        case kScriptTypeCodeByte: return kScriptFieldUInt8;
        case kScriptTypeCodeChar:
            metaFlags |= kScriptCharMetaFlag;
            return kScriptFieldUInt16;
        case kScriptTypeCodeUInt16: return kScriptFieldUInt16;
        case kScriptTypeCodeSByte: return kScriptFieldSInt8;
        case kScriptTypeCodeInt16: return kScriptFieldSInt16;
        case kScriptTypeCodeInt32: return kScriptFieldInt32;
        case kScriptTypeCodeUInt32: return kScriptFieldUInt32;
        case kScriptTypeCodeInt64: return kScriptFieldSInt64;
        case kScriptTypeCodeUInt64: return kScriptFieldUInt64;
        case kScriptTypeCodeSingle: return kScriptFieldFloat;
        case kScriptTypeCodeDouble: return kScriptFieldDouble;
        case kScriptTypeCodeString: return kScriptFieldString;
        default: break;
    }
    if (klass == nullptr)
        return kScriptFieldNone;
    const struct
    {
        ScriptingClassPtr klass;
        ScriptFieldKind kind;
    } kValueClasses[] = {
        { common.vector3, kScriptFieldVector3 },
        { common.vector2, kScriptFieldVector2 },
        { common.vector4, kScriptFieldVector4 },
        { common.rect, kScriptFieldRect },
        { common.quaternion, kScriptFieldQuaternion },
        { common.matrix4x4, kScriptFieldMatrix4x4 },
        { common.bounds, kScriptFieldBounds },
        { common.color, kScriptFieldColor },
        { common.color32, kScriptFieldColor32 },
        { common.layerMask, kScriptFieldLayerMask },
    };
    for (const auto& entry : kValueClasses)
        if (entry.klass != nullptr && entry.klass == klass)
            return entry.kind;
    if (ScriptingClassIsEnum(klass))
    {
        const int32_t underlying = ScriptingTypeGetTypeEnum(ScriptingClassEnumBaseType(klass));
        if (underlying == kScriptTypeCodeInt32)
            return kScriptFieldInt32;
        if (underlying == kScriptTypeCodeByte)
            return kScriptFieldUInt8;
        std::string message;
        ScriptingUnsupportedEnumMessage(message, field);
        LogMessage(message, 0, "", kUnsupportedEnumLine, kError, 0);
        return kScriptFieldNone;
    }
    if (common.animationCurve != nullptr && klass == common.animationCurve)
        return kScriptFieldAnimationCurve;
    if (common.gradient != nullptr && klass == common.gradient)
        return kScriptFieldGradient;
    if (common.rectOffset != nullptr && klass == common.rectOffset)
        return kScriptFieldRectOffset;
    if (common.guiStyle != nullptr && klass == common.guiStyle)
        return kScriptFieldGUIStyle;
    if (typeCode == kScriptTypeCodeClass && common.engineObject != nullptr && ScriptingClassIsSubclassOf(klass, common.engineObject))
        return kScriptFieldObjectReference;
    return kScriptFieldNone;
}

std::string MakeScriptPPtrTypeName(ScriptingClassPtr klass)
{
    std::string name = "PPtr<$";
    if (klass != nullptr)
        name += ScriptingClassGetName(klass);
    name += '>';
    return name;
}

void CallGUIStyleAfterDeserialize(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    const ScriptingMethodRef method = FindMethodInHierarchy(ScriptingObjectGetClass(style), "InternalOnAfterDeserialize", kScriptingMethodInstanceOnly);
    if (method.method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.m_Object = style;
    invocation.Invoke();
}

void BuildScriptFieldCommands(const ScriptFieldKindTable& kind, const ScriptFieldBuildState& state, ScriptFieldCommandList& list, bool isBaseClassPass)
{
    const CommonScriptingClasses& common = *state.common;
    if (!isBaseClassPass)
        AddSerializationCallbackCommand(kind, common.onBeforeSerialize, common, state.klass, list, 0, 1);
    ScriptingClassPtr parent = ScriptingClassGetParent(state.klass);
    if (parent != nullptr && parent != common.tarmicBehaviour && parent != common.scriptableObject && parent != common.systemObject)
    {
        ScriptFieldBuildState baseState = state;
        baseState.klass = parent;
        BuildScriptFieldCommands(kind, baseState, list, true);
    }
    std::vector<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(state.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ScriptFieldDescriptor descriptor;
        descriptor.field = field;
        descriptor.type = ScriptingFieldGetType(field);
        descriptor.fieldClass = ScriptingClassFromType(descriptor.type);
        descriptor.typeCode = ScriptingTypeGetTypeEnum(descriptor.type);
        descriptor.flags = ScriptingFieldGetFlags(field);
        descriptor.name = ScriptingFieldGetName(field);
        descriptor.kindCode = state.kindCode;
        descriptor.referencesOnly = state.referencesOnly;
        descriptor.depth = state.depth;
        descriptor.common = state.common;
        if (IsScriptFieldSerialized(list, state.klass, state.depth, descriptor, common))
            AddFieldCommands(kind, state, descriptor, list);
    }
    if (!isBaseClassPass)
        AddSerializationCallbackCommand(kind, common.onAfterDeserialize, common, state.klass, list, 1, 0);
}

void BuildScriptFieldCommands(const ScriptFieldKindTable& kind, ScriptingClassPtr klass, ScriptFieldCommandList& list)
{
    TarmicManager* manager = GetScriptingManagerPtr();
    if (klass == nullptr || manager == nullptr)
        return;
    ScriptFieldBuildState state;
    state.klass = klass;
    state.rootClass = klass;
    state.common = &manager->GetCommonClasses();
    state.kindCode = kind.kindCode;
    state.referencesOnly = kind.referencesOnly;
    BuildScriptFieldCommands(kind, state, list, false);
}

ScriptFieldCommandCache* BuildScriptFieldCommandCache(ScriptingClassPtr klass, uint8_t& depthLimitReported)
{
    static const uint8_t kKeys[][2] = {
        { kScriptKindStreamedRead, 0 }, { kScriptKindStreamedWrite, 0 }, { kScriptKindTypeTree, 0 }, { kScriptKindRemap, 1 }, { kScriptKindConvertingRead, 0 },
    };
    void* memory = ORVIX_MALLOC_ALIGNED(kMemTarmic, sizeof(ScriptFieldCommandCache), 16);
    ScriptFieldCommandCache* cache = new (memory) ScriptFieldCommandCache();
    for (const uint8_t* key : kKeys)
    {
        const ScriptFieldKindTable* kind = GetScriptFieldKindTable(key[0], key[1]);
        if (kind == nullptr)
            continue;
        ScriptFieldCommandList list;
        list.depthLimitReported = depthLimitReported;
        BuildScriptFieldCommands(*kind, klass, list);
        if (list.depthLimitReported)
            depthLimitReported = 1;
        ScriptFieldCommandCache::Slot& slot = cache->slots[cache->filledSlots++];
        slot.kindCode = key[0];
        slot.referencesOnly = key[1];
        slot.list.commands.reserve(list.commands.size());
        slot.list.commands.assign(list.commands.begin(), list.commands.end());
        slot.list.depthLimitReported = list.depthLimitReported;
    }
    return cache;
}

void DestroyScriptFieldCommandCache(ScriptFieldCommandCache* cache)
{
    if (cache == nullptr)
        return;
    cache->~ScriptFieldCommandCache();
    ORVIX_FREE(kMemTarmic, cache);
}

const ScriptFieldCommandList* GetScriptFieldCommands(TarmicScriptCache* scriptCache, uint8_t kindCode, uint8_t referencesOnly, uint8_t& depthLimitReported)
{
    if (scriptCache == nullptr)
        return nullptr;
    ScriptFieldCommandCache* cache = scriptCache->GetFieldCommandCache();
    if (cache == nullptr)
    {
        ScriptFieldCommandCache* built = BuildScriptFieldCommandCache(scriptCache->GetClass(), depthLimitReported);
        cache = scriptCache->InstallFieldCommandCache(built);
        if (cache != built)
            DestroyScriptFieldCommandCache(built);
    }
    for (int32_t i = 0; i < cache->filledSlots; ++i)
    {
        const ScriptFieldCommandCache::Slot& slot = cache->slots[i];
        if (slot.kindCode == kindCode && slot.referencesOnly == referencesOnly)
            return &slot.list;
    }
    return nullptr;
}

void RunScriptFieldCommandRange(const ScriptCommandCursor& range, void* transfer, uint8_t instanceIsObject, void* instance, ScriptingClassPtr klass)
{
    ScriptCommandCursor cursor = range;
    ScriptTransferArgs args;
    args.instanceIsObject = instanceIsObject;
    args.instance = instance;
    args.klass = klass;
    args.cursor = &cursor;
    args.transfer = transfer;
    while (cursor.next != cursor.end)
    {
        const ScriptFieldCommand& command = *cursor.next;
        ++cursor.next;
        cursor.left = static_cast<int32_t>(cursor.end - cursor.next);
        args.slot = nullptr;
        command.callback(command, args);
    }
}

void RunScriptFieldCommands(const ScriptFieldCommandList& list, void* transfer, uint8_t instanceIsObject, void* instance, ScriptingClassPtr klass)
{
    if (list.commands.empty())
        return;
    ScriptCommandCursor range;
    range.first = list.commands.data();
    range.next = range.first;
    range.end = range.first + list.commands.size();
    range.left = static_cast<int32_t>(list.commands.size());
    range.total = range.left;
    RunScriptFieldCommandRange(range, transfer, instanceIsObject, instance, klass);
}

ScriptCommandCursor TakeNestedCommands(const ScriptFieldCommand& command, ScriptTransferArgs& args)
{
    ScriptCommandCursor& outer = *args.cursor;
    int32_t count = command.nestedCount;
    if (count > outer.end - outer.next)
        count = static_cast<int32_t>(outer.end - outer.next);
    ScriptCommandCursor range;
    range.first = outer.next;
    range.next = outer.next;
    range.end = outer.next + count;
    range.left = count;
    range.total = count;
    outer.next += count;
    outer.left = static_cast<int32_t>(outer.end - outer.next);
    return range;
}

ScriptingObjectPtr NewConstructedScriptObject(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    ScriptingRunConstructor(object);
    return object;
}

void ResolveNestedFieldObject(uint8_t& outIsObject, void*& outInstance, ScriptingClassPtr& outClass, const ScriptFieldCommand& command,
    const ScriptTransferArgs& parent, bool store)
{
    outClass = command.fieldClass;
    outIsObject = command.fieldTypeCode == kScriptTypeCodeValueType ? 0 : 1;
    outInstance = nullptr;
    void* address = ScriptFieldAddress(parent, command.offset);
    if (address == nullptr)
        return;
    if (command.fieldTypeCode == kScriptTypeCodeValueType)
    {
        outInstance = address;
        return;
    }
    ScriptingObjectPtr* slot = static_cast<ScriptingObjectPtr*>(address);
    if (*slot != nullptr)
    {
        outInstance = *slot;
        return;
    }
    ScriptingObjectPtr created = NewConstructedScriptObject(command.fieldClass);
    if (created != nullptr && store)
        *slot = created;
    outInstance = created;
}

void NestedArrayElementArgs(ScriptTransferArgs& out, ScriptingArrayPtr array, int32_t index, ScriptingClassPtr elementClass, int32_t elementSize, bool create)
{
    out.klass = elementClass;
    out.instance = nullptr;
    out.instanceIsObject = 1;
    if (array == nullptr)
        return;
    if (ScriptingClassIsValueType(elementClass))
    {
        out.instanceIsObject = 0;
        out.instance = ScriptingArrayElementAddress(array, index, elementSize);
        return;
    }
    ScriptingObjectPtr element = ScriptingArrayGetObject(array, index);
    if (element == nullptr && create)
    {
        element = NewConstructedScriptObject(elementClass);
        if (element != nullptr)
            ScriptingArraySetObject(array, index, element);
    }
    out.instance = element;
}

ScriptArrayAccessor::ScriptArrayAccessor(ScriptingFieldPtr field)
{
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    ScriptingClassPtr klass = ScriptingClassFromType(type);
    if (ScriptingTypeGetTypeEnum(type) == kScriptTypeCodeArray)
    {
        m_ArrayField = field;
        m_ElementClass = ScriptingTypeGetClassOrElementClass(type);
        return;
    }
    m_IsPlainArray = false;
    m_ArrayField = ScriptingListItemsField(klass);
    if (m_ArrayField != nullptr)
        m_ElementClass = ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(m_ArrayField));
}

ScriptArrayAccessor::ScriptArrayAccessor(const ScriptTransferArgs& parent, const ScriptFieldCommand& command, bool createList) : ScriptArrayAccessor(command.field)
{
    m_ElementClass = command.klass;
    if (m_ArrayField == nullptr)
        return;
    if (m_IsPlainArray)
    {
        m_ArrayFieldOffset = command.offset;
        m_ContainerIsObject = parent.instanceIsObject;
        m_Container = parent.instance;
        return;
    }
    m_ArrayFieldOffset = ScriptingFieldGetOffset(m_ArrayField);
    m_ListFieldOffset = command.offset;
    m_ParentIsObject = parent.instanceIsObject;
    m_Parent = parent.instance;
    void* listAddress = ScriptFieldAddress(parent, command.offset);
    if (listAddress == nullptr)
        return;
    ScriptingObjectPtr list = *static_cast<ScriptingObjectPtr*>(listAddress);
    if (list == nullptr && createList)
        list = NewConstructedScriptObject(command.fieldClass);
    m_Container = list;
    m_ContainerIsObject = 1;
}

ScriptArraySlot ScriptArrayAccessor::CurrentSlot() const
{
    ScriptArraySlot slot;
    if (m_Container == nullptr || m_ArrayField == nullptr)
        return slot;
    ScriptTransferArgs container;
    container.instanceIsObject = m_ContainerIsObject;
    container.instance = m_Container;
    char* arrayAddress = static_cast<char*>(ScriptFieldAddress(container, m_ArrayFieldOffset));
    ScriptingArrayPtr array = *reinterpret_cast<ScriptingArrayPtr*>(arrayAddress);
    if (array == nullptr)
        return slot;
    const uint32_t length = ScriptingArrayLength(array);
    slot.array = array;
    if (m_IsPlainArray)
    {
        slot.count = static_cast<int32_t>(length);
        return slot;
    }
    // The class library keeps the count within the backing array; a damaged count is clamped so
    // no element past the array is ever touched.
    int32_t count = *reinterpret_cast<int32_t*>(arrayAddress + Tarmic::kListSizeAfterItems);
    if (count < 0)
        count = 0;
    if (static_cast<uint32_t>(count) > length)
        count = static_cast<int32_t>(length);
    slot.count = count;
    return slot;
}

void ScriptArrayAccessor::StoreSlot(const ScriptArraySlot& slot) const
{
    if (m_Container == nullptr || m_ArrayField == nullptr)
        return;
    ScriptTransferArgs container;
    container.instanceIsObject = m_ContainerIsObject;
    container.instance = m_Container;
    char* arrayAddress = static_cast<char*>(ScriptFieldAddress(container, m_ArrayFieldOffset));
    *reinterpret_cast<ScriptingArrayPtr*>(arrayAddress) = slot.array;
    if (m_IsPlainArray)
        return;
    *reinterpret_cast<int32_t*>(arrayAddress + Tarmic::kListSizeAfterItems) = slot.count < 0 ? 0 : slot.count;
    ScriptTransferArgs parent;
    parent.instanceIsObject = m_ParentIsObject;
    parent.instance = m_Parent;
    if (void* listField = ScriptFieldAddress(parent, m_ListFieldOffset))
        *static_cast<ScriptingObjectPtr*>(listField) = static_cast<ScriptingObjectPtr>(m_Container);
}
