// The stack-trace helpers alone: frames formatted with and without namespace, file and type; an
// exception chain described innermost first; traces postprocessed with and without stripping; the
// engine exception's constructors; native-pointer wrappers; and the text settings' match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/NativeRef.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "Scripts/Engine/TextGenerator.h"

namespace
{
    using OrvixEngine::StackTraceFrame;
    using OrvixEngine::StackTraceUtility;

    // Namespace, type and method may be null, which stands for a missing part; the tests treat
    // that apart from an empty string. Without a file, fileName keeps its default and the frame
    // has no file part.
    StackTraceFrame Frame(const char* ns, const char* type, const char* method, std::vector<std::string> parameters = {},
        const char* file = nullptr, int32_t line = 0)
    {
        StackTraceFrame frame;
        frame.typeNamespace = ns;
        frame.typeName = type;
        frame.methodName = method;
        frame.parameterTypeNames = std::move(parameters);
        if (file != nullptr)
            frame.fileName = file;
        frame.lineNumber = line;
        return frame;
    }

    // The class name of the script exception the call raises, or "" when it returns.
    template<class Call>
    std::string RaisedClass(Call call)
    {
        // Any C++ exception other than a script exception passes through and fails the test. A
        // call that returns gives "", which no expected class name equals.
        try
        {
            call();
        }
        catch (const Tarmic::ScriptException& exception)
        {
            return Tarmic::ClassGetFullName(exception.Object()->m_Class);
        }
        return std::string();
    }

    class StackTraceUtilityTest : public testing::Test
    {
    protected:
        // The project folder is static state of the utility, so it is set for each test of this
        // fixture and set back to the empty string afterwards. With "/game/" a path such as
        // /game/Scripts/Puck.cs is written as Scripts/Puck.cs.
        void SetUp() override { StackTraceUtility::SetProjectFolder(Tarmic::StringNewUTF8("/game/")); }
        void TearDown() override { StackTraceUtility::SetProjectFolder(Tarmic::StringEmpty()); }

        // The trace is stored directly in the exception, as nothing is thrown. A null trace leaves
        // the field null, which is the state of a level without any trace.
        static System::Exception* NewException(TarmicClass* klass, const char* message, const char* trace)
        {
            auto* exception = static_cast<System::Exception*>(Tarmic::ExceptionNew(klass, message));
            exception->_stackTraceString = trace != nullptr ? Tarmic::StringNewUTF8(trace) : nullptr;
            return exception;
        }
    };

    TEST_F(StackTraceUtilityTest, FramesAreWrittenWithTheirNamespaceParametersAndFile)
    {
        struct Case
        {
            const char* what;
            StackTraceFrame frame;
            const char* text;
        };
        // The last two rows differ on purpose: a missing type still yields the line break, while a
        // missing method yields nothing at all. The path under /lib does not begin with the
        // project folder and is written whole.
        const Case cases[] = {
            { "namespace and parameters", Frame("Game", "Puck", "Shoot", { "Single", "Int32" }), "Game.Puck.Shoot (Single, Int32)\n" },
            { "an empty namespace is left out", Frame("", "Puck", "Shoot"), "Puck.Shoot ()\n" },
            { "a null namespace too", Frame(nullptr, "Puck", "Shoot"), "Puck.Shoot ()\n" },
            { "a file without the project folder", Frame("Game", "Puck", "Shoot", {}, "/game/Scripts/Puck.cs", 41),
                "Game.Puck.Shoot () (in Scripts/Puck.cs:41)\n" },
            { "a file elsewhere keeps its path", Frame("Game", "Puck", "Shoot", {}, "/lib/Puck.cs", 7), "Game.Puck.Shoot () (in /lib/Puck.cs:7)\n" },
            { "the logging class gets no file part", Frame("OrvixEngine", "Debug", "Log", { "Object" }, "/game/Debug.cs", 3),
                "OrvixEngine.Debug.Log (Object)\n" },
            { "a method without a type is an empty line", Frame(nullptr, nullptr, "Lost"), "\n" },
            { "a frame without a method adds nothing", Frame("Game", "Puck", nullptr), "" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(StackTraceUtility::FormatFrames({ c.frame }), c.text) << c.what;
        // Each frame brings its own line break, so two frames are joined with nothing between
        // them.
        EXPECT_EQ(StackTraceUtility::FormatFrames({ Frame("A", "B", "C"), Frame(nullptr, "D", "E") }), "A.B.C ()\nD.E ()\n");
    }

    // The chain is linked from the outside in through _innerException, but the text runs the other
    // way: the innermost trace opens it, and each outer level follows after its "Rethrow as" line.
    TEST_F(StackTraceUtilityTest, AnExceptionChainIsDescribedInnermostFirst)
    {
        System::Exception* innermost = NewException(System::ArgumentException::Class(), "bad stick", "Game.Stick.Swing ()");
        // The message is two spaces and not an empty string, so the check for a blank message has
        // to ignore white space.
        System::Exception* middle = NewException(System::InvalidOperationException::Class(), "  ", "Game.Player.Shoot ()");
        // This level has no trace, so the expected text below ends with an empty line after "run
        // ended".
        System::Exception* outer = NewException(OrvixEngine::OrvixException::Class(), "run ended", nullptr);
        middle->_innerException = innermost;
        outer->_innerException = middle;

        TarmicString* message = nullptr;
        TarmicString* trace = nullptr;
        // Both results come back through reference parameters. The message is that of the
        // innermost level, here "ArgumentException: bad stick", and not the one of the exception
        // passed in.
        StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, trace);
        EXPECT_EQ(Tarmic::StringToUTF8(message), "ArgumentException: bad stick");
        // A blank message leaves the level with its type name alone.
        EXPECT_EQ(Tarmic::StringToUTF8(trace),
            "Game.Stick.Swing ()\nRethrow as InvalidOperationException\nGame.Player.Shoot ()\nRethrow as OrvixException: run ended\n\n");
        // For one exception without an inner one, message and trace come back as a single string,
        // the message on the first line.
        EXPECT_EQ(Tarmic::StringToUTF8(StackTraceUtility::DescribeException(innermost)), "ArgumentException: bad stick\nGame.Stick.Swing ()\n");

        // A null object is refused with an argument exception, and so is an object that is not an
        // exception, such as the string in the next check.
        EXPECT_EQ(RaisedClass([] {
            TarmicString* m = nullptr;
            TarmicString* t = nullptr;
            StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, m, t);
        }), "System.ArgumentException");
        EXPECT_EQ(RaisedClass([] {
            TarmicString* m = nullptr;
            TarmicString* t = nullptr;
            StackTraceUtility::ExtractStringFromExceptionInternal(Tarmic::StringNewUTF8("not thrown"), m, t);
        }), "System.ArgumentException");
    }

