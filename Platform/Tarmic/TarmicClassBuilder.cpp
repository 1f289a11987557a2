// Builds class records from declaration tables: inheritance, layout check, virtual slots,
// interface maps and the collector's scan map.
#include "Platform/Tarmic/TarmicClassBuilder.h"

#include <algorithm>
#include <cstring>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicReflection.h"

namespace Tarmic
{
    namespace
    {
        uint32_t AlignUp(uint32_t value, uint32_t alignment)
        {
            return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
        }

        bool SameSignature(const TarmicMethod* a, const TarmicMethod* b)
        {
            return a->m_Signature == b->m_Signature && std::strcmp(a->m_Name, b->m_Name) == 0;
        }

        void AddUnique(std::vector<TarmicClass*>& list, TarmicClass* klass)
        {
            if (std::find(list.begin(), list.end(), klass) == list.end())
                list.push_back(klass);
        }
    }

    ClassBuilder::ClassBuilder(TarmicClassSlot* slot, const char* nameSpace, const char* name, uint32_t typeFlags, uint32_t kind,
        uint32_t size, uint32_t alignment)
        : m_Class(new TarmicClass())
        , m_StructSize(size)
        , m_StructAlignment(alignment)
        , m_DataSize(0)
        , m_LastMember(kLastClass)
        , m_Finished(false)
    {
        m_Class->m_Name = name;
        m_Class->m_Namespace = nameSpace;
        m_Class->m_Slot = slot;
        m_Class->m_Flags = typeFlags;
        m_Class->m_Kind = kind;
        m_Class->m_Alignment = alignment;
        const bool isValue = (kind & kClassIsValueType) != 0;
        m_Class->m_TypeCode = isValue ? kTarmicTypeValueType : kTarmicTypeClass;
        m_Class->m_InstanceSize = isValue ? static_cast<uint32_t>(AlignUp(static_cast<uint32_t>(kObjectHeaderSize) + size, static_cast<uint32_t>(kPointerSize))) : size;
        m_Class->m_ValueSize = isValue ? size : static_cast<uint32_t>(kReferenceSize);
        m_Class->m_DataEnd = isValue ? 0 : static_cast<uint32_t>(kObjectHeaderSize);
        Internal::BeginBuilding(slot, m_Class);
    }

    ClassBuilder::~ClassBuilder()
    {
        if (!m_Finished)
        {
            Internal::EndBuilding(m_Class->m_Slot);
            delete m_Class;
        }
    }

    void ClassBuilder::SetParent(TarmicClassSlot* parent)
    {
        m_Class->m_Parent = EnsureClass(parent);
        if (m_Class->m_Parent != nullptr && !m_Class->IsValueType())
            m_Class->m_DataEnd = m_Class->m_Parent->m_DataEnd;
    }

    void ClassBuilder::SetDataSize(uint32_t dataSize)
    {
        m_DataSize = dataSize;
    }

    void ClassBuilder::SetDeclaringClass(TarmicClassSlot* declaring)
    {
        m_Class->m_DeclaringClass = EnsureClass(declaring);
    }

    void ClassBuilder::SetTypeCode(TarmicTypeCode code)
    {
        m_Class->m_TypeCode = code;
    }

    void ClassBuilder::SetElementClass(TarmicClassSlot* element)
    {
        m_Class->m_ElementClass = EnsureClass(element);
    }

    void ClassBuilder::SetGenericDefinition(TarmicClassSlot* definition, const std::vector<TarmicClassSlot*>& arguments)
    {
        m_Class->m_Kind |= kClassIsGenericInstance;
        m_Class->m_GenericDefinition = EnsureClass(definition);
        for (TarmicClassSlot* argument : arguments)
            m_Class->m_GenericArguments.push_back(EnsureClass(argument));
    }

    void ClassBuilder::AddField(const char* name, const TarmicType* type, uint32_t offset, uint32_t size, uint32_t alignment,
        uint32_t flags, bool isReference, TarmicClassSlot* valueClass)
    {
        // Value types are described unboxed; records use boxed offsets, as reflection reports them.
        const uint32_t recordOffset = m_Class->IsValueType() ? offset + static_cast<uint32_t>(kObjectHeaderSize) : offset;
        TarmicField field{};
        field.m_Name = name;
        field.m_Type = type;
        field.m_Parent = m_Class;
        field.m_Flags = flags;
        field.m_Offset = recordOffset;
        m_Class->m_Fields.push_back(field);
        m_FieldSizes.push_back(PendingField{size, alignment});
        m_LastMember = kLastField;

        if (isReference && type->m_Code == kTarmicTypeI)
            m_Class->m_HeapPointerOffsets.push_back(recordOffset);
        else if (isReference)
            m_Class->m_ReferenceOffsets.push_back(recordOffset);
        if (valueClass != nullptr)
        {
            TarmicClass* value = EnsureClass(valueClass);
            const uint32_t shift = recordOffset - static_cast<uint32_t>(kObjectHeaderSize);
            if (value != nullptr)
            {
                for (uint32_t inner : value->m_ReferenceOffsets)
                    m_Class->m_ReferenceOffsets.push_back(inner + shift);
                for (uint32_t inner : value->m_HeapPointerOffsets)
                    m_Class->m_HeapPointerOffsets.push_back(inner + shift);
            }
        }
    }

