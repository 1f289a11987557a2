// Tests of the component rules: required components created first, conflicts, single and multiple
// components, abstract classes, names, script behaviour checks, and game objects made from code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentRequirements.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Adds components to fresh game objects through the checked, unchecked and by-name functions,
    // then compares the error text and the list of class IDs. ClassIDs reads the components in
    // index order, so a comparison checks the order of creation as well as the set. Root remembers
    // each game object for TearDown, which destroys them and expects the number of registered
    // objects to return to its starting value. The script test swaps in global hooks that answer
    // from fake classes, and these hooks must be taken out again before other tests run.
    class AddComponentTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            // Taken after the environment exists, so that only objects made by the test itself can
            // change the count.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
        }
        void TearDown() override
        {
            // Also covers a test that stopped early at a failed assertion. The fake script classes
            // are locals of the test body, so the hooks must not be asked about them once it has
            // returned.
            SetScriptComponentHooks(ScriptComponentHooks{});
            for (GameObject* root : m_Roots)
                DestroyGameObjectForTests(root);
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }
        GameObject& Root(const char* name)
        {
            GameObject& gameObject = MakeGameObject(name);
            m_Roots.push_back(&gameObject);
            return gameObject;
        }
        std::vector<int32_t> ClassIDs(GameObject& gameObject)
        {
            std::vector<int32_t> ids;
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                ids.push_back(gameObject.GetComponentClassIDAtIndex(i));
            return ids;
        }

        size_t m_ObjectsBefore = 0;
        std::vector<GameObject*> m_Roots;
    };
}

TEST(ComponentRequirementsTests, RulesReachDerivedClassesAndStaySorted)
{
    // This test has no fixture, so it prepares the environment itself. The rules are spread to
    // derived classes, which have to be registered first.
    EnsureGameObjectTestEnvironment();
    EXPECT_EQ(GetRequiredComponents(TextMeshStandIn::kClassID), (ComponentClassList{ 4, 23 }));
    // Renderer's rule reaches every registered renderer.
    EXPECT_EQ(GetRequiredComponents(MeshRendererStandIn::kClassID), (ComponentClassList{ 4 }));
    // This class is not named in a rule of its own here. It gets the requirement through its base,
    // just as the mesh renderer does.
    EXPECT_EQ(GetRequiredComponents(RendererChildStandIn::kClassID), (ComponentClassList{ 4 }));
    EXPECT_EQ(GetConflictingComponents(212), (ComponentClassList{ 23, 33 }));
    // A class may appear in its own conflict list, as 248 does here, so code that walks these
    // lists must not assume that the entries are other classes.
    EXPECT_EQ(GetConflictingComponents(248), (ComponentClassList{ 54, 56, 248 }));
    // A class without rules gives an empty list, so callers can loop over the result without a
    // special case.
    EXPECT_TRUE(GetRequiredComponents(RecordingComponent::kClassID).empty());
    EXPECT_TRUE(IsMultipleAllowed(82));
    EXPECT_TRUE(IsMultipleAllowed(114));
    EXPECT_FALSE(IsMultipleAllowed(20));
}

TEST_F(AddComponentTests, TextMeshBringsItsMeshRendererFirst)
{
    GameObject& gameObject = Root("text");
    std::string error;
    // One request creates two components, and the pointer returned is the requested TextMesh, not
    // the renderer made for it.
    Component* textMesh = AddComponent(gameObject, TextMeshStandIn::kClassID, nullptr, &error);
    ASSERT_NE(textMesh, nullptr) << error;
    EXPECT_EQ(textMesh->GetClassIDVirtual(), TextMeshStandIn::kClassID);
    // The requirement has the lower index because it must exist before the component that depends
    // on it.
    EXPECT_EQ(ClassIDs(gameObject), (std::vector<int32_t>{ 4, 23, 102 }));
}

struct RefusalCase
{
    const char* name;
    // Added one after another through the checked function, so each entry must itself be allowed
    // on the object built so far.
    std::vector<int32_t> existing;
    int32_t requested;
    const char* expected;
};

