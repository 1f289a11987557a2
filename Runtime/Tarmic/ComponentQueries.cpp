// Component searches by script type.
#include "Runtime/Tarmic/ComponentQueries.h"

#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // The script runtime's List<T>: the item array, then the size and the version.
    typedef System::Collections::Generic::List<TarmicObject*> ScriptList;

    // Selects the test a Matcher applies: ancestry by native class ID, or ancestry by script
    // class. MatcherFor chooses once per search, so the choice is not repeated for each component.
    enum MatchKind
    {
        kMatchDerivedNativeClass = 0,
        kMatchScriptClass = 2,
    };

    // classID is meaningful only for the native kind and is -1 otherwise. klass is filled in for
    // both kinds but read only for the script kind.
    struct Matcher
    {
        MatchKind kind;
        int32_t classID;
        ScriptingClassPtr klass;

        // The class ID comes in separately because the game object stores it beside the component,
        // so the native test need not touch the component at all.
        bool Matches(int32_t componentClassID, Component& component) const
        {
            if (kind == kMatchDerivedNativeClass)
                return IsDerivedFrom(componentClassID, classID);
            // This check is what makes the cast below valid: only components with exactly this
            // class ID are treated as TarmicBehaviour.
            if (componentClassID != TarmicBehaviour::kClassID)
                return false;
            // A behaviour may have no script class. It then fails a script type search, but can
            // still match by native class ID.
            ScriptingClassPtr scriptClass = static_cast<TarmicBehaviour&>(component).GetScriptClass();
            return scriptClass != nullptr && ScriptingClassIsSubclassOf(scriptClass, klass);
        }
    };

    // An ID of 0 or more means the type has a native class. Without a manager the ID stays -1 and
    // the search falls back to comparing script classes.
    Matcher MatcherFor(ScriptingClassPtr klass)
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        const int32_t classID = manager != nullptr ? manager->GetClassIDForScriptClass(klass) : -1;
        if (classID >= 0)
            return Matcher{ kMatchDerivedNativeClass, classID, klass };
        return Matcher{ kMatchScriptClass, -1, klass };
    }

    // Pointers in walk order: the first few in place, more in a heap block (one game object's
    // components mostly fit, so a search of one object allocates nothing).
    template<class T>
    class FoundList
    {
    public:
        // The 16th value fills m_InPlace[15]; the 17th has index 16 and becomes m_More[0].
        void push_back(T value)
        {
            if (m_Count < kInPlace)
                m_InPlace[m_Count] = value;
            else
                m_More.push_back(value);
            ++m_Count;
        }
        size_t size() const { return m_Count; }
        // There is no range check, so i must be below size(). For example, i = 20 reads m_More[4].
        T operator[](size_t i) const { return i < kInPlace ? m_InPlace[i] : m_More[i - kInPlace]; }

    private:
        static constexpr size_t kInPlace = 16;
        // Plain pointers here start unset; only slots below m_Count may be read.
        T m_InPlace[kInPlace];
        std::vector<T> m_More;
        size_t m_Count = 0;
    };

    // Where the matches go: the first only (no allocation), or every one in walk order.
    struct Found
    {
        bool single = false;
        // Stays null when nothing matched, and also whenever single is false.
        Component* first = nullptr;
        FoundList<Component*> all;

        // True when the walk can stop.
        bool Add(Component& component)
        {
            if (single)
            {
                first = &component;
                return true;
            }
            all.push_back(&component);
            return false;
        }
    };

    // The result means "stop walking", not "something matched": when collecting every match it
    // returns false even after adding some.
    bool CollectOwn(GameObject& gameObject, const Matcher& matcher, bool includeInactive, Found& found)
    {
        if (!includeInactive && !gameObject.IsActiveInHierarchy())
            return false;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component& component = gameObject.GetComponentAtIndex(i);
            if (matcher.Matches(gameObject.GetComponentClassIDAtIndex(i), component) && found.Add(component))
                return true;
        }
        return false;
    }

    // Visits the object before its children, and finishes each child's subtree before the next
    // child. If A has children B and C, and B has child D, the order is A, B, D, C.
    bool CollectDown(GameObject& gameObject, const Matcher& matcher, bool includeInactive, Found& found)
    {
        if (CollectOwn(gameObject, matcher, includeInactive, found))
            return true;
        Transform* transform = static_cast<Transform*>(gameObject.GetTransformPtr());
        if (transform == nullptr)
            return false;
        for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
        {
            // A child transform without a game object is skipped together with everything below
            // it.
            GameObject* child = transform->GetChild(i).GetGameObjectPtr();
            if (child != nullptr && CollectDown(*child, matcher, includeInactive, found))
                return true;
        }
        return false;
    }

    // Skipping an inactive object does not end the climb, since a parent may still be active. A
    // parent transform without a game object does end it.
    void CollectUp(GameObject& gameObject, const Matcher& matcher, bool includeInactive, Found& found)
    {
        for (GameObject* current = &gameObject; current != nullptr;)
        {
            if (CollectOwn(*current, matcher, includeInactive, found))
                return;
            Transform* transform = static_cast<Transform*>(current->GetTransformPtr());
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }

    ScriptingArrayPtr NewArray(ScriptingClassPtr elementClass, const FoundList<ScriptingObjectPtr>& objects)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(void*), static_cast<int32_t>(objects.size()));
        // The null test in the loop condition lets a failed allocation pass through as a null
        // result. With no objects, the loop does nothing and the array has length zero.
        for (size_t i = 0; array != nullptr && i < objects.size(); ++i)
            *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, static_cast<int32_t>(i), sizeof(void*))) = objects[i];
        return array;
    }
}