    void ClassBuilder::AddStaticField(const char* name, const TarmicType* type, void* address, uint32_t flags)
    {
        TarmicField field{};
        field.m_Name = name;
        field.m_Type = type;
        field.m_Parent = m_Class;
        field.m_Flags = flags | kFieldStatic;
        field.m_StaticAddress = address;
        m_Class->m_Fields.push_back(field);
        m_FieldSizes.push_back(PendingField{0, 0});
        m_LastMember = kLastField;
    }

    void ClassBuilder::AddMethod(const char* name, uint32_t flags, const TarmicType* returnType, std::vector<const TarmicType*> params,
        TarmicInvoker invoker, TarmicReturningInvoker returningInvoker, uint8_t returnForm, void* direct, const void* signature)
    {
        TarmicMethod* method = new TarmicMethod();
        method->m_Name = name;
        method->m_Class = m_Class;
        method->m_Flags = flags;
        method->m_Kind = 0;
        method->m_ReturnType = returnType;
        method->m_Params = std::move(params);
        method->m_Invoker = invoker;
        method->m_ReturningInvoker = invoker != nullptr ? returningInvoker : nullptr;
        method->m_ReturnForm = method->m_ReturningInvoker != nullptr ? returnForm : uint8_t(kReturnOther);
        method->m_Direct = direct;
        method->m_Signature = signature;
        method->m_Slot = -1;
        m_Class->m_Methods.push_back(method);
        m_LastMember = kLastMethod;
    }

    void ClassBuilder::AddInterface(TarmicClassSlot* interfaceSlot)
    {
        TarmicClass* iface = EnsureClass(interfaceSlot);
        if (iface == nullptr)
            return;
        AddUnique(m_Class->m_Interfaces, iface);
        for (TarmicClass* inherited : iface->m_Interfaces)
            AddUnique(m_Class->m_Interfaces, inherited);
    }

    void ClassBuilder::AddAttribute(TarmicClassSlot* attributeClass, void (*initialize)(TarmicObject*))
    {
        std::vector<TarmicAttribute>* target = &m_Class->m_Attributes;
        if (m_LastMember == kLastField)
            target = &m_Class->m_Fields.back().m_Attributes;
        else if (m_LastMember == kLastMethod)
            target = &m_Class->m_Methods.back()->m_Attributes;
        target->push_back(TarmicAttribute{attributeClass, initialize});
    }

    void ClassBuilder::AddEnumValue(const char* name, int64_t value)
    {
        m_Class->m_EnumValues.push_back(TarmicEnumValue{name, value});
    }
}

