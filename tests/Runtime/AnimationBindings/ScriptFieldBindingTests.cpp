// Binding animation curves to the fields of script behaviours compiled ahead of time: floats,
// booleans and engine object references, with one property table per script class.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/AnimationBindings/AnimationSetBindings.h"
#include "Runtime/AnimationBindings/AnimatorBindings.h"
#include "Runtime/AnimationBindings/GenericAnimationBindingCache.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace BindingFixtures
{
    // One field for each way a script field can be bound here: a number, a boolean driven by a
    // float curve and an object reference. The method is declared to the scripting side so that
    // applying curves can call it by name.
    struct Glider : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Glider, OrvixEngine::TarmicBehaviour, "BindingTests", "Glider")
        TARMIC_FIELD(float, m_Glide, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, m_Skating, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, m_Target, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnDidApplyAnimationProperties)

        void OnDidApplyAnimationProperties() { ++AppliedCount(); }
        // The count is shared by all Glider instances and lives as long as the process, so a test
        // sets it to 0 before it measures.
        static int& AppliedCount()
        {
            static int s_Count = 0;
            return s_Count;
        }
    };

    // Has a float of the same name as Glider's. The field name hash alone thus cannot tell the two
    // classes apart; the script in the binding has to.
    struct Drifter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Drifter, OrvixEngine::TarmicBehaviour, "BindingTests", "Drifter")
        TARMIC_FIELD(float, m_Glide, Tarmic::kFieldPublic)
    };
}

// The assembly name must match the one given to the manager in SetUpTestSuite.
TARMIC_REGISTER_CLASS("AnimationBindingTests.dll", BindingFixtures::Glider)
TARMIC_REGISTER_CLASS("AnimationBindingTests.dll", BindingFixtures::Drifter)

namespace
{
    uint32_t FieldCrc(const char* text)
    {
        return Crc32(text, std::strlen(text));
    }

    // The real script behaviour class takes ID 114 in this binary (the animation event tests
    // register it before the game-object support would put a stand-in there).
    class ScriptFieldBindingTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            EnsureGameObjectTestEnvironment();
            // Another test in the binary may have registered the script class already, so it is
            // registered, and the class tables rebuilt, just when its class info is missing.
            if (Object::GetClassInfo(TarmicScript::kClassID) == nullptr)
            {
                RegisterObjectClass<TarmicScript>(ClassRegistry::Get());
                ClassRegistry::Get().BuildClassTables();
            }
            s_Manager = new TarmicManager(kMemBaseObject);
            // The names are set before AwakeFromLoad so that the manager has them when it wakes.
            // It is put into its context slot after that, and the binding cache is initialized
            // last.
            s_Manager->GetAssemblyNames() = { "OrvixEngine.dll", "AnimationBindingTests.dll" };
            LogCapture quiet;
            s_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(kTarmicManagerSlot, s_Manager);
            GenericAnimationBindingCache::Initialize(nullptr);
        }
        static void TearDownTestSuite()
        {
            // The slot is emptied before the manager is deleted, so the context does not keep a
            // pointer to freed memory.
            SetManagerInContext(kTarmicManagerSlot, nullptr);
            delete s_Manager;
            s_Manager = nullptr;
        }

        void SetUp() override
        {
            m_Root = &MakeGameObject("Root");
            m_Child = &MakeGameObject("Skater", m_Root);
        }
        void TearDown() override
        {
            // The hierarchy goes before the scripts, so the script objects outlive the behaviours
            // the tests added to it.
            DestroyGameObjectForTests(m_Root);
            for (Object* script : m_Scripts)
                DestroyObjectImmediately(script);
        }

        // The script is kept in m_Scripts and destroyed in TearDown, so a test must not destroy it
        // itself. A failure aborts because the method returns a reference, and the fatal gtest
        // assertions work only in functions returning void.
        TarmicScript& ScriptFor(ScriptingClassPtr klass)
        {
            TarmicScript* script = CreateTarmicScriptForClass(klass);
            if (script == nullptr)
                abort();
            m_Scripts.push_back(script);
            return *script;
        }

        // The component is created under the general behaviour class ID, which the cast relies on.
        // SetScriptClass then makes it run the given class, and tests read GetInstance after that.
        TarmicBehaviour& AddScript(GameObject& gameObject, ScriptingClassPtr klass)
        {
            TarmicBehaviour* behaviour = static_cast<TarmicBehaviour*>(AddComponent(gameObject, TarmicBehaviour::kClassID, nullptr, nullptr));
            behaviour->SetScriptClass(klass, nullptr);
            return *behaviour;
        }

        // All script behaviours share one class ID, so the script reference is what says whose
        // field the attribute hash names. The path is that of the child made in SetUp, as seen
        // from the root.
        GenericBinding Curve(TarmicScript& script, const char* attribute, bool pptr = false)
        {
            GenericBinding binding;
            binding.path = FieldCrc("Skater");
            binding.attribute = FieldCrc(attribute);
            binding.classID = TarmicBehaviour::kClassID;
            binding.script = PPtr<Object>(&script);
            binding.isPPtrCurve = pptr ? 1 : 0;
            return binding;
        }

        static TarmicManager* s_Manager;
        GameObject* m_Root = nullptr;
        GameObject* m_Child = nullptr;
        std::vector<Object*> m_Scripts;
    };

    TarmicManager* ScriptFieldBindingTest::s_Manager = nullptr;
}

