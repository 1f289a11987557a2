// Hand-written records of the classes that cannot carry a declaration table (the object header,
// strings, arrays, primitives), System.Object's methods, and the core library's class list.
#include <cstring>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/ClassLibrary/StringBuilder.h"
#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemMath.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace Tarmic
{
    namespace
    {
        // Builds the record of one primitive from its C++ type, which supplies the size and
        // alignment. All the primitive recipes below go through here and differ only in type, name
        // and type code.
        template<class T>
        TarmicClass* BuildPrimitive(TarmicClassSlot* slot, const char* name, TarmicTypeCode code)
        {
            ClassBuilder b(slot, "System", name, kTypePublic | kTypeSealed | kTypeSerializable, kClassIsValueType | kClassIsPrimitive,
                sizeof(T), alignof(T));
            // The parent is given as a slot, not as a finished class, as in the other recipes
            // here.
            b.SetParent(&g_ClassSlot<ValueTypeBase>);
            b.SetTypeCode(code);
            // The value itself is the class's one field, as reflection of primitives shows it.
            b.AddField("m_value", TypeOf<T>(), 0, sizeof(T), alignof(T), kFieldPrivate, false, nullptr);
            AddPrimitiveMethods<T>(b);
            return b.Finish();
        }
    }

// Defines the Build member of one ClassRecipe specialization per line. The macro is undefined
// after the list, so it does not leak into the rest of the source.
#define TARMIC_PRIMITIVE_RECIPE(CppType, Name, Code) \
    TarmicClass* ClassRecipe<CppType>::Build(TarmicClassSlot* slot) { return BuildPrimitive<CppType>(slot, Name, Code); }
    // The C++ type chooses the recipe, so types of equal width stay apart: char16_t becomes Char
    // and uint16_t becomes UInt16. Likewise void* stands for IntPtr.
    TARMIC_PRIMITIVE_RECIPE(bool, "Boolean", kTarmicTypeBoolean)
    TARMIC_PRIMITIVE_RECIPE(char16_t, "Char", kTarmicTypeChar)
    TARMIC_PRIMITIVE_RECIPE(int8_t, "SByte", kTarmicTypeI1)
    TARMIC_PRIMITIVE_RECIPE(uint8_t, "Byte", kTarmicTypeU1)
    TARMIC_PRIMITIVE_RECIPE(int16_t, "Int16", kTarmicTypeI2)
    TARMIC_PRIMITIVE_RECIPE(uint16_t, "UInt16", kTarmicTypeU2)
    TARMIC_PRIMITIVE_RECIPE(int32_t, "Int32", kTarmicTypeI4)
    TARMIC_PRIMITIVE_RECIPE(uint32_t, "UInt32", kTarmicTypeU4)
    TARMIC_PRIMITIVE_RECIPE(int64_t, "Int64", kTarmicTypeI8)
    TARMIC_PRIMITIVE_RECIPE(uint64_t, "UInt64", kTarmicTypeU8)
    TARMIC_PRIMITIVE_RECIPE(float, "Single", kTarmicTypeR4)
    TARMIC_PRIMITIVE_RECIPE(double, "Double", kTarmicTypeR8)
    TARMIC_PRIMITIVE_RECIPE(void*, "IntPtr", kTarmicTypeI)
#undef TARMIC_PRIMITIVE_RECIPE

    TarmicClass* ClassRecipe<VoidTag>::Build(TarmicClassSlot* slot)
    {
        // VoidTag stands in for void, which cannot have a size of its own in C++; the record uses
        // 1 for both size and alignment. It is a value type but is not flagged as primitive, and
        // it gets neither an m_value field nor methods.
        ClassBuilder b(slot, "System", "Void", kTypePublic | kTypeSealed, kClassIsValueType, 1, 1);
        b.SetParent(&g_ClassSlot<ValueTypeBase>);
        b.SetTypeCode(kTarmicTypeVoid);
        return b.Finish();
    }

    TarmicClass* ClassRecipe<TarmicObject>::Build(TarmicClassSlot* slot)
    {
        // The root of the hierarchy: the one recipe here that sets no parent. Type::get_BaseType
        // answers null where the parent is null.
        ClassBuilder b(slot, "System", "Object", kTypePublic | kTypeSerializable, 0, sizeof(TarmicObject), alignof(TarmicObject));
        b.SetTypeCode(kTarmicTypeObject);
        Detail::AddInstanceFunction<&System::ObjectConstruct>(b, ".ctor", kMethodPublic | kMethodSpecialName);
        // The names and parameter counts of ToString, Equals and GetHashCode must agree with the
        // lookups in the ObjectCall functions below, which find these methods by name and count.
        Detail::AddInstanceFunction<&System::ObjectToString>(b, "ToString", kVirtual);
        Detail::AddInstanceFunction<&System::ObjectEquals>(b, "Equals", kVirtual);
        Detail::AddInstanceFunction<&System::ObjectGetHashCode>(b, "GetHashCode", kVirtual);
        Detail::AddInstanceFunction<&System::ObjectGetType>(b, "GetType", kMethodPublic);
        // Finalize gets its own flags: virtual like the three above, but with family access where
        // GetType and the constructor are public.
        Detail::AddInstanceFunction<&System::ObjectFinalize>(b, "Finalize", kMethodFamily | kMethodVirtual | kMethodNewSlot);
        return b.Finish();
    }

    TarmicClass* ClassRecipe<ValueTypeBase>::Build(TarmicClassSlot* slot)
    {
        // The class ValueType is itself a reference class, so it has the size of an object header
        // and no kClassIsValueType flag. The primitives and Void hang below it.
        ClassBuilder b(slot, "System", "ValueType", kTypePublic | kTypeAbstract | kTypeSerializable, 0, sizeof(TarmicObject), alignof(TarmicObject));
        b.SetParent(&g_ClassSlot<TarmicObject>);
        return b.Finish();
    }

    TarmicClass* ClassRecipe<TarmicString>::Build(TarmicClassSlot* slot)
    {
        // The units follow the length; the record describes the fixed part only.
        ClassBuilder b(slot, "System", "String", kTypePublic | kTypeSealed | kTypeSerializable, 0,
            static_cast<uint32_t>(kStringCharsOffset + sizeof(uint16_t)), alignof(uint16_t));
        b.SetParent(&g_ClassSlot<TarmicObject>);
        b.SetTypeCode(kTarmicTypeString);
        // The offsets are the constants of the native string layout, so a read through these field
        // records reaches the same memory as the native code.
        b.AddField("m_stringLength", TypeOf<int32_t>(), static_cast<uint32_t>(kStringLengthOffset), 4, 4, kFieldPrivate, false, nullptr);
        // Only the first unit is described as a field; the others follow it in memory and have no
        // field records.
        b.AddField("m_firstChar", TypeOf<char16_t>(), static_cast<uint32_t>(kStringCharsOffset), 2, 2, kFieldPrivate, false, nullptr);
        System::AddStringMethods(b);
        return b.Finish();
    }

    TarmicClass* ClassRecipe<TarmicArray>::Build(TarmicClassSlot* slot)
    {
        // The recorded size ends where the elements begin, so it covers the array header only.
        ClassBuilder b(slot, "System", "Array", kTypePublic | kTypeAbstract | kTypeSerializable, 0,
            static_cast<uint32_t>(kArrayElementsOffset), alignof(TarmicArray));
        b.SetParent(&g_ClassSlot<TarmicObject>);
        // The bounds are described as a plain pointer, so the record shows no structure behind it.
        b.AddField("m_bounds", TypeOf<void*>(), static_cast<uint32_t>(kArrayBoundsOffset), sizeof(void*), alignof(void*), kFieldPrivate, false, nullptr);
        b.AddField("m_length", TypeOf<uint32_t>(), static_cast<uint32_t>(kArrayLengthOffset), 4, 4, kFieldPrivate, false, nullptr);
        System::AddArrayMethods(b);
        return b.Finish();
    }

    // Turns a table of names and values into an enum class. The size and alignment come from the
    // caller and are used both for the class and for its value__ field.
    TarmicClass* BuildEnumClass(TarmicClassSlot* slot, const EnumTable& table, uint32_t size, uint32_t alignment)
    {
        ClassBuilder b(slot, table.m_Namespace, table.m_Name, kTypePublic | kTypeSealed | kTypeSerializable, kClassIsValueType | kClassIsEnum,
            size, alignment);
        b.SetParent(&g_ClassSlot<System::Enum>);
        b.SetElementClass(table.m_Underlying);
        // The underlying class has to exist before the next line, which takes the address of its
        // m_ByValType. SetElementClass above needs only the slot.
        TarmicClass* underlying = EnsureClass(table.m_Underlying);
        // The instance field sits at offset 0 and spans the whole enum, so an enum value has the
        // same bytes as its underlying integer.
        b.AddField("value__", &underlying->m_ByValType, 0, size, alignment, kFieldPublic | kFieldSpecialName, false, nullptr);
        // The constants are added in table order.
        for (size_t i = 0; i < table.m_Count; ++i)
            b.AddEnumValue(table.m_Values[i].m_Name, table.m_Values[i].m_Value);
        return b.Finish();
    }

    TarmicString* ObjectCallToString(TarmicObject* object)
    {
        // The lookup on System.Object runs once and is kept in the static. It names the method to
        // call, and CallVirtual picks the override by the object's own class.
        static const TarmicMethod* method = ClassGetMethodFromName(ClassOf<TarmicObject>(), "ToString", 0);
        return CallVirtual<TarmicString*>(object, method);
    }

    // Called by ValueEquals for references other than strings, after it has dealt with identity
    // and null.
    bool ObjectCallEquals(TarmicObject* object, TarmicObject* other)
    {
        static const TarmicMethod* method = ClassGetMethodFromName(ClassOf<TarmicObject>(), "Equals", 1);
        return CallVirtual<bool, TarmicObject*>(object, method, other);
    }

    // ValueHash comes here for list and dictionary items of reference type, once it has answered 0
    // for null itself.
    int32_t ObjectCallGetHashCode(TarmicObject* object)
    {
        static const TarmicMethod* method = ClassGetMethodFromName(ClassOf<TarmicObject>(), "GetHashCode", 0);
        return CallVirtual<int32_t>(object, method);
    }

    namespace Internal
    {
        void RegisterCoreLibrary()
        {
            // Lets the function be called more than once; only the first call registers anything.
            static bool s_Registered = false;
            if (s_Registered)
                return;
            // Set before the registrations, so a call made from inside one of them would return at
            // once.
            s_Registered = true;
            const char* image = kCoreLibraryImageName;
            // The roots come first, Object, then ValueType, then Enum, followed by the classes
            // that name them as parents. A class added here needs its slot registered under the
            // same image name.
            RegisterClass(image, &g_ClassSlot<TarmicObject>);
            RegisterClass(image, &g_ClassSlot<ValueTypeBase>);
            RegisterClass(image, &g_ClassSlot<System::Enum>);
            RegisterClass(image, &g_ClassSlot<VoidTag>);
            RegisterClass(image, &g_ClassSlot<bool>);
            RegisterClass(image, &g_ClassSlot<char16_t>);
            RegisterClass(image, &g_ClassSlot<int8_t>);
            RegisterClass(image, &g_ClassSlot<uint8_t>);
            RegisterClass(image, &g_ClassSlot<int16_t>);
            RegisterClass(image, &g_ClassSlot<uint16_t>);
            RegisterClass(image, &g_ClassSlot<int32_t>);
            RegisterClass(image, &g_ClassSlot<uint32_t>);
            RegisterClass(image, &g_ClassSlot<int64_t>);
            RegisterClass(image, &g_ClassSlot<uint64_t>);
            RegisterClass(image, &g_ClassSlot<float>);
            RegisterClass(image, &g_ClassSlot<double>);
            RegisterClass(image, &g_ClassSlot<void*>);
            RegisterClass(image, &g_ClassSlot<TarmicString>);
            RegisterClass(image, &g_ClassSlot<TarmicArray>);
            RegisterClass(image, &g_ClassSlot<System::Type>);
            RegisterClass(image, &g_ClassSlot<System::RuntimeType>);
            RegisterClass(image, &g_ClassSlot<System::Attribute>);
            RegisterClass(image, &g_ClassSlot<System::ObsoleteAttribute>);
            RegisterClass(image, &g_ClassSlot<System::Math>);
            RegisterClass(image, &g_ClassSlot<System::Text::StringBuilder>);
            // The remaining groups keep their lists beside their own classes and receive the same
            // image name, so they all land in the core library.
            RegisterExceptionClasses(image);
            RegisterCollectionClasses(image);
            RegisterDelegateClasses(image);
            RegisterEnumeratorClasses(image);
            RegisterNonGenericCollectionClasses(image);
            RegisterDateTimeClasses(image);
            RegisterAppDomainClasses(image);
            RegisterTextAndStreamClasses(image);
            RegisterRegexClasses(image);
            RegisterGlobalizationClasses(image);
        }
    }
}

