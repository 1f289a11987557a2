// Identity of engine objects as scripts see it.
#include "Scripts/Engine/Object.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"

namespace OrvixEngine
{
    bool Object::CompareBaseObjects(Object* a, Object* b)
    {
        if (a == nullptr && b == nullptr)
            return true;
        if (b == nullptr)
            return a->m_CachedPtr == nullptr;
        if (a == nullptr)
            return b->m_CachedPtr == nullptr;
        return a->m_InstanceID == b->m_InstanceID;
    }

    bool Object::IsNativeObjectAlive(Object* object)
    {
        if (object == nullptr)
            Tarmic::RaiseNullReference();
        return object->m_CachedPtr != nullptr;
    }

    bool Object::Equals(TarmicObject* other)
    {
        Object* engineObject = Tarmic::ObjectIsInstanceOf(other, Class()) ? static_cast<Object*>(other) : nullptr;
        return CompareBaseObjects(this, engineObject);
    }
}
