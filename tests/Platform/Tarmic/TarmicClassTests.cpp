// Class records generated from declaration tables: lookup, fields, methods, attributes,
// inheritance, virtual and interface dispatch, layout checks, generics, enums and statics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/ClassLibrary/SystemType.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicStandIn.h"
#include "Platform/Tarmic/TarmicString.h"
#include "tests/Platform/Tarmic/TarmicTestClasses.h"
#include "tests/Platform/Tarmic/TarmicTestEnvironment.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using namespace Tarmic;
    using TarmicTest::Player;

    // The lookups are compared by pointer, so a hit must be the same record that the C++ type's
    // Class() or ClassOf returns, not an equal copy.
    TEST(TarmicClasses, LookupByImageNamespaceAndNameIsExact)
    {
        TarmicImage* tests = ImageFromName(TarmicTest::kTestImageName);
        TarmicImage* core = GetCoreLibrary();
        ASSERT_NE(tests, nullptr);
        ASSERT_NE(core, nullptr);
        EXPECT_NE(ImageFromName("OrvixEngine.dll"), nullptr);
        EXPECT_EQ(ImageFromName("TarmicTests"), tests) << "the assembly name finds its image too";

        EXPECT_EQ(ClassFromName(tests, "TarmicTests", "Player"), Player::Class());
        EXPECT_EQ(ClassFromName(core, "System", "Object"), ClassOf<TarmicObject>());
        EXPECT_EQ(ClassFromName(core, "System", "String"), ClassOf<TarmicString>());
        EXPECT_EQ(ClassFromName(core, "System", "Int32"), ClassOf<int32_t>());
        EXPECT_NE(ClassFromName(core, "System.Collections.Generic", "List`1"), nullptr);
        EXPECT_NE(ClassFromName(core, "System", "NullReferenceException"), nullptr);
        // Case matters in the name and in the namespace, and a miss is a null result the caller
        // has to check.
        EXPECT_EQ(ClassFromName(tests, "TarmicTests", "player"), nullptr);
        EXPECT_EQ(ClassFromName(tests, "tarmictests", "Player"), nullptr);
        EXPECT_EQ(ClassFromName(core, "TarmicTests", "Player"), nullptr) << "classes belong to one image";
        EXPECT_EQ(Player::Class()->m_Image, tests);
    }

    // FirstTwin and SecondTwin are separate C++ types with a class slot each, but they declare the
    // same namespace and name. That is what lets one image receive the same full name twice.
    struct FirstTwin : TarmicObject
    {
        TARMIC_CLASS(FirstTwin, TarmicObject, "TarmicTests", "Twin")
    };

    struct SecondTwin : TarmicObject
    {
        TARMIC_CLASS(SecondTwin, TarmicObject, "TarmicTests", "Twin")
    };

    // Two classes under one full name in one image: a lookup would find whichever registered first.
    TEST(TarmicClasses, ASecondClassUnderANameTakenInTheImageIsAnError)
    {
        // Classes are registered once per process.
        ORVIX_TEST_IN_FRESH_PROCESS();
        // The capture has to exist before the first registration, so that the empty check proves a
        // single registration logs nothing.
        LogCapture log;
        RegisterClass("Twins.dll", &g_ClassSlot<FirstTwin>);
        EXPECT_TRUE(log.Messages().empty());
        RegisterClass("Twins.dll", &g_ClassSlot<SecondTwin>);
        EXPECT_EQ(log.Messages(),
            std::vector<std::string>{ "The class TarmicTests.Twin is registered twice in Twins.dll; lookups by name find the first registration" });
        // The duplicate is reported but does not replace the earlier entry, so the name still
        // leads to FirstTwin.
        EXPECT_EQ(ClassFromName(ImageFromName("Twins.dll"), "TarmicTests", "Twin"), FirstTwin::Class());
    }

    // OwnGoal, StandInGoal and OtherStandInGoal all declare the name Goal, and OwnNet and
    // StandInNet both declare Net. Two names are needed because a name can show only one
    // registration order per process.
    struct OwnGoal : TarmicObject
    {
        TARMIC_CLASS(OwnGoal, TarmicObject, "TarmicTests", "Goal")
    };

    struct StandInGoal : TarmicObject
    {
        TARMIC_CLASS(StandInGoal, TarmicObject, "TarmicTests", "Goal")
    };

    struct OtherStandInGoal : TarmicObject
    {
        TARMIC_CLASS(OtherStandInGoal, TarmicObject, "TarmicTests", "Goal")
    };

    struct OwnNet : TarmicObject
    {
        TARMIC_CLASS(OwnNet, TarmicObject, "TarmicTests", "Net")
    };

    struct StandInNet : TarmicObject
    {
        TARMIC_CLASS(StandInNet, TarmicObject, "TarmicTests", "Net")
    };

    // A test's stand-in beside the image's own class of its name: the stand-in is found, before or
    // after the own class registered, and nothing is reported; a second stand-in is an error.
    TEST(TarmicClasses, AStandInTakesTheNameOfTheImagesOwnClassInEitherOrder)
    {
        // Registrations last for the whole process, so a second run in the same process would
        // start with these names already taken and log errors.
        ORVIX_TEST_IN_FRESH_PROCESS();
        LogCapture log;
        RegisterClass("StandIns.dll", &g_ClassSlot<OwnGoal>);
        RegisterStandInClass("StandIns.dll", &g_ClassSlot<StandInGoal>);
        RegisterStandInClass("StandIns.dll", &g_ClassSlot<StandInNet>);
        RegisterClass("StandIns.dll", &g_ClassSlot<OwnNet>);
        EXPECT_TRUE(log.Messages().empty()) << log.Problems();
        TarmicImage* image = ImageFromName("StandIns.dll");
        EXPECT_EQ(ClassFromName(image, "TarmicTests", "Goal"), StandInGoal::Class()) << "the own class first";
        EXPECT_EQ(ClassFromName(image, "TarmicTests", "Net"), StandInNet::Class()) << "the stand-in first";
        // The own classes are still built and belong to the image.
        EXPECT_EQ(OwnGoal::Class()->m_Image, image);
        // Losing the name lookup does not detach a class from its image. Its record is still
        // reached through the C++ type.
        EXPECT_EQ(OwnNet::Class()->m_Image, image);

        RegisterStandInClass("StandIns.dll", &g_ClassSlot<OtherStandInGoal>);
        EXPECT_EQ(log.Messages(),
            std::vector<std::string>{ "The class TarmicTests.Goal is registered twice in StandIns.dll; lookups by name find the first registration" });
        EXPECT_EQ(ClassFromName(image, "TarmicTests", "Goal"), StandInGoal::Class());
    }

    // Walks the field records in declaration order and compares each one with a table written by
    // hand. The offsets come from the C++ layout, so a record that disagrees with the real struct
    // fails here.
    TEST(TarmicClasses, FieldsFollowTheDeclarationTable)
    {
        TarmicClass* klass = Player::Class();
        struct Expected
        {
            const char* name;
            uint32_t flags;
            TarmicTypeCode code;
            size_t offset;
        };
        // The type codes separate cases that look alike: a string has its own code, another class
        // reference is Class, a plain object is Object, and both a struct (m_Position) and an enum
        // (m_Team) are ValueType. The zero offsets of the two statics are placeholders and are not
        // compared.
        const Expected expected[] = {
            {"m_Speed", kFieldPrivate, kTarmicTypeR4, TARMIC_OFFSETOF(Player, m_Speed)},
            {"m_Name", kFieldPublic, kTarmicTypeString, TARMIC_OFFSETOF(Player, m_Name)},
            {"m_Position", kFieldPublic, kTarmicTypeValueType, TARMIC_OFFSETOF(Player, m_Position)},
            {"m_Target", kFieldPublic, kTarmicTypeClass, TARMIC_OFFSETOF(Player, m_Target)},
            {"m_Team", kFieldPublic, kTarmicTypeValueType, TARMIC_OFFSETOF(Player, m_Team)},
            {"s_Created", kFieldPublic | kFieldStatic, kTarmicTypeI4, 0},
            {"s_Favourite", kFieldPublic | kFieldStatic, kTarmicTypeObject, 0},
        };
        // This must stop the test on a mismatch, because the loop indexes the expected table by
        // the record's field count.
        ASSERT_EQ(klass->m_Fields.size(), sizeof(expected) / sizeof(expected[0])) << "only the class's own fields";
        for (size_t i = 0; i < klass->m_Fields.size(); ++i)
        {
            const TarmicField& field = klass->m_Fields[i];
            SCOPED_TRACE(expected[i].name);
            EXPECT_STREQ(field.m_Name, expected[i].name);
            EXPECT_EQ(field.m_Flags, expected[i].flags);
            EXPECT_EQ(field.m_Type->m_Code, expected[i].code);
            EXPECT_EQ(field.m_Parent, klass);
            // A static field does not live inside the object, so only instance fields have an
            // offset worth comparing with the struct.
            if ((field.m_Flags & kFieldStatic) == 0)
            {
                EXPECT_EQ(field.m_Offset, expected[i].offset);
            }
        }
        // Access is a value inside the flags and has to be masked out before it is compared.
        // m_Speed is private, so the masked value differs from public.
        EXPECT_EQ((klass->m_Fields[0].m_Flags & kFieldAccessMask) == kFieldPublic, false);
        // The type code alone does not say which class is meant, so the class is read back from
        // the type. m_Target points to its own declaring class, which the record must be able to
        // express.
        EXPECT_EQ(TypeGetClass(klass->m_Fields[2].m_Type), TarmicTest::Vector2::Class());
        EXPECT_EQ(TypeGetClass(klass->m_Fields[3].m_Type), klass);
        EXPECT_EQ(TypeGetName(klass->m_Fields[1].m_Type), "System.String");
        EXPECT_TRUE(FieldHasAttribute(&klass->m_Fields[0], TarmicTest::SerializeField::Class()));
        EXPECT_FALSE(FieldHasAttribute(&klass->m_Fields[1], TarmicTest::SerializeField::Class()));
        // Value-type records use boxed offsets.
        const TarmicField* y = ClassGetFieldFromName(TarmicTest::Vector2::Class(), "y");
        ASSERT_NE(y, nullptr);
        // In the bare struct y lies at byte 4, after one 4-byte float. The record adds the object
        // header, because field access by record works on a boxed value.
        EXPECT_EQ(y->m_Offset, kObjectHeaderSize + 4);
        EXPECT_EQ(ClassGetFieldFromName(klass, "m_InstanceID"), nullptr) << "inherited fields are the parent's";
    }

    // Writes through the record and reads the member directly, then the other way round, to show
    // that both reach the same memory.
    TEST(TarmicClasses, FieldAccessThroughRecordsAndDirectOffsetsAgree)
    {
        Player* player = static_cast<Player*>(ObjectNew(Player::Class()));
        const TarmicField* speed = ClassGetFieldFromName(Player::Class(), "m_Speed");
        const TarmicField* target = ClassGetFieldFromName(Player::Class(), "m_Target");
        const TarmicField* created = ClassGetFieldFromName(Player::Class(), "s_Created");
        // 7.25 and 2.5 are exact in binary floating point, so the equality checks need no
        // tolerance.
        const float newSpeed = 7.25f;
        FieldSetValue(player, speed, &newSpeed);
        EXPECT_EQ(player->m_Speed, 7.25f);
        player->m_Speed = 2.5f;
        float read = 0;
        FieldGetValue(player, speed, &read);
        EXPECT_EQ(read, 2.5f);
        // m_Offset counts bytes from the start of the object, header included, so it is added to
        // the object pointer itself.
        EXPECT_EQ(*reinterpret_cast<float*>(reinterpret_cast<char*>(player) + speed->m_Offset), 2.5f);

        TarmicObject* other = ObjectNew(Player::Class());
        // The value is passed by address for references too: the call receives a pointer to the
        // variable holding the reference, not the reference.
        FieldSetValue(player, target, &other);
        EXPECT_EQ(player->m_Target, other);

        // Statics are read and written with a null instance. The old value is kept so that it can
        // be put back at the end.
        const int32_t before = Player::s_Created;
        int32_t value = 0;
        FieldGetValue(nullptr, created, &value);
        EXPECT_EQ(value, before);
        const int32_t written = before + 40;
        FieldSetValue(nullptr, created, &written);
        EXPECT_EQ(Player::s_Created, before + 40);
        // s_Created is shared by the whole process, so the extra 40 must not leak into other
        // tests.
        Player::s_Created = before;
    }

    TEST(TarmicClasses, MethodsCarryTheirSignatures)
    {
        TarmicClass* klass = Player::Class();
        const TarmicMethod* add2 = ClassGetMethodFromName(klass, "Add", 2);
        const TarmicMethod* add3 = ClassGetMethodFromName(klass, "Add", 3);
        // A parameter count of -1 matches any overload. With Add taking two and three parameters,
        // the answer depends on declaration order, so callers that care should pass the count.
        const TarmicMethod* anyAdd = ClassGetMethodFromName(klass, "Add", -1);
        ASSERT_NE(add2, nullptr);
        ASSERT_NE(add3, nullptr);
        EXPECT_EQ(anyAdd, add2) << "the first in declaration order";
        EXPECT_TRUE(add2->IsStatic());
        EXPECT_EQ(add2->m_ReturnType->m_Code, kTarmicTypeI4);
        ASSERT_EQ(add3->m_Params.size(), 3u);

        // Move takes a Vector2 and a float and returns void. The instance method contrasts with
        // the static Add above.
        const TarmicMethod* move = ClassGetMethodFromName(klass, "Move", 2);
        ASSERT_NE(move, nullptr);
        EXPECT_FALSE(move->IsStatic());
        EXPECT_EQ(move->m_ReturnType->m_Code, kTarmicTypeVoid);
        EXPECT_EQ(TypeGetClass(move->m_Params[0]), TarmicTest::Vector2::Class());
        EXPECT_EQ(move->m_Params[1]->m_Code, kTarmicTypeR4);

        EXPECT_NE(ClassGetMethodFromName(klass, ".ctor", 0), nullptr);
        // Describe exists without parameters, so a wrong count is a miss and does not fall back to
        // the overload that exists.
        EXPECT_EQ(ClassGetMethodFromName(klass, "Describe", 1), nullptr);
        EXPECT_TRUE(MethodHasAttribute(ClassGetMethodFromName(klass, "Update", 0), TarmicTest::SerializeField::Class()));
        EXPECT_FALSE(MethodHasAttribute(add2, TarmicTest::SerializeField::Class()));
        // The plain lookup sees only methods the class declares itself. Greet belongs to Player,
        // so for Boss it is found only by the search that climbs the parents, and that search
        // returns Player's own record.
        EXPECT_EQ(ClassGetMethodFromName(TarmicTest::Boss::Class(), "Greet", 1), nullptr);
        EXPECT_EQ(ClassFindMethodInHierarchy(TarmicTest::Boss::Class(), "Greet", 1), ClassGetMethodFromName(klass, "Greet", 1));
    }

    TEST(TarmicClasses, ClassAttributesAreInstantiatedWithTheirFields)
    {
        EXPECT_TRUE(ClassHasAttribute(Player::Class(), TarmicTest::RequiresAttribute::Class()));
        EXPECT_FALSE(ClassHasAttribute(TarmicTest::Boss::Class(), TarmicTest::RequiresAttribute::Class())) << "on the class itself only";
        // The attributes come back as live objects, so their fields can be read after a cast. The
        // size check has to stop the test before element 0 is used.
        std::vector<TarmicObject*> attributes = ClassGetAttributes(Player::Class(), TarmicTest::RequiresAttribute::Class());
        ASSERT_EQ(attributes.size(), 1u);
        EXPECT_EQ(static_cast<TarmicTest::RequiresAttribute*>(attributes[0])->m_Count, 3);
    }

    // Follows the chain Boss, Player, EngineObject, Object, then resolves virtual and interface
    // methods against the runtime class.
    TEST(TarmicClasses, InheritanceInterfacesAndVirtualDispatch)
    {
        TarmicClass* boss = TarmicTest::Boss::Class();
        EXPECT_EQ(boss->m_Parent, Player::Class());
        EXPECT_EQ(Player::Class()->m_Parent, TarmicTest::EngineObject::Class());
        EXPECT_EQ(TarmicTest::EngineObject::Class()->m_Parent, ClassOf<TarmicObject>());
        EXPECT_EQ(ClassOf<TarmicObject>()->m_Parent, nullptr);
        EXPECT_TRUE(ClassIsSubclassOf(boss, TarmicTest::EngineObject::Class()));
        // A class counts as a subclass of itself, so a caller that needs a strict subclass has to
        // exclude equality. The same function also answers for implemented interfaces, as with
        // Resource below.
        EXPECT_TRUE(ClassIsSubclassOf(boss, boss));
        EXPECT_FALSE(ClassIsSubclassOf(Player::Class(), boss));
        EXPECT_TRUE(ClassIsSubclassOf(TarmicTest::Resource::Class(), System::IDisposable::Class()));
        EXPECT_FALSE(ClassIsSubclassOf(Player::Class(), System::IDisposable::Class()));
        EXPECT_TRUE(System::IDisposable::Class()->IsInterface());
        EXPECT_NE(System::IDisposable::Class()->m_Flags & kTypeAbstract, 0u);

        const TarmicMethod* describe = ClassGetMethodFromName(Player::Class(), "Describe", 0);
        // Resolution takes the method as declared on the base and the runtime class, and returns
        // the override if there is one. For Player itself it returns the method it was given.
        EXPECT_EQ(ResolveVirtual(boss, describe), ClassGetMethodFromName(boss, "Describe", 0));
        EXPECT_EQ(ResolveVirtual(Player::Class(), describe), describe);
        TarmicObject* object = ObjectNew(boss);
        // The call starts from Player's record, yet the object is a Boss, so the text comes from
        // the override.
        EXPECT_TRUE(StringEqualsASCII(CallVirtual<TarmicString*>(object, describe), "boss"));

        const TarmicMethod* dispose = ClassGetMethodFromName(System::IDisposable::Class(), "Dispose", 0);
        TarmicTest::Resource* resource = static_cast<TarmicTest::Resource*>(ObjectNew(TarmicTest::Resource::Class()));
        CallVirtual<void>(resource, dispose);
        EXPECT_EQ(resource->m_Disposed, 1);
        // Player does not implement IDisposable. Resolving gives null, while CallVirtual turns the
        // same situation into a script exception instead of calling through null.
        EXPECT_EQ(ResolveVirtual(Player::Class(), dispose), nullptr);
        EXPECT_THROW(CallVirtual<void>(ObjectNew(Player::Class()), dispose), ScriptException);

        // The iterator class answers IEnumerator.MoveNext through its interface map.
        const TarmicMethod* moveNext = ClassGetMethodFromName(System::Collections::IEnumerator::Class(), "MoveNext", 0);
        const TarmicMethod* implementation = ResolveVirtual(IteratorObject::Class(), moveNext);
        ASSERT_NE(implementation, nullptr);
        EXPECT_EQ(implementation->m_Class, IteratorObject::Class());
    }

    TEST(TarmicClasses, AMemberOutsideTheTableIsReported)
    {
        LogCapture log;
        // The record is built once per process; repeated runs see only the flag.
        const bool firstBuild = g_ClassSlot<TarmicTest::Undescribed>.m_Class.load() == nullptr;
        // Building the record is what runs the layout check, so the log capture and the firstBuild
        // test both have to come before this call.
        TarmicClass* klass = TarmicTest::Undescribed::Class();
        // The error is kept as a flag in the record, so it can be checked on later runs when no
        // message is logged any more.
        EXPECT_NE(klass->m_Kind & kClassLayoutError, 0u);
        if (firstBuild)
        {
            EXPECT_TRUE(log.Contains("TarmicTests.Undescribed")) << "the error names the class";
        }
        // These classes describe their members fully. They show that the flag is not raised for
        // ordinary, derived or generic classes.
        EXPECT_EQ(Player::Class()->m_Kind & kClassLayoutError, 0u);
        EXPECT_EQ(TarmicTest::Boss::Class()->m_Kind & kClassLayoutError, 0u);
        EXPECT_EQ(System::Collections::Generic::List<int32_t>::Class()->m_Kind & kClassLayoutError, 0u);
        // Pins the packed offset at compile time, so the check below is known to run on a struct
        // whose second part starts at byte 4.
        static_assert(offsetof(TarmicTest::PackedTimes, m_Time) == 4);
        EXPECT_EQ(TarmicTest::PackedTimes::Class()->m_Kind & kClassLayoutError, 0u) << "a packed struct tiles its table";
    }

    // Covers both ways to get a closed generic: an instance compiled from the C++ template, and
    // one made at run time from the definition and its arguments.
    TEST(TarmicClasses, GenericInstancesCompiledAndClosedAtRunTime)
    {
        using System::Collections::Generic::List;
        TarmicClass* ints = List<int32_t>::Class();
        TarmicClass* definition = ints->m_GenericDefinition;
        ASSERT_NE(definition, nullptr);
        EXPECT_NE(definition->m_Kind & kClassIsGenericDefinition, 0u);
        EXPECT_STREQ(ints->m_Name, "List`1");
        EXPECT_EQ(ints->m_Image, GetCoreLibrary());
        ASSERT_EQ(ints->m_GenericArguments.size(), 1u);
        EXPECT_EQ(ints->m_GenericArguments[0], ClassOf<int32_t>());
        EXPECT_EQ(ObjectNew(definition), nullptr) << "definitions cannot be instantiated";

        // Closing the definition over int must find the compiled instance and not build a second
        // record, since classes are compared by pointer.
        EXPECT_EQ(ClassMakeGeneric(definition, {ClassOf<int32_t>()}), ints);
        TarmicClass* players = ClassMakeGeneric(definition, {Player::Class()});
        ASSERT_NE(players, nullptr);
        // A list of Player has its own identity, although its code is shared with the list of
        // plain objects.
        EXPECT_NE(players, List<TarmicObject*>::Class());
        EXPECT_EQ(ClassMakeGeneric(definition, {Player::Class()}), players) << "closed once, then cached";
        EXPECT_EQ(players->m_GenericArguments[0], Player::Class());
        // Reference arguments can share one compiled body, but a value argument needs its own. No
        // such instance is available for double, so the result is null and callers must check it.
        EXPECT_EQ(ClassMakeGeneric(definition, {ClassOf<double>()}), nullptr) << "value instances are compiled ahead of time or not at all";

        // The shared body runs on the new record.
        TarmicObject* list = ObjectNew(players);
        // The exception variable starts as null and is filled only when the call fails, so it is
        // checked after the constructor and again after Add.
        TarmicObject* exception = nullptr;
        RuntimeObjectInit(list, &exception);
        ASSERT_EQ(exception, nullptr);
        TarmicObject* player = ObjectNew(Player::Class());
        // For a reference parameter the argument array holds the object pointer itself, unlike
        // FieldSetValue, which takes the address of the variable.
        void* args[] = {player};
        RuntimeInvoke(ClassGetMethodFromName(players, "Add", 1), list, args, &exception);
        ASSERT_EQ(exception, nullptr);
        // The cast to a list of plain objects works because that is the shared body. The object
        // still reports the run-time class, as the next check shows.
        EXPECT_EQ(static_cast<List<TarmicObject*>*>(list)->get_Count(), 1);
        EXPECT_EQ(list->m_Class, players);
    }

    // Fixes the position of _items at index 1, with an array type whose element class is the
    // list's argument. Reordering the list's fields would break code that relies on that index.
    TEST(TarmicClasses, ListItemsAreTheSecondField)
    {
        TarmicClass* list = System::Collections::Generic::List<float>::Class();
        ASSERT_GE(list->m_Fields.size(), 2u);
        EXPECT_STREQ(list->m_Fields[1].m_Name, "_items");
        EXPECT_EQ(list->m_Fields[1].m_Type->m_Code, kTarmicTypeSZArray);
        EXPECT_EQ(TypeGetClassOrElementClass(list->m_Fields[1].m_Type), ClassOf<float>());
    }

    TEST(TarmicClasses, EnumsKnowTheirValuesAndUnderlyingType)
    {
        TarmicClass* team = ClassOf<TarmicTest::Team>();
        EXPECT_TRUE(team->IsValueType());
        EXPECT_NE(team->m_Kind & kClassIsEnum, 0u);
        // For an enum, m_ElementClass holds the underlying integer type rather than an array
        // element.
        EXPECT_EQ(team->m_ElementClass, ClassOf<int32_t>());
        ASSERT_EQ(team->m_EnumValues.size(), 2u);
        EXPECT_STREQ(team->m_EnumValues[1].m_Name, "Away");
        // Away is the second entry but has the value 5, so a value must not be confused with its
        // index in the table.
        EXPECT_EQ(team->m_EnumValues[1].m_Value, 5);
        EXPECT_EQ(team->m_Parent, System::Enum::Class());
        const TarmicTest::Team away = TarmicTest::Team::Away;
        TarmicObject* boxed = ValueBox(team, &away);
        // Boxing copies the enum's integer behind the object header, so it can be unboxed as a
        // plain int32.
        EXPECT_EQ(*static_cast<int32_t*>(ObjectUnbox(boxed)), 5);
    }

    TEST(TarmicClasses, SystemTypeObjectsRoundTrip)
    {
        TarmicObject* type = ClassGetSystemType(Player::Class());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(ClassGetSystemType(Player::Class()), type) << "one per class";
        EXPECT_EQ(ClassFromSystemType(type), Player::Class());
        EXPECT_EQ(ClassFromSystemType(nullptr), nullptr);
        // Passing an object that is not a type object gives null instead of reading it as one.
        EXPECT_EQ(ClassFromSystemType(ObjectNew(Player::Class())), nullptr);
        EXPECT_EQ(ClassGetSystemType(nullptr), nullptr);
        System::Type* typed = static_cast<System::Type*>(type);
        EXPECT_TRUE(StringEqualsASCII(typed->get_FullName(), "TarmicTests.Player"));
        // The receiver is the base: EngineObject is assignable from Player because Player derives
        // from it.
        EXPECT_TRUE(static_cast<System::Type*>(ClassGetSystemType(TarmicTest::EngineObject::Class()))->IsAssignableFrom(typed));
        // The collection runs between two lookups, so a type object that had been freed would show
        // up as a wrong class on the way back.
        Collect();
        EXPECT_EQ(ClassFromSystemType(ClassGetSystemType(Player::Class())), Player::Class()) << "type objects survive collections";
    }

    TEST(TarmicClasses, StaticConstructorRunsOnceBeforeFirstUse)
    {
        // The count may already be 1 if something in this process used Counter before, so only the
        // upper bound is checked here.
        const int32_t before = TarmicTest::Counter::s_StaticConstructorRuns;
        EXPECT_LE(before, 1);
        // Two allocations follow each other, and the count must be exactly 1 afterwards whether or
        // not the constructor had run earlier.
        ObjectNew(TarmicTest::Counter::Class());
        ObjectNew(TarmicTest::Counter::Class());
        EXPECT_EQ(TarmicTest::Counter::s_StaticConstructorRuns, 1);
    }

    TEST(TarmicClasses, AFailedStaticConstructorFailsEveryUse)
    {
        // Only the process's first use runs the constructor; repeated test runs see the failure.
        const bool firstUse = TarmicTest::BrokenStatics::Class()->m_StaticConstructorState.load() == 0;
        // CatchAtBoundary hands the script exception back as an object, with null meaning that
        // nothing was thrown.
        TarmicObject* first = CatchAtBoundary([]() { ObjectNew(TarmicTest::BrokenStatics::Class()); });
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->m_Class, System::TypeInitializationException::Class());
        if (firstUse)
        {
            // The wrapper carries the constructor's own exception as its inner one. Its text is
            // checked only on the first use.
            System::Exception* inner = static_cast<System::Exception*>(first)->_innerException;
            ASSERT_NE(inner, nullptr);
            EXPECT_TRUE(StringEqualsASCII(inner->_message, "no statics today"));
        }
        // A failed constructor leaves the class unusable for good: the second allocation fails
        // with the same exception type.
        TarmicObject* second = CatchAtBoundary([]() { ObjectNew(TarmicTest::BrokenStatics::Class()); });
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->m_Class, System::TypeInitializationException::Class()) << "the constructor does not run again";
    }

    TEST(TarmicClasses, ArrayClassesAreCanonicalAndCovariant)
    {
        // Asking twice for the same element class and rank must return one record, since array
        // types are compared by pointer.
        TarmicClass* players = ArrayClassGet(Player::Class(), 1);
        EXPECT_EQ(ArrayClassGet(Player::Class(), 1), players);
        EXPECT_EQ(players->m_ElementClass, Player::Class());
        EXPECT_EQ(ClassGetFullName(players), "TarmicTests.Player[]");
        // Covariance holds for reference elements only. A Player[] can stand for an Object[]
        // because both store references, while an int[] stores the values themselves and is
        // refused.
        EXPECT_TRUE(ClassIsSubclassOf(players, ArrayClassGet(ClassOf<TarmicObject>(), 1)));
        EXPECT_FALSE(ClassIsSubclassOf(ArrayClassGet(ClassOf<int32_t>(), 1), ArrayClassGet(ClassOf<TarmicObject>(), 1)));
        EXPECT_TRUE(ClassIsSubclassOf(players, ClassOf<TarmicArray>()));
        // The array class reached through the C++ template must name the element's class, here
        // String, although the template argument is a pointer.
        EXPECT_EQ(Array<TarmicString*>::Class()->m_ElementClass, ClassOf<TarmicString>());
    }
}
