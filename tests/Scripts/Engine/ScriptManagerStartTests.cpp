// The script manager woken over the engine's compiled-in image, as "mainData" starts it: the
// lookups start-up makes by name all succeed, and classes are found by name afterwards.
#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "Scripts/Engine/UnhandledExceptionHandler.h"
#include "Scripts/Engine/ValueTypes.h"
#include "tests/Scripts/Engine/EngineScriptsTestEnvironment.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Each case starts from a manager that SetUp has already woken, so the tests only inspect what
    // the wake left behind. googletest builds a new fixture object for every test, which makes the
    // manager and the log capture fresh, while class statics such as Display's list and Font's
    // event outlive both.
    class ScriptManagerStart : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The name list has to be filled before AwakeFromLoad, since the manager wakes over
            // it; "Game.dll" is the assembly the Rink lookup names.
            m_Manager.GetAssemblyNames() = { "OrvixEngine.dll", "Game.dll" };
            m_Manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        }

        // Declared ahead of m_Manager, so the capture is already in place when the manager is
        // constructed and woken, and it is destroyed after the manager.
        LogCapture m_Log;
        TarmicManager m_Manager{ kMemBaseObject };
    };

    TEST_F(ScriptManagerStart, ACleanStartLogsNoLookupError)
    {
        // The streamed operand is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(m_Log.Messages().empty()) << m_Log.Messages().front();
        EXPECT_TRUE(OrvixEngine::UnhandledExceptionHandler::s_Registered) << "the catcher is registered by name";
        const CommonScriptingClasses& common = m_Manager.GetCommonClasses();
        // EXPECT rather than ASSERT lets the loop run on past a null entry, so one run counts all
        // the missing classes.
        for (ScriptingClassPtr klass : { common.tarmicBehaviour, common.scriptableObject, common.systemObject, common.vector2, common.vector3,
                 common.vector4, common.rect, common.quaternion, common.matrix4x4, common.bounds, common.color, common.color32, common.layerMask,
                 common.animationCurve, common.gradient, common.engineObject, common.multicastDelegate, common.serializeFieldAttribute,
                 common.serializePrivateVariablesAttribute, common.serializationCallbackReceiver })
            EXPECT_NE(klass, nullptr);
        for (ScriptingMethodPtr method : { common.onBeforeSerialize, common.onAfterDeserialize, common.extractStackTrace,
                 common.extractStringFromExceptionInternal, common.postprocessStacktrace, common.setProjectFolder,
                 common.guiCallWindowDelegate })
            EXPECT_NE(method, nullptr);
        // A non-null pointer could still be the wrong class. These two comparisons tie the lookup
        // by name to the class objects the script types report themselves.
        EXPECT_EQ(common.vector3, OrvixEngine::Vector3::Class());
        EXPECT_EQ(common.engineObject, OrvixEngine::Object::Class());
    }

    TEST_F(ScriptManagerStart, FindsTheCameraAndDisplayEntriesTheEngineCalls)
    {
        const CommonScriptingClasses& common = m_Manager.GetCommonClasses();
        for (ScriptingMethodPtr method : { common.fireOnPreCull, common.fireOnPreRender, common.fireOnPostRender, common.recreateDisplayList,
                 common.fireDisplaysUpdated })
            EXPECT_NE(method, nullptr);
        for (ScriptingClassPtr klass : { common.camera, common.display, common.mesh, common.renderTexture, common.boneWeight })
            EXPECT_NE(klass, nullptr);
        EXPECT_EQ(common.camera, OrvixEngine::Camera::Class());

        // The engine rebuilds the display list with the screens' handles.
        int screens[2];
        // Only the addresses of the two ints matter: they give two distinct non-null handles to
        // compare against, and the test never reads the ints.
        Tarmic::Array<void*>* handles = Tarmic::Array<void*>::New(2);
        (*handles)[0] = &screens[0];
        (*handles)[1] = &screens[1];
        ResetCommonScriptMethods();
        InvokeRecreateDisplayList(ToScriptingObject(handles));
        // Handle order counts here. The first handle must end up on the main display, and two
        // handles must give a list of length two.
        EXPECT_EQ(OrvixEngine::Display::get_main()->nativeDisplay, &screens[0]);
        EXPECT_EQ(OrvixEngine::Display::displays->Length(), 2u);
        // The list is static, but the handle just checked points into the local screens array,
        // which ends with this test. The static constructor therefore runs again while the array
        // still exists.
        OrvixEngine::Display::StaticConstruct();
        ResetCommonScriptMethods();
    }

    // The text module announces a rebuilt font texture through the method start-up finds: the
    // static event hears of it before the font's own callback.
    TEST_F(ScriptManagerStart, FindsTheFontTextureRebuiltEntry)
    {
        ScriptingMethodPtr method = m_Manager.GetCommonClasses().fontInvokeTextureRebuilt;
        ASSERT_NE(method, nullptr);
        // A static local can be used by a lambda without a capture, so both handlers below reach
        // the local string through this pointer.
        static std::string* s_Order = nullptr;
        std::string order;
        s_Order = &order;
        auto* font = static_cast<OrvixEngine::Font*>(Tarmic::ObjectNew(OrvixEngine::Font::Class()));
        auto* event = OrvixEngine::FontTextureRebuiltEvent::FromLambda([](OrvixEngine::Font*) { *s_Order += "event;"; });
        OrvixEngine::Font::add_textureRebuilt(event);
        font->add_textureRebuildCallback(OrvixEngine::FontTextureRebuiltHandler::FromLambda([] { *s_Order += "callback;"; }));
        ScriptingInvocation invocation(method);
        // The font travels as an argument; no target object is set on the invocation.
        invocation.m_Arguments.AddObject(ToScriptingObject(font));
        invocation.Invoke();
        // Each handler appends its own mark, so this one comparison checks both the order and that
        // each ran exactly once. A second callback, for instance, would give
        // "event;callback;callback;".
        EXPECT_EQ(order, "event;callback;");
        // The event is static and would keep the handler for later tests. It is removed before
        // s_Order is cleared, because the handler writes through that pointer.
        OrvixEngine::Font::remove_textureRebuilt(event);
        s_Order = nullptr;
    }

    TEST_F(ScriptManagerStart, TheCatcherHearsOfExceptionsNothingCaughtAfterTheEnginesLog)
    {
        // The exception is built by name and never thrown; it goes straight to the report call.
        TarmicObject* exception = Tarmic::ExceptionFromName(Tarmic::GetCoreLibrary(), "System", "InvalidOperationException", "lost in the loop");
        // Clearing first means the text matched below can only come from the report.
        m_Log.Clear();
        Tarmic::ReportUnhandledException(exception);
        EXPECT_EQ(OrvixEngine::UnhandledExceptionHandler::s_LastUnhandled, exception);
        EXPECT_TRUE(m_Log.Contains("lost in the loop")) << "the engine's own log entry";
    }

    TEST_F(ScriptManagerStart, FindsClassesByNameInTheEngineImageAndTheGamesAssembly)
    {
        EXPECT_EQ(m_Manager.FindClass("OrvixEngine.dll", "OrvixEngine", "StackTraceUtility"), OrvixEngine::StackTraceUtility::Class());
        EXPECT_EQ(ScriptingFindClass("Game.dll", "ScriptTest", "Rink"), ScriptTest::Rink::Class());
        EXPECT_EQ(FindEngineScriptClass("TarmicBehaviour", false), OrvixEngine::TarmicBehaviour::Class());
        // A name that is not in the assembly gives null, and the empty log checked next shows that
        // such a miss is silent.
        EXPECT_EQ(ScriptingFindClass("Game.dll", "ScriptTest", "Arena"), nullptr);
        EXPECT_TRUE(m_Log.Messages().empty());
    }

    TEST_F(ScriptManagerStart, NativeClassesMapToTheScriptClassOfTheirNameOrOfTheirNearestBase)
    {
        struct Case
        {
            int32_t classID;
            ScriptingClassPtr expected;
        };
        const Case cases[] = {
            { Behaviour::kClassID, OrvixEngine::Behaviour::Class() },
            { Component::kClassID, OrvixEngine::Component::Class() },
            { Transform::kClassID, OrvixEngine::Transform::Class() },
            { GameObject::kClassID, OrvixEngine::GameObject::Class() },
            // No script classes of these names: the nearest base's.
            { TimeManager::kClassID, OrvixEngine::Object::Class() },
            { TarmicManager::kClassID, OrvixEngine::Object::Class() },
        };
        for (const Case& c : cases)
            EXPECT_EQ(m_Manager.GetScriptClassForClassID(c.classID), c.expected) << c.classID;
        // Null, not the engine Object's class: the fall back to a nearest base does not extend to
        // these two IDs.
        EXPECT_EQ(m_Manager.GetScriptClassForClassID(-3), nullptr);
        EXPECT_EQ(m_Manager.GetScriptClassForClassID(5000), nullptr);

        ScriptingObjectPtr object = FindScriptingClassForClassID(Transform::kClassID);
        // Despite the function's name, the result is an object rather than a class pointer. It
        // must be non-null before the next line reads its class.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(ScriptingObjectGetClass(object), OrvixEngine::Transform::Class());
    }
}
