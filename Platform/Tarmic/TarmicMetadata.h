// Runtime records of script metadata: classes, fields, methods, type records, attributes, images.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Tarmic/TarmicTypeCodes.h"

struct TarmicClass;
struct TarmicImage;
struct TarmicMethod;
struct TarmicObject;

// Where a class record lives. Slots are constant-initialised, so type records of fields can point
// at a class before it is built; a class is built on first use and never changes afterwards.
struct TarmicClassSlot
{
    std::atomic<TarmicClass*> m_Class;
    TarmicClass* (*m_Build)(TarmicClassSlot* slot);
};

// A type as fields, parameters and return values see it. For one-dimensional arrays the slot is the
// element class's.
struct TarmicType
{
    TarmicTypeCode m_Code;
    TarmicClassSlot* m_Slot;
};

// Uniform call of a method: target (null for static methods; the value's address for methods of
// value types), one pointer per argument (the object itself for references, the value's address
// otherwise), and storage for the result. Script exceptions leave it as C++ exceptions.
typedef void (*TarmicInvoker)(const TarmicMethod* method, void* target, void** args, void* result);
// The same call handing the result back instead of storing it, so it can jump straight into the
// method's body. Its real type is Register (*)(const TarmicMethod*, void*, void**), Register the
// plain type its method's Tarmic::MethodReturnForm names; kept here as an opaque function pointer.
typedef void (*TarmicReturningInvoker)();

struct TarmicAttribute
{
    TarmicClassSlot* m_Class;
    // Fills the fields of a fresh attribute instance; null when the attribute has none.
    void (*m_Initialize)(TarmicObject* instance);
};

struct TarmicField
{
    const char* m_Name;
    const TarmicType* m_Type;
    TarmicClass* m_Parent;
    uint32_t m_Flags;
    // Byte offset inside an object, header included (for value types: inside the boxed object).
    uint32_t m_Offset;
    // Static fields live in ordinary static storage, which the collector scans as a root.
    void* m_StaticAddress;
    std::vector<TarmicAttribute> m_Attributes;
};

struct TarmicMethod
{
    const char* m_Name;
    TarmicClass* m_Class;
    uint32_t m_Flags;
    uint32_t m_Kind;
    const TarmicType* m_ReturnType;
    std::vector<const TarmicType*> m_Params;
    TarmicInvoker m_Invoker;
    // Typed entry, R(*)(void* self, Args...) for instance methods, R(*)(Args...) for static ones, for
    // C++ callers and the invoker a signature's methods share. Null for abstract methods.
    void* m_Direct;
    // Identifies the C++ signature, so a dispatch through m_Direct can be checked.
    const void* m_Signature;
    // Virtual slot, or -1.
    int32_t m_Slot;
    std::vector<TarmicAttribute> m_Attributes;
    // The signature's returning invoker (shared like m_Invoker), null when the result has no plain
    // register type. An invoke whose result slot has that type calls it and stores the value itself:
    // the body then returns straight to the invoke, one call level fewer than through m_Invoker.
    TarmicReturningInvoker m_ReturningInvoker;
    // How an invoke reaches the body (a Tarmic::MethodInvokeForm), settled once when the class is
    // finished so invokes do not repeat checks whose answer never changes.
    uint8_t m_InvokeForm;
    // Which plain type m_ReturningInvoker returns (a Tarmic::MethodReturnForm).
    uint8_t m_ReturnForm;
    // The parameter count of an instance method of a reference type that returns nothing, the
    // call native invocation records make most; -1 for every other method and before the class is
    // finished. Settled with m_InvokeForm, so such a record answers its checks with one compare.
    int32_t m_VoidInstanceParamCount = -1;

    bool IsStatic() const { return (m_Flags & Tarmic::kMethodStatic) != 0; }
    bool IsVirtual() const { return (m_Flags & Tarmic::kMethodVirtual) != 0; }
};

struct TarmicEnumValue
{
    const char* m_Name;
    int64_t m_Value;
};

// How a class implements one interface: the implementing method for each interface method.
struct TarmicInterfaceMap
{
    TarmicClass* m_Interface;
    std::vector<const TarmicMethod*> m_Implementations;
};

struct TarmicClass
{
    const char* m_Name;
    const char* m_Namespace;
    TarmicImage* m_Image;
    TarmicClass* m_Parent;
    TarmicClass* m_DeclaringClass;
    TarmicClassSlot* m_Slot;
    uint32_t m_Flags;
    uint32_t m_Kind;
    TarmicType m_ByValType;
    TarmicTypeCode m_TypeCode;

    // Allocation size of an instance, header included (for value types: the boxed size).
    uint32_t m_InstanceSize;
    // Bytes of the value itself: the unboxed size for value types, a reference otherwise.
    uint32_t m_ValueSize;
    uint32_t m_Alignment;
    // Where declared fields end; a derived class's fields start after it.
    uint32_t m_DataEnd;

    std::vector<TarmicField> m_Fields;
    std::vector<TarmicMethod*> m_Methods;
    std::vector<TarmicClass*> m_Interfaces;
    std::vector<TarmicInterfaceMap> m_InterfaceMaps;
    std::vector<const TarmicMethod*> m_VTable;
    std::vector<TarmicAttribute> m_Attributes;
    std::vector<TarmicEnumValue> m_EnumValues;

    // Offsets of reference words in an instance (header included): the collector's scan map and
    // the liveness walk's edges.
    std::vector<uint32_t> m_ReferenceOffsets;
    // Words that point into the collector's heap at memory that is not a script object (coroutine
    // frames, closure storage): scanned by the collector; the liveness walk scans their blocks
    // conservatively for script objects.
    std::vector<uint32_t> m_HeapPointerOffsets;
    std::atomic<bool> m_DescriptorReady;
    uintptr_t m_GCDescriptor;

    const TarmicMethod* m_StaticConstructor;
    std::atomic<int32_t> m_StaticConstructorState;
    const TarmicMethod* m_Finalizer;

    // Arrays: the element class; enums: the underlying class.
    TarmicClass* m_ElementClass;
    int32_t m_Rank;
    std::atomic<TarmicClass*> m_ArrayClass;
    std::atomic<TarmicObject*> m_SystemType;

    TarmicClass* m_GenericDefinition;
    std::vector<TarmicClass*> m_GenericArguments;
    // On a generic definition: its instances, compiled or closed at run time.
    std::vector<TarmicClass*> m_GenericInstances;

    // Names made at run time (array classes, generic instances closed at run time) live here.
    std::string m_OwnedName;

    TarmicClass();
    bool IsValueType() const { return (m_Kind & Tarmic::kClassIsValueType) != 0; }
    bool IsInterface() const { return (m_Flags & Tarmic::kTypeInterface) != 0; }
};

// One assembly image: its classes by (namespace, name).
struct TarmicImage
{
    std::string m_Name;
    std::string m_AssemblyName;
    std::vector<TarmicClass*> m_Classes;
    // Keyed by namespace + '\0' + name.
    std::unordered_map<std::string, TarmicClass*> m_ByName;
};
