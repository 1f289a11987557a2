// Bodies of the script events, their entry lists and persistent listeners, and their registration.
#include "Scripts/Engine/Events/ScriptEvent.h"

#include <cstring>
#include <string>

#include "Platform/Tarmic/ClassLibrary/AppDomain.h"
#include "Platform/Tarmic/ClassLibrary/Regex.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine
{
    namespace Events
    {
        namespace
        {
            // Appended to type names that carry no assembly part, so a bare name can be looked up
            // in the engine assembly. The leading comma and space belong to the value, since
            // ResolveTypeName joins it straight onto the name.
            const char kEngineAssemblySuffix[] = ", OrvixEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

            // The cast is unchecked, so the caller must pass a FormerlySerializedAsAttribute. An
            // attribute holds one old name, and a second call on the same attribute would
            // overwrite the first.
            void SetFormerName(TarmicObject* attribute, const char16_t* name)
            {
                static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNew(name);
            }

            // Null, reference types and enums all give false. An enum is turned away before its
            // type code is read, so it does not count as primitive whatever that code is.
            bool IsPrimitiveClass(const TarmicClass* klass)
            {
                if (klass == nullptr || !klass->IsValueType() || (klass->m_Kind & Tarmic::kClassIsEnum) != 0)
                    return false;
                const TarmicTypeCode code = klass->m_TypeCode;
                return (code >= kTarmicTypeBoolean && code <= kTarmicTypeR8) || code == kTarmicTypeI || code == kTarmicTypeU;
            }

            // Treats null and zero-length text alike, so callers can use one test for "no name was
            // stored".
            bool HasText(const TarmicString* text)
            {
                return text != nullptr && text->m_Length > 0;
            }

            std::string AssemblyQualifiedName(const TarmicClass* klass)
            {
                std::string name = Tarmic::ClassGetFullName(klass);
                if (klass->m_Image != nullptr)
                    name += ", " + klass->m_Image->m_AssemblyName + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
                return name;
            }

            // Looks a method up by name and parameter count and raises when it is absent, so the
            // callers that cache the result do not test it for null. The count must follow the
            // managed signature when that changes.
            const TarmicMethod* BaseMethod(TarmicClass* klass, const char* name, int paramCount)
            {
                const TarmicMethod* method = Tarmic::ClassGetMethodFromName(klass, name, paramCount);
                if (method == nullptr)
                    Tarmic::RaiseMissingMethod((std::string("Method '") + name + "' of " + Tarmic::ClassGetFullName(klass) + " is missing.").c_str());
                return method;
            }
        }

        // ---- EventCallBase ------------------------------------------------------------------------

        void EventCallBase::CheckTargetAndMethod(TarmicObject* target, const TarmicMethod* method)
        {
            // The target is tested before the method, so when both are null the error names
            // "target".
            if (target == nullptr)
                Tarmic::RaiseArgumentNull("target");
            if (method == nullptr)
                Tarmic::RaiseArgumentNull("theFunction");
        }

        // Decides whether an entry may run. A null delegate raises, but a dead target merely
        // returns false, which lets EventCall::Invoke skip the entry quietly.
        bool EventCallBase::TargetAlive(System::Delegate* action)
        {
            if (action == nullptr)
                Tarmic::RaiseNullReference();
            TarmicObject* target = action->m_target;
            // A delegate without a target, or with one that is not an engine object, has no
            // engine-side lifetime to check and counts as alive.
            if (target == nullptr || !Tarmic::ObjectIsInstanceOf(target, OrvixEngine::Object::Class()))
                return true;
            // An engine object can still exist as a managed object after its native side is gone.
            // A null m_CachedPtr marks that state.
            return static_cast<OrvixEngine::Object*>(target)->m_CachedPtr != nullptr;
        }

        // Null passes for any expected class, because there is no object whose class could be
        // compared. The error text names the actual class first and the expected class second.
        void EventCallBase::CheckArgument(TarmicObject* value, TarmicClass* expected)
        {
            if (value == nullptr || Tarmic::ObjectIsInstanceOf(value, expected))
                return;
            const std::string message = "Passed argument 'args' is of the wrong type. Type: " + Tarmic::ClassGetFullName(value->m_Class) +
                " Expected: " + Tarmic::ClassGetFullName(expected);
            Tarmic::RaiseArgument(message.c_str());
        }

        // A null array is rejected even when count is 0, so callers must pass an empty array
        // rather than null.
        void EventCallBase::CheckArgumentCount(ObjectArray* arguments, uint32_t count)
        {
            if (arguments == nullptr || arguments->m_Length != count)
                Tarmic::RaiseArgument(("Passed argument 'args' has the wrong number of arguments; " + std::to_string(count) + " expected.").c_str());
        }

        // Both parts must agree: the same target object by reference and the same method pointer.
        // The same method bound to another instance does not match.
        bool EventCallBase::DelegateMatches(System::Delegate* action, TarmicObject* target, const TarmicMethod* method)
        {
            if (action == nullptr)
                Tarmic::RaiseNullReference();
            return action->m_target == target && action->GetMethod() == method;
        }

        // Gives native code one way to run an entry of any subclass. The method found on the base
        // class is looked up on the first call, kept in a static and used for virtual dispatch on
        // this entry.
        void EventCallBase::CallInvoke(ObjectArray* arguments)
        {
            static const TarmicMethod* s_Invoke = BaseMethod(Class(), "Invoke", 1);
            Tarmic::CallVirtual<void, ObjectArray*>(this, s_Invoke, arguments);
        }

        // The virtual counterpart for comparison, used by EventCallList::RemoveRuntime so that
        // each kind of entry decides for itself whether it is bound to the target and method. The
        // const_cast is there because the managed signature takes a plain pointer.
        bool EventCallBase::CallMatches(TarmicObject* target, const TarmicMethod* method)
        {
            static const TarmicMethod* s_Matches = BaseMethod(Class(), "Matches", 2);
            return Tarmic::CallVirtual<bool, TarmicObject*, void*>(this, s_Matches, target, const_cast<TarmicMethod*>(method));
        }

        EventCall* EventCall::New(TarmicObject* target, const TarmicMethod* method)
        {
            // Checked before anything is allocated, so a bad pair raises without leaving a
            // half-built entry.
            CheckTargetAndMethod(target, method);
            EventCall* entry = static_cast<EventCall*>(Tarmic::ObjectNew(Class()));
            entry->m_Delegate = EventAction::Combine(entry->m_Delegate, EventAction::FromMethodWidened(target, method));
            return entry;
        }

        // Wraps a ready-made delegate. Unlike the overload taking a target and method, it makes no
        // null check, so a missing delegate shows up as a null reference error from TargetAlive
        // when the entry is invoked.
        EventCall* EventCall::New(EventAction* action)
        {
            EventCall* entry = static_cast<EventCall*>(Tarmic::ObjectNew(Class()));
            entry->m_Delegate = EventAction::Combine(entry->m_Delegate, action);
            return entry;
        }

        // The argument array is ignored because this entry calls a method without parameters. It
        // neither checks the count nor reads the elements.
        void EventCall::Invoke(ObjectArray*)
        {
            if (TargetAlive(m_Delegate))
                m_Delegate->Invoke();
        }

        bool EventCall::MatchesImpl(TarmicObject* target, void* method)
        {
            return DelegateMatches(m_Delegate, target, static_cast<const TarmicMethod*>(method));
        }

        // ---- EventCallList ------------------------------------------------------------------------

        EventCallList* EventCallList::New()
        {
            EventCallList* list = static_cast<EventCallList*>(Tarmic::ObjectNew(Class()));
            list->Construct();
            return list;
        }

        // Must run before any other method of the list, since they all use these collections
        // without a null test. The update flag starts true so that the first Invoke fills the
        // executing list.
        void EventCallList::Construct()
        {
            m_PersistentCalls = EntryList::New();
            m_RuntimeCalls = EntryList::New();
            m_ExecutingCalls = EntryList::New();
            m_NeedsUpdate = true;
        }

        void EventCallList::AddPersistent(EventCallBase* entry)
        {
            m_PersistentCalls->Add(entry);
            m_NeedsUpdate = true;
        }

        // Changes the runtime list alone and leaves the executing list untouched. A listener added
        // while the event is being invoked is therefore not reached by that pass, unless a nested
        // Invoke rebuilds the list; the next Invoke picks it up.
        void EventCallList::AddRuntime(EventCallBase* entry)
        {
            m_RuntimeCalls->Add(entry);
            m_NeedsUpdate = true;
        }

        // Works in two passes: the first collects the entries that match, the second copies the
        // others to a new list. With runtime entries A, B, C where A and C match, the collection
        // is A, C and the kept list is B. Every match goes, so a listener added twice is removed
        // twice by one call. Finding no match is not an error.
        void EventCallList::RemoveRuntime(TarmicObject* target, void* method)
        {
            EntryList* matching = EntryList::New();
            for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
            {
                EventCallBase* entry = m_RuntimeCalls->get_Item(i);
                if (entry->CallMatches(target, static_cast<const TarmicMethod*>(method)))
                    matching->Add(entry);
            }
            // Keep every entry the collection does not contain, in order.
            EntryList* kept = EntryList::New();
            for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
            {
                EventCallBase* entry = m_RuntimeCalls->get_Item(i);
                if (!matching->Contains(entry))
                    kept->Add(entry);
            }
            // The list object is replaced, not edited, so a reference to the old runtime list held
            // elsewhere would go stale.
            m_RuntimeCalls = kept;
            m_NeedsUpdate = true;
        }

        // Clears the persistent entries and leaves the runtime ones, so listeners added from code
        // survive a reload of the stored ones.
        void EventCallList::DropPersistent()
        {
            m_PersistentCalls->Clear();
            m_NeedsUpdate = true;
        }

        // Runs entries from a merged copy and not from the two source lists, so a listener that
        // adds or removes others does not shift the items being walked. An entry that raises ends
        // the pass, and those after it do not run.
        void EventCallList::Invoke(ObjectArray* arguments)
        {
            if (m_NeedsUpdate)
            {
                // Persistent entries go in before runtime ones, which fixes the call order:
                // persistent P1, P2 and runtime R1 run as P1, P2, R1. Clearing first is needed
                // because the same list object is reused for each rebuild.
                m_ExecutingCalls->Clear();
                for (int32_t i = 0; i < m_PersistentCalls->get_Count(); ++i)
                    m_ExecutingCalls->Add(m_PersistentCalls->get_Item(i));
                for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
                    m_ExecutingCalls->Add(m_RuntimeCalls->get_Item(i));
                // Cleared before the entries run, not after. A listener that changes the lists
                // during the pass sets the flag again, and that request must last until the next
                // Invoke.
                m_NeedsUpdate = false;
            }
            // The count is read anew each step: a nested invocation may rebuild the snapshot in place.
            for (int32_t i = 0; i < m_ExecutingCalls->get_Count(); ++i)
                m_ExecutingCalls->get_Item(i)->CallInvoke(arguments);
        }

        // ---- ListenerArgumentCache -----------------------------------------------------------------

        void ListenerArgumentCache::TidyTypeName()
        {
            // With no stored type name there is nothing to process, and the field keeps its null
            // or empty value.
            if (!HasText(m_ObjectArgumentTypeName))
                return;
            using System::Text::RegularExpressions::Regex;
            static const char16_t* const kPatterns[] = {
                u", Version=[^,\\]]*",
                u", Culture=[^,\\]]*",
                u", PublicKeyToken=[^,\\]]*",
            };
            TarmicString* empty = Tarmic::StringNew(u"");
            TarmicString* text = m_ObjectArgumentTypeName;
            // Each pattern works on the result of the one before it. The field is written once,
            // after the last replacement.
            for (const char16_t* pattern : kPatterns)
                text = Regex::ReplaceStatic(text, Tarmic::StringNew(pattern), empty);
            m_ObjectArgumentTypeName = text;
        }

        // These functions each fill an attribute with an old serialized name of one field. The
        // texts belong to data already stored, so they must stay as they are when a field is
        // renamed.
        void ListenerArgumentCache::FormerObject(TarmicObject* attribute) { SetFormerName(attribute, u"objectArgument"); }
        void ListenerArgumentCache::FormerTypeName(TarmicObject* attribute) { SetFormerName(attribute, u"objectArgumentAssemblyTypeName"); }
        void ListenerArgumentCache::FormerInt(TarmicObject* attribute) { SetFormerName(attribute, u"intArgument"); }
        void ListenerArgumentCache::FormerFloat(TarmicObject* attribute) { SetFormerName(attribute, u"floatArgument"); }
        void ListenerArgumentCache::FormerString(TarmicObject* attribute) { SetFormerName(attribute, u"stringArgument"); }

        // ---- PersistentListener ---------------------------------------------------------------------

        PersistentListener* PersistentListener::New()
        {
            PersistentListener* listener = static_cast<PersistentListener*>(Tarmic::ObjectNew(Class()));
            listener->Construct();
            return listener;
        }

        // A new listener takes its signature from the event and gets its own argument cache. The
        // cache must exist because FindListenerMethod raises on a null one, even in modes that use
        // no stored argument.
        void PersistentListener::Construct()
        {
            m_Mode = ListenerMode::FromEvent;
            m_Arguments = static_cast<ListenerArgumentCache*>(Tarmic::ObjectNew(ListenerArgumentCache::Class()));
            m_CallState = 2;
        }

        // The engine's own comparison is used instead of a pointer test, so a destroyed target
        // counts as missing too. PersistentListenerGroup::BuildEntries relies on this to pass over
        // listeners left unassigned in stored data.
        bool PersistentListener::IsUsable()
        {
            return !OrvixEngine::Object::CompareBaseObjects(m_Target, nullptr) && HasText(m_MethodName);
        }

        // Turns stored data into a callable entry: the event first finds the method for this mode,
        // then the mode picks the entry type. Null means "nothing to call" and is skipped by
        // BuildEntries. A call state of 0 ends the work before any lookup.
        EventCallBase* PersistentListener::CreateEntry(ScriptEventBase* event)
        {
            if (event == nullptr || m_CallState == 0)
                return nullptr;
            // Also guards the code below: it raises when m_Arguments is null, so the cases that
            // read a stored argument need no test of their own.
            const TarmicMethod* method = event->FindListenerMethod(this);
            if (method == nullptr)
                return nullptr;
            // Must stay in step with ScriptEventBase::FindMethodForMode. There IntArgument
            // searches for a method taking one int32_t, and here the same mode builds a
            // CachedArgumentCall<int32_t>; changing one side alone would bind a method to an entry
            // of another signature.
            switch (m_Mode)
            {
                case ListenerMode::FromEvent:
                    // The only mode where the arguments given to the event reach the listener, so
                    // the event itself builds an entry of its own signature.
                    return event->CallCreateEventCall(m_Target, method);
                case ListenerMode::NoArgument:
                    return EventCall::New(m_Target, method);
                case ListenerMode::ObjectArgument:
                    return CreateObjectArgumentEntry(m_Target, method, m_Arguments);
                case ListenerMode::IntArgument:
                    return CachedArgumentCall<int32_t>::New(m_Target, method, m_Arguments->m_IntArgument);
                case ListenerMode::FloatArgument:
                    return CachedArgumentCall<float>::New(m_Target, method, m_Arguments->m_FloatArgument);
                case ListenerMode::StringArgument:
                    return CachedArgumentCall<TarmicString*>::New(m_Target, method, m_Arguments->m_StringArgument);
                case ListenerMode::BoolArgument:
                    return CachedArgumentCall<bool>::New(m_Target, method, m_Arguments->m_BoolArgument);
            }
            // Reached when the stored mode is none of the listed values. Such a listener yields no
            // entry instead of an error.
            return nullptr;
        }

        // Builds the entry for an object argument whose class is known only by name at run time.
        // The other argument modes can name their template instance directly; here the generic
        // class is closed over the resolved type and its constructor is called through the
        // runtime.
        EventCallBase* PersistentListener::CreateObjectArgumentEntry(OrvixEngine::Object* target, const TarmicMethod* method, ListenerArgumentCache* arguments)
        {
            if (arguments == nullptr)
                Tarmic::RaiseNullReference();
            TarmicClass* argumentType = OrvixEngine::Object::Class();
            // Resolves the name the same way as FindListenerMethod, so the parameter type of the
            // method found and the type argument of the entry agree. Without a name both fall back
            // to the engine's Object class.
            if (HasText(arguments->m_ObjectArgumentTypeName))
                argumentType = ScriptEventBase::ResolveTypeName(arguments->m_ObjectArgumentTypeName);

            // Needs the open generic CachedArgumentCall registered at the end of the file. If the
            // class cannot be closed or has no three-parameter constructor, the listener is
            // dropped by returning null.
            TarmicClass* entryClass = Tarmic::ClassMakeGeneric(Tarmic::ClassOf<Tarmic::OpenGeneric<CachedArgumentCall>>(), {argumentType});
            const TarmicMethod* constructor = entryClass != nullptr ? Tarmic::ClassGetMethodFromName(entryClass, ".ctor", 3) : nullptr;
            if (constructor == nullptr)
                return nullptr;

            // A live argument of the wrong class becomes null; a null or destroyed one passes as it is.
            TarmicObject* stored = arguments->m_ObjectArgument;
            if (!OrvixEngine::Object::CompareBaseObjects(arguments->m_ObjectArgument, nullptr) && !Tarmic::ObjectIsInstanceOf(stored, argumentType))
                stored = nullptr;

            TarmicObject* entry = Tarmic::ObjectNew(entryClass);
            void* methodWord = const_cast<TarmicMethod*>(method);
            // Object references go in as they are, while the method pointer is a plain value and
            // goes in by address. That is why methodWord is a named local: it has to stay alive
            // until RuntimeInvoke returns.
            void* words[] = {target, &methodWord, stored};
            TarmicObject* exception = nullptr;
            Tarmic::RuntimeInvoke(constructor, entry, words, &exception);
            // The invoke hands a managed exception back through the pointer instead of raising it.
            // Without raising it again, an entry whose constructor failed would be returned as if
            // it were complete.
            if (exception != nullptr)
                Tarmic::Raise(exception);
            return Tarmic::ObjectIsInstanceOf(entry, EventCallBase::Class()) ? static_cast<EventCallBase*>(entry) : nullptr;
        }

        void PersistentListener::FormerTarget(TarmicObject* attribute) { SetFormerName(attribute, u"instance"); }
        void PersistentListener::FormerMethodName(TarmicObject* attribute) { SetFormerName(attribute, u"methodName"); }
        void PersistentListener::FormerMode(TarmicObject* attribute) { SetFormerName(attribute, u"mode"); }
        void PersistentListener::FormerArguments(TarmicObject* attribute) { SetFormerName(attribute, u"arguments"); }
        // This field carries two old names, "enabled" and "m_Enabled". Each needs a function of
        // its own because one attribute stores a single name.
        void PersistentListener::FormerEnabled(TarmicObject* attribute) { SetFormerName(attribute, u"enabled"); }
        void PersistentListener::FormerEnabledMember(TarmicObject* attribute) { SetFormerName(attribute, u"m_Enabled"); }

        // ---- PersistentListenerGroup ----------------------------------------------------------------

        PersistentListenerGroup* PersistentListenerGroup::New()
        {
            PersistentListenerGroup* group = static_cast<PersistentListenerGroup*>(Tarmic::ObjectNew(Class()));
            group->Construct();
            return group;
        }

        // Appends to the list without clearing it, so the caller must make sure that earlier
        // persistent entries are gone. ScriptEventBase does this by calling DropPersistent before
        // it asks for a rebuild. Entries keep the order of the stored records.
        void PersistentListenerGroup::BuildEntries(EventCallList* calls, ScriptEventBase* event)
        {
            if (m_Records == nullptr)
                return;
            for (int32_t i = 0; i < m_Records->get_Count(); ++i)
            {
                PersistentListener* listener = m_Records->get_Item(i);
                // Null records and listeners without a live target or a method name are passed
                // over here, before CreateEntry would look up a method on them.
                if (listener == nullptr || !listener->IsUsable())
                    continue;
                if (EventCallBase* entry = listener->CreateEntry(event))
                    calls->AddPersistent(entry);
            }
        }

        void PersistentListenerGroup::FormerListeners(TarmicObject* attribute) { SetFormerName(attribute, u"m_Listeners"); }

        // ---- ScriptEventBase ------------------------------------------------------------------------

        void ScriptEventBase::ConstructBase()
        {
            m_CallsDirty = true;
            m_Calls = EventCallList::New();
            m_ListenerGroup = PersistentListenerGroup::New();
            // m_Class is the class of the actual object, so a derived event records its own name
            // and not that of the base.
            m_TypeName = Tarmic::StringNewUTF8(AssemblyQualifiedName(m_Class).c_str());
        }

        // Stored listeners may have changed, so their old entries are dropped and the flag makes
        // the next InvokeWith build new ones. Dropping is needed because BuildEntries only
        // appends; otherwise each old listener would run twice. m_Calls must already exist.
        void ScriptEventBase::OnAfterDeserialize()
        {
            m_Calls->DropPersistent();
            m_CallsDirty = true;
            m_TypeName = Tarmic::StringNewUTF8(AssemblyQualifiedName(m_Class).c_str());
        }

        TarmicString* ScriptEventBase::ToString()
        {
            const std::string name = Tarmic::ClassGetFullName(m_Class);
            return Tarmic::StringNewUTF8((name + " " + name).c_str());
        }

        // Asks the actual event class for a method with its own parameter list. The base class
        // cannot know that list, so the lookup goes through a virtual call.
        const TarmicMethod* ScriptEventBase::CallFindEventMethod(TarmicString* methodName, TarmicObject* target)
        {
            static const TarmicMethod* s_Find = BaseMethod(Class(), "FindEventMethod", 2);
            return static_cast<const TarmicMethod*>(Tarmic::CallVirtual<void*, TarmicString*, TarmicObject*>(this, s_Find, methodName, target));
        }

        // Partner of CallFindEventMethod: the method found there is wrapped here in an entry with
        // the same signature, again chosen by the actual event class.
        EventCallBase* ScriptEventBase::CallCreateEventCall(TarmicObject* target, const TarmicMethod* method)
        {
            static const TarmicMethod* s_Create = BaseMethod(Class(), "CreateEventCall", 2);
            return Tarmic::CallVirtual<EventCallBase*, TarmicObject*, void*>(this, s_Create, target, const_cast<TarmicMethod*>(method));
        }

        // Collects what the search needs from a stored listener. The listener must not be null,
        // and a null argument cache raises in every mode.
        const TarmicMethod* ScriptEventBase::FindListenerMethod(PersistentListener* listener)
        {
            ListenerArgumentCache* arguments = listener->m_Arguments;
            if (arguments == nullptr)
                Tarmic::RaiseNullReference();
            TarmicClass* argumentType = OrvixEngine::Object::Class();
            if (HasText(arguments->m_ObjectArgumentTypeName))
                argumentType = ResolveTypeName(arguments->m_ObjectArgumentTypeName);
            return FindMethodForMode(listener->m_MethodName, listener->m_Target, listener->m_Mode, argumentType);
        }

        // Maps the mode to a parameter list. FromEvent leaves it to the event, NoArgument asks for
        // zero parameters, and the rest ask for exactly one of a fixed type, or of argumentType
        // for ObjectArgument. An unlisted mode finds nothing.
        const TarmicMethod* ScriptEventBase::FindMethodForMode(TarmicString* methodName, TarmicObject* target, ListenerMode mode, TarmicClass* argumentType)
        {
            switch (mode)
            {
                case ListenerMode::FromEvent:
                    return CallFindEventMethod(methodName, target);
                case ListenerMode::NoArgument:
                    return FindCompatibleMethod(target, methodName, {});
                case ListenerMode::ObjectArgument:
                    return FindCompatibleMethod(target, methodName, {argumentType != nullptr ? argumentType : OrvixEngine::Object::Class()});
                case ListenerMode::IntArgument:
                    return FindCompatibleMethod(target, methodName, {Tarmic::ClassOf<int32_t>()});
                case ListenerMode::FloatArgument:
                    return FindCompatibleMethod(target, methodName, {Tarmic::ClassOf<float>()});
                case ListenerMode::StringArgument:
                    return FindCompatibleMethod(target, methodName, {Tarmic::ClassOf<TarmicString>()});
                case ListenerMode::BoolArgument:
                    return FindCompatibleMethod(target, methodName, {Tarmic::ClassOf<bool>()});
            }
            return nullptr;
        }

        // Two stages of delayed work meet here. This flag turns stored listeners into entries,
        // then EventCallList::Invoke has a flag of its own for merging them with the runtime ones.
        // Building has to come first, since it sets that second flag through AddPersistent.
        void ScriptEventBase::InvokeWith(ObjectArray* arguments)
        {
            if (m_CallsDirty)
            {
                m_ListenerGroup->BuildEntries(m_Calls, this);
                m_CallsDirty = false;
            }
            m_Calls->Invoke(arguments);
        }

        const TarmicMethod* ScriptEventBase::FindCompatibleMethod(TarmicObject* target, TarmicString* methodName, std::initializer_list<TarmicClass*> argumentTypes)
        {
            if (target == nullptr)
                Tarmic::RaiseNullReference();
            // A null name is searched for as empty text, while a null target is an error.
            const std::string name = methodName != nullptr ? Tarmic::StringToUTF8(methodName) : std::string();
            return FindCompatibleMethod(target, name.c_str(), argumentTypes.begin(), argumentTypes.size());
        }

        // Searches from the target's own class up through its parents, so a method declared in a
        // derived class wins over one with the same signature further up. Parameter classes must
        // be identical: asked for one int32_t, it accepts SetLevel(int) but not SetLevel(float),
        // and no conversion to a base class is tried. Accessibility is not looked at.
        const TarmicMethod* ScriptEventBase::FindCompatibleMethod(TarmicObject* target, const char* methodName, const TarmicClass* const* argumentTypes, size_t count)
        {
            if (target == nullptr)
                Tarmic::RaiseNullReference();
            const TarmicClass* root = Tarmic::ClassOf<TarmicObject>();
            // Stops before the root object class, so methods declared there cannot be bound as
            // listeners.
            for (const TarmicClass* klass = target->m_Class; klass != nullptr && klass != root; klass = klass->m_Parent)
            {
                const TarmicMethod* found = nullptr;
                for (const TarmicMethod* method : klass->m_Methods)
                {
                    // The listeners' delegates return nothing: a method that returns a value could
                    // never be bound, and stored data naming one would make every invocation raise.
                    const bool returnsValue = method->m_ReturnType != nullptr && method->m_ReturnType->m_Code != kTarmicTypeVoid;
                    if (method->IsStatic() || returnsValue || std::strcmp(method->m_Name, methodName) != 0 || method->m_Params.size() != count)
                        continue;
                    // With count 0 the loop does not run and the flag stays true, so name and
                    // parameter count alone decide.
                    bool exact = true;
                    for (size_t i = 0; exact && i < count; ++i)
                        exact = Tarmic::TypeGetClass(method->m_Params[i]) == argumentTypes[i];
                    if (exact)
                    {
                        found = method;
                        break;
                    }
                }
                if (found == nullptr)
                    continue;
                bool valid = true;
                for (size_t i = 0; valid && i < count; ++i)
                    valid = IsPrimitiveClass(argumentTypes[i]) == IsPrimitiveClass(Tarmic::TypeGetClass(found->m_Params[i]));
                if (valid)
                    return found;
            }
            return nullptr;
        }

        // Turns a stored name into a class and does not return null. A name without a comma has no
        // assembly part and is tried in the engine assembly first, then as written. One with a
        // comma is looked up as it stands. When both fail, the result is the engine's Object
        // class, so an unknown type widens the search instead of raising.
        TarmicClass* ScriptEventBase::ResolveTypeName(TarmicString* typeName)
        {
            const std::string name = typeName != nullptr ? Tarmic::StringToUTF8(typeName) : std::string();
            TarmicClass* klass = nullptr;
            if (name.find(',') == std::string::npos)
            {
                const std::string qualified = name + kEngineAssemblySuffix;
                klass = Tarmic::ClassFromAssemblyQualifiedName(qualified.data(), qualified.size());
            }
            if (klass == nullptr)
                klass = Tarmic::ClassFromAssemblyQualifiedName(name.data(), name.size());
            return klass != nullptr ? klass : OrvixEngine::Object::Class();
        }

        void ScriptEventBase::FormerPersistentListeners(TarmicObject* attribute) { SetFormerName(attribute, u"m_PersistentListeners"); }

        // ---- ScriptEvent ------------------------------------------------------------------------------

        ScriptEvent* ScriptEvent::New()
        {
            ScriptEvent* event = static_cast<ScriptEvent*>(Tarmic::ObjectNew(Class()));
            event->Construct();
            return event;
        }

        // The base part comes first because it creates the call list and the listener group. The
        // invoke array has length 0 because this event passes no arguments.
        void ScriptEvent::Construct()
        {
            ConstructBase();
            m_InvokeArray = ObjectArray::New(0);
        }

        // Each call makes a new entry, with no check for a delegate already added, so adding the
        // same one twice makes it run twice.
        void ScriptEvent::AddListener(EventAction* action)
        {
            AddEntry(EventCall::New(action));
        }

        // The empty parameter list is this event's signature. The result is a plain pointer to fit
        // the virtual method that CallFindEventMethod calls.
        void* ScriptEvent::FindMethodImpl(TarmicString* methodName, TarmicObject* target)
        {
            return const_cast<TarmicMethod*>(FindCompatibleMethod(target, methodName, {}));
        }

        // Receives the method that FindMethodImpl found, so it takes no parameters and fits an
        // EventCall.
        EventCallBase* ScriptEvent::CreateCallImpl(TarmicObject* target, void* method)
        {
            return EventCall::New(target, static_cast<const TarmicMethod*>(method));
        }
    }
}

