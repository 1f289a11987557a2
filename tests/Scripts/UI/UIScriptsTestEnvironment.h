// The UI library tests' world: the script runtime with the script API's calls, game objects with
// transforms, and behaviours of compiled script classes added to them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Tarmic/TarmicObject.h"

class GameObject;
class Object;
class TarmicBehaviour;

namespace UITests
{
    class UIScriptTest : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // A root object, or a child of the parent.
        GameObject& MakeObject(const char* name, GameObject* parent = nullptr);
        // A behaviour of the script class on the object, woken as an added component is.
        TarmicBehaviour& AddScript(GameObject& gameObject, const TarmicClass* klass);
        template<class T>
        T* AddScriptAs(GameObject& gameObject)
        {
            return static_cast<T*>(ScriptInstance(AddScript(gameObject, T::Class())));
        }
        static TarmicObject* ScriptInstance(TarmicBehaviour& behaviour);
        template<class T>
        static T* ScriptOf(Object* native)
        {
            return static_cast<T*>(ScriptObjectOf(native));
        }
        static TarmicObject* ScriptObjectOf(Object* native);

        std::vector<GameObject*> m_Roots;
    };
}
