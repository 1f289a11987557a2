// One script object per native object, the searches from script types to native objects, and the
// destroys scripts call.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptObjectDestroy.h"
#include "Runtime/Tarmic/ScriptObjectQueries.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Tarmic/BindingTestClasses.h"
#include "tests/Runtime/Tarmic/BindingTestFixture.h"

namespace
{
    // The searches take a type object, while the test classes hand out class pointers, so each
    // search below converts with this first.
    ScriptingObjectPtr SystemTypeOf(ScriptingClassPtr klass)
    {
        return ScriptingClassGetSystemType(klass);
    }

    // Copies the array in its own order, which the mode test relies on when it compares sequences.
    // A refused search returns null instead of an empty array, so those results are compared
    // directly and not passed through here.
    std::vector<ScriptingObjectPtr> Elements(ScriptingArrayPtr array)
    {
        std::vector<ScriptingObjectPtr> elements;
        for (uint32_t i = 0; i < ScriptingArrayLength(array); ++i)
            elements.push_back(ScriptingArrayGetObject(array, static_cast<int32_t>(i)));
        return elements;
    }

    // Objects the test made, destroyed at its end.
    class ScriptObjectBinding : public ScriptBindingTest
    {
    protected:
        // Destroys first, then puts the hooks back, then lets the base fixture tear down, so the
        // destroys still run under the hooks the test installed.
        void TearDown() override
        {
            // IDs are looked up again here because a stored pointer would dangle once a test had
            // destroyed its object.
            for (int32_t id : m_Made)
                DestroyObjectImmediately(Object::IDToPointer(id));
            // Hooks outlive a single test. Without this, the lambda from
            // FindObjectsOfTypeKeepsScriptAssets would go on answering in later tests with a
            // script that has been destroyed above.
            SetScriptComponentHooks(m_SavedHooks);
            ScriptBindingTest::TearDown();
        }

        // For objects the test leaves alive. Tests that destroy their own root call MakeGameObject
        // directly, or clear m_Made afterwards. Only roots are recorded; a child is left to go
        // with its parent.
        GameObject& Make(const char* name, GameObject* parent = nullptr)
        {
            GameObject& gameObject = MakeGameObject(name, parent);
            if (parent == nullptr)
                m_Made.push_back(gameObject.GetInstanceID());
            return gameObject;
        }

        // The cast is unchecked and the result is dereferenced at once, so the class ID must name
        // a type derived from NativeBehaviourStandIn and the add must succeed.
        NativeBehaviourStandIn& AddBehaviour(GameObject& gameObject)
        {
            Component* added = AddComponentUnchecked(gameObject, CameraStandIn::kClassID, nullptr, nullptr, nullptr);
            return *static_cast<NativeBehaviourStandIn*>(added);
        }

        std::vector<int32_t> m_Made;
        // Filled while the fixture is constructed, ahead of the test body. As googletest builds a
        // new fixture for each test, this holds the hooks from before any change the body makes.
        ScriptComponentHooks m_SavedHooks = GetScriptComponentHooks();
    };

    // The first fetch creates and caches, the second returns the same pointer. The link is checked
    // from both ends: the script object holds the instance ID and native pointer, the native
    // object holds the script object.
    TEST_F(ScriptObjectBinding, TheScriptObjectIsMadeOnceAndCarriesTheLink)
    {
        GameObject& rink = Make("rink");
        ScriptingObjectPtr first = GetOrCreateScriptingObject(&rink);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(GetOrCreateScriptingObject(&rink), first);
        EXPECT_EQ(ScriptingObjectGetClass(first), BindingTest::GameObject::Class());
        EXPECT_EQ(GetScriptingInstanceID(first), rink.GetInstanceID());
        EXPECT_EQ(GetCachedNativePtr(first), &rink);
        EXPECT_EQ(rink.GetCachedScriptingObject(), first);

        // A transform has no script class of its own: the nearest base's.
        ScriptingObjectPtr transform = GetOrCreateScriptingObject(rink.GetTransformPtr());
        EXPECT_EQ(ScriptingObjectGetClass(transform), BindingTest::Component::Class());
        EXPECT_EQ(GetOrCreateScriptingObject(nullptr), nullptr);
    }

    // Unlike the game object above, a script behaviour gets no script object on demand: the fetch
    // returns null and leaves the cache empty. One has to be bound explicitly, as
    // FindObjectsOfTypeKeepsScriptAssets does.
    TEST_F(ScriptObjectBinding, AScriptBehaviourWithoutItsScriptObjectGetsNone)
    {
        GameObject& rink = Make("rink");
        Component* behaviour = AddComponentUnchecked(rink, ScriptBehaviourStandIn::kClassID, nullptr, nullptr, nullptr);
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(GetOrCreateScriptingObject(behaviour), nullptr);
        EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    }

