// One-dimensional script arrays: creation and a bounds-checked typed view for script code.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace Tarmic
{
    // A zeroed array of `length` elements of the class. Raises OverflowException for lengths that
    // cannot be allocated.
    TarmicArray* ArrayNew(TarmicClass* elementClass, uint32_t length);
    int32_t ArrayElementSize(const TarmicClass* arrayClass);
    // Stores a reference with the covariance check (ArrayTypeMismatchException) and bounds check.
    void ArraySetReference(TarmicArray* array, uint32_t index, TarmicObject* value);

    TarmicClass* ArrayClassGet(TarmicClass* elementClass, int32_t rank);

    // The class of a value of C++ type T as it is stored: the pointee's class for references
    // (array classes for arrays), the value's own class otherwise.
    template<class T>
    inline TarmicClass* ClassOfValue()
    {
        if constexpr (std::is_pointer_v<T> && requires { typename std::remove_pointer_t<T>::TarmicElementType; })
            return ArrayClassGet(ClassOfValue<typename std::remove_pointer_t<T>::TarmicElementType>(), 1);
        else
            return EnsureClass(TypeTraits<T>::Slot());
    }

    template<class T>
    struct Array : TarmicArray
    {
        using TarmicElementType = T;

        static Array* New(uint32_t length) { return static_cast<Array*>(ArrayNew(ClassOfValue<T>(), length)); }
        static TarmicClass* Class() { return ArrayClassGet(ClassOfValue<T>(), 1); }

        T* Data() { return reinterpret_cast<T*>(Elements()); }
        const T* Data() const { return reinterpret_cast<const T*>(Elements()); }

        T& operator[](uint32_t index)
        {
            if (index >= m_Length)
                RaiseIndexOutOfRange();
            return Data()[index];
        }
        const T& operator[](uint32_t index) const
        {
            if (index >= m_Length)
                RaiseIndexOutOfRange();
            return Data()[index];
        }
    };

    template<class T>
    struct ClassRecipe<Array<T>>
    {
        static TarmicClass* Build(TarmicClassSlot*) { return ArrayClassGet(ClassOfValue<T>(), 1); }
    };
}
