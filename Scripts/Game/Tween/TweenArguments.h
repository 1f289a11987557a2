// A named argument table for the tweener, from C++: names and boxed values in turn.
#pragma once

#include <initializer_list>
#include <utility>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Game/Tween/Tweener.h"

namespace Game
{
    // The box's class follows the deduced type of the argument: 0.5f boxes a float, 2 an int, true
    // a bool.
    template<class T>
    TarmicObject* Boxed(T value)
    {
        return Tarmic::ValueBox(Tarmic::ClassOf<T>(), &value);
    }

    // Values come ready boxed, for example from Boxed; a null name must not be passed.
    inline System::Collections::Hashtable* TweenArgs(std::initializer_list<std::pair<const char*, TarmicObject*>> namedValues)
    {
        // Two slots per pair, so three pairs make an array of six.
        Tarmic::Array<TarmicObject*>* args = Tarmic::Array<TarmicObject*>::New(static_cast<uint32_t>(namedValues.size() * 2));
        uint32_t i = 0;
        for (const auto& [name, value] : namedValues)
        {
            args->Data()[i++] = Tarmic::StringNewUTF8(name);
            args->Data()[i++] = value;
        }
        return Tweener::Args(args);
    }
}