namespace Tarmic
{
    void ClassBuilder::CheckLayout()
    {
        TarmicClass* klass = m_Class;
        // Declared fields must tile the C++ struct: a member outside the table would be invisible to
        // reflection and, for references, to the collector's scan map.
        std::vector<size_t> order;
        for (size_t i = 0; i < klass->m_Fields.size(); ++i)
            if ((klass->m_Fields[i].m_Flags & kFieldStatic) == 0)
                order.push_back(i);
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return klass->m_Fields[a].m_Offset < klass->m_Fields[b].m_Offset; });

        const bool isValue = klass->IsValueType();
        const uint32_t base = isValue ? static_cast<uint32_t>(kObjectHeaderSize) : 0;
        uint32_t end = isValue ? base : klass->m_DataEnd;
        bool ok = true;
        for (size_t index : order)
        {
            const TarmicField& field = klass->m_Fields[index];
            const PendingField& shape = m_FieldSizes[index];
            // A packed struct aligns its members to no more than its own alignment.
            if (field.m_Offset != AlignUp(end, std::min<uint32_t>(shape.alignment, m_StructAlignment)))
                ok = false;
            end = field.m_Offset + shape.size;
        }
        const uint32_t declaredSize = isValue ? m_StructSize + base : m_StructSize;
        const bool emptyValue = isValue && order.empty() && m_StructSize <= 1;
        if (!emptyValue && AlignUp(end, m_StructAlignment) != declaredSize)
            ok = false;
        if (m_DataSize != 0 && end != m_DataSize)
            ok = false;
        klass->m_DataEnd = end;
        if (!ok)
        {
            klass->m_Kind |= kClassLayoutError;
            Internal::ReportError(std::string("Script class '") + ClassGetFullName(klass) +
                "' has members its declaration table does not describe; its layout is not trusted.");
        }
    }

    void ClassBuilder::BuildVirtualTable()
    {
        TarmicClass* klass = m_Class;
        if (klass->m_Parent != nullptr)
            klass->m_VTable = klass->m_Parent->m_VTable;
        for (TarmicMethod* method : klass->m_Methods)
        {
            if (!method->IsVirtual())
                continue;
            int32_t slot = -1;
            if ((method->m_Flags & kMethodNewSlot) == 0)
            {
                for (size_t i = 0; i < klass->m_VTable.size(); ++i)
                    if (SameSignature(klass->m_VTable[i], method))
                        slot = static_cast<int32_t>(i);
            }
            if (slot < 0)
            {
                slot = static_cast<int32_t>(klass->m_VTable.size());
                klass->m_VTable.push_back(method);
            }
            else
            {
                klass->m_VTable[static_cast<size_t>(slot)] = method;
            }
            method->m_Slot = slot;
        }
    }

    void ClassBuilder::BuildInterfaceMaps()
    {
        TarmicClass* klass = m_Class;
        if (klass->IsInterface())
            return;
        const bool concrete = (klass->m_Flags & kTypeAbstract) == 0;
        for (TarmicClass* iface : klass->m_Interfaces)
        {
            TarmicInterfaceMap map{iface, {}};
            for (const TarmicMethod* wanted : iface->m_Methods)
            {
                const TarmicMethod* found = nullptr;
                // Most derived first: the virtual table already holds the overrides.
                for (size_t i = klass->m_VTable.size(); i-- > 0 && found == nullptr;)
                    if (SameSignature(klass->m_VTable[i], wanted))
                        found = klass->m_VTable[i];
                for (const TarmicClass* c = klass; c != nullptr && found == nullptr; c = c->m_Parent)
                    for (const TarmicMethod* candidate : c->m_Methods)
                        if (!candidate->IsStatic() && SameSignature(candidate, wanted))
                        {
                            found = candidate;
                            break;
                        }
                if (found == nullptr && concrete)
                    Internal::ReportError(std::string("Script class '") + ClassGetFullName(klass) + "' does not implement '" +
                        ClassGetFullName(iface) + "." + wanted->m_Name + "'.");
                map.m_Implementations.push_back(found);
            }
            klass->m_InterfaceMaps.push_back(std::move(map));
        }
    }

    TarmicClass* ClassBuilder::Finish()
    {
        TarmicClass* klass = m_Class;
        TarmicClass* parent = klass->m_Parent;
        if (parent != nullptr && !klass->IsValueType())
        {
            std::vector<uint32_t> references = parent->m_ReferenceOffsets;
            references.insert(references.end(), klass->m_ReferenceOffsets.begin(), klass->m_ReferenceOffsets.end());
            klass->m_ReferenceOffsets.swap(references);
            std::vector<uint32_t> heapPointers = parent->m_HeapPointerOffsets;
            heapPointers.insert(heapPointers.end(), klass->m_HeapPointerOffsets.begin(), klass->m_HeapPointerOffsets.end());
            klass->m_HeapPointerOffsets.swap(heapPointers);
            std::vector<TarmicClass*> interfaces = parent->m_Interfaces;
            for (TarmicClass* own : klass->m_Interfaces)
                AddUnique(interfaces, own);
            klass->m_Interfaces.swap(interfaces);
            klass->m_Finalizer = parent->m_Finalizer;
            klass->m_Kind |= parent->m_Kind & (kClassHasFinalizer | kClassScanConservatively);
        }
        if (!klass->m_ReferenceOffsets.empty() || !klass->m_HeapPointerOffsets.empty())
            klass->m_Kind |= kClassHasReferences;
        std::sort(klass->m_ReferenceOffsets.begin(), klass->m_ReferenceOffsets.end());

        for (TarmicMethod* method : klass->m_Methods)
        {
            if (method->m_Invoker == nullptr)
                method->m_InvokeForm = kInvokeChecked;
            else if (method->IsStatic())
                method->m_InvokeForm = kInvokeStatic;
            else
                method->m_InvokeForm = klass->IsValueType() ? kInvokeValueInstance : kInvokeInstance;
            if (method->m_InvokeForm == kInvokeInstance && method->m_ReturnForm == kReturnVoid)
                method->m_VoidInstanceParamCount = static_cast<int32_t>(method->m_Params.size());
            if (std::strcmp(method->m_Name, ".cctor") == 0 && method->IsStatic())
                klass->m_StaticConstructor = method;
            // System.Object's own Finalize does nothing, so only overrides mark a class.
            if (std::strcmp(method->m_Name, "Finalize") == 0 && !method->IsStatic() && parent != nullptr)
            {
                klass->m_Finalizer = method;
                klass->m_Kind |= kClassHasFinalizer;
            }
        }
        klass->m_StaticConstructorState.store(klass->m_StaticConstructor != nullptr ? 0 : 2, std::memory_order_relaxed);

        CheckLayout();
        BuildVirtualTable();
        BuildInterfaceMaps();

        klass->m_ByValType = TarmicType{klass->m_TypeCode, klass->m_Slot};
        if (klass->m_GenericDefinition != nullptr)
        {
            klass->m_Image = klass->m_GenericDefinition->m_Image;
            klass->m_GenericDefinition->m_GenericInstances.push_back(klass);
        }

        m_Finished = true;
        Internal::EndBuilding(klass->m_Slot);
        Internal::PublishClass(klass->m_Slot, klass);
        return klass;
    }
}