// Binds one curve of each kind, writes through the bound curve and looks at the C++ fields of the
// script object to see that the write landed there. The refusals that follow share one BoundCurve,
// which must still be unbound at the end.
TEST_F(ScriptFieldBindingTest, ScriptFloatsBoolsAndObjectReferencesBindInTheScriptObject)
{
    TarmicBehaviour& behaviour = AddScript(*m_Child, BindingFixtures::Glider::Class());
    ASSERT_NE(behaviour.GetInstance(), nullptr);
    // The cast goes through TarmicObject first, since GetInstance does not return a Glider
    // pointer.
    auto& glider = *static_cast<BindingFixtures::Glider*>(static_cast<TarmicObject*>(behaviour.GetInstance()));
    TarmicScript& script = ScriptFor(BindingFixtures::Glider::Class());
    GenericAnimationBindingCache& cache = *GenericAnimationBindingCache::Get();
    Transform& skater = TransformOf(*m_Child);

    BoundCurve glide;
    ASSERT_EQ(cache.BindFloat(Curve(script, "m_Glide"), skater, glide), kBoundTypeFloat);
    EXPECT_EQ(glide.kind, kBindFloat);
    EXPECT_EQ(glide.targetObject, &behaviour);
    EXPECT_TRUE(BoundCurveSetFloat(glide, 2.5f));
    EXPECT_EQ(glider.m_Glide, 2.5f);

    BoundCurve skating;
    ASSERT_EQ(cache.BindFloat(Curve(script, "m_Skating"), skater, skating), kBoundTypeBool);
    // A negative value shows that the boolean is not taken from a test for greater than zero: -0.5
    // sets it to true.
    EXPECT_TRUE(BoundCurveSetFloat(skating, -0.5f));
    EXPECT_TRUE(glider.m_Skating);

    BoundCurve target;
    // A successful reference bind returns the class ID of the object the field accepts, where a
    // float bind returns a bound type.
    ASSERT_EQ(cache.BindPPtr(Curve(script, "m_Target", true), skater, target), GameObject::kClassID);
    EXPECT_EQ(target.kind, kBindScriptObjectReference);
    EXPECT_TRUE(BoundCurveSetPPtr(target, m_Root->GetInstanceID()));
    EXPECT_NE(glider.m_Target, nullptr);
    EXPECT_EQ(BoundCurveGetPPtr(target), m_Root->GetInstanceID());
    // The setter's result reports a change. The root was written just before, so writing it again
    // returns false.
    EXPECT_FALSE(BoundCurveSetPPtr(target, m_Root->GetInstanceID()));
    // A transform is no game object: the field keeps what it holds.
    EXPECT_FALSE(BoundCurveSetPPtr(target, TransformOf(*m_Root).GetInstanceID()));
    EXPECT_EQ(BoundCurveGetPPtr(target), m_Root->GetInstanceID());
    // Instance ID 0 clears the reference, which counts as a change because the root was still
    // held.
    EXPECT_TRUE(BoundCurveSetPPtr(target, 0));
    EXPECT_EQ(glider.m_Target, nullptr);

    // A float curve on the reference, a reference curve on the float, an unknown field.
    BoundCurve refused;
    EXPECT_EQ(cache.BindFloat(Curve(script, "m_Target"), skater, refused), -1);
    EXPECT_EQ(cache.BindPPtr(Curve(script, "m_Glide", true), skater, refused), -1);
    EXPECT_EQ(cache.BindFloat(Curve(script, "m_Speed"), skater, refused), -1);
    // A script no behaviour here runs.
    TarmicScript& other = ScriptFor(BindingFixtures::Drifter::Class());
    EXPECT_EQ(cache.BindFloat(Curve(other, "m_Glide"), skater, refused), -1);
    EXPECT_EQ(refused.kind, kUnbound);
}

