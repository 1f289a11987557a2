// A reference the menus need: null raises the script runtime's null-reference exception in the
// calling message instead of a call through nothing.
#pragma once

#include "Platform/Tarmic/TarmicException.h"

namespace Game
{
    template<class T>
    T* NullChecked(T* reference)
    {
        if (reference == nullptr)
            Tarmic::RaiseNullReference();
        return reference;
    }
}
