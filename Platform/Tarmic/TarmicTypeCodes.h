// Type codes and attribute flag bits of script metadata, numbered as the engine's serializers expect.
#pragma once

#include <cstdint>

// Element-type numbering of type records.
enum TarmicTypeCode : uint8_t
{
    kTarmicTypeEnd = 0x00,
    kTarmicTypeVoid = 0x01,
    kTarmicTypeBoolean = 0x02,
    kTarmicTypeChar = 0x03,
    kTarmicTypeI1 = 0x04,
    kTarmicTypeU1 = 0x05,
    kTarmicTypeI2 = 0x06,
    kTarmicTypeU2 = 0x07,
    kTarmicTypeI4 = 0x08,
    kTarmicTypeU4 = 0x09,
    kTarmicTypeI8 = 0x0A,
    kTarmicTypeU8 = 0x0B,
    kTarmicTypeR4 = 0x0C,
    kTarmicTypeR8 = 0x0D,
    kTarmicTypeString = 0x0E,
    kTarmicTypePtr = 0x0F,
    kTarmicTypeByRef = 0x10,
    kTarmicTypeValueType = 0x11,
    kTarmicTypeClass = 0x12,
    kTarmicTypeVar = 0x13,
    kTarmicTypeArray = 0x14,
    kTarmicTypeGenericInst = 0x15,
    kTarmicTypeTypedByRef = 0x16,
    kTarmicTypeI = 0x18,
    kTarmicTypeU = 0x19,
    kTarmicTypeFnPtr = 0x1B,
    kTarmicTypeObject = 0x1C,
    kTarmicTypeSZArray = 0x1D,
    kTarmicTypeMVar = 0x1E,
};

namespace Tarmic
{
    // Type attribute flags of a class (the low bits are the visibility).
    enum TypeFlags : uint32_t
    {
        kTypeNotPublic = 0x0,
        kTypePublic = 0x1,
        kTypeNestedPublic = 0x2,
        kTypeInterface = 0x20,
        kTypeAbstract = 0x80,
        kTypeSealed = 0x100,
        kTypeSerializable = 0x2000,
    };

    // Field attribute flags; the low three bits are the access level (6 = public).
    enum FieldFlags : uint32_t
    {
        kFieldAccessMask = 0x7,
        kFieldPrivate = 0x1,
        kFieldFamily = 0x4,
        kFieldPublic = 0x6,
        kFieldStatic = 0x10,
        kFieldInitOnly = 0x20,
        kFieldLiteral = 0x40,
        kFieldNotSerialized = 0x80,
        kFieldSpecialName = 0x600,
    };

    // Method attribute flags.
    enum MethodFlags : uint32_t
    {
        kMethodAccessMask = 0x7,
        kMethodPrivate = 0x1,
        kMethodFamily = 0x4,
        kMethodPublic = 0x6,
        kMethodStatic = 0x10,
        kMethodFinal = 0x20,
        kMethodVirtual = 0x40,
        kMethodNewSlot = 0x100,
        kMethodAbstract = 0x400,
        kMethodSpecialName = 0x800,
    };

    // Shorthands for declarations: a new virtual slot, or an override of an inherited one.
    constexpr uint32_t kVirtual = kMethodPublic | kMethodVirtual | kMethodNewSlot;
    constexpr uint32_t kOverride = kMethodPublic | kMethodVirtual;

    // What the runtime itself knows about a class, beyond its declared attributes.
    enum ClassKind : uint32_t
    {
        kClassIsValueType = 1 << 0,
        kClassIsEnum = 1 << 1,
        kClassIsGenericDefinition = 1 << 2,
        kClassIsGenericInstance = 1 << 3,
        kClassIsArray = 1 << 4,
        kClassHasReferences = 1 << 5,
        kClassHasFinalizer = 1 << 6,
        kClassIsGenericParameter = 1 << 7,
        kClassIsPrimitive = 1 << 8,
        kClassLayoutError = 1 << 9,
        kClassScanConservatively = 1 << 10,
    };

    enum MethodKind : uint32_t
    {
        kMethodIsGenericDefinition = 1 << 0,
        kMethodIsInflated = 1 << 1,
    };

    // The shape of an invoke, known from the method and its class alone.
    enum MethodInvokeForm : uint8_t
    {
        // Not settled yet, or abstract: every check is made on each call.
        kInvokeChecked = 0,
        // A static method: the class's static constructor runs first.
        kInvokeStatic = 1,
        // An instance method of a reference type: the target is the object itself.
        kInvokeInstance = 2,
        // An instance method of a value type: the target is a box, the body gets its value.
        kInvokeValueInstance = 3,
    };

    // The plain type a method's result comes back in from its signature's returning invoker
    // (TarmicMethod::m_ReturningInvoker): a word of the result's size for integers, enums and
    // references, or the result's own type for bool, float and double.
    enum MethodReturnForm : uint8_t
    {
        // No returning invoker: a result of another type (a struct), or an abstract method.
        kReturnOther = 0,
        kReturnVoid = 1,
        kReturnBool = 2,
        kReturnWord1 = 3,
        kReturnWord2 = 4,
        kReturnWord4 = 5,
        kReturnWord8 = 6,
        kReturnSingle = 7,
        kReturnDouble = 8,
    };
}