TEST_F(ScriptFieldBindingTest, EachScriptClassHasItsOwnTableUntilScriptsReload)
{
    GenericAnimationBindingCache& cache = *GenericAnimationBindingCache::Get();
    // The cache outlives the single test, so tables left by earlier tests are dropped first;
    // otherwise the count of 2 below could be higher.
    cache.ClearScriptTables();
    TarmicBehaviour& glider = AddScript(*m_Child, BindingFixtures::Glider::Class());
    TarmicBehaviour& drifter = AddScript(*m_Root, BindingFixtures::Drifter::Class());
    TarmicBehaviour& second = AddScript(*m_Root, BindingFixtures::Glider::Class());
    const PropertyTable* a = cache.GetPropertyTable(glider);
    const PropertyTable* b = cache.GetPropertyTable(drifter);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The table belongs to the script class and not to the behaviour: a second Glider on another
    // game object gets the same pointer and adds nothing to the count.
    EXPECT_EQ(cache.GetPropertyTable(second), a);
    EXPECT_EQ(a->entryCount, 3u);
    EXPECT_EQ(b->entryCount, 1u);
    EXPECT_EQ(cache.GetScriptTableCount(), 2u);
    // The pointers a and b must not be used after this call, since the tables they came from are
    // gone from the cache.
    cache.ClearScriptTables();
    EXPECT_EQ(cache.GetScriptTableCount(), 0u);
}

TEST_F(ScriptFieldBindingTest, ApplyingScriptFieldsTellsTheBehaviourOncePerRunOfChangedCurves)
{
    TarmicBehaviour& behaviour = AddScript(*m_Child, BindingFixtures::Glider::Class());
    auto& glider = *static_cast<BindingFixtures::Glider*>(static_cast<TarmicObject*>(behaviour.GetInstance()));
    TarmicScript& script = ScriptFor(BindingFixtures::Glider::Class());
    // Both curves drive the same behaviour and stand next to each other, so they form one run and
    // lead to one notification although two fields change.
    GenericBinding floats[2] = { Curve(script, "m_Glide"), Curve(script, "m_Skating") };
    AnimationSetBindings set;
    set.m_FloatBindingCount = 2;
    // The set points at the local array, which has to stay alive while the bindings are created
    // from it.
    set.m_FloatBindings = floats;
    kinetra::memory::KinetraAllocator allocator(kMemAnimation);
    // Binding starts at the root here, so the path hash of "Skater" has to lead to the child that
    // holds the behaviour.
    ControllerBindings* bindings = CreateControllerBindings(set, TransformOf(*m_Root), nullptr, nullptr, true, allocator);
    ASSERT_NE(bindings, nullptr);
    kinetra::ValueArrayConstant* constant = kinetra::CreateValueArrayConstant(kinetra::kValueTypeFloat, 2, allocator);
    // The second entry is pointed at float slot 1, so that the boolean curve reads its own value
    // and not the 1.5 meant for m_Glide.
    constant->m_ValueArray[1].m_Index = 1;
    kinetra::ValueArray* values = kinetra::CreateValueArray(*constant, allocator);
    values->m_FloatValues[0] = 1.5f;
    values->m_FloatValues[1] = 1.0f;

    BindingFixtures::Glider::AppliedCount() = 0;
    ApplyFloatValues(*bindings, *values);
    EXPECT_EQ(glider.m_Glide, 1.5f);
    EXPECT_TRUE(glider.m_Skating);
    EXPECT_EQ(BindingFixtures::Glider::AppliedCount(), 1);
    // Nothing changed: no notification.
    ApplyFloatValues(*bindings, *values);
    EXPECT_EQ(BindingFixtures::Glider::AppliedCount(), 1);

    // All three come from the same allocator and are given back to it while it still exists; it is
    // a local of this test.
    kinetra::DestroyValueArray(values, allocator);
    kinetra::DestroyValueArrayConstant(constant, allocator);
    DestroyControllerBindings(bindings, allocator);
}
