// Bodies and registration of the test script classes.
#include "tests/Platform/Tarmic/TarmicTestClasses.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestEnvironment.h"

namespace TarmicTest
{
    // These bodies give the runtime tests classes with known results to invoke, override, finalize
    // and make fail. Failure takes three routes: a raise inside an internal call, a raise under
    // nested native callbacks, and a raise from a static constructor or a resumed coroutine.
    // Internal calls are found by name, so the strings in Fail and FailThroughCallback must match
    // those registered near the end. Finalizer counts are atomic because the finalizer may run off
    // the main thread.
    std::atomic<int> Finalizable::s_Finalized{0};
    std::atomic<int> Finalizable::s_FinalizedOffMainThread{0};

    void Player::InitRequires(TarmicObject* attribute)
    {
        // The cast is unchecked: this initializer must be paired only with RequiresAttribute, as
        // Player's declaration does.
        static_cast<RequiresAttribute*>(attribute)->m_Count = 3;
    }

    void Player::Construct()
    {
        m_Speed = 1.5f;
        ++s_Created;
    }

    TarmicString* Player::Greet(TarmicString* other)
    {
        return Tarmic::StringConcat(Tarmic::StringConcat(m_Name, Tarmic::StringNew(u" greets ")), other);
    }

    void Player::Move(Vector2 delta, float scale)
    {
        m_Position.x += delta.x * scale;
        m_Position.y += delta.y * scale;
    }

    TarmicString* Player::Describe()
    {
        return Tarmic::StringNew(u"player");
    }

    // Describe is not a C++ virtual, so a direct call through a Player pointer yields "player"
    // even for a Boss. Only the runtime's own dispatch, using the kVirtual and kOverride entries,
    // reaches this body.
    TarmicString* Boss::Describe()
    {
        return Tarmic::StringNew(u"boss");
    }

    void Player::Fail(TarmicString* message)
    {
        TARMIC_INTERNAL_CALL(raise, void (*)(TarmicString*), "TarmicTests.Player::RaiseArgument");
        raise(message);
    }

    int32_t Player::FailThroughCallback(int32_t depth)
    {
        TARMIC_INTERNAL_CALL(visit, int32_t (*)(int32_t), "TarmicTests.Player::VisitWithCallback");
        return visit(depth);
    }

    void BrokenStatics::StaticConstruct()
    {
        Tarmic::RaiseInvalidOperation("no statics today");
    }

    void Finalizable::Finalize()
    {
        ++s_Finalized;
        if (!Tarmic::IsMainThread())
            ++s_FinalizedOffMainThread;
    }

    Tarmic::Coroutine CountTo(int32_t limit, Tarmic::Array<int32_t>* log)
    {
        // Entry i is logged before value i is yielded, so the log shows how far the body has run.
        // The log needs at least limit elements; a limit of 0 or less yields nothing.
        for (int32_t i = 0; i < limit; ++i)
        {
            (*log)[static_cast<uint32_t>(i)] = i;
            co_yield Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &i);
        }
    }

    Tarmic::Coroutine ThrowAfterOne()
    {
        // One step succeeds first, so the raise comes from a resumed body.
        co_yield nullptr;
        Tarmic::RaiseInvalidOperation("coroutine failed");
    }

    namespace
    {
        void RaiseArgumentCall(TarmicString* message)
        {
            const std::string text = Tarmic::StringToUTF8(message);
            Tarmic::RaiseArgument(text.c_str(), "message");
        }

        // Engine-side helper that runs a callback per level; the raise happens in the innermost.
        int32_t RunNested(int32_t depth, int32_t (*callback)())
        {
            // With depth 2 the callback runs under three RunNested frames, which the raise must
            // cross; the additions happen only if the callback returns.
            if (depth <= 0)
                return callback();
            return RunNested(depth - 1, callback) + 1;
        }

        int32_t RaiseFromCallback()
        {
            // There is no return statement, so the raise must not come back here.
            Tarmic::RaiseNotSupported("raised inside a callback");
        }

        int32_t VisitWithCallback(int32_t depth)
        {
            return RunNested(depth, &RaiseFromCallback);
        }

        // The comma operator runs both registrations during static initialization, and the closing
        // true only gives the constant its value.
        const bool s_InternalCalls = (Tarmic::AddInternalCall("TarmicTests.Player::RaiseArgument", reinterpret_cast<void*>(&RaiseArgumentCall)),
            Tarmic::AddInternalCall("TarmicTests.Player::VisitWithCallback", reinterpret_cast<void*>(&VisitWithCallback)), true);
    }

    TARMIC_REGISTER_CLASS(kTestImageName, EngineObject)
    TARMIC_REGISTER_CLASS(kTestImageName, Player)
    TARMIC_REGISTER_CLASS(kTestImageName, Boss)
    TARMIC_REGISTER_CLASS(kTestImageName, Resource)
    TARMIC_REGISTER_CLASS(kTestImageName, Finalizable)
    TARMIC_REGISTER_CLASS(kTestImageName, Node)
    TARMIC_REGISTER_CLASS(kTestImageName, RawHolder)
    TARMIC_REGISTER_CLASS(kTestImageName, Counter)
    TARMIC_REGISTER_CLASS(kTestImageName, Vector2)
    TARMIC_REGISTER_CLASS(kTestImageName, NamedValue)
    TARMIC_REGISTER_CLASS(kTestImageName, Team)
    TARMIC_REGISTER_CLASS(kTestImageName, SerializeField)
}