    TEST_F(StackTraceUtilityTest, PostprocessingCleansLinesAndStripsFrameworkAndEngineFrames)
    {
        struct Case
        {
            const char* what;
            const char* text;
            bool strip;
            const char* result;
        };
        // A framework line is dropped when the next line is a framework line too. Add is followed
        // by Grow and goes; Grow is followed by a game line and stays. Traces run from the
        // innermost call outwards, so the line that stays is the framework call the game code made
        // itself. Its file part is cut, while the game line keeps its own.
        const Case cases[] = {
            { "trimmed, without the frame prefix and empty lines", "  at Game.Puck.Shoot ()\n\n\tat Game.Rink.Update ()  \n", false,
                "Game.Puck.Shoot ()\nGame.Rink.Update ()\n" },
            { "native frames and runtime markers go", "in (native code) Rink\nGame.A (native transition)\nGame.B ()\nx <unknown frame>\n", false,
                "Game.B ()\n" },
            { "a code offset goes up to its bracket", "Game.Puck.Shoot () {il 0x2a} more\n", false, "Game.Puck.Shoot ()  more\n" },
            { "the project folder, missing files and backslashes", "Game.Puck.Shoot () src <none>:0 /game/a\\b\n", false,
                "Game.Puck.Shoot () a/b\n" },
            { "a raw file part gets the file prefix and close", "Game.Puck.Shoot () src /game/Scripts/Puck.cs:41\n", false,
                "Game.Puck.Shoot () (in Scripts/Puck.cs:41)\n" },
            { "a framework line before another is dropped", "System.List.Add ()\nSystem.List.Grow ()\nGame.Puck.Shoot ()\n", true,
                "System.List.Grow ()\nGame.Puck.Shoot ()\n" },
            { "a framework line before a game line is cut at its file", "System.List.Add () (in list.cs:3)\nGame.Puck.Shoot () (in p.cs:4)\n",
                true, "System.List.Add ()\nGame.Puck.Shoot () (in p.cs:4)\n" },
            { "without strip framework lines stay", "System.List.Add () (in list.cs:3)\nSystem.List.Grow ()\n", false,
                "System.List.Add () (in list.cs:3)\nSystem.List.Grow ()\n" },
            { "the engine's loop frame ends the trace", "Game.Puck.Shoot ()\nOrvixEngine.PlayerLoop.RunFrame ()\nGame.After ()\n", true,
                "Game.Puck.Shoot ()\n" },
            { "braced notes go when stripping", "Game.Puck.Shoot ()\n{runtime note}\n[Puck.cs line 4]\n", true,
                "Game.Puck.Shoot ()\n[Puck.cs line 4]\n" },
            { "and stay otherwise", "{runtime note}\n", false, "{runtime note}\n" },
        };
        // The project folder is passed in as an argument here, so these rows do not rest on the
        // one set in SetUp. Each result ends every line it keeps with a line break, also where the
        // input had blank lines between.
        for (const Case& c : cases)
            EXPECT_EQ(StackTraceUtility::PostprocessText(c.text, c.strip, "/game/"), c.result) << c.what;
        // A null trace gives an empty string and does not raise.
        EXPECT_EQ(Tarmic::StringToUTF8(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
        // The input has no indentation and no closing line break. The "at " prefix is removed all
        // the same, and the line is written out with a line break.
        EXPECT_EQ(Tarmic::StringToUTF8(StackTraceUtility::PostprocessStacktrace(Tarmic::StringNewUTF8("at Game.A ()"), true)), "Game.A ()\n");
    }

    TEST_F(StackTraceUtilityTest, FrameworkLinesAreStringsWithAFrameworkPrefix)
    {
        EXPECT_TRUE(StackTraceUtility::IsFrameworkLine(Tarmic::StringNewUTF8("System.String.Concat ()")));
        // The engine's namespace is not enough to make a framework line: Debug counts as
        // framework, while Transform, two checks below, does not.
        EXPECT_TRUE(StackTraceUtility::IsFrameworkLine(Tarmic::StringNewUTF8("OrvixEngine.Debug.Log (Object)")));
        EXPECT_FALSE(StackTraceUtility::IsFrameworkLine(Tarmic::StringNewUTF8("Game.Puck.Shoot ()")));
        EXPECT_FALSE(StackTraceUtility::IsFrameworkLine(Tarmic::StringNewUTF8("OrvixEngine.Transform.Rotate ()")));
        // The argument is a plain object that is cast to a string, so passing an exception object
        // raises an invalid cast and does not return false.
        EXPECT_EQ(RaisedClass([] { StackTraceUtility::IsFrameworkLine(Tarmic::ExceptionNew(System::Exception::Class(), "x")); }),
            "System.InvalidCastException");
    }

    TEST(OrvixExceptionTests, EveryConstructorSetsTheEngineResultCode)
    {
        // ObjectNew creates the object, and the script constructor is a separate call, so each of
        // the three constructors gets a new object of its own.
        auto make = [] { return static_cast<OrvixEngine::OrvixException*>(Tarmic::ObjectNew(OrvixEngine::OrvixException::Class())); };
        OrvixEngine::OrvixException* plain = make();
        plain->Construct();
        EXPECT_EQ(Tarmic::StringToUTF8(plain->_message), OrvixEngine::OrvixException::kDefaultMessage);
        OrvixEngine::OrvixException* withMessage = make();
        withMessage->ConstructWithMessage(Tarmic::StringNewUTF8("no rink"));
        EXPECT_EQ(Tarmic::StringToUTF8(withMessage->_message), "no rink");
        OrvixEngine::OrvixException* withInner = make();
        // plain serves as the inner exception, so it has to be constructed before this line. The
        // check below compares pointers: the same object must be linked, not a copy.
        withInner->ConstructWithInner(Tarmic::StringNewUTF8("outer"), plain);
        EXPECT_EQ(withInner->_innerException, plain);
        // The code is read as unsigned because the constant has its top bit set and would be
        // negative as a signed 32-bit number.
        for (OrvixEngine::OrvixException* e : { plain, withMessage, withInner })
            EXPECT_EQ(uint32_t(e->get_HResult()), 0x80004003u);
        // The three are distinct script constructors.
        int32_t constructors = 0;
        // Overloaded constructors share the name ".ctor" in the class's method list, so counting
        // that name gives the number of overloads.
        for (const TarmicMethod* method : OrvixEngine::OrvixException::Class()->m_Methods)
            constructors += std::string(method->m_Name) == ".ctor" ? 1 : 0;
        EXPECT_EQ(constructors, 3);
    }

    TEST(NativeRefTests, WrappersAreEqualByPointerAndNullEqualsPointerZero)
    {
        // The addresses are made up and point at no real memory, so these checks also rely on
        // equality and hashing not reading through m_Ptr.
        auto make = [](uintptr_t pointer) {
            auto* ref = static_cast<OrvixEngine::NativeRef*>(Tarmic::ObjectNew(OrvixEngine::NativeRef::Class()));
            ref->m_Ptr = reinterpret_cast<void*>(pointer);
            return ref;
        };
        // a and b are two separate objects with the same pointer value, so comparing the wrappers
        // by identity would fail the first checks.
        OrvixEngine::NativeRef* a = make(0x1234);
        OrvixEngine::NativeRef* b = make(0x1234);
        OrvixEngine::NativeRef* c = make(0x5678);
        OrvixEngine::NativeRef* zero = make(0);
        EXPECT_TRUE(OrvixEngine::NativeRef::OpEquality(a, b));
        EXPECT_TRUE(a->Equals(b));
        EXPECT_FALSE(OrvixEngine::NativeRef::OpEquality(a, c));
        EXPECT_TRUE(OrvixEngine::NativeRef::OpInequality(a, c));
        // A null wrapper and a wrapper that holds pointer zero count as equal, whichever side the
        // null is on. A null against a real pointer, as with a, stays unequal.
        EXPECT_TRUE(OrvixEngine::NativeRef::OpEquality(nullptr, zero));
        EXPECT_TRUE(OrvixEngine::NativeRef::OpEquality(zero, nullptr));
        EXPECT_FALSE(OrvixEngine::NativeRef::OpEquality(nullptr, a));
        EXPECT_TRUE(OrvixEngine::NativeRef::OpEquality(nullptr, nullptr));
        // This is false because a holds a non-zero pointer. The next line passes an object of
        // another class, which must give false and not raise.
        EXPECT_FALSE(a->Equals(nullptr));
        EXPECT_FALSE(a->Equals(Tarmic::StringNewUTF8("0x1234")));
        // Equal wrappers must have equal hash codes, or they would be lost in hashed containers.
        // For a small pointer such as 0x1234 the hash is the pointer's own value.
        EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
        EXPECT_EQ(a->GetHashCode(), 0x1234);
    }

    TEST(TextLayoutSettingsTests, FloatsMatchApproximatelyAndTheLastFlagIsIgnored)
    {
        OrvixEngine::TextLayoutSettings base{};
        base.color = OrvixEngine::Color{ 0.2f, 0.4f, 0.6f, 1.0f };
        base.fontSize = 14;
        base.lineSpacing = 1.0f;
        base.scaleFactor = 2.0f;
        base.generationExtents = OrvixEngine::Vector2{ 100.0f, 40.0f };
        base.pivot = OrvixEngine::Vector2{ 0.5f, 0.5f };
        // The unchanged settings must match themselves first. Otherwise the rows that expect false
        // could pass for a reason unrelated to their change.
        EXPECT_TRUE(base.Equals(base));

        struct Case
        {
            const char* what;
            // The lambdas below capture nothing, so they convert to plain function pointers. Each
            // changes one field, which ties a wrong result to that field.
            void (*change)(OrvixEngine::TextLayoutSettings&);
            bool matches;
        };
        // Floats near 0.4 lie about 3e-8 apart, so adding 1e-7 to the green part gives a different
        // number and an exact comparison would fail. The move of red from 0.2 to 0.3 is far beyond
        // any rounding. The flags are flipped rather than set, so those rows hold whatever value
        // the base has.
        const Case cases[] = {
            { "a colour within float tolerance", [](OrvixEngine::TextLayoutSettings& s) { s.color.g += 1e-7f; }, true },
            { "a vector within float tolerance", [](OrvixEngine::TextLayoutSettings& s) { s.pivot.x += 1e-7f; }, true },
            { "a scale within float tolerance", [](OrvixEngine::TextLayoutSettings& s) { s.scaleFactor += 1e-7f; }, true },
            { "the last flag", [](OrvixEngine::TextLayoutSettings& s) { s.generateOutOfBounds = !s.generateOutOfBounds; }, true },
            { "another colour", [](OrvixEngine::TextLayoutSettings& s) { s.color.r = 0.3f; }, false },
            { "other extents", [](OrvixEngine::TextLayoutSettings& s) { s.generationExtents.y = 41.0f; }, false },
            { "another size", [](OrvixEngine::TextLayoutSettings& s) { s.fontSize = 15; }, false },
            { "rich text", [](OrvixEngine::TextLayoutSettings& s) { s.richText = !s.richText; }, false },
            { "bounds update", [](OrvixEngine::TextLayoutSettings& s) { s.updateBounds = !s.updateBounds; }, false },
            { "best fit", [](OrvixEngine::TextLayoutSettings& s) { s.resizeTextMaxSize = 40; }, false },
        };
        for (const Case& c : cases)
        {
            // Every round starts from a new copy of the base, so the changes do not add up from
            // row to row.
            OrvixEngine::TextLayoutSettings other = base;
            c.change(other);
            EXPECT_EQ(base.Equals(other), c.matches) << c.what;
        }
    }
}
