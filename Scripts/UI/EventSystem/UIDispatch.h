// Delivering one event kind to the handler components of an object, or of the nearest ancestor
// that has any. Each kind has one handler function; an exception in one handler is logged and the
// others still run.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/InstancePool.h"
#include "Scripts/UI/Core/ListPool.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"

namespace OrvixEngine::UI
{
    // One event's call on one handler.
    template<class THandler>
    struct HandlerFunction : Tarmic::TypedDelegate<HandlerFunction<THandler>, void, THandler, UIEvent*>
    {
        TARMIC_GENERIC_CLASS(HandlerFunction, System::MulticastDelegate, "OrvixEngine.UI.Events", "HandlerFunction`1", THandler)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct UIDispatch : TarmicObject
    {
        using HandlerList = System::Collections::Generic::List<UIEventHandler*>;
        using TransformList = System::Collections::Generic::List<Transform*>;
        using HandlerListPool = InstancePool<HandlerList*>;

        TARMIC_CLASS(UIDispatch, TarmicObject, "OrvixEngine.UI.Events", "UIDispatch", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(HandlerListPool*, s_HandlerListPool, Tarmic::kFieldPrivate)
        TARMIC_METHOD(BuildChain)
        TARMIC_METHOD_OVERLOAD(CheckEventType, Tarmic::kMethodPublic, UIEvent* (*)(UIEvent*, System::Type*))

        // The handler function of a kind, made once: it checks the record's type and calls the
        // kind's one operation.
        template<class THandler>
        static HandlerFunction<THandler*>* Handler()
        {
            static HandlerFunction<THandler*>* const s_Function = MakeHandlerFunction<THandler>();
            return s_Function;
        }

        // Returns whether the target had handlers, not whether they used the event.
        template<class THandler>
        static bool Send(GameObject* target, UIEvent* data, HandlerFunction<THandler*>* function)
        {
            HandlerList* handlers = HandlerPool()->Get();
            CollectHandlers<THandler>(target, handlers);
            for (int32_t i = 0; i < handlers->get_Count(); ++i)
            {
                UIEventHandler* item = handlers->get_Item(i);
                THandler* handler = nullptr;
                if (TarmicObject* castError = Tarmic::CatchAtBoundary([&] { handler = CastTo<THandler>(item); }))
                {
                    LogWrongHandler(THandler::Class(), item, castError);
                    continue;
                }
                if (TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
                        if (function == nullptr)
                            Tarmic::RaiseNullReference();
                        function->Invoke(handler, data);
                    }))
                    Debug::LogException(raised, nullptr);
            }
            const int32_t count = handlers->get_Count();
            HandlerPool()->Release(handlers);
            return count > 0;
        }

        // Appends the object's handlers of the kind: components implementing its interface, and of
        // those that are behaviours only the active and enabled ones. A null list is refused first.
        template<class THandler>
        static void CollectHandlers(GameObject* target, HandlerList* results)
        {
            if (results == nullptr)
                Tarmic::RaiseArgument("The handler list cannot be null", "results");
            if (!Object::OpImplicit(target) || !target->GetActiveInHierarchy())
                return;
            System::Collections::Generic::List<Component*>* components = ListPool<Component*>::Get();
            target->GetComponents<Component>(components);
            for (int32_t i = 0; i < components->get_Count(); ++i)
            {
                Component* component = components->get_Item(i);
                if (AcceptsEvent<THandler>(component))
                    results->Add(reinterpret_cast<UIEventHandler*>(component));
            }
            ListPool<Component*>::Release(components);
        }

        // A destroyed component receives nothing, behaviour or not.
        template<class THandler>
        static bool AcceptsEvent(Component* component)
        {
            if (component == nullptr || !Tarmic::ObjectIsInstanceOf(component, THandler::Class()) || !Object::OpImplicit(component))
                return false;
            if (!Tarmic::ObjectIsInstanceOf(component, Behaviour::Class()))
                return true;
            return static_cast<Behaviour*>(component)->GetIsActiveAndEnabled();
        }

        template<class THandler>
        static bool CanHandle(GameObject* target)
        {
            HandlerList* handlers = HandlerPool()->Get();
            CollectHandlers<THandler>(target, handlers);
            const int32_t count = handlers->get_Count();
            HandlerPool()->Release(handlers);
            return count > 0;
        }

        // Sends to the root, then to each ancestor, until one has handlers; returns that object. The
        // chain is complete before the first handler runs, and each walk has a chain of its own, so
        // a walk started inside a handler leaves the outer one as it was.
        template<class THandler>
        static GameObject* SendUpHierarchy(GameObject* root, UIEvent* data, HandlerFunction<THandler*>* function)
        {
            TransformList* chain = ListPool<Transform*>::Get();
            BuildChain(root, chain);
            GameObject* handled = nullptr;
            for (int32_t i = 0; i < chain->get_Count() && handled == nullptr; ++i)
            {
                GameObject* candidate = chain->get_Item(i)->gameObject();
                if (Send<THandler>(candidate, data, function))
                    handled = candidate;
            }
            ListPool<Transform*>::Release(chain);
            return handled;
        }

        // Walks the live parents, keeping no list; calls no handler.
        template<class THandler>
        static GameObject* FindHandler(GameObject* root)
        {
            if (!Object::OpImplicit(root))
                return nullptr;
            for (Transform* t = root->GetTransform(); Object::OpImplicit(t); t = t->GetParent())
                if (CanHandle<THandler>(t->gameObject()))
                    return t->gameObject();
            return nullptr;
        }

        // The root's transform, then each parent up to the top, nearest first.
        static void BuildChain(GameObject* root, TransformList* chain);
        // The record when it is of the type (or derives from it); else ArgumentException.
        static UIEvent* CheckEventType(UIEvent* data, System::Type* type);
        template<class T>
        static T* CheckEventType(UIEvent* data)
        {
            return static_cast<T*>(CheckEventType(data, TypeOf<T>()));
        }

    private:
        static HandlerListPool* HandlerPool();
        static void LogWrongHandler(const TarmicClass* expected, TarmicObject* item, TarmicObject* castError);

        template<class THandler>
        static HandlerFunction<THandler*>* MakeHandlerFunction()
        {
            using Record = typename THandler::EventRecord;
            return HandlerFunction<THandler*>::FromLambda([](THandler* handler, UIEvent* data) {
                static const TarmicMethod* const s_Operation = Tarmic::ClassGetMethodFromName(THandler::Class(), THandler::kOperation, 1);
                Record* record = CheckEventType<Record>(data);
                Tarmic::CallVirtual<void, Record*>(handler, s_Operation, record);
            });
        }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::UIDispatch)
