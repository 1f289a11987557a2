// The tween requests of the script layer over real game objects: named arguments of any numeric
// width, axis moves, rotations with moves, paths, stopping with children, destroyed targets, and
// the refusals and warnings. The timeline's own rules are the tween engine's tests.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Tween/Tweener.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Scripts/Game/GameScriptsTestEnvironment.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using Game::Tweener;
    using GameTests::S;
    using OrvixEngine::Vector3;

    constexpr float kFrame = 1.0f / 30.0f;

    ScriptingClassPtr TweenScriptClassFor(int32_t classID)
    {
        switch (classID)
        {
            case ::GameObject::kClassID: return OrvixEngine::GameObject::Class();
            case ::Transform::kClassID: return OrvixEngine::Transform::Class();
            default: return nullptr;
        }
    }

    template<class T>
    TarmicObject* BoxedArgument(T value)
    {
        return Tarmic::ValueBox(Tarmic::ClassOf<T>(), &value);
    }

    class TweenerTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            SetScriptClassForClassIDLookup(&TweenScriptClassFor);
            Tweener::ManualStepping(true);
        }
        void TearDown() override
        {
            for (::GameObject* object : m_Roots)
            {
                if (object != nullptr)
                    Tweener::Stop(Script(*object), true);
                DestroyGameObjectForTests(object);
            }
            Tweener::Step(0.0f, 0.0f);
        }

        ::GameObject& Make(const char* name, ::GameObject* parent = nullptr)
        {
            ::GameObject& object = MakeGameObject(name, parent);
            if (parent == nullptr)
                m_Roots.push_back(&object);
            return object;
        }

        static OrvixEngine::GameObject* Script(::GameObject& object)
        {
            return static_cast<OrvixEngine::GameObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(&object)));
        }

        static Vector3f Position(::GameObject& object) { return TransformOf(object).GetPosition(); }

        static System::Collections::Hashtable* Args(std::initializer_list<std::pair<const char*, TarmicObject*>> pairs)
        {
            Tarmic::Array<TarmicObject*>* flat = Tarmic::Array<TarmicObject*>::New(static_cast<uint32_t>(pairs.size() * 2));
            uint32_t i = 0;
            for (const auto& pair : pairs)
            {
                flat->Data()[i++] = S(pair.first);
                flat->Data()[i++] = pair.second;
            }
            return Tweener::Args(flat);
        }

        static void Frames(int count, float scaled = kFrame, float unscaled = kFrame)
        {
            for (int i = 0; i < count; ++i)
                Tweener::Step(scaled, unscaled);
        }

        std::vector<::GameObject*> m_Roots;
    };
}

TEST_F(TweenerTests, NamedArgumentsOfAnyWidthMoveOneAxisAndLandExactly)
{
    ::GameObject& part = Make("part");
    TransformOf(part).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // As the outfit passes them: a 64-bit duration, a 32-bit x and delay, an int ease.
    Tweener::MoveTo(Script(part), Args({ { "duration", BoxedArgument(0.1) }, { "x", BoxedArgument(1.7f) }, { "delay", BoxedArgument(0.05f) }, { "ease", BoxedArgument<int32_t>(21) } }));
    EXPECT_EQ(Tweener::ActiveCount(), 1);
    Frames(1);
    EXPECT_EQ(Position(part).x, 1.0f) << "still in its delay";
    Frames(10);
    EXPECT_EQ(Position(part), Vector3f(1.7f, 2.0f, 3.0f));
    EXPECT_EQ(Tweener::ActiveCount(), 0);
}

