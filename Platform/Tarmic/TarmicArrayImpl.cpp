// Script array creation and checked reference stores.
#include "Platform/Tarmic/TarmicArray.h"

#include <limits>
#include <string>

#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicReflection.h"

namespace Tarmic
{
    TarmicArray* ArrayNew(TarmicClass* elementClass, uint32_t length)
    {
        TarmicClass* arrayClass = ArrayClassGet(elementClass, 1);
        if (arrayClass == nullptr)
            return nullptr;
        const int32_t elementSize = ClassArrayElementSize(elementClass);
        if (elementSize < 0)
        {
            Internal::ReportError("Cannot make an array of '" + ClassGetFullName(elementClass) + "': its values cannot be stored.");
            return nullptr;
        }
        const uint64_t bytes = static_cast<uint64_t>(kArrayElementsOffset) + static_cast<uint64_t>(length) * static_cast<uint64_t>(elementSize);
        if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) * 4)
            RaiseOverflow("Array dimensions exceeded supported range.");
        TarmicArray* array = static_cast<TarmicArray*>(Internal::AllocateObject(arrayClass, static_cast<size_t>(bytes)));
        if (array != nullptr)
        {
            array->m_Bounds = nullptr;
            array->m_Length = length;
        }
        return array;
    }

    int32_t ArrayElementSize(const TarmicClass* arrayClass)
    {
        if (arrayClass == nullptr || (arrayClass->m_Kind & kClassIsArray) == 0)
            return 0;
        return ClassArrayElementSize(arrayClass->m_ElementClass);
    }

    void ArraySetReference(TarmicArray* array, uint32_t index, TarmicObject* value)
    {
        if (array == nullptr)
            RaiseNullReference();
        if (index >= array->m_Length)
            RaiseIndexOutOfRange();
        TarmicClass* element = array->m_Class->m_ElementClass;
        if (element->IsValueType())
            RaiseArrayTypeMismatch();
        if (value != nullptr && !ObjectIsInstanceOf(value, element))
            RaiseArrayTypeMismatch();
        reinterpret_cast<TarmicObject**>(array->Elements())[index] = value;
    }
}