    // Binding returns whichever script object the native object ends up with, so a caller must go
    // on with the return value and not with the object it passed in. The losing one keeps ID 0 and
    // a null pointer.
    TEST_F(ScriptObjectBinding, TheFirstBindingWinsAndTheSecondObjectStaysUnbound)
    {
        GameObject& rink = Make("rink");
        ScriptingObjectPtr first = ScriptingObjectNew(BindingTest::GameObject::Class());
        ScriptingObjectPtr second = ScriptingObjectNew(BindingTest::GameObject::Class());
        EXPECT_EQ(BindScriptingObject(first, &rink), first);
        EXPECT_EQ(BindScriptingObject(second, &rink), first);
        EXPECT_EQ(GetScriptingInstanceID(second), 0);
        EXPECT_EQ(GetCachedNativePtr(second), nullptr);
        EXPECT_EQ(GetOrCreateScriptingObject(&rink), first);
    }

    TEST_F(ScriptObjectBinding, ADestroyedObjectLeavesItsScriptObjectWithoutPointerButWithItsID)
    {
        GameObject& puck = MakeGameObject("puck");
        // Read before the destroy, after which the puck reference must not be used.
        const int32_t id = puck.GetInstanceID();
        ScriptingObjectPtr script = GetOrCreateScriptingObject(&puck);
        DestroyObjectImmediately(&puck);
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        EXPECT_EQ(GetCachedNativePtr(script), nullptr);
        EXPECT_EQ(GetScriptingInstanceID(script), id);
    }

    // Three levels, goalie, stick and blade, each with a behaviour, show how deep the immediate
    // disabling reaches: the object itself and its direct children, but not the blade.
    TEST_F(ScriptObjectBinding, DestroyWithoutDelayDisablesAtOnceAndDestroysAtTheNextPass)
    {
        GameObject& goalie = MakeGameObject("goalie");
        GameObject& stick = MakeGameObject("stick", &goalie);
        GameObject& blade = MakeGameObject("blade", &stick);
        NativeBehaviourStandIn& own = AddBehaviour(goalie);
        NativeBehaviourStandIn& child = AddBehaviour(stick);
        NativeBehaviourStandIn& grandchild = AddBehaviour(blade);
        const int32_t id = goalie.GetInstanceID();

        DestroyObjectDelayed(id, 0.0f);
        EXPECT_FALSE(own.GetEnabled());
        EXPECT_FALSE(child.GetEnabled()) << "direct children's behaviours are disabled too";
        EXPECT_TRUE(grandchild.GetEnabled()) << "one level only";
        EXPECT_NE(Object::IDToPointer(id), nullptr) << "other scripts still see it this frame";

        // One frame runs the pass that carries out the pending destroy; until then the ID still
        // resolves.
        Frame(0.02);
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        // Already gone: nothing happens, nothing is queued.
        DestroyObjectDelayed(id, 0.0f);
        EXPECT_EQ(calls.GetCallCount(), 0u);
    }

    TEST_F(ScriptObjectBinding, DestroyWithADelayDisablesNothingYet)
    {
        GameObject& goalie = Make("goalie");
        const int32_t goalieID = goalie.GetInstanceID();
        NativeBehaviourStandIn& own = AddBehaviour(goalie);
        // The delayed destroy only queues one call, so the behaviour stays enabled. The undelayed
        // destroy of its game object then disables it at once, without waiting for the five
        // seconds.
        DestroyObjectDelayed(own.GetInstanceID(), 5.0f);
        EXPECT_TRUE(own.GetEnabled());
        EXPECT_EQ(calls.GetCallCount(), 1u);
        DestroyObjectDelayed(goalieID, 0.0f);
        EXPECT_FALSE(own.GetEnabled());
        Frame(0.02);
        EXPECT_EQ(Object::IDToPointer(goalieID), nullptr);
        // The goalie is already gone, so TearDown is left with nothing to look up.
        m_Made.clear();
    }