namespace System
{
    // The answer when a class does not override ToString: the full name of the object's runtime
    // class, not of System.Object.
    TarmicString* ObjectToString(TarmicObject* self)
    {
        // The temporary that c_str points into lives to the end of this statement, long enough for
        // the call but not for a pointer kept afterwards.
        return Tarmic::StringNewUTF8(Tarmic::ClassGetFullName(self->m_Class).c_str());
    }

    // Identity only. Since ValueEquals tests identity before calling Equals, two different objects
    // of a class without an override are unequal in lists, dictionaries and sets.
    bool ObjectEquals(TarmicObject* self, TarmicObject* other)
    {
        return self == other;
    }

    int32_t ObjectGetHashCode(TarmicObject* self)
    {
        // Objects never move, so the address is a stable identity.
        const uintptr_t address = reinterpret_cast<uintptr_t>(self);
        // The shift by 4 drops the lowest bits, and the shift by 36 brings in the 32 bits above
        // those kept by the first. The address 0x1234567890 gives 0x23456789 ^ 0x1 = 0x23456788. A
        // shift of 36 requires a 64-bit uintptr_t.
        return static_cast<int32_t>(static_cast<uint32_t>(address >> 4) ^ static_cast<uint32_t>(address >> 36));
    }

    TarmicObject* ObjectGetType(TarmicObject* self)
    {
        return Tarmic::ClassGetSystemType(self->m_Class);
    }

