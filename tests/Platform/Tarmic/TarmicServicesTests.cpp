// The class library's services the engine and scripts name: the non-generic collections and their
// interfaces, Stack<T> and DateTime on a replaceable clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/AppDomain.h"
#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/ClassLibrary/Regex.h"
#include "Platform/Tarmic/ClassLibrary/TextAndStreams.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace
{
    using namespace Tarmic;
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    // Two calls with the same number give two separate objects, which is what lets the tests below
    // tell comparison by value from comparison by address.
    TarmicObject* Box(int32_t value)
    {
        return ValueBox(ClassOf<int32_t>(), &value);
    }

    // Gives the class name without its namespace, or an empty string when nothing was raised, so a
    // missing exception fails the comparison instead of dereferencing null.
    std::string CaughtName(TarmicObject* exception)
    {
        return exception != nullptr ? exception->m_Class->m_Name : "";
    }

    TEST(TarmicServices, TheEnginesRequiredCollectionClassesAreFoundByName)
    {
        // The lookup takes namespace and name as plain text, so renaming a class or moving it to
        // another namespace breaks it without any compile error.
        for (const char* name : { "Hashtable", "ArrayList", "IList", "IDictionary", "ICollection" })
            EXPECT_NE(ClassFromName(GetCoreLibrary(), "System.Collections", name), nullptr) << name;
        EXPECT_NE(ClassFromName(GetCoreLibrary(), "System", "DateTime"), nullptr);
        // ClassIsSubclassOf also accepts an interface as the second class and answers true for a
        // class that implements it.
        EXPECT_TRUE(ClassIsSubclassOf(ArrayList::Class(), System::Collections::IList::Class()));
        EXPECT_TRUE(ClassIsSubclassOf(Hashtable::Class(), System::Collections::IDictionary::Class()));
    }

    TEST(TarmicServices, HashtableKeysCompareByValueAndTheTwoArgumentAddRefusesDuplicates)
    {
        // Keys of different types, strings and boxed integers, share one table. The 40 extra
        // entries make it grow well past a handful, so the lookups below also cover entries that
        // were stored before later insertions.
        Hashtable* table = Hashtable::New();
        table->Add(StringNewUTF8("name"), StringNewUTF8("Goalie"));
        table->Add(Box(7), StringNewUTF8("seven"));
        // set_Item adds a key that is not there yet: keys 100 to 139 get values 0 to 39, which
        // with the two entries above makes 42.
        for (int i = 0; i < 40; ++i)
            table->set_Item(Box(100 + i), Box(i));
        EXPECT_EQ(table->get_Count(), 42);
        EXPECT_EQ(StringToUTF8(static_cast<TarmicString*>(table->get_Item(StringNewUTF8("name")))), "Goalie") << "another string with the same text";
        EXPECT_EQ(StringToUTF8(static_cast<TarmicString*>(table->get_Item(Box(7)))), "seven") << "another box of the same value";
        // A missing key reads as null and raises nothing, so a null result alone does not tell a
        // missing key from a stored null.
        EXPECT_EQ(table->get_Item(Box(8)), nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(table->get_Item(Box(139)))), 39);

        // The key is a new string object with the text of an existing one, so it counts as a
        // duplicate. The null value plays no part in the refusal; a null key, below, is refused
        // with a different exception.
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { table->Add(StringNewUTF8("name"), nullptr); })), "ArgumentException");
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { table->Add(nullptr, nullptr); })), "ArgumentNullException");

        // Key 7 was the second entry. Once it is gone, position 1 holds key 100, and entries
        // further back, such as key 120, must still be reachable by lookup.
        table->Remove(Box(7));
        EXPECT_FALSE(table->ContainsKey(Box(7)));
        EXPECT_EQ(table->get_Count(), 41);
        EXPECT_EQ(StringToUTF8(static_cast<TarmicString*>(table->KeyAt(0))), "name");
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(table->KeyAt(1))), 100) << "the rest keep their insertion order";
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(table->get_Item(Box(120)))), 20) << "chains rebuilt after the removal";

        // Through the interface, as the engine fills records.
        const TarmicMethod* add = ClassGetMethodFromName(System::Collections::IDictionary::Class(), "Add", 2);
        // The method belongs to the interface, and CallVirtual finds the implementation from the
        // object's own class. The template arguments have to match the real signature, since the
        // compiler cannot check them against a method found by name.
        CallVirtual<void, TarmicObject*, TarmicObject*>(table, add, StringNewUTF8("id"), Box(3));
        EXPECT_TRUE(table->Contains(StringNewUTF8("id")));
        table->Clear();
        EXPECT_EQ(table->get_Count(), 0);
    }

    TEST(TarmicServices, ArrayListThroughIList)
    {
        ArrayList* list = ArrayList::New();
        // Add is found by name and parameter count on IList. It returns the index of the new item,
        // so the six calls give 0 to 5.
        const TarmicMethod* add = ClassGetMethodFromName(System::Collections::IList::Class(), "Add", 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ((CallVirtual<int32_t, TarmicObject*>(list, add, Box(i))), i);
        // The list becomes first, 0, 1, 2, 3, 4, 5. Remove takes out the box equal to 3, and
        // RemoveAt(1) then drops the 0, leaving first, 1, 2, 4, 5. That is why the count is 5 and
        // the value 5 is found at index 4.
        list->Insert(0, StringNewUTF8("first"));
        list->Remove(Box(3));
        list->RemoveAt(1);
        EXPECT_EQ(list->get_Count(), 5);
        EXPECT_EQ(StringToUTF8(static_cast<TarmicString*>(list->get_Item(0))), "first");
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(list->get_Item(1))), 1);
        EXPECT_EQ(list->IndexOf(Box(5)), 4);
        EXPECT_FALSE(list->Contains(Box(3)));
        // With five items the last valid index is 4, so reading at 5 is just past the end. The
        // insertion at 7 lies beyond even the append position, 5.
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { list->get_Item(5); })), "ArgumentOutOfRangeException");
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { list->Insert(7, nullptr); })), "ArgumentOutOfRangeException");
    }

    TEST(TarmicServices, StackPushesPopsAndRefusesWhenEmpty)
    {
        using Stack = System::Collections::Generic::Stack<TarmicString*>;
        // Five pushes followed by Peek and two Pops show last in, first out: Peek leaves "e" in
        // place, so the first Pop returns it again.
        Stack* stack = Stack::New();
        for (const char* text : { "a", "b", "c", "d", "e" })
            stack->Push(StringNewUTF8(text));
        EXPECT_EQ(stack->get_Count(), 5);
        EXPECT_EQ(StringToUTF8(stack->Peek()), "e");
        EXPECT_EQ(StringToUTF8(stack->Pop()), "e");
        EXPECT_EQ(StringToUTF8(stack->Pop()), "d");
        // Three items are still on the stack here, so the refusal that follows shows that Clear
        // really empties it.
        stack->Clear();
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { stack->Pop(); })), "InvalidOperationException");
        // The closed class Stack of strings points back to its generic definition, whose name
        // carries the number of type parameters after a backquote.
        EXPECT_EQ(ClassGetFullName(Stack::Class()->m_GenericDefinition), "System.Collections.Generic.Stack`1");
    }

    // A fixed moment 90 seconds after the 2010 epoch, in ticks. It is a plain function because the
    // clock is a pair of function pointers.
    int64_t FixedUtc()
    {
        return System::DateTime::Epoch2010Ticks + 90 * System::DateTime::TicksPerSecond;
    }

    // The offset from UTC is given in seconds, not ticks: 2 * 3600 is 7200. The argument is
    // ignored, so the offset is the same for any moment.
    int64_t TwoHoursEast(int64_t)
    {
        return 2 * 3600;
    }

    TEST(TarmicServices, DateTimeReadsTheClockAndCountsTicks)
    {
        // The first function gives UTC in ticks and the second the local offset in seconds.
        // get_UtcNow uses the first alone, while get_Now adds the offset converted to ticks.
        const DateTimeClock clock = { &FixedUtc, &TwoHoursEast };
        SetDateTimeClock(&clock);
        EXPECT_EQ(System::DateTime::get_UtcNow().get_Ticks(), FixedUtc());
        EXPECT_EQ(System::DateTime::get_Now().get_Ticks(), FixedUtc() + 7200 * System::DateTime::TicksPerSecond);
        // Null puts the system clock back. The clock is shared by the whole process, so without
        // this call later tests would keep reading the fixed time.
        SetDateTimeClock(nullptr);
        EXPECT_GT(System::DateTime::get_UtcNow().get_Ticks(), System::DateTime::Epoch2010Ticks) << "the system clock again";

        System::DateTime epoch = System::DateTime::get_MinValue();
        EXPECT_EQ(epoch.get_Ticks(), 0);
        // A tick is 100 nanoseconds, so 1.5 seconds is 15,000,000 ticks. The minimum value is tick
        // 0, so one second less has no valid date and raises.
        EXPECT_EQ(epoch.AddSeconds(1.5).get_Ticks(), 15000000);
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { epoch.AddSeconds(-1.0); })), "ArgumentOutOfRangeException");

        // The constructor the engine invokes by reflection, on a boxed value.
        TarmicObject* boxed = ValueBox(System::DateTime::Class(), &epoch);
        // Constructors go by the name ".ctor" in reflection, and the parameter count of 1 picks
        // the overload that takes ticks.
        const TarmicMethod* constructor = ClassGetMethodFromName(System::DateTime::Class(), ".ctor", 1);
        int64_t ticks = System::DateTime::UnixEpochTicks;
        // Each argument is passed as a pointer to its value, so ticks has to stay alive until the
        // invocation returns.
        void* args[] = { &ticks };
        TarmicObject* exception = nullptr;
        // The box itself is the target, so the constructor writes into the boxed value. An
        // exception would come back through the last parameter, which is why it is checked before
        // the result is read.
        RuntimeInvoke(constructor, boxed, args, &exception);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(static_cast<System::DateTime*>(ObjectUnbox(boxed))->get_Ticks(), System::DateTime::UnixEpochTicks);
    }

    // Spans from days, seconds and the rest round to the millisecond; their parts carry the sign,
    // their text is "[-][d.]hh:mm:ss[.fffffff]", and dates move by them.
    TEST(TarmicServices, TimeSpansCountTicksAndMoveDates)
    {
        using System::TimeSpan;
        // One and a half days is 36 hours exactly, so the rounding to milliseconds changes nothing
        // here.
        const TimeSpan long_ = TimeSpan::FromDays(1.5);
        EXPECT_EQ(long_._ticks, 36 * TimeSpan::TicksPerHour);
        EXPECT_EQ(long_._ticks, TimeSpan{ 36 * TimeSpan::TicksPerHour }.get_Ticks());
        TimeSpan span = long_;
        // The parts split the span and the totals express it whole: 36 hours give 1 day and 12
        // hours, but a TotalHours of 36.
        EXPECT_EQ(span.get_Days(), 1);
        EXPECT_EQ(span.get_Hours(), 12);
        EXPECT_DOUBLE_EQ(span.get_TotalHours(), 36.0);
        EXPECT_EQ(TimeSpan::FromSeconds(0.0004).get_Ticks(), 0) << "below half a millisecond";
        EXPECT_EQ(TimeSpan::FromSeconds(0.0005).get_Ticks(), TimeSpan::TicksPerMillisecond) << "halves away from zero";
        EXPECT_EQ(TimeSpan::FromSeconds(-0.0005).get_Ticks(), -TimeSpan::TicksPerMillisecond);
        // Minus 90.25 seconds splits into -1 minute, -30 seconds and -250 milliseconds. Each part
        // is negative or zero, so adding them up gives the span back.
        TimeSpan negative = TimeSpan::FromSeconds(-90.25);
        EXPECT_EQ(negative.get_Minutes(), -1);
        EXPECT_EQ(negative.get_Seconds(), -30);
        EXPECT_EQ(negative.get_Milliseconds(), -250);
        EXPECT_DOUBLE_EQ(negative.get_TotalSeconds(), -90.25);

        // Days appear only when there are some, and the fraction is either left out or written
        // with all seven digits, so 2,500,000 ticks read as .2500000. The last row is the smallest
        // 64-bit number, whose magnitude does not fit in a signed 64-bit integer, so the text
        // cannot be made by simply negating the ticks.
        const struct
        {
            int64_t ticks;
            const char* text;
        } texts[] = {
            { 0, "00:00:00" },
            { 36 * TimeSpan::TicksPerHour, "1.12:00:00" },
            { -(90 * TimeSpan::TicksPerSecond + 2500000), "-00:01:30.2500000" },
            { 1, "00:00:00.0000001" },
            { std::numeric_limits<int64_t>::min(), "-10675199.02:48:05.4775808" },
        };
        for (const auto& t : texts)
        {
            TimeSpan value{ t.ticks };
            EXPECT_EQ(StringToUTF8(value.ToString()), t.text);
            // This goes through the virtual ToString on a boxed copy, a different path from the
            // direct call above, and has to give the same text.
            EXPECT_EQ(StringToUTF8(ObjectCallToString(ValueBox(TimeSpan::Class(), &value))), t.text) << "the boxed value's ToString is the span's";
        }

        // One minute plus one hour is 61 minutes. The subtraction after it, 5 minus 7
        // milliseconds, shows that a span may go below zero where a date may not.
        EXPECT_EQ(TimeSpan::op_Addition(TimeSpan::FromMinutes(1.0), TimeSpan::FromHours(1.0)).get_TotalMinutes(), 61.0);
        EXPECT_EQ(TimeSpan::op_Subtraction(TimeSpan::FromMilliseconds(5.0), TimeSpan::FromMilliseconds(7.0)).get_Ticks(), -2 * TimeSpan::TicksPerMillisecond);
        // Adding one tick to the largest span raises instead of wrapping round to a negative one.
        // A number of days too large for the tick count raises the same exception, while NaN,
        // which is no amount at all, is reported as a bad argument.
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { TimeSpan::op_Addition(TimeSpan{ std::numeric_limits<int64_t>::max() }, TimeSpan{ 1 }); })), "OverflowException");
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { TimeSpan::FromDays(1e300); })), "OverflowException");
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { TimeSpan::FromSeconds(std::nan("")); })), "ArgumentException");

        System::DateTime start{ System::DateTime::Epoch2010Ticks };
        System::DateTime later = start.Add(TimeSpan::FromDays(2.0));
        // Subtract takes the second date from the first, so swapping the two turns 2 days into -2.
        EXPECT_EQ(System::DateTime::Subtract(later, start).get_TotalDays(), 2.0);
        EXPECT_EQ(System::DateTime::Subtract(start, later).get_Days(), -2);
        // One tick before the minimum date is out of range, and the exception is the one
        // AddSeconds gives for the same reason.
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { System::DateTime::get_MinValue().Add(TimeSpan{ -1 }); })), "ArgumentOutOfRangeException");
    }
}

