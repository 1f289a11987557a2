// A stack of reusable instances with optional actions run as each is handed out and taken back.
// Instances are made with their class's New() when the stack is empty and never destroyed.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Events/ScriptEvent.h"

namespace OrvixEngine::UI
{
    template<class T>
    struct InstancePool : TarmicObject
    {
        using Action = Events::EventAction1<T>;

        TARMIC_GENERIC_CLASS(InstancePool, TarmicObject, "OrvixEngine.UI", "InstancePool`1", T)
        TARMIC_FIELD(System::Collections::Generic::Stack<T>*, m_Stack, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Action*, m_ActionOnGet, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Action*, m_ActionOnRelease, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_CountAll, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_countAll)
        TARMIC_METHOD(get_countActive)
        TARMIC_METHOD(get_countInactive)
        TARMIC_METHOD(Get)
        TARMIC_METHOD(Release)

        // Either action may be null.
        static InstancePool* New(Action* actionOnGet, Action* actionOnRelease)
        {
            InstancePool* pool = static_cast<InstancePool*>(Tarmic::ObjectNew(Class()));
            pool->m_Stack = System::Collections::Generic::Stack<T>::New();
            pool->m_ActionOnGet = actionOnGet;
            pool->m_ActionOnRelease = actionOnRelease;
            return pool;
        }

        int32_t get_countAll() { return m_CountAll; }
        int32_t get_countInactive() { return m_Stack->get_Count(); }
        int32_t get_countActive() { return m_CountAll - get_countInactive(); }

        T Get()
        {
            T element;
            if (m_Stack->get_Count() != 0)
                element = m_Stack->Pop();
            else
            {
                element = MakeInstance();
                ++m_CountAll;
            }
            if (m_ActionOnGet != nullptr)
                m_ActionOnGet->Invoke(element);
            return element;
        }

        // Releasing the instance on top of the stack again would hand it to two later users: the
        // repeat is logged and dropped.
        void Release(T element)
        {
            if (m_Stack->get_Count() != 0 && m_Stack->Peek() == element)
            {
                Debug::LogError(Tarmic::StringNewUTF8("Internal error. Trying to release an instance that is already released to the pool."),
                    nullptr);
                return;
            }
            if (m_ActionOnRelease != nullptr)
                m_ActionOnRelease->Invoke(element);
            m_Stack->Push(element);
        }

    private:
        static T MakeInstance()
        {
            if constexpr (std::is_pointer_v<T>)
                return std::remove_pointer_t<T>::New();
            else
                return T{};
        }
    };
}
