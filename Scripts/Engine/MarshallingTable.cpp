// The marshalling table.
#include "Scripts/Engine/MarshallingTable.h"

#include <cstdint>
#include <cstring>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    namespace
    {
        void ObjectToNative(const TarmicObject* object, void* native)
        {
            const Object* source = static_cast<const Object*>(object);
            char* bytes = static_cast<char*>(native);
            std::memcpy(bytes + kNativeObjectInstanceIDOffset, &source->m_InstanceID, sizeof(int32_t));
            std::memcpy(bytes + kNativeObjectCachedPtrOffset, &source->m_CachedPtr, sizeof(void*));
        }

        void ObjectFromNative(TarmicObject* object, const void* native)
        {
            Object* target = static_cast<Object*>(object);
            const char* bytes = static_cast<const char*>(native);
            std::memcpy(&target->m_InstanceID, bytes + kNativeObjectInstanceIDOffset, sizeof(int32_t));
            std::memcpy(&target->m_CachedPtr, bytes + kNativeObjectCachedPtrOffset, sizeof(void*));
        }

        // The records own nothing.
        void NoCleanup(void*) {}

        const MarshalRecord kRecords[] = {
            { &Object::Class, kNativeObjectSize, &ObjectToNative, &ObjectFromNative, &NoCleanup },
        };
    }

    const MarshalRecord* FindMarshalRecord(const TarmicClass* klass)
    {
        // The first record whose class the given one is or derives from.
        for (const MarshalRecord& record : kRecords)
        {
            if (klass != nullptr && Tarmic::ClassIsSubclassOf(klass, record.klass()))
                return &record;
        }
        return nullptr;
    }
}
