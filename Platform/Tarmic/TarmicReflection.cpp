// Class, method, field and type queries; array classes; boxing; System.Type objects; generic
// instances closed at run time.
#include "Platform/Tarmic/TarmicReflection.h"

#include <cstring>
#include <mutex>

#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    namespace
    {
        // Matching goes through ClassIsSubclassOf, so asking for a base attribute class also finds
        // attributes derived from it. A null attributeClass matches nothing here, whereas
        // NewAttributeInstances takes null to mean every attribute.
        bool HasAttribute(const std::vector<TarmicAttribute>& attributes, const TarmicClass* attributeClass)
        {
            for (const TarmicAttribute& attribute : attributes)
                if (ClassIsSubclassOf(EnsureClass(attribute.m_Class), attributeClass))
                    return true;
            return false;
        }

        uint32_t FieldValueSize(const TarmicField* field)
        {
            // ClassArrayElementSize answers -1 for types that have no storable size. It becomes 0
            // here, because a cast of -1 to uint32_t would make the copies in FieldGetValue and
            // FieldSetValue run over about 4 GB.
            const int32_t size = ClassArrayElementSize(TypeGetClass(field->m_Type));
            return size > 0 ? static_cast<uint32_t>(size) : 0;
        }
    }

    bool ClassIsSubclassOf(const TarmicClass* klass, const TarmicClass* base)
    {
        // A null on either side means "not related", so ObjectIsInstanceOf and the attribute
        // filters need no null check of their own for the class they pass.
        if (klass == nullptr || base == nullptr)
            return false;
        if (klass == base)
            return true;
        // The interface test is a flat scan of m_Interfaces by pointer, with no walk up the
        // parents' lists. It relies on the record of a class listing each interface it should
        // answer to.
        if (base->IsInterface())
        {
            for (const TarmicClass* iface : klass->m_Interfaces)
                if (iface == base)
                    return true;
        }
        // Arrays of references are covariant in their element class.
        if ((klass->m_Kind & kClassIsArray) != 0 && (base->m_Kind & kClassIsArray) != 0 && klass->m_Rank == base->m_Rank)
        {
            // With reference elements on both sides the answer is that of the elements: String[]
            // passes as Object[] because String derives from Object, and String[][] passes as
            // Object[][] by recursing twice. If either element is a value type the step is
            // skipped, since an Int32[] holds 4-byte values and not references, and the parent
            // walk below decides.
            const TarmicClass* element = klass->m_ElementClass;
            const TarmicClass* baseElement = base->m_ElementClass;
            if (element != nullptr && baseElement != nullptr && !element->IsValueType() && !baseElement->IsValueType())
                return ClassIsSubclassOf(element, baseElement);
        }
        for (const TarmicClass* parent = klass->m_Parent; parent != nullptr; parent = parent->m_Parent)
            if (parent == base)
                return true;
        return false;
    }

    bool ObjectIsInstanceOf(const TarmicObject* object, const TarmicClass* klass)
    {
        return object != nullptr && ClassIsSubclassOf(object->m_Class, klass);
    }

    TarmicObject* ObjectCastChecked(TarmicObject* object, const TarmicClass* klass)
    {
        // Null passes every cast, as script casts demand. Only a live object of an unrelated class
        // reaches the raise.
        if (object == nullptr || ObjectIsInstanceOf(object, klass))
            return object;
        // No return follows this call, so the function depends on RaiseInvalidCast not coming
        // back. The message is a temporary that lives until the call ends.
        RaiseInvalidCast((std::string("Unable to cast object of type '") + ClassGetFullName(object->m_Class) + "' to type '" +
            ClassGetFullName(klass) + "'.").c_str());
    }

    std::string ClassGetFullName(const TarmicClass* klass)
    {
        if (klass == nullptr)
            return std::string();
        // Array names are built from the element's full name and not from the array's own m_Name,
        // because ArrayClassGet sets no declaring class and the "Outer+" part would be lost. An
        // array of arrays recurses: Int32[][] gives "System.Int32[][]".
        if ((klass->m_Kind & kClassIsArray) != 0)
            return ClassGetFullName(klass->m_ElementClass) + "[]";
        // The name grows leftwards while the loop walks outwards. For Inner nested in Outer in
        // namespace Game it goes "Inner", "Outer+Inner", "Game.Outer+Inner".
        std::string name = klass->m_Name;
        const TarmicClass* outer = klass;
        while (outer->m_DeclaringClass != nullptr)
        {
            outer = outer->m_DeclaringClass;
            name = std::string(outer->m_Name) + "+" + name;
        }
        // The namespace is read from the outermost class, where the walk ended, and not from the
        // nested class asked about.
        if (outer->m_Namespace != nullptr && outer->m_Namespace[0] != '\0')
            name = std::string(outer->m_Namespace) + "." + name;
        return name;
    }

    const TarmicMethod* ClassGetMethodFromName(const TarmicClass* klass, const char* name, int paramCount)
    {
        if (klass == nullptr || name == nullptr)
            return nullptr;
        // A negative paramCount accepts any number of parameters. Only the count is compared, not
        // the parameter types, so among overloads with equal counts the first declared one wins.
        for (const TarmicMethod* method : klass->m_Methods)
            if (std::strcmp(method->m_Name, name) == 0 && (paramCount < 0 || static_cast<size_t>(paramCount) == method->m_Params.size()))
                return method;
        return nullptr;
    }

    const TarmicMethod* ClassFindMethodInHierarchy(const TarmicClass* klass, const char* name, int paramCount)
    {
        // The most derived class is searched first, so a method that overrides or hides a base
        // method is found before it. A null class ends the loop at once and gives null.
        for (; klass != nullptr; klass = klass->m_Parent)
            if (const TarmicMethod* method = ClassGetMethodFromName(klass, name, paramCount))
                return method;
        return nullptr;
    }

    const TarmicField* ClassGetFieldFromName(const TarmicClass* klass, const char* name)
    {
        if (klass == nullptr || name == nullptr)
            return nullptr;
        // The result points into the class's own field list, so that list must not be resized
        // while callers hold field pointers.
        for (const TarmicField& field : klass->m_Fields)
            if (std::strcmp(field.m_Name, name) == 0)
                return &field;
        return nullptr;
    }

    bool ClassHasAttribute(const TarmicClass* klass, const TarmicClass* attributeClass)
    {
        return klass != nullptr && HasAttribute(klass->m_Attributes, attributeClass);
    }

    bool MethodHasAttribute(const TarmicMethod* method, const TarmicClass* attributeClass)
    {
        return method != nullptr && HasAttribute(method->m_Attributes, attributeClass);
    }

    bool FieldHasAttribute(const TarmicField* field, const TarmicClass* attributeClass)
    {
        return field != nullptr && HasAttribute(field->m_Attributes, attributeClass);
    }

    namespace
    {
        std::vector<TarmicObject*> NewAttributeInstances(const std::vector<TarmicAttribute>& attributes, const TarmicClass* attributeClass)
        {
            std::vector<TarmicObject*> result;
            for (const TarmicAttribute& attribute : attributes)
            {
                // EnsureClass turns the slot stored in the attribute into a class record before it
                // is tested or instantiated. With a filter, derived attribute classes are accepted
                // too.
                TarmicClass* type = EnsureClass(attribute.m_Class);
                if (attributeClass != nullptr && !ClassIsSubclassOf(type, attributeClass))
                    continue;
                // An attribute whose object can't be allocated is left out, so the result never
                // holds null but may be shorter than the attribute list.
                TarmicObject* instance = ObjectNew(type);
                if (instance == nullptr)
                    continue;
                // The initializer is optional and fills in the fresh object. Since each call
                // creates new objects, changes a caller makes to one are not seen by the next
                // query.
                if (attribute.m_Initialize != nullptr)
                    attribute.m_Initialize(instance);
                result.push_back(instance);
            }
            return result;
        }
    }

    std::vector<TarmicObject*> ClassGetAttributes(const TarmicClass* klass, const TarmicClass* attributeClass)
    {
        if (klass == nullptr)
            return {};
        return NewAttributeInstances(klass->m_Attributes, attributeClass);
    }

    std::vector<TarmicObject*> FieldGetAttributes(const TarmicField* field, const TarmicClass* attributeClass)
    {
        if (field == nullptr)
            return {};
        return NewAttributeInstances(field->m_Attributes, attributeClass);
    }

    int32_t ClassArrayElementSize(const TarmicClass* klass)
    {
        // The function answers -1 for "no size" and 0 for void. Callers that copy bytes must
        // therefore test for a size above zero before they convert it to an unsigned type.
        if (klass == nullptr)
            return -1;
        // The switch works on the raw byte so that it can also list codes that have no named
        // constant here.
        switch (static_cast<uint8_t>(klass->m_TypeCode))
        {
            case kTarmicTypeBoolean:
            case kTarmicTypeI1:
            case kTarmicTypeU1:
                return 1;
            case kTarmicTypeChar:
            case kTarmicTypeI2:
            case kTarmicTypeU2:
                return 2;
            case kTarmicTypeI4:
            case kTarmicTypeU4:
            case kTarmicTypeR4:
                return 4;
            case kTarmicTypeI8:
            case kTarmicTypeU8:
            case kTarmicTypeR8:
                return 8;
            case kTarmicTypeVoid:
                return 0;
            case kTarmicTypeValueType:
                // An enum keeps its underlying integer class in m_ElementClass, so an enum over a
                // 64-bit integer gives 8 and one over a byte gives 1.
                if ((klass->m_Kind & kClassIsEnum) != 0)
                    return ClassArrayElementSize(klass->m_ElementClass);
                // m_ValueSize is the size of the bare value. The boxed object, header included, is
                // sized by m_InstanceSize, which ValueBox uses for its allocation.
                return static_cast<int32_t>(klass->m_ValueSize);
            case kTarmicTypeGenericInst:
                // A generic instance may be a struct or a class under the same type code, so the
                // class record has to tell which size applies.
                return klass->IsValueType() ? static_cast<int32_t>(klass->m_ValueSize) : static_cast<int32_t>(kReferenceSize);
            case kTarmicTypeEnd:
            case kTarmicTypeByRef:
            case kTarmicTypeTypedByRef:
            case 0x17:
            case 0x1A:
            case kTarmicTypeFnPtr:
                return -1;
            default:
                // Codes from 0x1F upwards are not storable types. The codes still left below that
                // take one reference-sized word.
                if (klass->m_TypeCode >= 0x1F)
                    return -1;
                // References and native-sized integers and pointers.
                return static_cast<int32_t>(kReferenceSize);
        }
    }

    TarmicClass* ArrayClassGet(TarmicClass* elementClass, int32_t rank)
    {
        if (elementClass == nullptr)
            return nullptr;
        // Any rank but 1 is reported and answered with null, so callers passing a rank of their
        // own must be ready for null.
        if (rank != 1)
        {
            Internal::ReportError("Only one-dimensional script arrays are supported.");
            return nullptr;
        }
        // Fast path without the lock. The acquire pairs with the release store at the end, so a
        // thread that sees the pointer also sees a completely filled record.
        if (TarmicClass* existing = elementClass->m_ArrayClass.load(std::memory_order_acquire))
            return existing;
        std::lock_guard<std::recursive_mutex> lock(Internal::BuildLock());
        // Checked again under the lock, since another thread may have built the class while this
        // one waited. Without it one element class could get two array classes, and type tests,
        // which compare pointers, would tell equal arrays apart.
        if (TarmicClass* existing = elementClass->m_ArrayClass.load(std::memory_order_acquire))
            return existing;

        TarmicClass* base = ClassOf<TarmicArray>();
        TarmicClass* klass = new TarmicClass();
        // m_Name points into m_OwnedName's buffer, so that string must stay unchanged and the
        // record must stay where it is for as long as the class is used.
        klass->m_OwnedName = std::string(elementClass->m_Name) + "[]";
        klass->m_Name = klass->m_OwnedName.c_str();
        klass->m_Namespace = elementClass->m_Namespace;
        // An element class that belongs to no image yet puts its array class in the core library
        // image.
        klass->m_Image = elementClass->m_Image != nullptr ? elementClass->m_Image : GetCoreLibrary();
        klass->m_Parent = base;
        klass->m_Flags = kTypePublic | kTypeSealed | kTypeSerializable;
        klass->m_Kind = kClassIsArray;
        // Arrays of references, and arrays of structs that contain references, carry the flag. An
        // Int32[] does not, as its elements hold no object pointers.
        if (!elementClass->IsValueType() || (elementClass->m_Kind & kClassHasReferences) != 0)
            klass->m_Kind |= kClassHasReferences;
        klass->m_TypeCode = kTarmicTypeSZArray;
        // This covers the fixed part only, the four pointer words before the first element: 32
        // bytes with 8-byte pointers, made up of the header's 16, bounds' 8, length's 4 and 4 of
        // padding. The elements come on top.
        klass->m_InstanceSize = static_cast<uint32_t>(kArrayElementsOffset);
        // A variable or field of array type holds just a reference, so the value size is that of a
        // reference whatever the element is.
        klass->m_ValueSize = static_cast<uint32_t>(kReferenceSize);
        klass->m_Alignment = static_cast<uint32_t>(kPointerSize);
        klass->m_DataEnd = base->m_DataEnd;
        klass->m_ElementClass = elementClass;
        klass->m_Rank = 1;
        // Array classes add no methods of their own: the method table, interfaces and interface
        // maps are copied from the common array base class.
        klass->m_VTable = base->m_VTable;
        klass->m_Interfaces = base->m_Interfaces;
        klass->m_InterfaceMaps = base->m_InterfaceMaps;
        klass->m_StaticConstructorState.store(2);
        klass->m_Slot = new TarmicClassSlot{{nullptr}, nullptr};
        // The type record names the element's slot, not the slot just made. TypeGetClass counts on
        // this: it resolves the element and then asks for its array class.
        klass->m_ByValType = TarmicType{kTarmicTypeSZArray, elementClass->m_Slot};
        Internal::PublishClass(klass->m_Slot, klass);
        // This store comes last, because from here on other threads take the fast path and use the
        // record without the lock.
        elementClass->m_ArrayClass.store(klass, std::memory_order_release);
        return klass;
    }

    TarmicClass* TypeGetClass(const TarmicType* type)
    {
        if (type == nullptr)
            return nullptr;
        // For an array type the slot names the element class, so Int32[] first resolves to Int32
        // and then to its rank 1 array class. For other codes, by-reference included, the slot's
        // class is the answer.
        TarmicClass* klass = EnsureClass(type->m_Slot);
        if (type->m_Code == kTarmicTypeSZArray)
            return ArrayClassGet(klass, 1);
        return klass;
    }

    TarmicClass* TypeGetClassOrElementClass(const TarmicType* type)
    {
        // Stops one step before TypeGetClass: for String[] this gives String, not the array class.
        return type != nullptr ? EnsureClass(type->m_Slot) : nullptr;
    }

    std::string TypeGetName(const TarmicType* type)
    {
        if (type == nullptr)
            return std::string();
        // The slot gives the element or target class, so the suffix has to come from the type
        // code: "System.Int32" becomes "System.Int32[]" or "System.Int32&".
        std::string name = ClassGetFullName(EnsureClass(type->m_Slot));
        if (type->m_Code == kTarmicTypeSZArray)
            name += "[]";
        else if (type->m_Code == kTarmicTypeByRef)
            name += "&";
        return name;
    }

    TarmicObject* ClassGetSystemType(TarmicClass* klass)
    {
        if (klass == nullptr)
            return nullptr;
        // Same pattern as ArrayClassGet: a look without the lock, then another under it, so that a
        // class has one type object and type objects can be compared by address.
        if (TarmicObject* existing = klass->m_SystemType.load(std::memory_order_acquire))
            return existing;
        std::lock_guard<std::recursive_mutex> lock(Internal::BuildLock());
        if (TarmicObject* existing = klass->m_SystemType.load(std::memory_order_acquire))
            return existing;
        // Type objects live as long as their class, so they come from uncollectable memory.
        TarmicClass* typeClass = ClassOf<System::RuntimeType>();
        // If the allocation fails nothing is cached, and the next call tries again.
        System::RuntimeType* type = static_cast<System::RuntimeType*>(Internal::AllocateUncollectableObject(typeClass));
        if (type == nullptr)
            return nullptr;
        // The handle must be set before the release store, or another thread could read a type
        // object that names no class.
        type->m_Handle = klass;
        klass->m_SystemType.store(type, std::memory_order_release);
        return type;
    }

    TarmicClass* ClassFromSystemType(const TarmicObject* systemType)
    {
        // The object is tested before the cast, so passing some other kind of object gives null
        // instead of a stray word read as a class pointer.
        if (systemType == nullptr || !ObjectIsInstanceOf(systemType, ClassOf<System::Type>()))
            return nullptr;
        return static_cast<TarmicClass*>(static_cast<const System::Type*>(systemType)->m_Handle);
    }

    TarmicObject* ValueBox(TarmicClass* klass, const void* value)
    {
        if (klass == nullptr || value == nullptr)
            return nullptr;
        // For a reference class, value is the address of a reference. That reference is returned
        // as it is, with no new object, so the result may be null when the stored reference is
        // null.
        if (!klass->IsValueType())
            return *static_cast<TarmicObject* const*>(value);
        TarmicObject* box = Internal::AllocateObject(klass, klass->m_InstanceSize);
        if (box == nullptr)
            return nullptr;
        const int32_t size = ClassArrayElementSize(klass);
        // The bytes go right behind the header: boxing an Int32 copies 4 bytes, a Boolean 1. Sizes
        // of 0 and -1 copy nothing.
        if (size > 0)
            std::memcpy(reinterpret_cast<char*>(box) + kBoxedValueOffset, value, static_cast<size_t>(size));
        return box;
    }

    void* ObjectUnbox(TarmicObject* object)
    {
        // The address points into the box itself, so writing through it changes the boxed value
        // and it is valid only while the box lives. The class isn't checked: the caller must know
        // that the object is a box of the expected type.
        return object != nullptr ? reinterpret_cast<char*>(object) + kBoxedValueOffset : nullptr;
    }

    void FieldGetValue(TarmicObject* object, const TarmicField* field, void* value)
    {
        if (field == nullptr || value == nullptr)
            return;
        const uint32_t size = FieldValueSize(field);
        // Static fields have an address of their own and ignore object, which may be null. For
        // instance fields m_Offset counts from the start of the object, header included, and a
        // null object leaves value untouched.
        if ((field->m_Flags & kFieldStatic) != 0)
            std::memcpy(value, field->m_StaticAddress, size);
        else if (object != nullptr)
            std::memcpy(value, reinterpret_cast<const char*>(object) + field->m_Offset, size);
    }

    void FieldSetValue(TarmicObject* object, const TarmicField* field, const void* value)
    {
        if (field == nullptr || value == nullptr)
            return;
        // The mirror of FieldGetValue. For a reference field, value must be the address of the
        // reference and not the object itself, since the reference's own bytes are copied. Writing
        // an instance field of a null object does nothing.
        const uint32_t size = FieldValueSize(field);
        if ((field->m_Flags & kFieldStatic) != 0)
            std::memcpy(field->m_StaticAddress, value, size);
        else if (object != nullptr)
            std::memcpy(reinterpret_cast<char*>(object) + field->m_Offset, value, size);
    }

    TarmicClass* ClassMakeGeneric(TarmicClass* definition, const std::vector<TarmicClass*>& arguments)
    {
        if (definition == nullptr || (definition->m_Kind & kClassIsGenericDefinition) == 0)
            return nullptr;
        // The instance list is both searched and extended below, so the lock is held throughout
        // and two threads can't create the same instance twice.
        std::lock_guard<std::recursive_mutex> lock(Internal::BuildLock());
        TarmicClass* shared = nullptr;
        TarmicClass* object = ClassOf<TarmicObject>();
        for (TarmicClass* instance : definition->m_GenericInstances)
        {
            // An exact match wins, whether it was compiled ahead of time or made by an earlier
            // call. It is the only way an instance with value-type arguments can be found.
            if (instance->m_GenericArguments == arguments)
                return instance;
            // Remembers the instance whose arguments are all System.Object, with the same argument
            // count. For a request over <String, Type> that is the <Object, Object> instance.
            bool allObject = instance->m_GenericArguments.size() == arguments.size();
            for (TarmicClass* argument : instance->m_GenericArguments)
                allObject = allObject && argument == object;
            if (allObject && shared == nullptr)
                shared = instance;
        }
        // Value types differ in size and layout, so they can't run on code compiled for
        // references. A request with one that found no exact match gives null, as does a null
        // argument.
        for (TarmicClass* argument : arguments)
            if (argument == nullptr || argument->IsValueType())
                return nullptr;
        // Nothing to share: no all-Object instance exists for this number of arguments, so the
        // class can't be closed at run time.
        if (shared == nullptr)
            return nullptr;

        // Reference arguments all share the body compiled over System.Object: the record is a copy
        // with its own arguments, so identity and type tests see a class of its own.
        TarmicClass* klass = new TarmicClass();
        klass->m_Name = shared->m_Name;
        klass->m_Namespace = shared->m_Namespace;
        klass->m_Image = shared->m_Image;
        klass->m_Parent = shared->m_Parent;
        klass->m_DeclaringClass = shared->m_DeclaringClass;
        klass->m_Flags = shared->m_Flags;
        klass->m_Kind = shared->m_Kind;
        klass->m_TypeCode = shared->m_TypeCode;
        klass->m_InstanceSize = shared->m_InstanceSize;
        klass->m_ValueSize = shared->m_ValueSize;
        klass->m_Alignment = shared->m_Alignment;
        klass->m_DataEnd = shared->m_DataEnd;
        klass->m_Fields = shared->m_Fields;
        // The copied field records still name the shared class as their parent, so each one is
        // pointed at the new class. The method list holds pointers, so both classes list the same
        // method records.
        for (TarmicField& field : klass->m_Fields)
            field.m_Parent = klass;
        klass->m_Methods = shared->m_Methods;
        klass->m_Interfaces = shared->m_Interfaces;
        klass->m_InterfaceMaps = shared->m_InterfaceMaps;
        klass->m_VTable = shared->m_VTable;
        klass->m_Attributes = shared->m_Attributes;
        // The offsets carry over unchanged because each type argument is a reference of the same
        // size, which leaves the object layout identical.
        klass->m_ReferenceOffsets = shared->m_ReferenceOffsets;
        klass->m_HeapPointerOffsets = shared->m_HeapPointerOffsets;
        klass->m_StaticConstructor = shared->m_StaticConstructor;
        klass->m_StaticConstructorState.store(shared->m_StaticConstructorState.load());
        klass->m_Finalizer = shared->m_Finalizer;
        klass->m_GenericDefinition = definition;
        klass->m_GenericArguments = arguments;
        klass->m_Slot = new TarmicClassSlot{{nullptr}, nullptr};
        // Unlike an array's type record, this one names the class's own slot, so TypeGetClass
        // leads straight back to the new record.
        klass->m_ByValType = TarmicType{klass->m_TypeCode, klass->m_Slot};
        // Adding it to the list is what makes the next request with the same arguments return this
        // very record.
        definition->m_GenericInstances.push_back(klass);
        Internal::PublishClass(klass->m_Slot, klass);
        return klass;
    }
}