    // Does nothing, but gives the Finalize slot of System.Object a body that the recipe above can
    // register.
    void ObjectFinalize(TarmicObject*) {}

    // Exists so that System.Object has a .ctor record; an object header needs no further setup
    // here.
    void ObjectConstruct(TarmicObject*) {}

    TarmicString* Type::get_Name()
    {
        // m_Handle is an untyped pointer to the class record, so each accessor casts it back. A
        // type without a record takes the fallback below instead of reading m_Name through null.
        TarmicClass* klass = static_cast<TarmicClass*>(m_Handle);
        return Tarmic::StringNewUTF8(klass != nullptr ? klass->m_Name : "");
    }

    TarmicString* Type::get_FullName()
    {
        return Tarmic::StringNewUTF8(Tarmic::ClassGetFullName(static_cast<TarmicClass*>(m_Handle)).c_str());
    }

    // Returns null both for a type without a class record and for a class without a parent, such
    // as System.Object, so a loop over base types ends there.
    Type* Type::get_BaseType()
    {
        TarmicClass* klass = static_cast<TarmicClass*>(m_Handle);
        return klass != nullptr && klass->m_Parent != nullptr ? static_cast<Type*>(Tarmic::ClassGetSystemType(klass->m_Parent)) : nullptr;
    }

    bool Type::IsAssignableFrom(Type* other)
    {
        if (other == nullptr)
            return false;
        // The order of the arguments matters: the other type is the possible subclass and this one
        // the base. Asking the type of Object about the type of String tests whether String
        // derives from Object.
        return Tarmic::ClassIsSubclassOf(static_cast<TarmicClass*>(other->m_Handle), static_cast<TarmicClass*>(m_Handle));
    }

    TarmicString* Type::ToString()
    {
        return get_FullName();
    }
}

// The tables of the classes whose headers have no source of their own.
TARMIC_DEFINE_TABLE(System::Enum)
TARMIC_DEFINE_TABLE(System::Attribute)
TARMIC_DEFINE_TABLE(System::ObsoleteAttribute)
TARMIC_DEFINE_TABLE(System::Type)
TARMIC_DEFINE_TABLE(System::RuntimeType)
