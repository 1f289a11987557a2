// The type-tree kind: a class's transfer function instantiated with it describes the class's
// current layout, one node per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTreeGenerator.h"

class Object;
class TypeTree;

class TypeTreeTransfer final : public TypeTreeGenerator
{
public:
    using TypeTreeGenerator::TypeTreeGenerator;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeGenerator() { return true; }
    static constexpr bool IsConvertingRead() { return false; }

    bool IsCurrentVersion() const { return true; }

    // The root node "Base" of an object, typed with its class name.
    template<class T>
    void TransferRoot(T& object, const char* typeName)
    {
        BeginTransfer("Base", typeName, &object, 0);
        object.Transfer(*this);
        EndTransfer();
    }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        BeginTransfer(name, SerializeTypeString<T>(), &data, metaFlags);
        TransferValue(data);
        EndTransfer();
    }

private:
    template<class Element>
    void DescribeArray(uint32_t arrayFlags)
    {
        BeginArrayTransfer("Array", "Array", nullptr, arrayFlags);
        Element element{};
        Transfer(element, "data");
        EndTransferVariableSize();
    }

    template<class T>
    void TransferValue(T& data)
    {
        if constexpr (SerializeBasicType<T>::kIsBasic)
        {
            SetActiveByteSize(static_cast<int32_t>(sizeof(T)));
        }
        else if constexpr (IsSerializeString<T>::value)
        {
            DescribeArray<char>(kHideInEditorMask);
            Align();
        }
        else if constexpr (IsSerializeVector<T>::value || IsSerializeMap<T>::value || IsSerializeSet<T>::value)
        {
            DescribeArray<typename SerializeElement<T>::type>(0);
        }
        else if constexpr (IsSerializePair<T>::value)
        {
            Transfer(data.first, "first");
            Transfer(data.second, "second");
        }
        else
        {
            data.Transfer(*this);
        }
    }
};

// Resets the tree and describes the object's current layout into it; byte offsets are recorded
// inside the object's registered instance size.
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options);
// The answer of AreTypeTreesEqual for the object's current layout, generated for comparison, and
// the root of `stored`, without keeping the generated layout's names while they agree.
bool IsCurrentLayoutEqual(Object& object, const TypeTree& stored, uint32_t options);
