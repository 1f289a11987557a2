// Invocation by method handle: arguments as pointers, boxed and raw results, converting invokes,
// and script exceptions returned through the out slot, including raises from internal calls.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestClasses.h"

namespace
{
    using namespace Tarmic;
    using TarmicTest::Player;

    // Makes a player the way a script's `new` would: allocate, then run the parameterless
    // constructor. The name is stored last, so the constructor can't overwrite it.
    Player* NewPlayer(const char16_t* name)
    {
        Player* player = static_cast<Player*>(ObjectNew(Player::Class()));
        TarmicObject* exception = nullptr;
        // The constructor's exception is checked here, so a failing constructor shows up in this
        // helper and not as odd values in a test.
        RuntimeObjectInit(player, &exception);
        EXPECT_EQ(exception, nullptr);
        player->m_Name = StringNew(name);
        return player;
    }

    // Callers check the exception for null before they ask for its message.
    std::string MessageOf(TarmicObject* exception)
    {
        return StringToUTF8(ExceptionGetMessage(exception));
    }

    // The hook's lambda captures nothing, so it hands the exception over through this variable.
    // The test sets it back to null once it has read it.
    TarmicObject* s_UnhandledTyped = nullptr;

    // Methods of one C++ signature (a by-reference total and a count) in every form a method can
    // take; each returns the old total and leaves its own mark in the new one.
    struct Tally;
    // Declared ahead of the class because the class registers it by name, while its body needs the
    // complete class to read `m_Step`.
    int32_t SubtractFrom(Tally* self, int32_t& total, int32_t times);

    // The forms are a plain member, a const member, a free function that takes the receiver first,
    // and static members. A script sees the same parameters and result for each of them.
    struct Tally : TarmicObject
    {
        TARMIC_CLASS(Tally, TarmicObject, "TarmicTests", "Tally")
        TARMIC_FIELD(int32_t, m_Step)
        TARMIC_METHOD(Add)
        TARMIC_METHOD(Scale)
        TARMIC_INSTANCE_FUNCTION("Subtract", SubtractFrom)
        TARMIC_METHOD(Refuse)
        TARMIC_METHOD(Square)
        TARMIC_METHOD(Negate)

        int32_t Add(int32_t& total, int32_t times)
        {
            // `total` refers to the caller's variable, so the old value has to be copied before
            // the update. The result and the changed argument can then be checked separately.
            const int32_t old = total;
            total += m_Step * times;
            return old;
        }
        int32_t Scale(int32_t& total, int32_t times) const
        {
            const int32_t old = total;
            // The sum is taken before the multiplication: a step of 3, a total of 10 and a count
            // of 2 give 10 * (3 + 2) = 50.
            total *= m_Step + times;
            return old;
        }
        int32_t Refuse(int32_t& total, int32_t)
        {
            // Written before the raise, so the test can see that a change made through a reference
            // stays when the method fails.
            total = -1;
            // This call doesn't come back, which is why the method has no return statement.
            RaiseArgument("refused", "times");
        }
        static int32_t Square(int32_t& total, int32_t times)
        {
            const int32_t old = total;
            // No receiver and so no step: 10 and 2 give 10 * 10 + 2 = 102.
            total = total * total + times;
            return old;
        }
        static int32_t Negate(int32_t& total, int32_t times)
        {
            const int32_t old = total;
            // A second static body with the same signature and another answer, -(10 + 2) = -12, so
            // that running the wrong one shows.
            total = -(total + times);
            return old;
        }
    };

    // `self` takes the place of `this`. With a step of 3, a total of 10 and a count of 2, the
    // total becomes 10 - 6 = 4.
    int32_t SubtractFrom(Tally* self, int32_t& total, int32_t times)
    {
        const int32_t old = total;
        total -= self->m_Step * times;
        return old;
    }

    // A result of each plain type a register carries, for the invokes into typed result slots.
    struct Readings : TarmicObject
    {
        // The results cover a bool, a signed byte, a 16-bit character, an enum, a 64-bit integer,
        // both floating-point widths and a reference, so that each size and kind of result passes
        // through the invoke.
        TARMIC_CLASS(Readings, TarmicObject, "TarmicTests", "Readings")
        TARMIC_FIELD(int32_t, m_Base)
        TARMIC_METHOD(IsAbove)
        TARMIC_METHOD(Negated)
        TARMIC_METHOD(Letter)
        TARMIC_METHOD(Side)
        TARMIC_METHOD(Shifted)
        TARMIC_METHOD(Half)
        TARMIC_METHOD(Scaled)
        TARMIC_METHOD(Itself)
        TARMIC_METHOD(Drift)

        bool IsAbove(int32_t limit) { return m_Base > limit; }
        // A negative result, so a byte that is carried in a wider register must keep its sign and
        // bring no extra bytes with it.
        int8_t Negated() { return static_cast<int8_t>(-m_Base); }
        // With a base of 5 this is U+0405, where both bytes are nonzero, so a result cut to one
        // byte would differ.
        char16_t Letter() { return static_cast<char16_t>(u'\u0400' + m_Base); }
        TarmicTest::Team Side() { return m_Base > 0 ? TarmicTest::Team::Away : TarmicTest::Team::Home; }
        // Widened before the shift, because 5 shifted by 33 is 42949672960 and doesn't fit in 32
        // bits.
        int64_t Shifted(int32_t by) { return static_cast<int64_t>(m_Base) << by; }
        float Half() { return static_cast<float>(m_Base) / 2.0f; }
        // Static, so it runs without a receiver; its double argument and result go through the
        // invoke at full width.
        static double Scaled(double by) { return by * -0.25; }
        Readings* Itself() { return this; }
        // Takes and returns a float, so the raise happens on a floating-point call. The field is
        // written first to prove that the body really started.
        float Drift(float)
        {
            m_Base = -1;
            RaiseArgument("drifted", "by");
        }
    };