namespace
{
    // Names are resolved from text, and anything that cannot be resolved gives null without
    // raising, whether the class is missing, the assembly is unknown or the form is not supported.
    TEST(TarmicServices, ClassesByAssemblyQualifiedName)
    {
        struct Case
        {
            const char* text;
            TarmicClass* expected;
        };
        // The assembly part may be left out. When present, spaces around names, a .dll ending and
        // the version, culture and key token do not affect the match, and mscorlib and TarmicCore
        // both lead to core classes. A one-dimensional array suffix is understood, but nested
        // arrays, generic arguments in brackets and a comma with nothing after it give null.
        const Case cases[] = {
            { "System.Collections.Hashtable", Hashtable::Class() },
            { "System.Int32, mscorlib", ClassOf<int32_t>() },
            { "  System.Int32 , mscorlib.dll, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", ClassOf<int32_t>() },
            { "System.DateTime, TarmicCore", System::DateTime::Class() },
            { "System.String[]", ArrayClassGet(ClassOf<TarmicString>(), 1) },
            { "System.Int32, NoSuchAssembly", nullptr },
            { "Nowhere.Missing", nullptr },
            { "System.Collections.Generic.List`1[[System.Int32, mscorlib]], mscorlib", nullptr },
            { "System.Int32[][]", nullptr },
            { "System.Int32,", nullptr },
            { "", nullptr },
        };
        // The length is passed apart from the text, so the caller has to give the exact number of
        // characters.
        for (const Case& c : cases)
            EXPECT_EQ(ClassFromAssemblyQualifiedName(c.text, std::strlen(c.text)), c.expected) << c.text;
        EXPECT_EQ(ClassFromAssemblyQualifiedName(nullptr, 0), nullptr);

        // Script code's Type.GetType.
        EXPECT_EQ(ClassFromSystemType(System::Type::GetTypeByName(StringNewUTF8("System.Collections.ArrayList, mscorlib"))), ArrayList::Class());
        // An unknown name gives null, while a null name is a mistake of the caller and raises.
        EXPECT_EQ(System::Type::GetTypeByName(StringNewUTF8("Nowhere.Missing")), nullptr);
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { System::Type::GetTypeByName(nullptr); })), "ArgumentNullException");
    }

    // The handlers below capture nothing, so they report what they heard through these two
    // variables.
    TarmicObject* s_Heard = nullptr;
    int s_HeardCount = 0;

    TEST(TarmicServices, TheDomainEventHearsOfUnhandledExceptionsUntilTheHandlerLeaves)
    {
        // The variables outlive the test, so they are reset here in case it runs more than once in
        // the same process.
        s_Heard = nullptr;
        s_HeardCount = 0;
        // The sender is the current domain and the exception arrives inside the event arguments.
        // IsTerminating is false because reporting an exception does not end the process.
        auto* handler = System::UnhandledExceptionEventHandler::FromLambda([](TarmicObject* sender, System::UnhandledExceptionEventArgs* args) {
            EXPECT_EQ(sender, System::AppDomain::get_CurrentDomain());
            EXPECT_FALSE(args->get_IsTerminating());
            s_Heard = args->get_ExceptionObject();
            ++s_HeardCount;
        });
        System::AppDomain* domain = System::AppDomain::get_CurrentDomain();
        domain->add_UnhandledException(handler);
        TarmicObject* exception = ExceptionFromName(GetCoreLibrary(), "System", "InvalidOperationException", "nobody caught this");
        // The report calls the handlers before it returns, so the results can be checked on the
        // next line.
        ReportUnhandledException(exception);
        EXPECT_EQ(s_Heard, exception);
        EXPECT_EQ(s_HeardCount, 1);

        // A handler that raises does not bring the event back round.
        auto* raising = System::UnhandledExceptionEventHandler::FromLambda([](TarmicObject*, System::UnhandledExceptionEventArgs*) {
            // The count goes up before the raise, so the call is recorded even though the handler
            // never returns normally.
            ++s_HeardCount;
            RaiseInvalidOperation("the handler failed");
        });
        domain->add_UnhandledException(raising);
        ReportUnhandledException(exception);
        // The second report reaches both handlers, taking the count from 1 to 3. If the handler's
        // own exception were reported through the event again, the count would go higher.
        EXPECT_EQ(s_HeardCount, 3);

        // Removal goes by the same handler object that was added, so the pointers have to be kept
        // until here. With both gone, the last report leaves the count at 3.
        domain->remove_UnhandledException(raising);
        domain->remove_UnhandledException(handler);
        ReportUnhandledException(exception);
        EXPECT_EQ(s_HeardCount, 3);
    }
}