namespace
{
    using namespace OrvixEngine::Events;
    using OrvixEngine::Color;
    using OrvixEngine::Vector2;
    using Tarmic::OpenGeneric;
    // These aliases are needed for the registration macro: the preprocessor would split a template
    // name with several arguments at its commas. Instances with a single argument have no such
    // comma and are written out directly below.
    typedef EventAction2<TarmicObject*, TarmicObject*> ObjectAction2;
    typedef EventAction3<TarmicObject*, TarmicObject*, TarmicObject*> ObjectAction3;
    typedef EventAction4<TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*> ObjectAction4;
    typedef EventCall2<TarmicObject*, TarmicObject*> ObjectCall2;
    typedef EventCall3<TarmicObject*, TarmicObject*, TarmicObject*> ObjectCall3;
    typedef EventCall4<TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*> ObjectCall4;
    typedef ScriptEvent2<TarmicObject*, TarmicObject*> ObjectEvent2;
    typedef ScriptEvent3<TarmicObject*, TarmicObject*, TarmicObject*> ObjectEvent3;
    typedef ScriptEvent4<TarmicObject*, TarmicObject*, TarmicObject*, TarmicObject*> ObjectEvent4;

    // Instances over System.Object first: they make the generic definitions, and reference
    // instances closed at run time share their bodies.
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction1<TarmicObject*>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventAction1>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction1<float>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction1<int32_t>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction1<bool>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction1<Color>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction1<Vector2>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventAction1<TarmicString*>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectAction2)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventAction2>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectAction3)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventAction3>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectAction4)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventAction4>)

    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCallBase)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall1<TarmicObject*>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventCall1>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall1<float>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall1<int32_t>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall1<bool>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall1<Color>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall1<Vector2>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCall1<TarmicString*>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectCall2)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventCall2>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectCall3)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventCall3>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectCall4)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<EventCall4>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CachedArgumentCall<TarmicObject*>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<CachedArgumentCall>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CachedArgumentCall<int32_t>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CachedArgumentCall<float>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CachedArgumentCall<TarmicString*>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CachedArgumentCall<bool>)

    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EventCallList)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ListenerArgumentCache)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, PersistentListener)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, PersistentListenerGroup)

    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEventBase)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEvent)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEvent1<TarmicObject*>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<ScriptEvent1>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEvent1<float>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEvent1<int32_t>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEvent1<bool>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEvent1<Color>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptEvent1<Vector2>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectEvent2)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<ScriptEvent2>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectEvent3)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<ScriptEvent3>)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ObjectEvent4)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OpenGeneric<ScriptEvent4>)
}

// The tables are defined at global scope with full names, one for each non-template class
// registered above. A new non-template class in this group follows the same pattern of one
// registration and one table.
TARMIC_DEFINE_TABLE(OrvixEngine::Events::EventAction)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::EventCallBase)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::EventCall)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::EventCallList)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::ListenerArgumentCache)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::PersistentListener)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::PersistentListenerGroup)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::ScriptEventBase)
TARMIC_DEFINE_TABLE(OrvixEngine::Events::ScriptEvent)
