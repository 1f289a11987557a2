// Engine-side object access: the link words, creation, boxing, constructors, fields through handles
// and through direct offsets, handles and collection, threads, and the null conventions.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"
#include "tests/Support/LogCapture.h"

namespace
{
    ScriptingClassPtr EngineClass(const char* name)
    {
        return ScriptingFindClass("OrvixEngine", "OrvixEngine", name);
    }

    TEST(ScriptingObjects, NullConventions)
    {
        EXPECT_EQ(GetCachedNativePtr(nullptr), nullptr);
        EXPECT_EQ(GetScriptingInstanceID(nullptr), 0);
        EXPECT_EQ(ScriptingArrayLength(nullptr), 0u);
        EXPECT_EQ(ScriptingNullObject(EngineClass("Behaviour")), nullptr);
        EXPECT_EQ(ScriptingObjectGetClass(nullptr), nullptr);
        EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
        EXPECT_EQ(ScriptingClassFromSystemType(nullptr), nullptr);
        EXPECT_EQ(ScriptingObjectNew(nullptr), nullptr);
        EXPECT_EQ(ScriptingGCHandleGetTarget(0), nullptr);
        // The old content makes a difference: converting a null string has to empty the output,
        // not leave it alone.
        std::string text = "stale";
        ScriptingStringToUTF8(text, nullptr);
        EXPECT_EQ(text, "");
        EXPECT_TRUE(ScriptingStringIsNull(nullptr));
        // This check takes the address of a string slot. Both a missing slot and a slot that holds
        // null count as a null string.
        ScriptingStringPtr none = nullptr;
        EXPECT_TRUE(ScriptingStringIsNull(&none));
        // There is no result to compare; the call passes by returning.
        ScriptingRunConstructor(nullptr);

        // Capturing starts only here, so the count of two covers just the two writes below. The
        // address of text merely serves as some non-null pointer.
        LogCapture log;
        SetCachedNativePtr(nullptr, &text);
        SetScriptingInstanceID(nullptr, 4);
        EXPECT_EQ(log.Messages().size(), 2u) << "writes through null are refused and reported";
    }

