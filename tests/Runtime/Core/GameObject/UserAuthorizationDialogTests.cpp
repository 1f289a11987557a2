// Tests of the authorization dialog's game object following its show flag.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/GameObject/UserAuthorizationDialog.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The dialog's script class as the script runtime would name it.
    Object* s_DialogScript = nullptr;
    int s_DialogClassToken = 0;

    ScriptComponentHooks DialogScriptHooks()
    {
        ScriptComponentHooks hooks{};
        hooks.findScriptByClassName = [](const char* name) -> Object* { return strcmp(name, "UserAuthorizationDialog") == 0 ? s_DialogScript : nullptr; };
        hooks.getScriptAssetClass = [](Object&) { return reinterpret_cast<ScriptingClassPtr>(&s_DialogClassToken); };
        return hooks;
    }

    class UserAuthorizationDialogTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            s_DialogScript = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateNormal);
            SetScriptComponentHooks(DialogScriptHooks());
            m_ObjectsBefore = InstanceIDMap::Get().Size();
        }
        void TearDown() override
        {
            if (GameObject* left = DialogObject())
                DestroyGameObjectForTests(left);
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
            SetScriptComponentHooks(ScriptComponentHooks{});
            DestroySingleObject(s_DialogScript);
            s_DialogScript = nullptr;
        }
        GameObject* DialogObject() const
        {
            Object* object = Object::IDToPointer(m_State.m_GameObjectInstanceID);
            return object != nullptr && object->IsDerivedFromClassID(GameObject::kClassID) ? static_cast<GameObject*>(object) : nullptr;
        }

        UserAuthorizationDialogState m_State;
        size_t m_ObjectsBefore = 0;
    };
}

TEST_F(UserAuthorizationDialogTests, HiddenWithoutObjectDoesNothing)
{
    EXPECT_EQ(UpdateUserAuthorizationDialog(m_State), nullptr);
    EXPECT_EQ(m_State.m_GameObjectInstanceID, 0);
    EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
}

TEST_F(UserAuthorizationDialogTests, ShownCreatesTheHiddenObjectOnceAndHidingDestroysIt)
{
    m_State.m_Show = 1;
    Component* dialog = UpdateUserAuthorizationDialog(m_State);
    ASSERT_NE(dialog, nullptr);
    GameObject* gameObject = DialogObject();
    ASSERT_NE(gameObject, nullptr);
    const int32_t firstID = m_State.m_GameObjectInstanceID;
    EXPECT_STREQ(gameObject->GetName(), "");
    EXPECT_EQ(gameObject->GetHideFlags(), 1u);
    ASSERT_EQ(gameObject->GetComponentCount(), 2u);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(0), 4);
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(1), 114);
    EXPECT_EQ(dialog, gameObject->GetComponentPtrAtIndex(1));

    // Shown again: the same object and component, nothing new made.
    const size_t objectsShown = InstanceIDMap::Get().Size();
    EXPECT_EQ(UpdateUserAuthorizationDialog(m_State), dialog);
    EXPECT_EQ(m_State.m_GameObjectInstanceID, firstID);
    EXPECT_EQ(InstanceIDMap::Get().Size(), objectsShown);

    m_State.m_Show = 0;
    EXPECT_EQ(UpdateUserAuthorizationDialog(m_State), nullptr);
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr);
    EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
    // Hiding twice finds nothing left to destroy.
    EXPECT_EQ(UpdateUserAuthorizationDialog(m_State), nullptr);

    // Shown after being destroyed: a fresh object.
    m_State.m_Show = 1;
    ASSERT_NE(UpdateUserAuthorizationDialog(m_State), nullptr);
    EXPECT_NE(m_State.m_GameObjectInstanceID, firstID);
    EXPECT_NE(DialogObject(), nullptr);
}

TEST_F(UserAuthorizationDialogTests, WithoutTheScriptClassTheObjectHasNoDialog)
{
    SetScriptComponentHooks(ScriptComponentHooks{});
    m_State.m_Show = 1;
    LogCapture log;
    EXPECT_EQ(UpdateUserAuthorizationDialog(m_State), nullptr);
    EXPECT_TRUE(log.Contains("Can't add component because class 'UserAuthorizationDialog' doesn't exist!"));
    GameObject* gameObject = DialogObject();
    ASSERT_NE(gameObject, nullptr);
    EXPECT_EQ(gameObject->GetComponentCount(), 1u);
    // A second update reuses the object instead of piling up new ones.
    EXPECT_EQ(UpdateUserAuthorizationDialog(m_State), nullptr);
    EXPECT_EQ(DialogObject(), gameObject);
}