class AddComponentRefusalTests : public AddComponentTests, public testing::WithParamInterface<RefusalCase>
{
};

// A request is judged as a whole before anything is created. In the case with a mesh filter, a
// TextMesh would also need a mesh renderer, and that renderer must not be left behind when the
// TextMesh is refused.
TEST_P(AddComponentRefusalTests, IsRefusedWithItsTextAndChangesNothing)
{
    const RefusalCase& refusal = GetParam();
    GameObject& gameObject = Root("target");
    for (int32_t classID : refusal.existing)
        ASSERT_NE(AddComponent(gameObject, classID, nullptr, nullptr), nullptr);
    // Taken after the existing components are added, since those may have brought requirements of
    // their own.
    std::vector<int32_t> before = ClassIDs(gameObject);
    std::string error;
    EXPECT_EQ(AddComponent(gameObject, refusal.requested, nullptr, &error), nullptr);
    EXPECT_EQ(error, refusal.expected);
    EXPECT_EQ(ClassIDs(gameObject), before);
}

// The last argument turns each case name into a test name, so the names must be unique and made of
// characters allowed in an identifier. The case with the abstract requirement differs from the one
// with the abstract class: the requested type could be created, but the rule leaves a choice that
// the caller has to make first.
INSTANTIATE_TEST_SUITE_P(Rules, AddComponentRefusalTests, testing::Values(
    RefusalCase{ "ConflictWithExisting", { 23 }, 212, "Can't add component 'SpriteRenderer' to target because it conflicts with the existing 'MeshRenderer' derived component!" },
    RefusalCase{ "TextMeshBesideMeshFilter", { 33 }, 102, "Can't add component 'TextMesh' to target because it conflicts with the existing 'MeshFilter' derived component!" },
    RefusalCase{ "SecondCamera", { 20 }, 20, "Can't add component 'Camera' to target because such a component is already added to the game object!" },
    RefusalCase{ "AbstractClass", {}, 25, "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is derived from 'Renderer' instead." },
    RefusalCase{ "AbstractRequirement", {}, 169, "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'target' first." },
    RefusalCase{ "NotAComponent", {}, 18, "Can't add component because 'EditorExtension' is not derived from Component." }),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(AddComponentTests, PendingConflictIsFoundInsideOneRequest)
{
    // A TextMesh needs a MeshRenderer; a pending SpriteRenderer request excludes it.
    GameObject& gameObject = Root("pending");
    ComponentRequestList toCreate;
    // Requested but not yet on the game object, so a check that looked only at existing components
    // would miss it.
    ComponentRequestList pending = { ComponentRequest{ SpriteRendererStandIn::kClassID, nullptr } };
    std::string error;
    // The TextMesh leads to its required mesh renderer, class 23, which is in the conflict list of
    // the pending sprite renderer. The text therefore names the renderer, not the TextMesh, and
    // leaves out the word existing.
    EXPECT_FALSE(CanAddComponent(gameObject, TextMeshStandIn::kClassID, nullptr, toCreate, pending, &error));
    EXPECT_EQ(error, "Can't add component 'MeshRenderer' to pending because it conflicts with the 'SpriteRenderer' derived component!");
}

TEST_F(AddComponentTests, MultipleAllowedClassesMayRepeat)
{
    GameObject& gameObject = Root("audio");
    EXPECT_NE(AddComponent(gameObject, AudioSourceStandIn::kClassID, nullptr, nullptr), nullptr);
    EXPECT_NE(AddComponent(gameObject, AudioSourceStandIn::kClassID, nullptr, nullptr), nullptr);
    // A second camera is refused among the cases above, while here both requests succeed and both
    // components stay.
    EXPECT_EQ(gameObject.CountDerivedComponents(AudioSourceStandIn::kClassID), 2);
}

TEST_F(AddComponentTests, CanvasRectTransformReplacesThePlainTransform)
{
    GameObject& gameObject = Root("canvas");
    GameObject& child = MakeGameObject("child", &gameObject);
    // Set on the plain transform before it is replaced, so there are local values to hand over.
    TransformOf(gameObject).SetLocalPosition(Vector3f(3, 0, 0));
    std::string error;
    ASSERT_NE(AddComponent(gameObject, CanvasStandIn::kClassID, nullptr, &error), nullptr) << error;
    // The rect transform takes index 0 from the old transform instead of being appended, and the
    // canvas follows it.
    EXPECT_EQ(ClassIDs(gameObject), (std::vector<int32_t>{ 224, 223 }));
    // Fetched only now, because a reference taken before the canvas was added would point at the
    // replaced transform.
    Transform& rect = TransformOf(gameObject);
    EXPECT_EQ(rect.GetClassIDVirtual(), UI::RectTransform::kClassID);
    // The replaced transform handed over its children and its local values.
    EXPECT_EQ(TransformOf(child).GetParent(), &rect);
    // A rect transform lays its position out from its anchors once it wakes.
    EXPECT_EQ(rect.GetLocalPosition().x, IsRectTransform(&rect)->GetAnchoredLocalPosition().x);
}

TEST_F(AddComponentTests, SecondTransformAndDestroyingTargetsAreRefused)
{
    GameObject& gameObject = Root("refused");
    std::string error;
    // The unchecked function skips the component rules but still keeps a game object to one
    // transform.
    EXPECT_EQ(AddComponentUnchecked(gameObject, Transform::kClassID, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    // Without the rule check the abstract class gets as far as production and fails there, so the
    // text differs from the one in the refusal cases.
    EXPECT_EQ(AddComponentUnchecked(gameObject, RendererStandIn::kClassID, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component because the component 'Renderer' can't be produced.");
    // Being persistent and carrying hide flag 8 together mark the object as a generated prefab.
    gameObject.SetIsPersistent(true);
    gameObject.SetHideFlags(8);
    EXPECT_EQ(AddComponent(gameObject, LightStandIn::kClassID, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Light' to refused because the game object is a generated prefab and can only be modified through an AssetPostprocessor.");
    // Without this the prefab refusal would answer again and the check for an object being
    // destroyed would not be reached. The hide flag may stay, since it takes both conditions.
    gameObject.SetIsPersistent(false);
    gameObject.WillDestroyGameObject();
    EXPECT_EQ(AddComponent(gameObject, LightStandIn::kClassID, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
}

TEST_F(AddComponentTests, ComponentsAreAddedByName)
{
    GameObject& gameObject = Root("named");
    std::string error;
    Component* light = AddComponentByName(gameObject, "OrvixEngine.Light", &error);
    ASSERT_NE(light, nullptr) << error;
    EXPECT_EQ(light->GetClassIDVirtual(), LightStandIn::kClassID);
    EXPECT_EQ(AddComponentByName(gameObject, "Nonsense", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Nonsense' doesn't exist!");
    // The name belongs to a known class, so the lookup succeeds and the refusal comes from the
    // later check for components. The unknown name above fails in the lookup itself.
    EXPECT_EQ(AddComponentByName(gameObject, "GameObject", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'GameObject' is not derived from Component.");

    LogCapture log;
    // The null ends the list of names and must not be left out. An unknown name is logged and
    // skipped, and the names after it are still handled, so the camera is added.
    AddComponentsByName(gameObject, "MeshFilter", "Nonsense", "Camera", nullptr);
    EXPECT_TRUE(log.Contains("Can't add component because class 'Nonsense' doesn't exist!"));
    EXPECT_EQ(ClassIDs(gameObject), (std::vector<int32_t>{ 4, 108, 33, 20 }));
}

TEST_F(AddComponentTests, GameObjectsMadeFromCode)
{
    GameObject* made = CreateGameObject("made", "Transform", "Light", nullptr);
    ASSERT_NE(made, nullptr);
    // Made without Root, so it has to be stored here for TearDown to destroy it. The two objects
    // below are handled the same way.
    m_Roots.push_back(made);
    EXPECT_STREQ(made->GetName(), "made");
    EXPECT_TRUE(made->IsActiveInHierarchy());
    EXPECT_EQ(ClassIDs(*made), (std::vector<int32_t>{ 4, 108 }));

    GameObject* hidden = CreateGameObjectWithHideFlags("hidden", false, 1, "Transform", nullptr);
    ASSERT_NE(hidden, nullptr);
    m_Roots.push_back(hidden);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1u);
    // The hide flags go to the components as well as to the game object.
    EXPECT_EQ(hidden->GetComponentAtIndex(0).GetHideFlags(), 1u);

    GameObject* scripted = CreateGameObjectForScript(nullptr);
    ASSERT_NE(scripted, nullptr);
    m_Roots.push_back(scripted);
    // A null name gives the default name, and a transform is added although none was asked for.
    EXPECT_STREQ(scripted->GetName(), "New Game Object");
    EXPECT_EQ(ClassIDs(*scripted), (std::vector<int32_t>{ 4 }));
}

// Script classes and script assets the way the script bridge would answer for them.
namespace FakeScripts
{
    // The script side reduced to what the rules ask about a class. The hooks hand out pointers to
    // these objects, so they must outlive every call made through the hooks.
    struct FakeClass
    {
        const char* name;
        const char* nameSpace;
        // Followed upwards by isSubclassOf until it is null, so the chain must not form a loop.
        FakeClass* parent;
        // The class whose single-instance rule applies here, or null if there is none. Two classes
        // that share this pointer exclude each other on one game object.
        FakeClass* disallowMultipleBase;
        std::vector<FakeClass*> required;
        Object* script;
        // 0 lets the class be added. The other values used below each select a refusal text.
        int32_t status;
    };

    // A class handle is just the address of a FakeClass in another type. Nothing but the hooks may
    // look behind it, since there is no real script class there.
    FakeClass* AsFake(ScriptingClassPtr klass) { return reinterpret_cast<FakeClass*>(klass); }
    ScriptingClassPtr AsClass(FakeClass* fake) { return reinterpret_cast<ScriptingClassPtr>(fake); }

    std::vector<FakeClass*> s_Classes;
    // Remembers which class each behaviour was given. setBehaviourScript fills it and
    // getComponentScriptClass reads it, which is how a later request learns about a behaviour
    // added earlier.
    std::vector<std::pair<Component*, FakeClass*>> s_Instances;

    // Returns the first listed class with this script, so for a script shared by Goalie and Keeper
    // it is the one listed first. getScriptStatus reads the result directly, so a script passed to
    // it must belong to a listed class.
    FakeClass* ClassOfScript(Object& script)
    {
        for (FakeClass* klass : s_Classes)
            if (klass->script == &script)
                return klass;
        return nullptr;
    }

    // The lambdas capture nothing and find their data through the statics above and the pointers
    // passed to them. The lists can therefore be changed after the hooks are installed.
    ScriptComponentHooks MakeHooks()
    {
        ScriptComponentHooks hooks = {};
        hooks.getComponentScriptClass = [](Component& component) -> ScriptingClassPtr {
            for (auto& instance : s_Instances)
                if (instance.first == &component)
                    return AsClass(instance.second);
            // Null means that the component has no script class, which is the answer for engine
            // components such as the transform.
            return nullptr;
        };
        hooks.isSubclassOf = [](ScriptingClassPtr klass, ScriptingClassPtr base) {
            // The walk starts at the class itself, so a class counts as a subclass of itself.
            for (FakeClass* walk = AsFake(klass); walk != nullptr; walk = walk->parent)
                if (walk == AsFake(base))
                    return true;
            return false;
        };
        hooks.getClassName = [](ScriptingClassPtr klass) { return AsFake(klass)->name; };
        hooks.getClassNamespace = [](ScriptingClassPtr klass) { return AsFake(klass)->nameSpace; };
        hooks.findScriptForClass = [](ScriptingClassPtr klass) { return AsFake(klass)->script; };
        hooks.getScriptStatus = [](Object& script) { return ClassOfScript(script)->status; };
        hooks.getDisallowMultipleBase = [](ScriptingClassPtr klass) { return AsClass(AsFake(klass)->disallowMultipleBase); };
        hooks.getRequiredTypes = [](ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& out) {
            for (FakeClass* required : AsFake(klass)->required)
                out.push_back(AsClass(required));
        };
        hooks.setBehaviourScript = [](Component& behaviour, Object*, ScriptingClassPtr klass) { s_Instances.push_back({ &behaviour, AsFake(klass) }); };
        return hooks;
    }
}

TEST_F(AddComponentTests, ScriptBehaviourRulesUseTheScriptSide)
{
    using namespace FakeScripts;
    Object* goalieScript = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateNormal);
    Object* brokenScript = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateNormal);
    // Its name and namespace match the engine's light component, so requiring this script type has
    // to create a component of class 108.
    FakeClass lightType{ "Light", "OrvixEngine", nullptr, nullptr, {}, nullptr, 0 };
    FakeClass base{ "SingleBase", "", nullptr, nullptr, {}, nullptr, 0 };
    FakeClass goalie{ "Goalie", "", &base, &base, { &lightType }, goalieScript, 0 };
    // Neither derives from Goalie nor shares an instance with it. The two have only the base in
    // common, and that alone must make them exclude each other.
    FakeClass keeper{ "Keeper", "", &base, &base, {}, goalieScript, 0 };
    FakeClass broken{ "Broken", "", nullptr, nullptr, {}, brokenScript, -3 };
    s_Classes = { &lightType, &base, &goalie, &keeper, &broken };
    // The list is static, so entries from an earlier run would point at components that no longer
    // exist.
    s_Instances.clear();
    SetScriptComponentHooks(MakeHooks());

    GameObject& gameObject = Root("scripted");
    std::string error;
    // The required engine type comes first, then the behaviour.
    ASSERT_NE(AddComponent(gameObject, 114, AsClass(&goalie), &error), nullptr) << error;
    // The script class's required type is created ahead of the behaviour, in the same way as an
    // engine class's requirement.
    EXPECT_EQ(ClassIDs(gameObject), (std::vector<int32_t>{ 4, 108, 114 }));

    // The first text line names the class already present, here Goalie, and the second names the
    // base that carries the rule.
    EXPECT_EQ(AddComponent(gameObject, 114, AsClass(&keeper), &error), nullptr);
    EXPECT_EQ(error, "Can't add 'Keeper' to scripted because a 'Goalie' is already added to the game object!\nA GameObject can only contain one 'SingleBase' component");
    EXPECT_EQ(AddComponent(gameObject, 114, AsClass(&broken), &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour Broken. The scripts file name does not match the name of the class defined in the script!");

    // Paired with the texts by index, so a new status needs a text at the same place and a larger
    // loop bound. The last value, 7, shows that a positive status is refused too.
    const int32_t statuses[] = { -5, -4, -1, -6, 7 };
    const char* texts[] = {
        "Can't add script behaviour Broken. The script can't be an interface!",
        "Can't add script behaviour Broken. The script class can't be abstract!",
        "Script Broken has not finished compilation yet. Please wait until compilation of the script has finished and try again.",
        "Can't add script behaviour Broken. Generic TarmicBehaviours are not supported!",
        "Can't add script behaviour Broken. The script needs to derive from TarmicBehaviour!",
    };
    for (size_t i = 0; i < 5; ++i)
    {
        // The status is read through the hook on each request, so changing the field is enough and
        // nothing has to be registered again.
        broken.status = statuses[i];
        EXPECT_EQ(AddComponent(gameObject, 114, AsClass(&broken), &error), nullptr);
        EXPECT_EQ(error, texts[i]);
    }
    // Taken out while the fake classes and the scripts still exist. The behaviour stays on the
    // game object until TearDown destroys it without these hooks.
    SetScriptComponentHooks(ScriptComponentHooks{});
    s_Instances.clear();
    // The scripts are not in m_Roots, so they are destroyed here. Otherwise TearDown would count
    // two objects too many.
    DestroySingleObject(goalieScript);
    DestroySingleObject(brokenScript);
}
