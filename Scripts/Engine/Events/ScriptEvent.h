// Script events: serializable multicast callbacks of script components. Persistent listeners are
// stored with the component and become callable entries at the first invocation after a load;
// runtime listeners are added and removed by script code. An invocation calls the persistent
// entries first, then the runtime ones, each in registration order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    namespace Events
    {
        // The form in which arguments travel from an event to its entries. Value types are boxed
        // and references are stored as they are, so one untyped array serves every signature and
        // each typed entry checks and converts the elements itself.
        typedef Tarmic::Array<TarmicObject*> ObjectArray;

        // Chooses where a persistent listener's argument comes from: the event's own arguments, no
        // argument at all, or one of the values kept in ListenerArgumentCache. The number is
        // serialized in PersistentListener::m_Mode, so renumbering or reusing a value changes the
        // meaning of data already saved. Add new modes with new numbers.
        enum class ListenerMode : int32_t
        {
            FromEvent = 0,
            NoArgument = 1,
            ObjectArgument = 2,
            IntArgument = 3,
            FloatArgument = 4,
            StringArgument = 5,
            BoolArgument = 6,
        };
        // Repeats the names and values of the enum for reflection. The two lists are written
        // separately, so a change to one must be made in the other as well.
        TARMIC_ENUM(ListenerMode, "OrvixEngine.Events", "ListenerMode", {"FromEvent", 0}, {"NoArgument", 1}, {"ObjectArgument", 2},
            {"IntArgument", 3}, {"FloatArgument", 4}, {"StringArgument", 5}, {"BoolArgument", 6})

        // ---- the delegate types listeners are called through --------------------------------

        struct EventAction : Tarmic::TypedDelegate<EventAction, void>
        {
            // The delegate for listeners without arguments. It is sealed and derives from
            // MulticastDelegate, so one instance can hold several targets joined by Combine.
            TARMIC_CLASS(EventAction, System::MulticastDelegate, "OrvixEngine.Events", "EventAction", Tarmic::kTypeSealed)
            TARMIC_METHOD(Invoke, Tarmic::kVirtual)
        };

        // The one-argument delegate. Its variants for two, three and four arguments follow the
        // same pattern, and each is the type of the m_Delegate field in the entry with the same
        // number of arguments.
        template<class T0>
        struct EventAction1 : Tarmic::TypedDelegate<EventAction1<T0>, void, T0>
        {
            // The suffix after the backquote is the number of generic arguments and belongs to the
            // reflected type name. It has to agree with the list that ends the macro: `1 with T0
            // here, `2 with T0 and T1 below.
            TARMIC_GENERIC_CLASS(EventAction1, System::MulticastDelegate, "OrvixEngine.Events", "EventAction`1", T0)
            TARMIC_METHOD(Invoke, Tarmic::kVirtual)
        };

        template<class T0, class T1>
        struct EventAction2 : Tarmic::TypedDelegate<EventAction2<T0, T1>, void, T0, T1>
        {
            TARMIC_GENERIC_CLASS(EventAction2, System::MulticastDelegate, "OrvixEngine.Events", "EventAction`2", T0, T1)
            TARMIC_METHOD(Invoke, Tarmic::kVirtual)
        };

        template<class T0, class T1, class T2>
        struct EventAction3 : Tarmic::TypedDelegate<EventAction3<T0, T1, T2>, void, T0, T1, T2>
        {
            TARMIC_GENERIC_CLASS(EventAction3, System::MulticastDelegate, "OrvixEngine.Events", "EventAction`3", T0, T1, T2)
            TARMIC_METHOD(Invoke, Tarmic::kVirtual)
        };

        template<class T0, class T1, class T2, class T3>
        struct EventAction4 : Tarmic::TypedDelegate<EventAction4<T0, T1, T2, T3>, void, T0, T1, T2, T3>
        {
            TARMIC_GENERIC_CLASS(EventAction4, System::MulticastDelegate, "OrvixEngine.Events", "EventAction`4", T0, T1, T2, T3)
            TARMIC_METHOD(Invoke, Tarmic::kVirtual)
        };

        // ---- listener entries ----------------------------------------------------------------

        struct EventCallBase : TarmicObject
        {
            // Common base of all entries, which lets an EntryList hold entries of any signature.
            // Invoke takes the untyped argument array, and Matches answers whether an entry was
            // made for a given target and method. The static helpers hold the checks that do not
            // depend on the argument types, so the templates below can share them.
            TARMIC_CLASS(EventCallBase, TarmicObject, "OrvixEngine.Events", "EventCallBase", Tarmic::kTypeAbstract)
            TARMIC_ABSTRACT_METHOD(Invoke, void(ObjectArray*))
            TARMIC_ABSTRACT_METHOD(Matches, bool(TarmicObject*, void*))

            // The (target, method) constructors' checks: argument-null errors naming the parameter.
            static void CheckTargetAndMethod(TarmicObject* target, const TarmicMethod* method);
            // True when the delegate's target is null or not an engine object, else while the
            // engine object lives.
            static bool TargetAlive(System::Delegate* action);
            // Returns when the value is null or an instance of the class; raises ArgumentException
            // naming both types otherwise.
            static void CheckArgument(TarmicObject* value, TarmicClass* expected);
            // True when the delegate's target and method are the very objects given.
            static bool DelegateMatches(System::Delegate* action, TarmicObject* target, const TarmicMethod* method);
            // Raises ArgumentException unless the array holds exactly `count` arguments.
            static void CheckArgumentCount(ObjectArray* arguments, uint32_t count);

            // Virtual calls of the two operations.
            void CallInvoke(ObjectArray* arguments);
            // Takes the typed method pointer, while the Matches slot is registered with void*. The
            // overrides cast it back to const TarmicMethod*, so nothing but a TarmicMethod may be
            // passed through that slot.
            bool CallMatches(TarmicObject* target, const TarmicMethod* method);
        };

        // Unboxes element i as T (a null element of a value type is a null-reference error); a
        // reference is passed as it is.
        template<class T>
        T ArgumentAs(TarmicObject* element)
        {
            // Decided at compile time, so each instantiation contains just the branch that is
            // valid for its T: the cast would not compile for a value type, and there is nothing
            // to unbox for a reference.
            if constexpr (Tarmic::TypeTraits<T>::kIsReference)
            {
                // A plain cast with no runtime test. It relies on CheckArgument having accepted
                // the element before, which TypedCallBody::Run does for every element ahead of the
                // call.
                return static_cast<T>(element);
            }
            else
            {
                // CheckArgument lets null through for every class, so a null meant for a value
                // type gets this far and has to be stopped before the unboxing reads it.
                if (element == nullptr)
                    Tarmic::RaiseNullReference();
                // Copies the value out of its box, so a listener that changes its parameter does
                // not change the element the next entry reads.
                return *static_cast<T*>(Tarmic::ObjectUnbox(element));
            }
        }

        // The class an argument must have: a value type's own class, or for references the
        // argument the event's record was closed over (instances closed at run time share the
        // body compiled over System.Object but keep their own arguments).
        template<class T>
        TarmicClass* ExpectedArgumentClass(const TarmicObject* entry, size_t index)
        {
            // For a reference, T may only be System.Object because of the shared body, so
            // ClassOf<T>() would be too wide and the answer has to come from the object's own
            // class record. A value type has a body of its own, and T is exact.
            if constexpr (Tarmic::TypeTraits<T>::kIsReference)
            {
                // A class derived from a closed event (a named event type of its own) takes the
                // arguments of the closed class it derives from.
                const TarmicClass* klass = entry->m_Class;
                // Climbs to the nearest class that has generic arguments. For a non-generic class
                // derived from ScriptEvent`1 closed over a string, the first step finds an empty
                // list, the second reaches the closed parent, and index 0 then yields the string
                // class. The parent test ends the walk at the root when no class in the chain is
                // generic.
                while (klass->m_GenericArguments.empty() && klass->m_Parent != nullptr)
                    klass = klass->m_Parent;
                // These are the arguments of the nearest generic class, whichever that is. A
                // generic class derived from an event or entry therefore has to declare its
                // arguments in the same order as its base, or the index would select the wrong
                // one.
                const std::vector<TarmicClass*>& arguments = klass->m_GenericArguments;
                // An index past the end gives System.Object instead of reading outside the vector.
                // In an argument check that accepts any object, while in a method search it asks
                // for a parameter of exactly that class.
                return index < arguments.size() ? arguments[index] : Tarmic::ClassOf<TarmicObject>();
            }
            else
            {
                // The class is fixed at compile time here, so neither the entry nor the index is
                // looked at.
                return Tarmic::ClassOf<T>();
            }
        }

        // The entry for listeners without arguments. It stands apart from the numbered templates
        // because there is nothing to check by type or to convert, and it needs no generic record.
        struct EventCall : EventCallBase
        {
            TARMIC_CLASS(EventCall, EventCallBase, "OrvixEngine.Events", "EventCall")
            TARMIC_FIELD(EventAction*, m_Delegate, Tarmic::kFieldPrivate)
            TARMIC_METHOD(Invoke, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("Matches", MatchesImpl, Tarmic::kOverride)

            static EventCall* New(TarmicObject* target, const TarmicMethod* method);
            // Wraps a delegate that script code already holds, whereas the overload above creates
            // one from a target and a method. ScriptEvent::AddListener has such a delegate to hand
            // over; CreateCallImpl has the target and method.
            static EventCall* New(EventAction* action);

            // Takes the array although the delegate has no parameters, because all entries share
            // one Invoke signature. Code that holds just an EventCallBase reaches this body
            // through CallInvoke.
            void Invoke(ObjectArray* arguments);
            // Registered under the reflected name Matches, which is the slot it overrides. The
            // different C++ name has no effect on lookups by name, as those use the string in the
            // macro.
            bool MatchesImpl(TarmicObject* target, void* method);
        };

        // Maps one to four argument types to the matching delegate type. The primary template has
        // no definition, so using it with zero or with more than four types is a compile error.
        template<class... T>
        struct TypedEventAction;
        template<class T0>
        struct TypedEventAction<T0>
        {
            // A single type selects this specialization, for instance
            // TypedEventAction<float>::Type is EventAction1<float>.
            typedef EventAction1<T0> Type;
        };
        template<class T0, class T1>
        struct TypedEventAction<T0, T1>
        {
            typedef EventAction2<T0, T1> Type;
        };
        template<class T0, class T1, class T2>
        struct TypedEventAction<T0, T1, T2>
        {
            typedef EventAction3<T0, T1, T2> Type;
        };
        template<class T0, class T1, class T2, class T3>
        struct TypedEventAction<T0, T1, T2, T3>
        {
            typedef EventAction4<T0, T1, T2, T3> Type;
        };

        // The body every typed entry shares: checks the arguments against the entry's own types,
        // then calls its delegate with each element converted.
        template<class Action, class... T>
        struct TypedCallBody
        {
            template<size_t... I>
            static void Run(TarmicObject* entry, Action* action, ObjectArray* arguments, std::index_sequence<I...>)
            {
                // Has to come first, because the lines below read elements 0 to sizeof...(T) - 1
                // without a bounds check of their own. With two types, an array of one or of three
                // elements raises here. The type checks that follow run from left to right, so the
                // error names the first argument that does not fit.
                EventCallBase::CheckArgumentCount(arguments, sizeof...(T));
                (EventCallBase::CheckArgument(arguments->Data()[I], ExpectedArgumentClass<T>(entry, I)), ...);
                // A listener whose engine object has been destroyed is skipped without an error,
                // and the other entries of the event still run. The test comes after the argument
                // checks, so wrong arguments raise even when the target is gone.
                if (EventCallBase::TargetAlive(action))
                    action->Invoke(ArgumentAs<T>(arguments->Data()[I])...);
            }
        };

        // The one-argument entry. Unlike the wider ones it can also be built from a finished
        // delegate, which ScriptEvent1::AddListener needs, and it serves as the base of
        // CachedArgumentCall.
        template<class T0>
        struct EventCall1 : EventCallBase
        {
            // The exact delegate type of this entry. The field, the factories and TypedCallBody
            // all use it, so the converted arguments always fit the delegate's parameters.
            typedef EventAction1<T0> Action;
            TARMIC_GENERIC_CLASS(EventCall1, EventCallBase, "OrvixEngine.Events", "EventCall`1", T0)
            TARMIC_FIELD(Action*, m_Delegate, Tarmic::kFieldPrivate)
            TARMIC_METHOD(Invoke, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("Matches", MatchesImpl, Tarmic::kOverride)

            static EventCall1* New(TarmicObject* target, const TarmicMethod* method)
            {
                // Allocates by the class record, which also gives the entry the generic arguments
                // ExpectedArgumentClass reads later. The binding is a separate step so that a
                // derived entry can allocate its own class and still reuse it.
                EventCall1* entry = static_cast<EventCall1*>(Tarmic::ObjectNew(Class()));
                entry->Bind(target, method);
                return entry;
            }

            static EventCall1* New(Action* action)
            {
                EventCall1* entry = static_cast<EventCall1*>(Tarmic::ObjectNew(Class()));
                // Combines the given delegate with the field of the new entry. The delegate stays
                // whole: if it already joins several methods, they are one entry and are called
                // together.
                entry->m_Delegate = Action::Combine(entry->m_Delegate, action);
                return entry;
            }

            // Shared by New above and by CachedArgumentCall::Construct, which allocates a
            // different class and so cannot go through New.
            void Bind(TarmicObject* target, const TarmicMethod* method)
            {
                // Comes before the delegate is made, so that a null target or method is reported
                // as an argument error naming the parameter and never ends up inside a delegate.
                CheckTargetAndMethod(target, method);
                // Combine adds to what the field already holds. Binding an entry a second time
                // would therefore make it call both methods, not replace the first one.
                m_Delegate = Action::Combine(m_Delegate, Action::FromMethodWidened(target, method));
            }

            // Hands over the entry itself as well as its delegate, because for reference arguments
            // the expected class is read from the entry's record and not from T0.
            void Invoke(ObjectArray* arguments) { TypedCallBody<Action, T0>::Run(this, m_Delegate, arguments, std::index_sequence_for<T0>()); }
            // Compares target and method by identity and does not look at the delegate object, so
            // an entry is also found through another delegate made over the same pair.
            bool MatchesImpl(TarmicObject* target, void* method) { return DelegateMatches(m_Delegate, target, static_cast<const TarmicMethod*>(method)); }
        };


        // The two-argument entry. It has no factory for a finished delegate, as ScriptEvent2 has
        // no AddListener; its entries come from CreateCallImpl with a target and a method. The
        // three- and four-argument entries below work the same way.
        template<class T0, class T1>
        struct EventCall2 : EventCallBase
        {
            // Must have the same argument types in the same order as the TypedCallBody call below,
            // where each array element is converted by its position.
            typedef EventAction2<T0, T1> Action;
            TARMIC_GENERIC_CLASS(EventCall2, EventCallBase, "OrvixEngine.Events", "EventCall`2", T0, T1)
            TARMIC_FIELD(Action*, m_Delegate, Tarmic::kFieldPrivate)
            TARMIC_METHOD(Invoke, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("Matches", MatchesImpl, Tarmic::kOverride)

            static EventCall2* New(TarmicObject* target, const TarmicMethod* method)
            {
                EventCall2* entry = static_cast<EventCall2*>(Tarmic::ObjectNew(Class()));
                CheckTargetAndMethod(target, method);
                // Assigned directly, with no Combine: the entry is new and this is the one place
                // in the class that sets the field. The check on the line above has to stay ahead
                // of it.
                entry->m_Delegate = Action::FromMethodWidened(target, method);
                return entry;
            }
            // The types are written twice, once for the conversion and once for the indices. Both
            // lists need the same length, since the expansion in Run pairs them one to one.
            void Invoke(ObjectArray* arguments) { TypedCallBody<Action, T0, T1>::Run(this, m_Delegate, arguments, std::index_sequence_for<T0, T1>()); }
            bool MatchesImpl(TarmicObject* target, void* method) { return DelegateMatches(m_Delegate, target, static_cast<const TarmicMethod*>(method)); }
        };

        // The same steps as EventCall2 with a third argument: the array must hold exactly three
        // elements, and each is checked against its own class before the delegate is called.
        template<class T0, class T1, class T2>
        struct EventCall3 : EventCallBase
        {
            typedef EventAction3<T0, T1, T2> Action;
            TARMIC_GENERIC_CLASS(EventCall3, EventCallBase, "OrvixEngine.Events", "EventCall`3", T0, T1, T2)
            TARMIC_FIELD(Action*, m_Delegate, Tarmic::kFieldPrivate)
            TARMIC_METHOD(Invoke, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("Matches", MatchesImpl, Tarmic::kOverride)

            static EventCall3* New(TarmicObject* target, const TarmicMethod* method)
            {
                EventCall3* entry = static_cast<EventCall3*>(Tarmic::ObjectNew(Class()));
                CheckTargetAndMethod(target, method);
                // Reached only with a target and method that passed the check. If the check
                // raises, the new entry is never returned and no list sees it.
                entry->m_Delegate = Action::FromMethodWidened(target, method);
                return entry;
            }
            void Invoke(ObjectArray* arguments) { TypedCallBody<Action, T0, T1, T2>::Run(this, m_Delegate, arguments, std::index_sequence_for<T0, T1, T2>()); }
            bool MatchesImpl(TarmicObject* target, void* method) { return DelegateMatches(m_Delegate, target, static_cast<const TarmicMethod*>(method)); }
        };

        // The widest entry, with four arguments. A fifth would need a new delegate type, a new
        // TypedEventAction specialization, a new entry and a new event, since each of these is
        // written out per count.
        template<class T0, class T1, class T2, class T3>
        struct EventCall4 : EventCallBase
        {
            typedef EventAction4<T0, T1, T2, T3> Action;
            TARMIC_GENERIC_CLASS(EventCall4, EventCallBase, "OrvixEngine.Events", "EventCall`4", T0, T1, T2, T3)
            TARMIC_FIELD(Action*, m_Delegate, Tarmic::kFieldPrivate)
            TARMIC_METHOD(Invoke, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("Matches", MatchesImpl, Tarmic::kOverride)

            static EventCall4* New(TarmicObject* target, const TarmicMethod* method)
            {
                EventCall4* entry = static_cast<EventCall4*>(Tarmic::ObjectNew(Class()));
                CheckTargetAndMethod(target, method);
                entry->m_Delegate = Action::FromMethodWidened(target, method);
                return entry;
            }
            void Invoke(ObjectArray* arguments)
            {
                // All four elements are verified before the first is converted, so a wrong fourth
                // argument raises without the listener having been called.
                TypedCallBody<Action, T0, T1, T2, T3>::Run(this, m_Delegate, arguments, std::index_sequence_for<T0, T1, T2, T3>());
            }
            bool MatchesImpl(TarmicObject* target, void* method) { return DelegateMatches(m_Delegate, target, static_cast<const TarmicMethod*>(method)); }
        };

        // A one-argument entry that always passes its stored argument (boxed for value types).
        template<class T>
        struct CachedArgumentCall : EventCall1<T>
        {
            // Used to give a listener a fixed value whatever the event is fired with. A listener
            // storing 7 on an event fired with a string is still called with 7. The delegate field
            // and the matching are inherited from EventCall1; this class adds the array with the
            // stored argument and its own Invoke.
            TARMIC_GENERIC_CLASS(CachedArgumentCall, EventCall1<T>, "OrvixEngine.Events", "CachedArgumentCall`1", T)
            TARMIC_FIELD(ObjectArray*, m_Arg1, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD(Invoke, Tarmic::kOverride)

            static CachedArgumentCall* New(OrvixEngine::Object* target, const TarmicMethod* method, T argument)
            {
                CachedArgumentCall* entry = static_cast<CachedArgumentCall*>(Tarmic::ObjectNew(CachedArgumentCall::Class()));
                // The const is dropped to fit Construct, whose method parameter is void* as in the
                // other reflected signatures. Construct casts it straight back and does not write
                // through it.
                entry->Construct(target, const_cast<TarmicMethod*>(method), argument);
                return entry;
            }

            void Construct(OrvixEngine::Object* target, void* method, T argument)
            {
                // One element, because the inherited Invoke demands exactly one argument. The
                // array belongs to this entry and is separate from the array the event fills for
                // its invocations.
                m_Arg1 = ObjectArray::New(1);
                // The explicit this-> is needed because the base class depends on T; without it
                // the compiler would not look for Bind in EventCall1.
                this->Bind(target, static_cast<const TarmicMethod*>(method));
                // The value is taken and boxed once, when the entry is made, and every invocation
                // passes the same box. A later change to the source of the argument does not reach
                // this entry; a new one has to be built for that.
                if constexpr (Tarmic::TypeTraits<T>::kIsReference)
                    m_Arg1->Data()[0] = argument;
                else
                    m_Arg1->Data()[0] = Tarmic::ValueBox(Tarmic::ClassOf<T>(), &argument);
            }

            // Ignores the caller's array, which may have any length or types, and runs the
            // inherited body with the stored one. The qualified call goes to that body directly; a
            // virtual call would come back here and never end. The stored argument still goes
            // through the count and class checks on each call.
            void Invoke(ObjectArray*) { EventCall1<T>::Invoke(m_Arg1); }
        };

        // ---- the two entry lists and the snapshot an invocation walks -------------------------

        typedef System::Collections::Generic::List<EventCallBase*> EntryList;

        // Holds an event's entries. Persistent and runtime entries are kept in separate lists
        // since they have different origins, stored data and script code, and separate operations
        // to add and remove them. The third list is the one an invocation walks, and m_NeedsUpdate
        // goes with it.
        struct EventCallList : TarmicObject
        {
            TARMIC_CLASS(EventCallList, TarmicObject, "OrvixEngine.Events", "EventCallList")
            TARMIC_FIELD(EntryList*, m_PersistentCalls, Tarmic::kFieldPrivate)
            TARMIC_FIELD(EntryList*, m_RuntimeCalls, Tarmic::kFieldPrivate)
            TARMIC_FIELD(EntryList*, m_ExecutingCalls, Tarmic::kFieldPrivate)
            TARMIC_FIELD(bool, m_NeedsUpdate, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD(AddPersistent)
            TARMIC_METHOD(AddRuntime)
            TARMIC_METHOD(RemoveRuntime)
            TARMIC_METHOD(DropPersistent)
            TARMIC_METHOD(Invoke)

            static EventCallList* New();
            void Construct();
            void AddPersistent(EventCallBase* entry);
            void AddRuntime(EventCallBase* entry);
            // Identifies entries by target and method, the pair that Matches compares, so the
            // caller needs no reference to the entry that was created for it.
            void RemoveRuntime(TarmicObject* target, void* method);
            void DropPersistent();
            void Invoke(ObjectArray* arguments);
            // Both counts read the source lists and not the list used for executing, so they do
            // not depend on an invocation having taken place.
            int32_t PersistentCount() { return m_PersistentCalls->get_Count(); }
            int32_t RuntimeCount() { return m_RuntimeCalls->get_Count(); }
        };

        // ---- persistent listeners as stored ---------------------------------------------------

        struct ListenerArgumentCache : TarmicObject
        {
            // The arguments a persistent listener may be stored with, one field per type. All of
            // them are serialized side by side, and the listener's mode tells which one counts.
            // The attributes for former names let data saved under an earlier field name load into
            // the present field, so removing one loses the values in such data. The bool field has
            // no former name.
            TARMIC_CLASS(ListenerArgumentCache, TarmicObject, "OrvixEngine.Events", "ListenerArgumentCache", Tarmic::kTypeSerializable)
            TARMIC_IMPLEMENTS(ISerializationCallbackReceiver)
            TARMIC_FIELD(OrvixEngine::Object*, m_ObjectArgument, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &ListenerArgumentCache::FormerObject)
            TARMIC_FIELD(TarmicString*, m_ObjectArgumentTypeName, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &ListenerArgumentCache::FormerTypeName)
            TARMIC_FIELD(int32_t, m_IntArgument, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &ListenerArgumentCache::FormerInt)
            TARMIC_FIELD(float, m_FloatArgument, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &ListenerArgumentCache::FormerFloat)
            TARMIC_FIELD(TarmicString*, m_StringArgument, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &ListenerArgumentCache::FormerString)
            TARMIC_FIELD(bool, m_BoolArgument, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_METHOD(OnBeforeSerialize, Tarmic::kVirtual)
            TARMIC_METHOD(OnAfterDeserialize, Tarmic::kVirtual)
            TARMIC_METHOD(get_objectArgument)
            TARMIC_METHOD(get_objectArgumentTypeName)
            TARMIC_METHOD(get_intArgument)
            TARMIC_METHOD(get_floatArgument)
            TARMIC_METHOD(get_stringArgument)
            TARMIC_METHOD(get_boolArgument)

            OrvixEngine::Object* get_objectArgument() { return m_ObjectArgument; }
            // A type is stored as text because the object reference alone cannot tell which
            // parameter class the listener's method was chosen with, above all when the reference
            // is null.
            TarmicString* get_objectArgumentTypeName() { return m_ObjectArgumentTypeName; }
            int32_t get_intArgument() { return m_IntArgument; }
            float get_floatArgument() { return m_FloatArgument; }
            TarmicString* get_stringArgument() { return m_StringArgument; }
            bool get_boolArgument() { return m_BoolArgument; }

            void OnBeforeSerialize() { TidyTypeName(); }
            void OnAfterDeserialize() { TidyTypeName(); }
            // Drops the version, culture and key parts of the stored assembly-qualified name.
            void TidyTypeName();

            // These functions are named in the attribute entries of the fields above, and each
            // receives the attribute object to be initialized. The pairing is made only there, so
            // a function attached to the wrong field would load old data into that field.
            static void FormerObject(TarmicObject* attribute);
            static void FormerTypeName(TarmicObject* attribute);
            static void FormerInt(TarmicObject* attribute);
            static void FormerFloat(TarmicObject* attribute);
            static void FormerString(TarmicObject* attribute);
        };

        // Declared ahead because the types refer to each other: listeners and their group take the
        // event as a parameter, while the event further down holds the group.
        struct ScriptEventBase;

        struct PersistentListener : TarmicObject
        {
            // One listener as it is saved. The method is kept by name and is looked up when an
            // entry is created, so renaming a handler in script code cuts off the listeners stored
            // for it. m_CallState has two former names, and both must stay for data saved under
            // either one.
            TARMIC_CLASS(PersistentListener, TarmicObject, "OrvixEngine.Events", "PersistentListener", Tarmic::kTypeSerializable)
            TARMIC_FIELD(OrvixEngine::Object*, m_Target, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &PersistentListener::FormerTarget)
            TARMIC_FIELD(TarmicString*, m_MethodName, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &PersistentListener::FormerMethodName)
            TARMIC_FIELD(ListenerMode, m_Mode, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &PersistentListener::FormerMode)
            TARMIC_FIELD(ListenerArgumentCache*, m_Arguments, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &PersistentListener::FormerArguments)
            TARMIC_FIELD(int32_t, m_CallState, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &PersistentListener::FormerEnabled)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &PersistentListener::FormerEnabledMember)
            TARMIC_CONSTRUCTOR(Construct)

            static PersistentListener* New();
            // Runs for listeners created through New. Anything a stored listener must have at
            // invocation time should not depend on this alone, since its serialized fields are
            // filled from the saved data.
            void Construct();

            // The target lives (engine-object rules) and the method name is not empty.
            bool IsUsable();
            // Null when the event is null, the listener is off or its method is not found.
            EventCallBase* CreateEntry(ScriptEventBase* event);
            // Gets the whole cache because it needs two of its values: the object to pass and the
            // name of the type the method's parameter has. It is static and works only from what
            // it is given, with no access to the listener.
            static EventCallBase* CreateObjectArgumentEntry(OrvixEngine::Object* target, const TarmicMethod* method, ListenerArgumentCache* arguments);

            static void FormerTarget(TarmicObject* attribute);
            static void FormerMethodName(TarmicObject* attribute);
            static void FormerMode(TarmicObject* attribute);
            static void FormerArguments(TarmicObject* attribute);
            static void FormerEnabled(TarmicObject* attribute);
            static void FormerEnabledMember(TarmicObject* attribute);
        };

        typedef System::Collections::Generic::List<PersistentListener*> ListenerList;

        struct PersistentListenerGroup : TarmicObject
        {
            // Wraps the listener list in a serializable object of its own, which becomes one field
            // of the event. The former name on m_Records works as it does in the listener's
            // fields.
            TARMIC_CLASS(PersistentListenerGroup, TarmicObject, "OrvixEngine.Events", "PersistentListenerGroup", Tarmic::kTypeSerializable)
            TARMIC_FIELD(ListenerList*, m_Records, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &PersistentListenerGroup::FormerListeners)
            TARMIC_CONSTRUCTOR(Construct)

            static PersistentListenerGroup* New();
            // Gives a new group an empty list instead of null, so an event without stored
            // listeners needs no special case when the list is walked.
            void Construct() { m_Records = ListenerList::New(); }
            // The link between the stored and the callable form: it takes listeners from this
            // group and places entries in the given call list. The event is passed along because
            // CreateEntry needs it to choose a method. CreateEntry can return null, and a null
            // must not end up in the list.
            void BuildEntries(EventCallList* calls, ScriptEventBase* event);

            static void FormerListeners(TarmicObject* attribute);
        };

        // ---- the events -----------------------------------------------------------------------

        struct ScriptEventBase : TarmicObject
        {
            // Base of all events. Only the listener group and the type name are marked for
            // serialization; the call list and the dirty flag are runtime state that starts anew
            // with each object. Derived events supply the two abstract operations, one to find a
            // handler by name for their signature and one to wrap it in an entry of the right
            // type.
            TARMIC_CLASS(ScriptEventBase, TarmicObject, "OrvixEngine.Events", "ScriptEventBase", Tarmic::kTypeAbstract | Tarmic::kTypeSerializable)
            TARMIC_IMPLEMENTS(ISerializationCallbackReceiver)
            TARMIC_FIELD(EventCallList*, m_Calls, Tarmic::kFieldPrivate)
            TARMIC_FIELD(PersistentListenerGroup*, m_ListenerGroup, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &ScriptEventBase::FormerPersistentListeners)
            TARMIC_FIELD(TarmicString*, m_TypeName, Tarmic::kFieldPrivate)
            TARMIC_ATTRIBUTE(SerializeField)
            TARMIC_FIELD(bool, m_CallsDirty, Tarmic::kFieldPrivate)
            TARMIC_METHOD(OnBeforeSerialize, Tarmic::kVirtual)
            TARMIC_METHOD(OnAfterDeserialize, Tarmic::kVirtual)
            TARMIC_ABSTRACT_METHOD(FindEventMethod, void*(TarmicString*, TarmicObject*))
            TARMIC_ABSTRACT_METHOD(CreateEventCall, EventCallBase*(TarmicObject*, void*))
            TARMIC_METHOD(ToString, Tarmic::kOverride)

            // The base constructor every event runs first.
            void ConstructBase();
            // Empty because the event has nothing to prepare before saving, but the callback
            // interface requires both methods. The argument cache tidies its type name in its own
            // callback.
            void OnBeforeSerialize() {}
            void OnAfterDeserialize();
            TarmicString* ToString();

            // Virtual calls of the two operations each event type overrides.
            const TarmicMethod* CallFindEventMethod(TarmicString* methodName, TarmicObject* target);
            // Lets code in this base create an entry without knowing the argument types, which
            // only the derived event has. The method should come from the matching find operation,
            // so that its parameters fit the delegate being made.
            EventCallBase* CallCreateEventCall(TarmicObject* target, const TarmicMethod* method);

            const TarmicMethod* FindListenerMethod(PersistentListener* listener);
            const TarmicMethod* FindMethodForMode(TarmicString* methodName, TarmicObject* target, ListenerMode mode, TarmicClass* argumentType);
            // Goes to the runtime list, so entries added here are called after the persistent
            // ones.
            void AddEntry(EventCallBase* entry) { m_Calls->AddRuntime(entry); }
            // The cast only fits the void* parameter of RemoveRuntime. Persistent entries are not
            // the concern of this call, which addresses the runtime list alone.
            void RemoveEntries(TarmicObject* target, const TarmicMethod* method) { m_Calls->RemoveRuntime(target, const_cast<TarmicMethod*>(method)); }
            void InvokeWith(ObjectArray* arguments);

            // The first instance method named so with exactly these parameter classes, searching
            // the target's class and then its bases (never static methods).
            static const TarmicMethod* FindCompatibleMethod(TarmicObject* target, TarmicString* methodName, std::initializer_list<TarmicClass*> argumentTypes);
            // The same search for callers that have the parameter classes in an array and the name
            // as a C string. `count` must be the number of classes in the array, as a bare pointer
            // does not carry its length.
            static const TarmicMethod* FindCompatibleMethod(TarmicObject* target, const char* methodName, const TarmicClass* const* argumentTypes, size_t count);
            // A type name stored in data: qualified with the engine's assembly first, then as it
            // stands; the engine object class when neither resolves.
            static TarmicClass* ResolveTypeName(TarmicString* typeName);

            static void FormerPersistentListeners(TarmicObject* attribute);
        };


        struct ScriptEvent : ScriptEventBase
        {
            // The event without arguments. It has no RemoveListener of its own; a listener can be
            // taken off through RemoveEntries with its target and method.
            TARMIC_CLASS(ScriptEvent, ScriptEventBase, "OrvixEngine.Events", "ScriptEvent", Tarmic::kTypeSerializable)
            TARMIC_FIELD(ObjectArray*, m_InvokeArray, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD(AddListener)
            TARMIC_METHOD_NAMED("FindEventMethod", FindMethodImpl, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("CreateEventCall", CreateCallImpl, Tarmic::kOverride)
            TARMIC_METHOD(Invoke)

            static ScriptEvent* New();
            void Construct();
            // The delegate is wrapped in an EventCall, as a call list can hold only entries. Since
            // this is a runtime listener, it is not saved with the component.
            void AddListener(EventAction* action);
            void* FindMethodImpl(TarmicString* methodName, TarmicObject* target);
            EventCallBase* CreateCallImpl(TarmicObject* target, void* method);
            // Passes the event's own array even though there are no arguments, because InvokeWith
            // and every entry take one.
            void Invoke() { InvokeWith(m_InvokeArray); }
        };

        // The class of the i-th argument of a typed event: the record's own generic argument for
        // references, so an event closed over a string at run time searches for string handlers.
        template<class T>
        TarmicClass* EventArgumentClass(const TarmicObject* event, size_t index)
        {
            // Shares the walk used by the entries, so the class a handler is searched with follows
            // the same rule as the class its arguments are checked against.
            return ExpectedArgumentClass<T>(event, index);
        }

        // The one-argument event, and the only typed event here with its own methods for adding,
        // removing and invoking. The path of a call is: Invoke fills the array, InvokeWith passes
        // it to the entries, and each entry checks and unboxes it for its delegate.
        template<class T0>
        struct ScriptEvent1 : ScriptEventBase
        {
            typedef EventAction1<T0> Action;
            TARMIC_GENERIC_CLASS(ScriptEvent1, ScriptEventBase, "OrvixEngine.Events", "ScriptEvent`1", T0)
            TARMIC_FIELD(ObjectArray*, m_InvokeArray, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD(AddListener)
            TARMIC_METHOD(RemoveListener)
            TARMIC_METHOD_NAMED("FindEventMethod", FindMethodImpl, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("CreateEventCall", CreateCallImpl, Tarmic::kOverride)
            TARMIC_METHOD(Invoke)

            static ScriptEvent1* New()
            {
                ScriptEvent1* event = static_cast<ScriptEvent1*>(Tarmic::ObjectNew(Class()));
                event->Construct();
                return event;
            }

            void Construct()
            {
                ConstructBase();
                // Allocated once and filled again by each Invoke, which saves an array per call.
                // The length must equal the number of arguments, since entries reject an array of
                // any other size. ConstructBase runs before it, as for every event.
                m_InvokeArray = ObjectArray::New(1);
            }

            // Makes a new entry on each call without looking for an earlier one, so adding the
            // same delegate twice hands two separate entries to the list.
            void AddListener(Action* action) { AddEntry(EventCall1<T0>::New(action)); }

            void RemoveListener(Action* action)
            {
                // The next statement reads a field of the delegate, so null has to be turned into
                // a script exception here.
                if (action == nullptr)
                    Tarmic::RaiseNullReference();
                // Passes what the delegate refers to and not the delegate itself. Script code may
                // therefore build a fresh delegate over the same object and method to remove a
                // listener it added earlier.
                RemoveEntries(action->m_target, action->GetMethod());
            }

            void* FindMethodImpl(TarmicString* methodName, TarmicObject* target)
            {
                // Asks for exactly one parameter of the event's argument class. An event over
                // int32_t finds a handler taking an int32_t, but not one of the same name that
                // takes a float or nothing.
                return const_cast<TarmicMethod*>(FindCompatibleMethod(target, methodName, {EventArgumentClass<T0>(this, 0)}));
            }

            EventCallBase* CreateCallImpl(TarmicObject* target, void* method)
            {
                // The entry is built over the same T0 as the event, so the box that Invoke stores
                // for a value type is of the class the entry expects.
                return EventCall1<T0>::New(target, static_cast<const TarmicMethod*>(method));
            }

            void Invoke(T0 argument)
            {
                // The same rule as in CachedArgumentCall: references are stored directly and
                // values are boxed. Here the boxing happens on every call, because the argument
                // differs from one invocation to the next.
                if constexpr (Tarmic::TypeTraits<T0>::kIsReference)
                    m_InvokeArray->Data()[0] = argument;
                else
                    m_InvokeArray->Data()[0] = Tarmic::ValueBox(Tarmic::ClassOf<T0>(), &argument);
                InvokeWith(m_InvokeArray);
            }
        };

        // Events of two to four arguments: reached through the base operations only.
        template<class Self, class... T>
        struct MultiArgumentEventOps
        {
            // Builds the list of parameter classes by expanding types and indices together: an
            // event over <int32_t, bool> yields the int32_t class for 0 and the bool class for 1.
            // The event is passed in because reference classes are read from its record.
            template<size_t... I>
            static void* Find(Self* event, TarmicString* methodName, TarmicObject* target, std::index_sequence<I...>)
            {
                return const_cast<TarmicMethod*>(ScriptEventBase::FindCompatibleMethod(target, methodName, {EventArgumentClass<T>(event, I)...}));
            }
        };

        // The two-argument event. It declares no AddListener or Invoke, so entries are made
        // through CreateEventCall and the arguments arrive in an array given to InvokeWith. The
        // events with three and four arguments are built alike.
        template<class T0, class T1>
        struct ScriptEvent2 : ScriptEventBase
        {
            TARMIC_GENERIC_CLASS(ScriptEvent2, ScriptEventBase, "OrvixEngine.Events", "ScriptEvent`2", T0, T1)
            TARMIC_FIELD(ObjectArray*, m_InvokeArray, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD_NAMED("FindEventMethod", FindMethodImpl, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("CreateEventCall", CreateCallImpl, Tarmic::kOverride)

            static ScriptEvent2* New()
            {
                ScriptEvent2* event = static_cast<ScriptEvent2*>(Tarmic::ObjectNew(Class()));
                event->Construct();
                return event;
            }
            void Construct()
            {
                ConstructBase();
                // Sized to the two arguments that EventCall2 accepts. If an argument is ever added
                // to such an event, this length has to change with it.
                m_InvokeArray = ObjectArray::New(2);
            }
            void* FindMethodImpl(TarmicString* methodName, TarmicObject* target)
            {
                // Names the types once for the helper and once for the indices, in declaration
                // order. A different order would search for a handler with its parameters swapped.
                return MultiArgumentEventOps<ScriptEvent2, T0, T1>::Find(this, methodName, target, std::index_sequence_for<T0, T1>());
            }
            EventCallBase* CreateCallImpl(TarmicObject* target, void* method) { return EventCall2<T0, T1>::New(target, static_cast<const TarmicMethod*>(method)); }
        };

        template<class T0, class T1, class T2>
        struct ScriptEvent3 : ScriptEventBase
        {
            TARMIC_GENERIC_CLASS(ScriptEvent3, ScriptEventBase, "OrvixEngine.Events", "ScriptEvent`3", T0, T1, T2)
            TARMIC_FIELD(ObjectArray*, m_InvokeArray, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD_NAMED("FindEventMethod", FindMethodImpl, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("CreateEventCall", CreateCallImpl, Tarmic::kOverride)

            static ScriptEvent3* New()
            {
                ScriptEvent3* event = static_cast<ScriptEvent3*>(Tarmic::ObjectNew(Class()));
                event->Construct();
                return event;
            }
            void Construct()
            {
                ConstructBase();
                // Three elements, in line with the count EventCall3 checks; an array of two or
                // four would make each of its entries raise.
                m_InvokeArray = ObjectArray::New(3);
            }
            void* FindMethodImpl(TarmicString* methodName, TarmicObject* target)
            {
                return MultiArgumentEventOps<ScriptEvent3, T0, T1, T2>::Find(this, methodName, target, std::index_sequence_for<T0, T1, T2>());
            }
            // EventCall3 has to be closed over the same three types in the same order as
            // FindMethodImpl searched with, since the found method is bound to its delegate type.
            EventCallBase* CreateCallImpl(TarmicObject* target, void* method) { return EventCall3<T0, T1, T2>::New(target, static_cast<const TarmicMethod*>(method)); }
        };

        template<class T0, class T1, class T2, class T3>
        struct ScriptEvent4 : ScriptEventBase
        {
            TARMIC_GENERIC_CLASS(ScriptEvent4, ScriptEventBase, "OrvixEngine.Events", "ScriptEvent`4", T0, T1, T2, T3)
            TARMIC_FIELD(ObjectArray*, m_InvokeArray, Tarmic::kFieldPrivate)
            TARMIC_CONSTRUCTOR(Construct)
            TARMIC_METHOD_NAMED("FindEventMethod", FindMethodImpl, Tarmic::kOverride)
            TARMIC_METHOD_NAMED("CreateEventCall", CreateCallImpl, Tarmic::kOverride)

            static ScriptEvent4* New()
            {
                ScriptEvent4* event = static_cast<ScriptEvent4*>(Tarmic::ObjectNew(Class()));
                event->Construct();
                return event;
            }
            void Construct()
            {
                ConstructBase();
                // Four elements, as EventCall4 requires. This is the largest signature the events
                // in this header support.
                m_InvokeArray = ObjectArray::New(4);
            }
            void* FindMethodImpl(TarmicString* methodName, TarmicObject* target)
            {
                return MultiArgumentEventOps<ScriptEvent4, T0, T1, T2, T3>::Find(this, methodName, target, std::index_sequence_for<T0, T1, T2, T3>());
            }
            EventCallBase* CreateCallImpl(TarmicObject* target, void* method)
            {
                // The void* is the method found by FindMethodImpl, passed through the base
                // operations without its type. New checks it and the target for null before
                // binding.
                return EventCall4<T0, T1, T2, T3>::New(target, static_cast<const TarmicMethod*>(method));
            }
        };
    }
}

// One row for each non-generic class declared above with TARMIC_CLASS; the generic classes and the
// enum have none. The rows stand outside the namespaces and so use full names. A new non-generic
// class needs a row here too.
TARMIC_EXTERN_TABLE(OrvixEngine::Events::EventAction)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::EventCallBase)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::EventCall)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::EventCallList)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::ListenerArgumentCache)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::PersistentListener)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::PersistentListenerGroup)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::ScriptEventBase)
TARMIC_EXTERN_TABLE(OrvixEngine::Events::ScriptEvent)