    // Each of the four objects differs in one property, so a mode's expected list shows which
    // property it filters on. For example, the visible mode drops only the object with hide flags,
    // while the active mode also drops the inactive one and the asset.
    TEST_F(ScriptObjectBinding, FindObjectsOfTypeFiltersByMode)
    {
        GameObject& active = Make("active");
        GameObject& inactive = Make("inactive");
        inactive.SetActive(false);
        GameObject& asset = Make("asset");
        asset.SetIsPersistent(true);
        GameObject& hidden = Make("hidden");
        hidden.SetHideFlags(1u << 2);
        const ScriptingObjectPtr type = SystemTypeOf(BindingTest::GameObject::Class());

        struct Case
        {
            int32_t mode;
            std::vector<Object*> expected;
        };
        const Case cases[] = {
            { kFindObjectsAll, { &active, &inactive, &asset, &hidden } },
            { kFindObjectsVisible, { &active, &inactive, &asset } },
            { kFindObjectsActiveInScene, { &active } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.mode);
            // The search yields script objects; their cached native pointers lead back to the
            // objects made above.
            std::vector<ScriptingObjectPtr> found = Elements(FindAllObjectsOfType(type, c.mode));
            std::vector<Object*> natives;
            for (ScriptingObjectPtr object : found)
                natives.push_back(static_cast<Object*>(GetCachedNativePtr(object)));
            // Other tests' objects may live too; only ours are compared, in the order found.
            std::vector<Object*> ours;
            // Walking the found list on the outside keeps its order and any repeats, so an object
            // returned twice would fail the comparison.
            for (Object* native : natives)
                for (Object* expected : { static_cast<Object*>(&active), static_cast<Object*>(&inactive), static_cast<Object*>(&asset), static_cast<Object*>(&hidden) })
                    if (native == expected)
                        ours.push_back(native);
            std::vector<Object*> expected = c.expected;
            // Results are expected in ascending instance ID, which need not be the order of
            // creation, so the expected list is sorted by ID before comparing.
            std::sort(expected.begin(), expected.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
            EXPECT_EQ(ours, expected);
        }
        // Cleared so that TearDown destroys it as an ordinary object and not as an asset.
        asset.SetIsPersistent(false);
    }

    // The script asset the hook reports for any behaviour: a script of a scriptable-object class.
    TarmicScript* s_ScriptOfBehaviours = nullptr;

    // The settings object has no game object that could be active, yet the active-in-scene mode
    // must still return it, because its script is of a scriptable-object type.
    TEST_F(ScriptObjectBinding, FindObjectsOfTypeKeepsScriptAssets)
    {
        TarmicScript* script = static_cast<TarmicScript*>(Object::Produce(TarmicScript::kClassID, 0, kMemBaseObject, kCreateNormal));
        m_Made.push_back(script->GetInstanceID());
        script->SetScriptClass(BindingTest::Settings::Class());
        ASSERT_EQ(script->GetScriptType(), kScriptTypeScriptableObject);
        s_ScriptOfBehaviours = script;
        // Starts from a copy of the current hooks, so only the script lookup changes and the
        // others keep working.
        ScriptComponentHooks hooks = GetScriptComponentHooks();
        hooks.getBehaviourScript = [](Component&) -> Object* { return s_ScriptOfBehaviours; };
        SetScriptComponentHooks(hooks);

        Object* settings = Object::Produce(ScriptBehaviourStandIn::kClassID, 0, kMemBaseObject, kCreateNormal);
        m_Made.push_back(settings->GetInstanceID());
        // Bound by hand, since a script behaviour is given no script object on demand.
        ScriptingObjectPtr settingsObject = BindScriptingObject(ScriptingObjectNew(BindingTest::Settings::Class()), settings);

        // Searches by the base class and expects the Settings instance, so derived classes must
        // match. The whole list is compared, and any extra result fails.
        const std::vector<ScriptingObjectPtr> found = Elements(FindAllObjectsOfType(SystemTypeOf(BindingTest::ScriptableObject::Class()), kFindObjectsActiveInScene));
        EXPECT_EQ(found, std::vector<ScriptingObjectPtr>{ settingsObject });
    }

    // Both refusals return null and log one message each, in call order: a missing type first,
    // then a class outside the engine's object hierarchy, which is named in the text.
    TEST_F(ScriptObjectBinding, FindObjectsOfTypeRefusesTypesThatAreNoEngineObjects)
    {
        LogCapture log;
        EXPECT_EQ(FindAllObjectsOfType(nullptr, kFindObjectsActiveInScene), nullptr);
        EXPECT_EQ(FindAllObjectsOfType(SystemTypeOf(BindingTest::NotAScript::Class()), kFindObjectsActiveInScene), nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{ "FindAllObjectsOfType: Invalid Type",
                                       "FindAllObjectsOfType: The type has to be derived from OrvixEngine.Object. Type is NotAScript." }));
    }

    // A class with no native class of its own takes the one found through its bases; -1 means
    // there is none, for an unrelated class as well as for null.
    TEST_F(ScriptObjectBinding, NativeClassOfAScriptClass)
    {
        struct Case
        {
            ScriptingClassPtr klass;
            int32_t expected;
        };
        const Case cases[] = {
            { BindingTest::GameObject::Class(), GameObject::kClassID },
            { BindingTest::Component::Class(), Component::kClassID },
            // Through its bases to the script behaviour class.
            { BindingTest::Skater::Class(), ScriptBehaviourStandIn::kClassID },
            { BindingTest::Settings::Class(), ScriptBehaviourStandIn::kClassID },
            { BindingTest::NotAScript::Class(), -1 },
            { nullptr, -1 },
        };
        // googletest evaluates the streamed name only when the check fails, so the null row passes
        // without a name lookup.
        for (const Case& c : cases)
            EXPECT_EQ(GetNativeClassIDForScriptClass(c.klass), c.expected) << ScriptingClassGetName(c.klass);
    }

    // Both read modes must give the same answers: the one cached script object for a live ID, and
    // null for ID 0 or an ID that resolves to no object.
    TEST_F(ScriptObjectBinding, ReferencesByInstanceIDInBothReadModes)
    {
        GameObject& rink = Make("rink");
        for (uint32_t flags : { 0u, kThreadedReadTransferFlag })
        {
            SCOPED_TRACE(flags);
            EXPECT_EQ(InstanceIDToScriptObject(rink.GetInstanceID(), flags), GetOrCreateScriptingObject(&rink));
            EXPECT_EQ(InstanceIDToScriptObject(0, flags), nullptr);
            EXPECT_EQ(InstanceIDToScriptObject(-123457, flags), nullptr);
        }
    }
}