    // Invokes `name` into a slot of its result type and into an untyped buffer: the same bytes,
    // the expected value, and nothing written past the result.
    template<class T>
    void ExpectTypedAndUntypedAgree(const char* name, TarmicObject* target, void** args, int argCount, T expected)
    {
        // Adds the method's name to each failure reported in this helper, which would otherwise
        // show the same lines for every method.
        SCOPED_TRACE(name);
        const TarmicMethod* method = ClassGetMethodFromName(Readings::Class(), name, argCount);
        ASSERT_NE(method, nullptr);
        // A junk pointer that is not null: it turns null only if a successful invoke writes the
        // out slot.
        TarmicObject* exception = reinterpret_cast<TarmicObject*>(0x1);
        T typed{};
        // The slot's pointer type marks the difference between the two calls: here it points to a
        // `T`, while the second call casts its buffer to `void*`.
        EXPECT_TRUE(RuntimeInvokeRaw(method, target, args, &typed, &exception));
        EXPECT_EQ(exception, nullptr) << "the out slot is cleared";
        EXPECT_EQ(typed, expected);
        // One byte more than the result needs; the last one stands guard against a write that is
        // too wide.
        unsigned char untyped[sizeof(T) + 1];
        std::memset(untyped, 0xA5, sizeof(untyped));
        EXPECT_TRUE(RuntimeInvokeRaw(method, target, args, static_cast<void*>(untyped), &exception));
        // Comparing raw bytes is sound because the types used here are scalars without padding.
        EXPECT_EQ(std::memcmp(untyped, &typed, sizeof(T)), 0);
        EXPECT_EQ(untyped[sizeof(T)], 0xA5) << "only the result's own bytes are written";
    }

