// The registration function every class shares: register the base first when it is missing,
// then the class itself. Included only by the files that register classes.
#pragma once

#include <type_traits>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

// The object word keeps 12 bits of label; a label that does not fit is replaced for both the
// allocation and the object, so the object is always freed with the label it was made with.
inline MemLabelId ObjectStorableLabel(MemLabelId label)
{
    return label >= 0 && label <= 0xFFF ? label : kMemBaseObject;
}

template<class T>
Object* ProduceObjectOfClass(MemLabelId label, ObjectCreationMode)
{
    MemLabelId storedLabel = ObjectStorableLabel(label);
    return ORVIX_NEW(T, storedLabel)(storedLabel);
}

// The factory of an abstract class: it produces nothing.
inline Object* ProduceNothing(MemLabelId, ObjectCreationMode)
{
    return nullptr;
}

// T provides Super, kClassID, kClassName, kIsAbstract and a constructor taking the label.
template<class T>
void RegisterObjectClass(ClassRegistry& registry)
{
    if constexpr (std::is_void_v<typename T::Super>)
    {
        registry.RegisterClass(T::kClassID, kUndefinedClassID, T::kClassName, sizeof(T), nullptr, true);
    }
    else
    {
        typedef typename T::Super Base;
        if (registry.GetClassInfo(Base::kClassID) == nullptr)
            RegisterObjectClass<Base>(registry);
        ClassFactory factory = &ProduceNothing;
        if constexpr (!T::kIsAbstract)
            factory = &ProduceObjectOfClass<T>;
        registry.RegisterClass(T::kClassID, Base::kClassID, T::kClassName, sizeof(T), factory, T::kIsAbstract);
    }
}
