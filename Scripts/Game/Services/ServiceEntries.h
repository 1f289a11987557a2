// A service kit's C entry point, looked up by name in the kit's table on first use and kept.
#pragma once

#include "Platform/Services/Delivery/ServiceDelivery.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"

#include <string>

namespace Game
{
    // UTF-8 of a script text; null reads as empty.
    inline std::string ServiceUtf8(TarmicString* text)
    {
        return text != nullptr ? Tarmic::StringToUTF8(text) : std::string();
    }

    inline TarmicString* ServiceText(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    // A name the kit does not have raises the missing-method exception instead of being called.
    template<class F>
    F* ServiceEntry(F*& slot, Services::EntryPoint (*find)(const char*), const char* name)
    {
        if (slot == nullptr)
        {
            slot = reinterpret_cast<F*>(find(name));
            if (slot == nullptr)
                Tarmic::RaiseMissingMethod(name);
        }
        return slot;
    }
}