namespace
{
    using System::IO::MemoryStream;
    using System::IO::StringReader;
    using System::Text::Encoding;

    // A null string becomes visible text, so a failed comparison shows it and it cannot be
    // mistaken for an empty string.
    std::string Text(TarmicString* string)
    {
        return string != nullptr ? StringToUTF8(string) : "<null>";
    }

    // The length comes from the array and not from a terminator, so zero bytes inside the data are
    // kept.
    std::string BytesText(Array<uint8_t>* bytes)
    {
        return std::string(reinterpret_cast<const char*>(bytes->Data()), bytes->m_Length);
    }

    TEST(TarmicServices, EncodingsByCodePageAndName)
    {
        // 65001 and 20127 are the code pages of UTF-8 and US-ASCII. The comparison is by address,
        // so a lookup has to return the same object as the property.
        EXPECT_EQ(Encoding::GetEncodingByCodePage(65001), Encoding::get_UTF8());
        EXPECT_EQ(Encoding::GetEncodingByCodePage(20127), Encoding::get_ASCII());
        // The lookup ignores case: "UTF-8" finds the encoding that calls itself "utf-8".
        EXPECT_EQ(Encoding::GetEncodingByName(StringNewUTF8("UTF-8")), Encoding::get_UTF8());
        EXPECT_EQ(Encoding::GetEncodingByName(StringNewUTF8("us-ascii")), Encoding::get_ASCII());
        EXPECT_EQ(Text(Encoding::get_UTF8()->get_WebName()), "utf-8");
        EXPECT_EQ(Text(Encoding::get_ASCII()->get_WebName()), "us-ascii");
        EXPECT_EQ(Encoding::get_ASCII()->get_CodePage(), 20127);
        // An unknown name is a bad argument, whereas a code page without an encoding here counts
        // as not supported, so callers have to expect two different exceptions.
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { Encoding::GetEncodingByName(StringNewUTF8("latin-9")); })), "ArgumentException");
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { Encoding::GetEncodingByCodePage(1252); })), "NotSupportedException");

        TarmicString* text = StringNewUTF8("caf\xC3\xA9 \xE2\x82\xAC");
        EXPECT_EQ(BytesText(Encoding::get_UTF8()->GetBytes(text)), "caf\xC3\xA9 \xE2\x82\xAC");
        // Encoding to ASCII replaces characters, not bytes: é takes two bytes in UTF-8 and the
        // euro sign three, yet each becomes a single question mark.
        EXPECT_EQ(BytesText(Encoding::get_ASCII()->GetBytes(text)), "caf? ?");
        Array<uint8_t>* bytes = Array<uint8_t>::New(4);
        const uint8_t raw[] = { 'o', 'k', 0xC3, 0xA9 };
        std::memcpy(bytes->Data(), raw, 4);
        EXPECT_EQ(Text(Encoding::get_UTF8()->GetString(bytes)), "ok\xC3\xA9");
        // Decoding works byte by byte, so the two bytes of é give two question marks.
        EXPECT_EQ(Text(Encoding::get_ASCII()->GetString(bytes)), "ok??");
        // Now 0xC3 announces a second byte, but 0x41 is not a continuation byte. The broken start
        // becomes one replacement character and the "A" survives. The expected literal is split in
        // two because the compiler would otherwise read the A as another hex digit.
        bytes->Data()[3] = 0x41;
        EXPECT_EQ(Text(Encoding::get_UTF8()->GetString(bytes)), "ok\xEF\xBF\xBD" "A") << "an ill-formed sequence reads as U+FFFD";
    }

    TEST(TarmicServices, MemoryStreamWritesReadsAndGrows)
    {
        MemoryStream* stream = MemoryStream::New();
        // The chunk is ten bytes long, so 40 writes make 400 bytes and the stream has to enlarge
        // its buffer while keeping what was written.
        Array<uint8_t>* chunk = Encoding::get_ASCII()->GetBytes(StringNewUTF8("0123456789"));
        for (int i = 0; i < 40; ++i)
            stream->Write(chunk, 0, 10);
        EXPECT_EQ(stream->get_Length(), 400);
        // Five bytes are left from 395 on. The read asks for 7 and stores from index 1 of the
        // target, so the digits 5 to 9 land at indices 1 to 5.
        stream->set_Position(395);
        Array<uint8_t>* into = Array<uint8_t>::New(8);
        EXPECT_EQ(stream->Read(into, 1, 7), 5) << "only what is left";
        EXPECT_EQ(BytesText(into).substr(1, 5), "56789");
        // At the end a block read returns 0, while ReadByte returns -1, since 0 would be a valid
        // byte.
        EXPECT_EQ(stream->Read(into, 0, 8), 0);
        EXPECT_EQ(stream->ReadByte(), -1);
        // The position may be set past the end. The length changes only with the write: one byte
        // at 402 makes it 403, and bytes 400 and 401 become the gap.
        stream->set_Position(402);
        stream->WriteByte('!');
        EXPECT_EQ(stream->get_Length(), 403);
        Array<uint8_t>* all = stream->ToArray();
        EXPECT_EQ(all->Data()[400], 0) << "the gap is zeros";
        EXPECT_EQ(all->Data()[402], '!');
        // Offset 5 plus count 6 goes one past the ten bytes of the source array, so the write is
        // refused.
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { stream->Write(chunk, 5, 6); })), "ArgumentException");
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { stream->set_Position(-1); })), "ArgumentOutOfRangeException");

        // The object is allocated first and then constructed from an existing array, in two steps.
        // It starts at position 0 with the array's length, so the first byte read is '0'.
        MemoryStream* reader = static_cast<MemoryStream*>(ObjectNew(MemoryStream::Class()));
        reader->ConstructFrom(chunk);
        EXPECT_EQ(reader->ReadByte(), '0');
        EXPECT_EQ(reader->get_Length(), 10);
    }

    TEST(TarmicServices, StringReaderSplitsLinesOnEveryEnding)
    {
        // A carriage return followed by a line feed is one ending, and either alone is one too.
        // The two carriage returns after "third" therefore leave an empty line between them, while
        // the final line feed adds no extra line.
        StringReader* reader = StringReader::New(StringNewUTF8("first\r\nsecond\nthird\r\rfifth\n"));
        std::vector<std::string> lines;
        // Null marks the end of the text. An empty line is a string of length 0, so it does not
        // stop the loop.
        for (TarmicString* line = reader->ReadLine(); line != nullptr; line = reader->ReadLine())
            lines.push_back(Text(line));
        EXPECT_EQ(lines, (std::vector<std::string>{ "first", "second", "third", "", "fifth" }));
        EXPECT_EQ(reader->Peek(), -1);

        StringReader* last = StringReader::New(StringNewUTF8("no ending"));
        // A last line without an ending is still returned, and only the next call gives null.
        EXPECT_EQ(Text(last->ReadLine()), "no ending");
        EXPECT_EQ(last->ReadLine(), nullptr);
        StringReader* rest = StringReader::New(StringNewUTF8("a\nb c"));
        rest->ReadLine();
        // ReadToEnd continues from where ReadLine stopped, so the first line and its ending are
        // not repeated.
        EXPECT_EQ(Text(rest->ReadToEnd()), "b c");
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { StringReader::New(nullptr); })), "ArgumentNullException");
    }
}