    // A base of 5 decides the expected values: 5 is above 4, half of it is 2.5, and its negation
    // is -5.
    TEST(TarmicInvoke, TypedResultSlotsGetTheSameBytesAsUntypedOnes)
    {
        Readings* readings = static_cast<Readings*>(ObjectNew(Readings::Class()));
        readings->m_Base = 5;
        int32_t limit = 4, by = 33;
        double factor = 10.0;
        // Each entry is the address of an argument's value, so the variables must stay alive for
        // as long as the arrays are used.
        void* limitArgs[] = {&limit};
        void* byArgs[] = {&by};
        void* factorArgs[] = {&factor};
        ExpectTypedAndUntypedAgree<bool>("IsAbove", readings, limitArgs, 1, true);
        ExpectTypedAndUntypedAgree<int8_t>("Negated", readings, nullptr, 0, int8_t(-5));
        ExpectTypedAndUntypedAgree<char16_t>("Letter", readings, nullptr, 0, u'\u0405');
        ExpectTypedAndUntypedAgree<TarmicTest::Team>("Side", readings, nullptr, 0, TarmicTest::Team::Away);
        ExpectTypedAndUntypedAgree<int64_t>("Shifted", readings, byArgs, 1, int64_t(5) << 33);
        ExpectTypedAndUntypedAgree<float>("Half", readings, nullptr, 0, 2.5f);
        // The static method is given a null target, and 10.0 * -0.25 is -2.5.
        ExpectTypedAndUntypedAgree<double>("Scaled", nullptr, factorArgs, 1, -2.5);
        ExpectTypedAndUntypedAgree<Readings*>("Itself", readings, nullptr, 0, readings);
        // The same method again, now with a slot typed as the base class, which must receive the
        // same pointer.
        ExpectTypedAndUntypedAgree<TarmicObject*>("Itself", readings, nullptr, 0, static_cast<TarmicObject*>(readings));

        // A slot of another type than the result's still gets the result's own bytes, no more.
        TarmicObject* exception = nullptr;
        // A pattern in all four bytes shows which of them an invoke touches. In little-endian
        // order a bool's single byte is the lowest one, so 0x55555555 becomes 0x55555501.
        uint32_t word = 0x55555555u;
        EXPECT_TRUE(RuntimeInvokeRaw(ClassGetMethodFromName(Readings::Class(), "IsAbove", 1), readings, limitArgs, &word, &exception));
        EXPECT_EQ(word, 0x55555501u) << "a bool's one byte";
        // The word is reused without a reset, since the float covers all four of its bytes.
        EXPECT_TRUE(RuntimeInvokeRaw(ClassGetMethodFromName(Readings::Class(), "Half", 0), readings, nullptr, &word, &exception));
        EXPECT_EQ(word, std::bit_cast<uint32_t>(2.5f)) << "a float's bits, not an integer register's";
        // Starts at zero, so the comparison as a whole 64-bit number sees nothing but the
        // pointer's bytes.
        int64_t wide = 0;
        EXPECT_TRUE(RuntimeInvokeRaw(ClassGetMethodFromName(Readings::Class(), "Itself", 0), readings, nullptr, &wide, &exception));
        EXPECT_EQ(wide, reinterpret_cast<intptr_t>(readings));

        // Null targets and handles fail the same way into a typed slot.
        float half = -1.0f;
        EXPECT_FALSE(RuntimeInvokeRaw(ClassGetMethodFromName(Readings::Class(), "Half", 0), nullptr, nullptr, &half, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::NullReferenceException::Class());
        // A bare `nullptr` has no pointed-to type, so the cast states that it is a method handle.
        EXPECT_FALSE(RuntimeInvokeRaw(static_cast<const TarmicMethod*>(nullptr), readings, nullptr, &half, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::ArgumentNullException::Class());
        // Neither failed call touched the slot, which still holds its starting value.
        EXPECT_EQ(half, -1.0f);
    }

    // A raise leaves the invoke early, so the frame that the invoke linked has to be removed
    // during unwinding and not by the normal return.
    TEST(TarmicInvoke, ARaiseIntoATypedSlotIsReportedWithItsFrameAndUnlinksIt)
    {
        Readings* readings = static_cast<Readings*>(ObjectNew(Readings::Class()));
        const TarmicMethod* drift = ClassGetMethodFromName(Readings::Class(), "Drift", 1);
        ASSERT_NE(drift, nullptr);
        float by = 1.5f;
        void* args[] = {&by};
        // The surrounding trace is recorded and not assumed to be empty; the later checks are
        // written relative to it.
        const std::string before = CaptureStackTrace();

        float result = 7.0f;
        TarmicObject* exception = nullptr;
        EXPECT_FALSE(RuntimeInvokeRaw(drift, readings, args, &result, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::ArgumentException::Class());
        // The exception keeps the trace from the moment of the raise, so `Drift` is listed even
        // though its frame is gone by now. The text shows no parameter types, although the method
        // takes a float.
        EXPECT_EQ(StringToUTF8(ExceptionGetStackTrace(exception)), "  at TarmicTests.Readings.Drift ()\n" + before);
        EXPECT_EQ(result, 7.0f) << "a raising method stores no result";
        EXPECT_EQ(readings->m_Base, -1) << "what the body wrote before it raised";
        EXPECT_EQ(CaptureStackTrace(), before) << "the raise unlinked the invoke's frame";
        // Back in the test body, outside every script method, no script frame may remain linked.
        EXPECT_FALSE(StackFrameScope::InsideScriptFrame());

        SetUnhandledExceptionHook([](TarmicObject* raised) { s_UnhandledTyped = raised; });
        // A null out slot: the call still reports failure through its return value, and the
        // exception goes to the hook.
        EXPECT_FALSE(RuntimeInvokeRaw(drift, readings, args, &result, nullptr));
        // The hook is removed before the first assertion, which may leave the test early and would
        // otherwise keep the hook installed for later tests.
        SetUnhandledExceptionHook(nullptr);
        ASSERT_NE(s_UnhandledTyped, nullptr) << "without an out slot the raise goes to the unhandled hook";
        EXPECT_EQ(MessageOf(s_UnhandledTyped), "drifted");
        s_UnhandledTyped = nullptr;
    }

    // Covers each way to pass an argument and each shape of result: number, struct, string and
    // nothing.
    TEST(TarmicInvoke, MethodsByNameWithArguments)
    {
        Player* player = NewPlayer(u"Ana");
        EXPECT_EQ(player->m_Speed, 1.5f) << "the parameterless constructor ran";

        TarmicObject* exception = reinterpret_cast<TarmicObject*>(0x1);
        int32_t a = 3, b = 4, c = 5;
        void* two[] = {&a, &b};
        // `Add` exists with two and with three parameters, so the argument count in the lookup
        // picks the overload. Both are static and take a null target.
        TarmicObject* sum = RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Add", 2), nullptr, two, &exception);
        EXPECT_EQ(exception, nullptr) << "the out slot is cleared";
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->m_Class, ClassOf<int32_t>());
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(sum)), 7);

        void* three[] = {&a, &b, &c};
        int32_t raw = 0;
        // The raw form writes the number straight into the slot without a box: 3 + 4 + 5 = 12.
        EXPECT_TRUE(RuntimeInvokeRaw(ClassGetMethodFromName(Player::Class(), "Add", 3), nullptr, three, &raw, &exception));
        EXPECT_EQ(raw, 12);

        // A string is already a pointer to its object and goes in directly, where a number would
        // go in by address.
        void* greetArgs[] = {StringNew(u"Bo")};
        TarmicObject* greeting = RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Greet", 1), player, greetArgs, &exception);
        EXPECT_TRUE(StringEqualsASCII(static_cast<TarmicString*>(greeting), "Ana greets Bo"));

        // A struct is passed by address just like a number. From the starting position at the
        // origin, (1, -2) scaled by 3 moves the player to (3, -6).
        TarmicTest::Vector2 delta{1.0f, -2.0f};
        float scale = 3.0f;
        void* moveArgs[] = {&delta, &scale};
        RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Move", 2), player, moveArgs, &exception);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(player->m_Position.x, 3.0f);
        EXPECT_EQ(player->m_Position.y, -6.0f);

        // A struct result is boxed under its own class, so the caller can check the class before
        // it reads the fields.
        TarmicObject* position = RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "GetPosition", 0), player, nullptr, &exception);
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(position->m_Class, TarmicTest::Vector2::Class());
        EXPECT_EQ(static_cast<TarmicTest::Vector2*>(ObjectUnbox(position))->y, -6.0f);

        // A null result is no sign of failure here, as `Update` gives nothing back; only the out
        // slot tells the two apart.
        EXPECT_EQ(RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Update", 0), player, nullptr, &exception), nullptr);
        EXPECT_EQ(exception, nullptr);
    }

    // One invoker serves every method of a signature: each invoke must still reach its own body,
    // write through its reference argument and let its raise reach the caller.
    TEST(TarmicInvoke, MethodsOfOneSignatureEachRunTheirOwnBody)
    {
        // No constructor is run, so the step is set by hand. All the expected totals below depend
        // on it being 3.
        Tally* tally = static_cast<Tally*>(ObjectNew(Tally::Class()));
        tally->m_Step = 3;
        struct Case
        {
            const char* name;
            TarmicObject* target;
            int32_t totalAfter;
        };
        // Every row starts from a total of 10 and a count of 2, and the five results all differ:
        // 10 + 6, 10 * 5, 10 - 6, 100 + 2 and -(10 + 2). Running a neighbour's body can't pass
        // unnoticed.
        const Case cases[] = {
            {"Add", tally, 16},
            {"Scale", tally, 50},
            {"Subtract", tally, 4},
            {"Square", nullptr, 102},
            {"Negate", nullptr, -12},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const TarmicMethod* method = ClassGetMethodFromName(Tally::Class(), c.name, 2);
            ASSERT_NE(method, nullptr);
            // A null target in the table marks a static method, and the method record has to
            // agree.
            EXPECT_EQ(method->IsStatic(), c.target == nullptr);
            // Set anew for each row, because the invoked method writes its answer into this
            // variable.
            int32_t total = 10;
            int32_t times = 2;
            void* args[] = {&total, &times};
            int32_t old = 0;
            TarmicObject* exception = nullptr;
            EXPECT_TRUE(RuntimeInvokeRaw(method, c.target, args, &old, &exception));
            EXPECT_EQ(exception, nullptr);
            EXPECT_EQ(old, 10);
            EXPECT_EQ(total, c.totalAfter);

            int32_t typedTotal = 10;
            // The template arguments are written out so that the total is passed by reference;
            // deduced, it could turn into a copy. The extra parentheses keep the commas of the
            // template list from splitting the macro's arguments.
            EXPECT_EQ((CallMethod<int32_t, int32_t&, int32_t>(method, c.target, typedTotal, 2)), 10);
            EXPECT_EQ(typedTotal, c.totalAfter) << "the typed call reaches the same body";
        }
        // One is a member function and the other a free function, yet both records point to the
        // same invoker, so the body must be chosen from the method record on each call.
        EXPECT_EQ(ClassGetMethodFromName(Tally::Class(), "Add", 2)->m_Invoker, ClassGetMethodFromName(Tally::Class(), "Subtract", 2)->m_Invoker)
            << "the case above ran one invoker for several bodies";

        const TarmicMethod* refuse = ClassGetMethodFromName(Tally::Class(), "Refuse", 2);
        int32_t total = 10;
        int32_t times = 2;
        void* args[] = {&total, &times};
        // A value that `Refuse` never produces, so that a result stored by mistake would show.
        int32_t old = 7;
        TarmicObject* exception = nullptr;
        EXPECT_FALSE(RuntimeInvokeRaw(refuse, tally, args, &old, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::ArgumentException::Class());
        EXPECT_EQ(total, -1) << "what the body wrote before it raised";
        EXPECT_EQ(old, 7) << "a raising method stores no result";
    }

    // One exception variable is used throughout, so each step also shows that the invoke replaces
    // what the step before it left there.
    TEST(TarmicInvoke, ExceptionsComeBackThroughTheOutSlot)
    {
        Player* player = NewPlayer(u"Ana");
        TarmicObject* exception = nullptr;

        // Raised by an internal call the script method makes.
        void* failArgs[] = {StringNew(u"bad value")};
        EXPECT_EQ(RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Fail", 1), player, failArgs, &exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::ArgumentException::Class());
        EXPECT_EQ(MessageOf(exception), "bad value");
        EXPECT_TRUE(StringEqualsASCII(static_cast<System::ArgumentException*>(exception)->m_ParamName, "message"));
        const std::string text = ExceptionToText(exception);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(text.rfind("System.ArgumentException: bad value", 0), 0u) << text;
        EXPECT_NE(text.find("at TarmicTests.Player.Fail"), std::string::npos) << "the trace names the script frame: " << text;

        // Raised inside a native callback three engine frames below the internal call.
        int32_t depth = 3;
        // The depth is the number of engine frames between the internal call and the callback that
        // raises; the exception has to cross all of them to reach the out slot.
        void* depthArgs[] = {&depth};
        int32_t result = -1;
        EXPECT_FALSE(RuntimeInvokeRaw(ClassGetMethodFromName(Player::Class(), "FailThroughCallback", 1), player, depthArgs, &result, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::NotSupportedException::Class());
        EXPECT_EQ(MessageOf(exception), "raised inside a callback");
        EXPECT_EQ(result, -1) << "no result is stored when the call raised";

        // A null target for an instance method.
        EXPECT_EQ(RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Greet", 1), nullptr, failArgs, &exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::NullReferenceException::Class());

        // An abstract method has no body to run.
        const TarmicMethod* dispose = ClassGetMethodFromName(System::IDisposable::Class(), "Dispose", 0);
        // A real object is passed as the target, so the call gets past the null check and fails
        // for the missing body.
        RuntimeInvoke(dispose, player, nullptr, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::MissingMethodException::Class());

        // A successful call clears a stale exception.
        RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Update", 0), player, nullptr, &exception);
        EXPECT_EQ(exception, nullptr);
    }

    // Filled by the hook in the next test, whose lambda has no captures to store the exception in.
    TarmicObject* s_Unhandled = nullptr;

    TEST(TarmicInvoke, WithoutAnOutSlotTheExceptionGoesToTheUnhandledHook)
    {
        Player* player = NewPlayer(u"Ana");
        SetUnhandledExceptionHook([](TarmicObject* exception) { s_Unhandled = exception; });
        void* failArgs[] = {StringNew(u"nobody listens")};
        // With no out slot the caller sees only a null result, which a method without a result
        // would give as well; the hook is what reports the failure.
        EXPECT_EQ(RuntimeInvoke(ClassGetMethodFromName(Player::Class(), "Fail", 1), player, failArgs, nullptr), nullptr);
        // Removed before the assertions, so that a test that stops early leaves no hook behind.
        SetUnhandledExceptionHook(nullptr);
        ASSERT_NE(s_Unhandled, nullptr);
        EXPECT_EQ(MessageOf(s_Unhandled), "nobody listens");
        s_Unhandled = nullptr;
    }

    // This form takes objects and a count instead of raw pointers, so it can compare what it was
    // given with the method's signature before the body runs.
    TEST(TarmicInvoke, ConvertingInvokeChecksCountAndTypes)
    {
        Player* player = NewPlayer(u"Ana");
        TarmicObject* exception = nullptr;
        const TarmicMethod* add = ClassGetMethodFromName(Player::Class(), "Add", 2);
        int32_t two = 2, five = 5;
        TarmicObject* boxed[] = {ValueBox(ClassOf<int32_t>(), &two), ValueBox(ClassOf<int32_t>(), &five)};
        TarmicObject* sum = RuntimeInvokeConvert(add, nullptr, boxed, 2, &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(sum)), 7);

        // A null for a number is read as 0, so the sum is 0 + 5.
        TarmicObject* withNull[] = {nullptr, boxed[1]};
        sum = RuntimeInvokeConvert(add, nullptr, withNull, 2, &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(sum)), 5) << "null stands for the default value";

        struct BadCall
        {
            TarmicObject* args[2];
            int count;
            TarmicClass* expected;
        };
        float half = 0.5f;
        // One argument for two parameters, a boxed float for an integer, and a plain object for an
        // integer. The second row shows that numbers aren't converted: a box must hold the
        // parameter's own type.
        const BadCall bad[] = {
            {{boxed[0], nullptr}, 1, System::TargetParameterCountException::Class()},
            {{ValueBox(ClassOf<float>(), &half), boxed[1]}, 2, System::ArgumentException::Class()},
            {{player, boxed[1]}, 2, System::ArgumentException::Class()},
        };
        for (const BadCall& call : bad)
        {
            // The table is const while the invoke takes a writable array, hence the cast.
            EXPECT_EQ(RuntimeInvokeConvert(add, nullptr, const_cast<TarmicObject**>(call.args), call.count, &exception), nullptr);
            ASSERT_NE(exception, nullptr);
            EXPECT_EQ(exception->m_Class, call.expected) << ExceptionToText(exception);
        }

        // References are checked too: a `Resource` is not a string, so `Greet` must not receive
        // it.
        TarmicObject* wrongReference[] = {ObjectNew(TarmicTest::Resource::Class())};
        RuntimeInvokeConvert(ClassGetMethodFromName(Player::Class(), "Greet", 1), player, wrongReference, 1, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::ArgumentException::Class());
    }

    // `CatchAtBoundary` runs a callable and returns what it threw as a script exception, or null
    // if it threw nothing. C++ errors are translated on the way: `std::bad_alloc` becomes out of
    // memory, and another standard error becomes an engine exception that keeps its `what()` text.
    TEST(TarmicInvoke, NativeErrorsBecomeScriptExceptionsAtTheBoundary)
    {
        TarmicObject* exception = CatchAtBoundary([]() { throw std::length_error("vector too long"); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::ExecutionEngineException::Class());
        EXPECT_EQ(MessageOf(exception), "vector too long");
        exception = CatchAtBoundary([]() { throw std::bad_alloc(); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::OutOfMemoryException::Class());
        EXPECT_EQ(CatchAtBoundary([]() {}), nullptr);
    }

    // A type that can't be found still ends in a raise, so code after `RaiseByName` is not reached
    // in either case.
    TEST(TarmicInvoke, RaiseByNameFallsBackToATypeLoadError)
    {
        TarmicObject* exception = CatchAtBoundary([]() { RaiseByName(GetCoreLibrary(), "System", "InvalidOperationException", "no"); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::InvalidOperationException::Class());
        exception = CatchAtBoundary([]() { RaiseByName(GetCoreLibrary(), "Nowhere", "Missing", "lost"); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::TypeLoadException::Class());
        // The error must name the type that was asked for, because the original message, "lost",
        // says nothing about the failed lookup.
        EXPECT_NE(MessageOf(exception).find("Nowhere.Missing"), std::string::npos);
    }

    // Two functions of one signature with different answers, so calling or comparing an entry
    // tells which one the table holds.
    int32_t First(int32_t) { return 1; }
    int32_t Second(int32_t) { return 2; }

    TEST(TarmicInvoke, InternalCallTableByExactName)
    {
        // Registered by a static initialiser, before the runtime started.
        EXPECT_NE(LookupInternalCall("TarmicTests.Player::RaiseArgument"), nullptr);
        // Case counts, and the trailing space in the next lookup isn't trimmed.
        EXPECT_EQ(LookupInternalCall("TarmicTests.Player::raiseargument"), nullptr);
        EXPECT_EQ(LookupInternalCall("TarmicTests.Player::RaiseArgument "), nullptr);

        AddInternalCall("TarmicTests.Table::Pick", reinterpret_cast<void*>(&First));
        AddInternalCall("TarmicTests.Table::Pick", reinterpret_cast<void*>(&Second));
        // The table stores plain `void*`, so the caller must cast back to the exact signature that
        // was registered; nothing in the pointer records it.
        typedef int32_t (*Pick)(int32_t);
        EXPECT_EQ(reinterpret_cast<Pick>(LookupInternalCall("TarmicTests.Table::Pick"))(0), 2) << "registering again replaces";

        // `LookupInternalCall` answers null for an unknown name, while `ResolveInternalCall`
        // raises and names the missing entry.
        TarmicObject* exception = CatchAtBoundary([]() { ResolveInternalCall("TarmicTests.Table::Absent"); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::MissingMethodException::Class());
        EXPECT_NE(MessageOf(exception).find("TarmicTests.Table::Absent"), std::string::npos);
    }

    // A name with a parameter list is looked up whole first, then without the list, so an entry
    // under the bare name serves every overload that has no entry of its own.
    TEST(TarmicInvoke, InternalCallSignatureThenBareName)
    {
        AddInternalCall("TarmicTests.Table::Bare", reinterpret_cast<void*>(&First));
        AddInternalCall("TarmicTests.Table::Both", reinterpret_cast<void*>(&First));
        AddInternalCall("TarmicTests.Table::Both(System.Int32)", reinterpret_cast<void*>(&Second));
        EXPECT_EQ(LookupInternalCallSignature("TarmicTests.Table::Bare(System.Int32)"), reinterpret_cast<void*>(&First));
        EXPECT_EQ(LookupInternalCallSignature("TarmicTests.Table::Both(System.Int32)"), reinterpret_cast<void*>(&Second)) << "whole signature first";
        // Only the `System.Int32` form is registered with its parameters, so the `System.Single`
        // form falls back to the bare entry and gets `First`.
        EXPECT_EQ(LookupInternalCallSignature("TarmicTests.Table::Both(System.Single)"), reinterpret_cast<void*>(&First));
        EXPECT_EQ(LookupInternalCallSignature("TarmicTests.Table::Bare"), reinterpret_cast<void*>(&First));
        EXPECT_EQ(LookupInternalCallSignature("TarmicTests.Table::Bar(System.Int32)"), nullptr) << "names compare whole";
        EXPECT_EQ(LookupInternalCallSignature(nullptr), nullptr);

        TarmicObject* exception = CatchAtBoundary([]() { ResolveInternalCall("TarmicTests.Table::Absent(System.Int32)"); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::MissingMethodException::Class());
        // The message keeps the whole signature as requested, not the shortened name that was
        // tried last.
        EXPECT_NE(MessageOf(exception).find("TarmicTests.Table::Absent(System.Int32)"), std::string::npos);
    }

    // The methods run on the number inside the box: its text is "1234", an integer's hash code is
    // its own value, and a second box with the same number is equal although it is another object.
    TEST(TarmicInvoke, VirtualCallsOnBoxedValuesSeeTheValue)
    {
        const int32_t value = 1234;
        TarmicObject* boxed = ValueBox(ClassOf<int32_t>(), &value);
        EXPECT_TRUE(StringEqualsASCII(ObjectCallToString(boxed), "1234"));
        EXPECT_TRUE(ObjectCallEquals(boxed, ValueBox(ClassOf<int32_t>(), &value)));
        EXPECT_EQ(ObjectCallGetHashCode(boxed), 1234);
    }

    TEST(TarmicInvoke, RawInvokesCheckTheirTargetsAndRunValueBodiesOnTheBox)
    {
        const int32_t value = 1234;
        TarmicObject* boxed = ValueBox(ClassOf<int32_t>(), &value);
        // The lookup starts from the base class's `ToString`, and resolving it for the integer
        // class gives that class's own override.
        const TarmicMethod* toString = ResolveVirtual(ClassOf<int32_t>(), ClassGetMethodFromName(ClassOf<TarmicObject>(), "ToString", 0));
        ASSERT_NE(toString, nullptr);
        // The check below means something only if the body belongs to a value type, since only
        // then does the value have to be found inside the box.
        ASSERT_TRUE(toString->m_Class->IsValueType());
        TarmicString* text = nullptr;
        TarmicObject* exception = nullptr;
        EXPECT_TRUE(RuntimeInvokeRaw(toString, boxed, nullptr, &text, &exception));
        EXPECT_TRUE(StringEqualsASCII(text, "1234"));

        struct Case
        {
            const TarmicMethod* method;
            TarmicObject* target;
            TarmicClass* raised;
        };
        // None of these calls reaches a body, so null arguments do no harm, even for `Greet`,
        // which takes one. A missing receiver, a missing handle and a missing body each have an
        // exception class of their own.
        const Case cases[] = {
            {toString, nullptr, System::NullReferenceException::Class()},
            {nullptr, boxed, System::ArgumentNullException::Class()},
            {ClassGetMethodFromName(Player::Class(), "Greet", 1), nullptr, System::NullReferenceException::Class()},
            {ClassGetMethodFromName(System::IDisposable::Class(), "Dispose", 0), boxed, System::MissingMethodException::Class()},
        };
        for (const Case& c : cases)
        {
            // Cleared for each row, so that a null afterwards shows that nothing was stored.
            text = nullptr;
            EXPECT_FALSE(RuntimeInvokeRaw(c.method, c.target, nullptr, &text, &exception));
            ASSERT_NE(exception, nullptr);
            EXPECT_EQ(exception->m_Class, c.raised) << ClassGetFullName(exception->m_Class);
            EXPECT_EQ(text, nullptr);
        }
    }

    TEST(TarmicInvoke, StaticInvokesRunTheStaticConstructorFirstAndFailAfterItFailed)
    {
        // The first of these invokes may be the class's first use: the body must see what the
        // static constructor set, and the later ones must not run it again.
        const TarmicMethod* scaled = ClassGetMethodFromName(TarmicTest::Seeded::Class(), "Scaled", 1);
        ASSERT_NE(scaled, nullptr);
        int32_t by = 3;
        void* args[] = {&by};
        TarmicObject* exception = nullptr;
        // Each pass uses the raw and the boxed invoke, and the second pass repeats both once the
        // class is certainly initialised.
        for (int use = 0; use < 2; ++use)
        {
            int32_t raw = 0;
            EXPECT_TRUE(RuntimeInvokeRaw(scaled, nullptr, args, &raw, &exception));
            EXPECT_EQ(raw, 21);
            TarmicObject* boxed = RuntimeInvoke(scaled, nullptr, args, &exception);
            ASSERT_NE(boxed, nullptr);
            EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(boxed)), 21);
        }
        // The count covers all four invokes above and any earlier use of the class in the same
        // process.
        EXPECT_EQ(TarmicTest::Seeded::s_StaticConstructorRuns, 1);

        // A static constructor that raised fails every later invoke of the class's methods.
        const TarmicMethod* answer = ClassGetMethodFromName(TarmicTest::BrokenStatics::Class(), "Answer", 0);
        ASSERT_NE(answer, nullptr);
        // The failure has to be remembered: the second pass must raise the same class of exception
        // again, through both kinds of invoke, and must not run the body on half-set statics.
        for (int use = 0; use < 2; ++use)
        {
            int32_t raw = 0;
            EXPECT_FALSE(RuntimeInvokeRaw(answer, nullptr, nullptr, &raw, &exception));
            ASSERT_NE(exception, nullptr);
            EXPECT_EQ(exception->m_Class, System::TypeInitializationException::Class());
            EXPECT_EQ(raw, 0);
            EXPECT_EQ(RuntimeInvoke(answer, nullptr, nullptr, &exception), nullptr);
            ASSERT_NE(exception, nullptr);
            EXPECT_EQ(exception->m_Class, System::TypeInitializationException::Class());
        }
    }

    // Links two frames by hand, then enters a failing method in every way offered and checks the
    // frame list after each attempt.
    TEST(TarmicInvoke, FrameScopesNestAndSurviveARaiseUnwindingBelowThem)
    {
        Player* player = NewPlayer(u"Ana");
        const TarmicMethod* fail = ClassGetMethodFromName(Player::Class(), "Fail", 1);
        const std::string before = CaptureStackTrace();
        {
            // The frames are plain locals that the scopes link into the list. Declared before the
            // scopes, they are destroyed after them, so the list never points to a dead frame.
            StackFrame outerFrame, innerFrame;
            StackFrameScope outer(outerFrame, ClassGetMethodFromName(Player::Class(), "Update", 0));
            StackFrameScope inner(innerFrame, ClassGetMethodFromName(Player::Class(), "Describe", 0));
            // The innermost frame comes first, so `Describe`, linked last, stands above `Update`,
            // and whatever was there before follows.
            const std::string both = "  at TarmicTests.Player.Describe ()\n  at TarmicTests.Player.Update ()\n" + before;
            EXPECT_EQ(CaptureStackTrace(), both);
            EXPECT_EQ(CaptureStackTrace(1), "  at TarmicTests.Player.Update ()\n" + before) << "the innermost frame is skipped";
            // Skipping more frames than there are gives empty text and no error.
            EXPECT_EQ(CaptureStackTrace(1000), "");

            // Every way into a script method links its own frame and unlinks it again, whether the
            // body returns or raises.
            struct Entry
            {
                const char* name;
                // Each entry calls the failing method in its own way and returns the exception it
                // got. The lambdas capture nothing, as a plain function pointer requires, so
                // method and player come in as parameters.
                TarmicObject* (*raise)(const TarmicMethod* fail, Player* player);
            };
            const Entry entries[] = {
                {"boxed invoke",
                    [](const TarmicMethod* method, Player* target) {
                        void* args[] = {StringNew(u"deep")};
                        TarmicObject* exception = nullptr;
                        RuntimeInvoke(method, target, args, &exception);
                        return exception;
                    }},
                {"raw invoke",
                    [](const TarmicMethod* method, Player* target) {
                        void* args[] = {StringNew(u"deep")};
                        TarmicObject* exception = nullptr;
                        // The null before the out slot means that no result is wanted.
                        RuntimeInvokeRaw(method, target, args, nullptr, &exception);
                        return exception;
                    }},
                {"checked invoke",
                    [](const TarmicMethod* method, Player* target) {
                        // The checked form takes an array of objects, not of untyped pointers,
                        // together with its length.
                        TarmicObject* args[] = {StringNew(u"deep")};
                        TarmicObject* exception = nullptr;
                        RuntimeInvokeConvert(method, target, args, 1, &exception);
                        return exception;
                    }},
                {"typed call",
                    [](const TarmicMethod* method, Player* target) {
                        // A typed call has no out slot: the exception travels on as a C++ one, so
                        // it is caught at a boundary to be returned like the others.
                        return CatchAtBoundary([&]() { CallMethod<void, TarmicString*>(method, target, StringNew(u"deep")); });
                    }},
                {"bound delegate",
                    [](const TarmicMethod* method, Player* target) {
                        auto* handler = System::Action1<TarmicString*>::FromMethod(target, method);
                        return CatchAtBoundary([&]() { handler->Invoke(StringNew(u"deep")); });
                    }},
                {"widened delegate",
                    [](const TarmicMethod* method, Player* target) {
                        // The delegate's parameter is declared as a plain object while the method
                        // takes a string; the argument passed is a string, so it suits both.
                        auto* handler = System::Action1<TarmicObject*>::FromMethodWidened(target, method);
                        return CatchAtBoundary([&]() { handler->Invoke(StringNew(u"deep")); });
                    }},
            };
            for (const Entry& entry : entries)
            {
                TarmicObject* exception = entry.raise(fail, player);
                ASSERT_NE(exception, nullptr) << entry.name;
                const std::string trace = StringToUTF8(ExceptionGetStackTrace(exception));
                // The expected trace has exactly one frame more than the two linked above, so an
                // entry that links none, or links two, fails here.
                EXPECT_EQ(trace, "  at TarmicTests.Player.Fail ()\n" + both) << entry.name << ": the raise saw every frame, innermost first";
                EXPECT_EQ(CaptureStackTrace(), both) << entry.name << ": unwinding popped only the call's own frame";
            }

            int32_t sum = 0;
            int32_t a = 2, b = 3;
            void* addArgs[] = {&a, &b};
            // The same check for calls that return. The null out slot is fine, as nothing is
            // raised.
            EXPECT_TRUE(RuntimeInvokeRaw(ClassGetMethodFromName(Player::Class(), "Add", 2), nullptr, addArgs, &sum, nullptr));
            EXPECT_EQ(sum, 5);
            EXPECT_TRUE(StringEqualsASCII(CallMethod<TarmicString*>(ClassGetMethodFromName(Player::Class(), "Describe", 0), player), "player"));
            EXPECT_EQ(CaptureStackTrace(), both) << "a call that returned left the list as it found it";
        }
        // Both scopes have ended with the block, so the list must be back to where the test began.
        EXPECT_EQ(CaptureStackTrace(), before);
    }

    // A typed call passes its arguments directly to the body, so the types it names have to agree
    // with the method record before anything runs.
    TEST(TarmicInvoke, TypedCallsCheckTheSignature)
    {
        Player* player = NewPlayer(u"Cy");
        const TarmicMethod* add = ClassGetMethodFromName(Player::Class(), "Add", 2);
        EXPECT_EQ((CallMethod<int32_t, int32_t, int32_t>(add, nullptr, 20, 22)), 42);
        // One argument for a method that takes two: the mismatch is raised as a missing method,
        // and the body isn't entered with an argument short.
        TarmicObject* exception = CatchAtBoundary([&]() { CallMethod<int32_t, int32_t>(add, nullptr, 1); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::MissingMethodException::Class());
        // A virtual call needs the receiver's class to find the body, so a null receiver raises
        // before any lookup can succeed.
        exception = CatchAtBoundary([&]() { CallVirtual<TarmicString*>(nullptr, ClassGetMethodFromName(Player::Class(), "Describe", 0)); });
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->m_Class, System::NullReferenceException::Class());
        EXPECT_TRUE(StringEqualsASCII(CallVirtual<TarmicString*>(player, ClassGetMethodFromName(Player::Class(), "Describe", 0)), "player"));
    }
}