TEST_F(TweenerTests, AMoveAndARotationRunTogetherWhileASecondMoveReplacesTheFirst)
{
    ::GameObject& puck = Make("puck");
    Tweener::MoveTo(Script(puck), Vector3{ 10.0f, 0.0f, 0.0f }, 1.0f);
    Tweener::RotateTo(Script(puck), Vector3{ 0.0f, 90.0f, 0.0f }, 0.5f);
    Frames(3);
    Tweener::MoveTo(Script(puck), Args({ { "position", BoxedArgument(Vector3{ -2.0f, 0.0f, 1.0f }) }, { "duration", BoxedArgument<int32_t>(0) } }));
    Frames(30);
    EXPECT_EQ(Position(puck), Vector3f(-2.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Script(puck)->GetTransform()->GetLocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(Tweener::ActiveCount(), 0);
}

TEST_F(TweenerTests, LocalMovesScalesAndUnscaledTime)
{
    ::GameObject& parent = Make("parent");
    TransformOf(parent).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    ::GameObject& child = Make("child", &parent);
    Tweener::MoveTo(Script(child), Args({ { "y", BoxedArgument(2.0) }, { "local", BoxedArgument(true) }, { "duration", BoxedArgument(0.5f) }, { "unscaled", BoxedArgument(true) } }));
    Tweener::ScaleTo(Script(parent), Vector3{ 2.0f, 2.0f, 2.0f }, 0.5f);
    Frames(20, 0.0f, kFrame);
    // Made at the world origin under a parent at x 5, the child keeps its local x of -5.
    EXPECT_EQ(TransformOf(child).GetLocalPosition(), Vector3f(-5.0f, 2.0f, 0.0f)) << "unscaled time runs at time scale 0";
    EXPECT_EQ(TransformOf(parent).GetLocalScale(), Vector3f(1.0f, 1.0f, 1.0f)) << "scaled time waits";
    Frames(20);
    EXPECT_EQ(TransformOf(parent).GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
}

TEST_F(TweenerTests, StoppingWithChildrenEndsTheirTweensToo)
{
    ::GameObject& root = Make("root");
    ::GameObject& child = Make("child", &root);
    ::GameObject& other = Make("other");
    for (::GameObject* object : { &root, &child, &other })
        Tweener::MoveTo(Script(*object), Args({ { "z", BoxedArgument(4.0f) }, { "local", BoxedArgument(true) }, { "duration", BoxedArgument(1.0f) } }));
    Frames(2);
    Tweener::Stop(Script(root), false);
    EXPECT_EQ(Tweener::ActiveCount(), 2);
    Tweener::Stop(Script(root), true);
    EXPECT_EQ(Tweener::ActiveCount(), 1);
    const float stopped = TransformOf(child).GetLocalPosition().z;
    Frames(40);
    EXPECT_EQ(TransformOf(child).GetLocalPosition().z, stopped);
    EXPECT_EQ(TransformOf(other).GetLocalPosition().z, 4.0f);
}

TEST_F(TweenerTests, ADestroyedTargetEndsItsTweensQuietly)
{
    ::GameObject& doomed = MakeGameObject("doomed");
    Tweener::MoveTo(Script(doomed), Args({ { "x", BoxedArgument(3.0f) }, { "duration", BoxedArgument(1.0f) }, { "onDone", S("Arrived") } }));
    Frames(2);
    DestroyGameObjectForTests(&doomed);
    LogCapture log;
    Frames(40);
    EXPECT_EQ(Tweener::ActiveCount(), 0);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(TweenerTests, PathsFollowTheirNodesAndShortOnesAreRefused)
{
    ::GameObject& skater = Make("skater");
    ::GameObject& a = Make("a");
    ::GameObject& b = Make("b");
    TransformOf(b).SetPosition(Vector3f(0.0f, 0.0f, 6.0f));
    Tarmic::Array<OrvixEngine::Transform*>* one = Tarmic::Array<OrvixEngine::Transform*>::New(1);
    one->Data()[0] = Script(a)->GetTransform();
    LogCapture log;
    Tweener::MoveTo(Script(skater), Args({ { "path", one }, { "speed", BoxedArgument(3.0f) } }));
    EXPECT_EQ(Tweener::ActiveCount(), 0);
    EXPECT_EQ(log.Count("at least two nodes"), 1);

    Tarmic::Array<OrvixEngine::Transform*>* two = Tarmic::Array<OrvixEngine::Transform*>::New(2);
    two->Data()[0] = Script(a)->GetTransform();
    two->Data()[1] = Script(b)->GetTransform();
    Tweener::MoveTo(Script(skater), Args({ { "path", two }, { "speed", BoxedArgument(3.0f) }, { "ease", BoxedArgument(21) }, { "loop", BoxedArgument(3) } }));
    Frames(1, 1.0f, 1.0f);
    EXPECT_NEAR(Position(skater).z, 3.0f, 1e-4f);
    Frames(1, 1.5f, 1.5f);
    EXPECT_NEAR(Position(skater).z, 1.5f, 1e-4f) << "restarted from the first node";
    EXPECT_EQ(Tweener::ActiveCount(), 1) << "a looping path never ends";
}

TEST_F(TweenerTests, UnknownNamesWrongKindsAndUnknownEasesWarn)
{
    // An unknown ease is reported once per process.
    ORVIX_TEST_IN_FRESH_PROCESS();
    ::GameObject& prop = Make("prop");
    LogCapture log;
    Tweener::MoveTo(Script(prop), Args({ { "x", BoxedArgument(1.0f) }, { "wobble", BoxedArgument(1.0f) }, { "delay", S("soon") }, { "ease", BoxedArgument(22) } }));
    EXPECT_EQ(log.Count("unknown argument \"wobble\""), 1);
    EXPECT_EQ(log.Count("\"delay\" has a value of the wrong kind"), 1);
    EXPECT_EQ(log.Count("ease 22 has no curve"), 1);
    Tweener::MoveTo(Script(prop), Args({ { "x", BoxedArgument(2.0f) }, { "ease", BoxedArgument(22) } }));
    EXPECT_EQ(log.Count("ease 22 has no curve"), 1) << "once per code";
    Tweener::MoveTo(Script(prop), Args({ { "duration", BoxedArgument(1.0f) } }));
    EXPECT_EQ(log.Count("neither"), 1);
    Tweener::MoveTo(nullptr, Vector3{ 0.0f, 0.0f, 0.0f }, 1.0f);
    EXPECT_EQ(log.Count("null or destroyed"), 1);
    Frames(60);
    EXPECT_EQ(Position(prop).x, 2.0f);
}
