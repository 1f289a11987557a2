// How the transfer kinds see a C++ type: the basic values with their serialized type names, the
// standard containers, and classes that describe themselves with a Transfer member.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/CommonString.h"

// A class type T serializes through
//     template<class TransferFunction> void Transfer(TransferFunction& transfer);
//     static const char* GetTypeString();
// and its transfer names each field in order: transfer.Transfer(m_Field, "m_Field").

template<class T>
struct SerializeBasicType
{
    static constexpr bool kIsBasic = false;
};

#define ORVIX_SERIALIZE_BASIC_TYPE(CppType, TypeName)                   \
    template<>                                                          \
    struct SerializeBasicType<CppType>                                  \
    {                                                                   \
        static constexpr bool kIsBasic = true;                          \
        static const char* GetTypeString() { return TypeName; }         \
    };

ORVIX_SERIALIZE_BASIC_TYPE(bool, CommonString::kLiteral_bool)
ORVIX_SERIALIZE_BASIC_TYPE(char, CommonString::kLiteral_char)
ORVIX_SERIALIZE_BASIC_TYPE(int8_t, CommonString::kLiteral_SInt8)
ORVIX_SERIALIZE_BASIC_TYPE(uint8_t, CommonString::kLiteral_UInt8)
ORVIX_SERIALIZE_BASIC_TYPE(int16_t, CommonString::kLiteral_SInt16)
ORVIX_SERIALIZE_BASIC_TYPE(uint16_t, CommonString::kLiteral_UInt16)
ORVIX_SERIALIZE_BASIC_TYPE(int32_t, CommonString::kLiteral_int)
ORVIX_SERIALIZE_BASIC_TYPE(uint32_t, CommonString::kLiteral_unsigned_int)
ORVIX_SERIALIZE_BASIC_TYPE(int64_t, CommonString::kLiteral_SInt64)
ORVIX_SERIALIZE_BASIC_TYPE(uint64_t, CommonString::kLiteral_UInt64)
ORVIX_SERIALIZE_BASIC_TYPE(float, CommonString::kLiteral_float)
ORVIX_SERIALIZE_BASIC_TYPE(double, CommonString::kLiteral_double)

#undef ORVIX_SERIALIZE_BASIC_TYPE

class EngineString;

template<class T>
struct IsSerializeString : std::false_type {};
template<class Traits, class Alloc>
struct IsSerializeString<std::basic_string<char, Traits, Alloc>> : std::true_type {};
template<>
struct IsSerializeString<EngineString> : std::true_type {};

template<class T>
struct IsSerializeVector : std::false_type {};
template<class E, class Alloc>
struct IsSerializeVector<std::vector<E, Alloc>> : std::true_type
{
    // std::vector<bool> holds bits, not bools; it has no element storage to transfer into.
    static_assert(!std::is_same<E, bool>::value, "std::vector<bool> cannot be serialized; use std::vector<uint8_t>");
};

template<class T>
struct IsSerializePair : std::false_type {};
template<class A, class B>
struct IsSerializePair<std::pair<A, B>> : std::true_type {};

template<class T>
struct IsSerializeMap : std::false_type {};
template<class K, class V, class Compare, class Alloc>
struct IsSerializeMap<std::map<K, V, Compare, Alloc>> : std::true_type {};
// A multimap is stored as a map is; reads insert every pair, so equal keys all survive.
template<class K, class V, class Compare, class Alloc>
struct IsSerializeMap<std::multimap<K, V, Compare, Alloc>> : std::true_type {};

template<class T>
struct IsSerializeSet : std::false_type {};
template<class K, class Compare, class Alloc>
struct IsSerializeSet<std::set<K, Compare, Alloc>> : std::true_type {};

// The element a container is stored as: a map's entries as (key, value) pairs with a mutable key,
// so that reads can fill them before inserting.
template<class T>
struct SerializeElement
{
    typedef typename T::value_type type;
};
template<class K, class V, class Compare, class Alloc>
struct SerializeElement<std::map<K, V, Compare, Alloc>>
{
    typedef std::pair<K, V> type;
};
template<class K, class V, class Compare, class Alloc>
struct SerializeElement<std::multimap<K, V, Compare, Alloc>>
{
    typedef std::pair<K, V> type;
};

// Whether a value of T can hold object references, so the remapping walk may skip it.
template<class T>
struct SerializeMayHoldReferences
{
    static constexpr bool value = !SerializeBasicType<T>::kIsBasic && !IsSerializeString<T>::value;
};
template<class E, class Alloc>
struct SerializeMayHoldReferences<std::vector<E, Alloc>>
{
    static constexpr bool value = SerializeMayHoldReferences<E>::value;
};

// The fewest stream bytes one element can take, for checking a count read from a stream against
// what remains before anything is allocated. Only basic values are known exactly.
template<class T>
constexpr uint64_t SerializeMinimumStreamSize()
{
    if constexpr (SerializeBasicType<T>::kIsBasic)
        return sizeof(T);
    else if constexpr (IsSerializeString<T>::value || IsSerializeVector<T>::value || IsSerializeMap<T>::value || IsSerializeSet<T>::value)
        return 4;
    else
        return 1;
}

// The serialized type name of a value of T.
template<class T>
const char* SerializeTypeString()
{
    if constexpr (SerializeBasicType<T>::kIsBasic)
        return SerializeBasicType<T>::GetTypeString();
    else if constexpr (IsSerializeString<T>::value)
        return CommonString::kLiteral_string;
    else if constexpr (IsSerializeVector<T>::value)
        return CommonString::kLiteral_vector;
    else if constexpr (IsSerializePair<T>::value)
        return CommonString::kLiteral_pair;
    else if constexpr (IsSerializeMap<T>::value)
        return CommonString::kLiteral_map;
    else if constexpr (IsSerializeSet<T>::value)
        return CommonString::kLiteral_set;
    else
        return T::GetTypeString();
}