// The result takes one of three forms: the first match or null for a single search, a new array,
// or null with the matches written into resultList.
ScriptingObjectPtr FindComponents(const ComponentSearchRequest& request)
{
    if (request.type == nullptr)
        RaiseArgumentException("Type cannot be null.");
    ScriptingClassPtr klass = ScriptingClassFromSystemType(request.type);
    // The code below dereferences gameObject without another check, so it relies on the raise not
    // returning.
    if (klass == nullptr || request.gameObject == nullptr)
        RaiseArgumentException("Type cannot be null.");
    const Matcher matcher = MatcherFor(klass);
    Found found;
    found.single = request.single;
    GameObject& start = *request.gameObject;
    // The start object is included in all three walks. upward counts only when recursive is set,
    // and any value other than 1 walks down.
    if (!request.recursive)
        CollectOwn(start, matcher, request.includeInactive, found);
    else if (request.upward == 1)
        CollectUp(start, matcher, request.includeInactive, found);
    else
        CollectDown(start, matcher, request.includeInactive, found);

    // Returning here means a single search ignores resultList.
    if (request.single)
        return found.first != nullptr ? GetOrCreateScriptingObject(found.first) : nullptr;

    // The native components hold their script objects through strong handles, so the list of
    // them may live in native memory while the arrays are made.
    FoundList<ScriptingObjectPtr> objects;
    for (size_t i = 0; i < found.all.size(); ++i)
        objects.push_back(GetOrCreateScriptingObject(found.all[i]));
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    ScriptingClassPtr elementClass = request.typeAsElementClass ? klass : common.component;
    if (request.resultList == nullptr)
        return NewArray(elementClass, objects);

    // The cast is unchecked: the caller must pass a script List whose elements are object
    // references, or the field accesses below hit the wrong memory.
    ScriptList* list = static_cast<ScriptList*>(static_cast<TarmicObject*>(request.resultList));
    const int32_t count = static_cast<int32_t>(objects.size());
    // The existing array is reused when it is long enough. With 3 matches, a length of 4 is reused
    // and slot 3 is cleared, while a length of 2 is replaced by a new array of exactly 3.
    if (list->_items == nullptr || static_cast<int32_t>(list->_items->m_Length) < count)
        list->_items = static_cast<Tarmic::Array<TarmicObject*>*>(static_cast<TarmicObject*>(NewArray(elementClass, objects)));
    else
    {
        TarmicObject** items = list->_items->Data();
        for (int32_t i = 0; i < count; ++i)
            items[i] = objects[static_cast<size_t>(i)];
        // Clears to the end of the array, not just to the old size, so that leftover references do
        // not keep script objects alive.
        for (uint32_t i = static_cast<uint32_t>(count); i < list->_items->m_Length; ++i)
            items[i] = nullptr;
    }
    list->_size = count;
    // List enumerators compare this version, so a script loop already running over the list
    // notices the change.
    ++list->_version;
    return nullptr;
}

// A type with a native class ID is answered by the game object directly, without building a
// matcher. Others go through FindComponents, which also raises the exception for a null type.
ScriptingObjectPtr GetComponentByType(GameObject& gameObject, ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr;
    const TarmicManager* manager = GetScriptingManagerPtr();
    const int32_t classID = klass != nullptr && manager != nullptr ? manager->GetClassIDForScriptClass(klass) : -1;
    if (classID >= 0)
    {
        Component* component = gameObject.FindComponentDerived(classID);
        return component != nullptr ? GetOrCreateScriptingObject(component) : nullptr;
    }
    ComponentSearchRequest request;
    request.gameObject = &gameObject;
    request.type = type;
    request.single = true;
    // Without this, CollectOwn would reject an inactive object before looking at its components.
    request.includeInactive = true;
    request.typeAsElementClass = true;
    return FindComponents(request);
}

// A null result can mean that the manager, the class or the script method is absent, so callers
// must allow for it.
ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass)
{
    const TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || klass == nullptr || manager->GetCommonClasses().getRequiredComponents == nullptr)
        return nullptr;
    ScriptingInvocation invocation(manager->GetCommonClasses().getRequiredComponents);
    // The script method receives a System.Type object, not the native class pointer, hence the
    // conversion.
    invocation.m_Arguments.AddObject(ScriptingClassGetSystemType(klass));
    return invocation.Invoke();
}