    // The two link words are written through the setters and read back in three ways: through the
    // getters, through the members of the script-side class, and for the ID through the raw
    // offset. A layout change on one side alone breaks one of them.
    TEST(ScriptingObjects, LinkWordsAreTheDirectOffsets)
    {
        ScriptingClassPtr klass = EngineClass("Behaviour");
        ASSERT_NE(klass, nullptr);
        ScriptingObjectPtr object = ScriptingObjectNew(klass);
        ASSERT_NE(object, nullptr);
        int native = 0;
        SetScriptingInstanceID(object, -10000);
        SetCachedNativePtr(object, &native);
        EXPECT_EQ(GetScriptingInstanceID(object), -10000);
        EXPECT_EQ(GetCachedNativePtr(object), &native);
        // The handle is first turned into the common object type and then cast down. The downcast
        // is unchecked and holds only because the object was created from the Behaviour class.
        BridgeTest::Behaviour* typed = static_cast<BridgeTest::Behaviour*>(static_cast<TarmicObject*>(object));
        EXPECT_EQ(typed->m_InstanceID, -10000) << "the script side sees what the engine wrote";
        EXPECT_EQ(typed->m_CachedPtr, &native);
        const char* base = reinterpret_cast<const char*>(object);
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(base + Tarmic::kInstanceIDOffset), -10000);
        // Null is a valid value to store in a live object and clears the link; only a null object
        // is refused.
        SetCachedNativePtr(object, nullptr);
        EXPECT_EQ(GetCachedNativePtr(object), nullptr);
    }

    TEST(ScriptingObjects, FieldsThroughHandlesAndOffsets)
    {
        ScriptingClassPtr klass = EngineClass("Behaviour");
        ScriptingObjectPtr object = ScriptingObjectNew(klass);
        // Allocation and construction are separate steps. The health is 0 after the first and 100
        // after the second, so code that skips ScriptingRunConstructor works on zeroed fields.
        EXPECT_EQ(static_cast<BridgeTest::Behaviour*>(static_cast<TarmicObject*>(object))->m_Health, 0.0f) << "created zeroed, constructor not run";
        ScriptingRunConstructor(object);
        ScriptingFieldPtr health = ScriptingClassGetFieldFromName(klass, "m_Health");
        ScriptingFieldPtr label = ScriptingClassGetFieldFromName(klass, "m_Label");
        ASSERT_NE(health, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(health)));
        EXPECT_FALSE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(label)));
        EXPECT_TRUE(ScriptingFieldHasAttribute(label, EngineClass("SerializeField")));
        EXPECT_EQ(ScriptingFieldGetParent(health), klass);
        // 12 is the type code of the float field and 14 that of the string field.
        EXPECT_EQ(ScriptingTypeGetTypeEnum(ScriptingFieldGetType(health)), 12);
        EXPECT_EQ(ScriptingTypeGetTypeEnum(ScriptingFieldGetType(label)), 14);

        char* base = reinterpret_cast<char*>(object);
        // Field offsets count from the start of the object, header included, so adding one to the
        // object's address gives the field with no further correction.
        float* healthWord = reinterpret_cast<float*>(base + ScriptingFieldGetOffset(health));
        EXPECT_EQ(*healthWord, 100.0f) << "the constructor ran";
        *healthWord = 42.5f;
        EXPECT_EQ(static_cast<BridgeTest::Behaviour*>(static_cast<TarmicObject*>(object))->m_Health, 42.5f);

        ScriptingStringPtr* labelSlot = reinterpret_cast<ScriptingStringPtr*>(base + ScriptingFieldGetOffset(label));
        EXPECT_TRUE(ScriptingStringIsNull(labelSlot));
        *labelSlot = ScriptingStringNew("goalie");
        std::string text;
        ScriptingStringToUTF8Ref(text, labelSlot);
        EXPECT_EQ(text, "goalie");

        // The engine fills a list through its items field, as component queries do.
        ScriptingFieldPtr scores = ScriptingClassGetFieldFromName(klass, "m_Scores");
        // The constructor creates this list. Before ScriptingRunConstructor the slot would still
        // hold zero, and there would be no list to ask for its class.
        ScriptingObjectPtr list = *reinterpret_cast<ScriptingObjectPtr*>(base + ScriptingFieldGetOffset(scores));
        ScriptingClassPtr listClass = ScriptingObjectGetClass(list);
        ASSERT_TRUE(ScriptingIsGenericList(listClass));
        ScriptingFieldPtr items = ScriptingListItemsField(listClass);
        ASSERT_NE(items, nullptr);
        // The 4 is the element size in bytes and the 3 the length. The size has to agree with the
        // address function used in the loop, which steps by four bytes.
        ScriptingArrayPtr array = ScriptingArrayNew(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"), 4, 3);
        // Stores 10, 20 and 30, so index 2 must later read back as 30.
        for (int32_t i = 0; i < 3; ++i)
            *static_cast<int32_t*>(ScriptingArrayElementAddress4(array, i)) = 10 * (i + 1);
        char* listBase = reinterpret_cast<char*>(list);
        *reinterpret_cast<ScriptingArrayPtr*>(listBase + ScriptingFieldGetOffset(items)) = array;
        *reinterpret_cast<int32_t*>(listBase + ScriptingFieldGetOffset(ScriptingClassGetFieldFromName(listClass, "_size"))) = 3;
        // The list keeps its count apart from the array, so the engine has to write both the items
        // field and _size before script code sees three elements.
        auto* typedList = static_cast<System::Collections::Generic::List<int32_t>*>(static_cast<TarmicObject*>(list));
        EXPECT_EQ(typedList->get_Count(), 3);
        EXPECT_EQ(typedList->get_Item(2), 30) << "script code reads what the engine wrote";
    }

    TEST(ScriptingObjects, BoxingAndUnboxing)
    {
        ScriptingClassPtr intClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32");
        const int32_t value = 1234;
        ScriptingObjectPtr boxed = ScriptingValueBox(intClass, &value);
        ASSERT_NE(boxed, nullptr);
        EXPECT_EQ(ScriptingObjectGetClass(boxed), intClass);
        // Unboxing returns an address inside the box, a fixed distance past its start, and not a
        // copy of the value.
        EXPECT_EQ(ScriptingObjectUnbox(boxed), reinterpret_cast<char*>(boxed) + Tarmic::kBoxedValueOffset);
        EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(boxed)), 1234);
    }

    // Kept at namespace scope so that the lookup lambda below can read it without a capture.
    ScriptingClassPtr s_ClassForZero = nullptr;

    TEST(ScriptingObjects, ClassForClassIDWalksToTheNearestBase)
    {
        EXPECT_EQ(FindScriptingClassForClassID(114), nullptr) << "no table installed yet";
        s_ClassForZero = EngineClass("Object");
        // The table answers for ID 0 alone, so a result for 987654 can only come from the fall
        // back to the root. What comes back is an object, and its class is compared further down.
        SetScriptClassForClassIDLookup([](int32_t classID) -> ScriptingClassPtr { return classID == 0 ? s_ClassForZero : nullptr; });
        ScriptingObjectPtr object = FindScriptingClassForClassID(987654);
        // With a table that has no entry even for the root, the walk ends without a result and
        // gives null.
        SetScriptClassForClassIDLookup([](int32_t) -> ScriptingClassPtr { return nullptr; });
        EXPECT_EQ(FindScriptingClassForClassID(987654), nullptr);
        // The lookup is removed before the ASSERT, because a failed ASSERT leaves the test at once
        // and would keep the lambda installed for later tests.
        SetScriptClassForClassIDLookup(nullptr);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(ScriptingObjectGetClass(object), s_ClassForZero) << "an unknown class falls back to the root's script class";
    }

    // Kept out of line so that the raw object pointer stays in this function's frame and not in
    // the test's. The handle is then what has to keep the object alive during the collections.
    __attribute__((noinline)) ScriptingGCHandle HoldBehaviour()
    {
        ScriptingObjectPtr object = ScriptingObjectNew(EngineClass("Behaviour"));
        ScriptingRunConstructor(object);
        return ScriptingGCHandleNew(object);
    }

    TEST(ScriptingObjects, HandlesKeepObjectsAcrossCollections)
    {
        const ScriptingGCHandle handle = HoldBehaviour();
        for (int i = 0; i < 3; ++i)
            ScriptingGCCollect();
        // The object is fetched again through the handle. Its list is reachable only through the
        // object, so reading the count also checks that the collector follows references.
        ScriptingObjectPtr object = ScriptingGCHandleGetTarget(handle);
        ASSERT_NE(object, nullptr);
        auto* behaviour = static_cast<BridgeTest::Behaviour*>(static_cast<TarmicObject*>(object));
        EXPECT_EQ(behaviour->m_Health, 100.0f);
        EXPECT_EQ(behaviour->m_Scores->get_Count(), 0) << "what the object holds survives too";
        ScriptingGCHandleFree(handle);
        EXPECT_EQ(ScriptingGCHandleGetTarget(handle), nullptr);
        EXPECT_EQ(ScriptingGCCollectHook(), 0);
    }

    TEST(ScriptingObjects, WorkerThreadsAttachAndDetach)
    {
        EXPECT_NE(ScriptingThreadCurrent(), nullptr) << "the main thread is attached by the start";
        // Each flag starts as the opposite of what is expected, so a step that did not run on the
        // worker shows as a failure.
        bool before = true, during = false, after = true;
        std::string text;
        // The worker only records what it sees, and the main thread checks it after the join. The
        // captures are references to locals of the test, so the join must come before they are
        // read or go out of scope.
        std::thread worker([&]() {
            before = ScriptingThreadCurrent() != nullptr;
            ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingGetDomain());
            during = thread != nullptr && ScriptingThreadCurrent() == thread;
            // Strings are made and converted between attach and detach, while this thread is known
            // to the runtime.
            ScriptingStringToUTF8(text, ScriptingStringNew("made on a worker"));
            ScriptingThreadDetach(thread);
            after = ScriptingThreadCurrent() != nullptr;
        });
        worker.join();
        EXPECT_FALSE(before);
        EXPECT_TRUE(during);
        EXPECT_FALSE(after);
        EXPECT_EQ(text, "made on a worker");
    }
}
