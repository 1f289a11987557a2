// A process-wide pool of lists of T: lists come back empty, so the UI can take one, fill it and
// give it back within a call and steady frames allocate no lists.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Scripts/UI/Core/InstancePool.h"

namespace OrvixEngine::UI
{
    template<class T>
    struct ListPool : TarmicObject
    {
        using List = System::Collections::Generic::List<T>;
        using Pool = InstancePool<List*>;

        TARMIC_GENERIC_CLASS(ListPool, TarmicObject, "OrvixEngine.UI", "ListPool`1", T)
        TARMIC_STATIC_FIELD(Pool*, s_ListPool, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Get)
        TARMIC_METHOD(Release)

        static List* Get() { return GetPool()->Get(); }
        static void Release(List* list) { GetPool()->Release(list); }

    private:
        static Pool* GetPool()
        {
            if (s_ListPool == nullptr)
                s_ListPool = Pool::New(nullptr, Pool::Action::FromLambda([](List* list) { list->Clear(); }));
            return s_ListPool;
        }
    };
}
