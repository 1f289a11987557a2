// For tests: a script class that stands for one of an image's own classes of the same name (the
// bridge's tests give the engine image stand-ins for its object family). Lookups by name find the
// stand-in whether or not the image's own class is linked into the binary too, and in whatever
// order the two registered; the own class is still built, only its name is taken. Two stand-ins of
// one name are reported as two registrations of one name are.
#pragma once

#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    void RegisterStandInClass(const char* imageName, TarmicClassSlot* slot);
}

// At namespace scope, in place of TARMIC_REGISTER_CLASS.
#define TARMIC_REGISTER_STAND_IN(ImageName, Type)                                 \
    static const bool TARMIC_REGISTER_CLASS_JOIN(s_TarmicStandIn, __COUNTER__) = \
        (::Tarmic::RegisterStandInClass((ImageName), &::Tarmic::g_ClassSlot<Type>), true);