namespace
{
    using System::Text::RegularExpressions::Regex;

    TEST(TarmicServices, RegexReplacement)
    {
        struct Case
        {
            const char* input;
            const char* pattern;
            const char* replacement;
            const char* expected;
        };
        // Each match is replaced, not just the first, and an empty replacement deletes the match.
        // In the replacement text $1 and ${n} insert a numbered or named group and $$ stands for
        // one dollar sign, so "${n}$$" turns 5 into "5$". Without a match the text stays as it
        // was.
        const Case cases[] = {
            { "Player(Clone) 12", "[0-9]+", "#", "Player(Clone) #" },
            { "a1b22c333", "\\d", "", "abc" },
            { "  trim me  ", "^\\s+|\\s+$", "", "trim me" },
            { "OrvixEngine.Object, OrvixEngine", ", .*$", "", "OrvixEngine.Object" },
            { "List`1[[System.Int32]]", "`\\d+\\[\\[(.*)\\]\\]", "<$1>", "List<System.Int32>" },
            { "cost: 5", "(?<n>\\d)", "${n}$$", "cost: 5$" },
            { "caf\xC3\xA9 caf\xC3\xA9", "\xC3\xA9", "e", "cafe cafe" },
            { "nothing here", "xyz", "!", "nothing here" },
        };
        for (const Case& c : cases)
        {
            TarmicString* result = Regex::ReplaceStatic(StringNewUTF8(c.input), StringNewUTF8(c.pattern), StringNewUTF8(c.replacement));
            EXPECT_EQ(StringToUTF8(result), c.expected) << c.pattern;
        }

        // A long result grows past the first guess of its size.
        std::string many(500, 'x');
        // 500 matches of one character, each replaced by four, make 2000 characters.
        EXPECT_EQ(StringToUTF8(Regex::ReplaceStatic(StringNewUTF8(many.c_str()), StringNewUTF8("x"), StringNewUTF8("yyyy"))), std::string(2000, 'y'));

        // The caret ties the match to the start of the text, so "Own Goal" fails although it
        // contains the word.
        Regex* regex = Regex::New(StringNewUTF8("^Goal"));
        EXPECT_TRUE(regex->IsMatch(StringNewUTF8("Goalie")));
        EXPECT_FALSE(regex->IsMatch(StringNewUTF8("Own Goal")));
        // The finalizer's work, done now: finalizers run only when the engine asks, after this test.
        regex->Finalize();
        // A finalized object raises on use, and does not answer as if nothing had matched.
        EXPECT_EQ(CaughtName(CatchAtBoundary([&] { regex->IsMatch(StringNewUTF8("Goal")); })), "InvalidOperationException");

        // The pattern is compiled when the object is made, so a bad one raises in New and not at
        // the first match.
        TarmicObject* invalid = CatchAtBoundary([] { Regex::New(StringNewUTF8("(unclosed")); });
        EXPECT_EQ(CaughtName(invalid), "ArgumentException");
        // "(unclosed" is nine characters long, so offset 9 is the end of the pattern, where the
        // closing bracket was still expected. The message has to name both the pattern and the
        // offset.
        EXPECT_NE(StringToUTF8(ExceptionGetMessage(invalid)).find("Invalid pattern '(unclosed' at offset 9"), std::string::npos) << StringToUTF8(ExceptionGetMessage(invalid));
        EXPECT_EQ(CaughtName(CatchAtBoundary([] { Regex::ReplaceStatic(nullptr, StringNewUTF8("a"), StringNewUTF8("b")); })), "ArgumentNullException");
    }
}
