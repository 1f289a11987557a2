// Class queries of the bridge: lookup, names, relations, flags, sizes, fields, enums and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"

namespace
{
    ScriptingClassPtr Engine(const char* name)
    {
        return ScriptingFindClass("OrvixEngine.dll", "OrvixEngine", name);
    }

    // Takes the corlib image directly, where Engine goes through an assembly file name.
    ScriptingClassPtr Core(const char* nameSpace, const char* name)
    {
        return ScriptingClassFromName(ScriptingGetCorlib(), nameSpace, name);
    }

    TEST(ScriptingClasses, NamesImagesAndRelations)
    {
        ScriptingClassPtr behaviour = Engine("Behaviour");
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(ScriptingFindClass("OrvixEngine", "OrvixEngine", "Behaviour"), behaviour) << "by assembly name too";
        // The lookup is case sensitive, and an unknown class or assembly gives null without
        // raising.
        EXPECT_EQ(ScriptingFindClass("OrvixEngine.dll", "OrvixEngine", "behaviour"), nullptr);
        EXPECT_EQ(ScriptingFindClass("NoSuch.dll", "OrvixEngine", "Behaviour"), nullptr);
        EXPECT_STREQ(ScriptingClassGetName(behaviour), "Behaviour");
        EXPECT_STREQ(ScriptingClassGetNamespace(behaviour), "OrvixEngine");
        EXPECT_STREQ(ScriptingClassGetAssemblyName(behaviour), "OrvixEngine");
        EXPECT_EQ(ScriptingClassGetParent(behaviour), Engine("Object"));
        // System.Object is the root, so its parent is null. Code that walks up the parents can use
        // this as its end.
        EXPECT_EQ(ScriptingClassGetParent(Core("System", "Object")), nullptr);
        EXPECT_EQ(ScriptingClassGetDeclaringType(behaviour), nullptr);
        EXPECT_TRUE(ScriptingClassIsSubclassOf(behaviour, Engine("Object")));
        // A class counts as a subclass of itself. Callers that need a strict relation have to
        // compare the two classes first.
        EXPECT_TRUE(ScriptingClassIsSubclassOf(behaviour, behaviour));
        EXPECT_FALSE(ScriptingClassIsSubclassOf(Engine("Object"), behaviour));
        EXPECT_TRUE(ScriptingClassIsSubclassOf(Core("System", "String"), Core("System", "Object")));
        // Class to type and back, then class to System.Type object and back, must both end at the
        // same class pointer. Classes are compared by address throughout these tests.
        EXPECT_EQ(ScriptingClassFromType(ScriptingClassGetType(behaviour)), behaviour);
        EXPECT_EQ(ScriptingClassFromSystemType(ScriptingClassGetSystemType(behaviour)), behaviour);
        EXPECT_NE(ScriptingGetCorlib(), ScriptingClassGetImage(behaviour));
    }

    TEST(ScriptingClasses, FlagsAndKinds)
    {
        struct Case
        {
            ScriptingClassPtr klass;
            bool valueType, isEnum, abstract, interface, generic;
        };
        // The class of a List<int32_t> is taken from a live instance. It stands for the
        // constructed type, which the table below sets against the open definition List`1.
        ScriptingClassPtr list = ScriptingObjectGetClass(static_cast<ScriptingObjectPtr>(
            static_cast<TarmicObject*>(System::Collections::Generic::List<int32_t>::New())));
        // The rows that surprise: System.ValueType is itself not a value type but an abstract
        // class, an interface also counts as abstract, and only the open List`1 counts as generic,
        // while the constructed list of ints does not.
        const Case cases[] = {
            {Engine("Behaviour"), false, false, false, false, false},
            {Engine("Mode"), true, true, false, false, false},
            {Core("System", "Int32"), true, false, false, false, false},
            {Core("System", "ValueType"), false, false, true, false, false},
            {Core("System", "IDisposable"), false, false, true, true, false},
            {Core("System.Collections.Generic", "List`1"), false, false, false, false, true},
            {list, false, false, false, false, false},
        };
        for (const Case& c : cases)
        {
            // Stops the test before the trace on the next line asks a null class for its name.
            ASSERT_NE(c.klass, nullptr);
            SCOPED_TRACE(ScriptingClassGetName(c.klass));
            EXPECT_EQ(ScriptingClassIsValueType(c.klass), c.valueType);
            EXPECT_EQ(ScriptingClassIsEnum(c.klass), c.isEnum);
            EXPECT_EQ(ScriptingClassIsAbstract(c.klass), c.abstract);
            EXPECT_EQ(ScriptingClassIsInterface(c.klass), c.interface);
            EXPECT_EQ(ScriptingClassIsGeneric(c.klass), c.generic);
            // Bit 0x80 of the raw flags has to agree with ScriptingClassIsAbstract in each row, so
            // callers may test either one.
            EXPECT_EQ((ScriptingClassGetFlags(c.klass) & 0x80) != 0, c.abstract);
        }
        // The constructed list is recognised here although ScriptingClassIsGeneric says false for
        // it, so the two queries cannot replace each other.
        EXPECT_TRUE(ScriptingIsGenericList(list));
        EXPECT_FALSE(ScriptingIsGenericList(Engine("Behaviour")));
        // A class that is not a list gives null instead of some other field, so the result can be
        // tested before it is used.
        EXPECT_EQ(ScriptingListItemsField(Engine("Behaviour")), nullptr);
        EXPECT_STREQ(ScriptingFieldGetName(ScriptingListItemsField(list)), "_items");
    }

    TEST(ScriptingClasses, SizesAndEnumBaseTypes)
    {
        EXPECT_EQ(ScriptingClassInstanceSize(Engine("Object")), static_cast<int32_t>(Tarmic::kBoundObjectSize));
        EXPECT_EQ(ScriptingClassArrayElementSize(Engine("Mode")), 1) << "an enum takes its underlying type's size";
        // Reference types are stored in arrays as references, so the element size is that of a
        // reference, whatever the size of the instance.
        EXPECT_EQ(ScriptingClassArrayElementSize(Engine("Behaviour")), static_cast<int32_t>(Tarmic::kReferenceSize));
        EXPECT_EQ(ScriptingClassArrayElementSize(Core("System", "Double")), 8);
        EXPECT_EQ(ScriptingClassArrayElementSize(Core("System", "Void")), 0);
        ScriptingTypePtr base = ScriptingClassEnumBaseType(Engine("Mode"));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(ScriptingTypeGetTypeEnum(base), 5) << "System.Byte";
        // A class that is not an enum has no base type to report and gives null.
        EXPECT_EQ(ScriptingClassEnumBaseType(Engine("Behaviour")), nullptr);

        ScriptingClassPtr arrayClass = ScriptingArrayClassGet(Core("System", "Int16"), 1);
        EXPECT_EQ(ScriptingArrayElementSize(arrayClass), 2);
        // The middle argument is 99 here, yet the array gets the ordinary Int16 array class and a
        // length of 5. The element size that matters for addressing is passed separately to
        // ScriptingArrayElementAddress.
        ScriptingArrayPtr array = ScriptingArrayNew(Core("System", "Int16"), 99, 5);
        EXPECT_EQ(ScriptingObjectGetClass(array), arrayClass);
        EXPECT_EQ(ScriptingArrayLength(array), 5u);
        // Index 3 with elements of 2 bytes lies 3 * 2 = 6 bytes after the start of the elements,
        // which themselves begin kArrayElementsOffset bytes into the array object.
        EXPECT_EQ(ScriptingArrayElementAddress(array, 3, 2), reinterpret_cast<char*>(array) + Tarmic::kArrayElementsOffset + 6);
        // A negative length gives null, so the result has to be tested when the length is
        // computed.
        EXPECT_EQ(ScriptingArrayNew(Core("System", "Int16"), 2, -1), nullptr);

        ScriptingArrayPtr objects = ScriptingArrayNew(Engine("Behaviour"), 0, 2);
        ScriptingObjectPtr behaviour = ScriptingObjectNew(Engine("Behaviour"));
        ScriptingArraySetObject(objects, 1, behaviour);
        // Slot 1 was set and slot 0 was not: a new array of references starts out with null
        // elements.
        EXPECT_EQ(ScriptingArrayGetObject(objects, 1), behaviour);
        EXPECT_EQ(ScriptingArrayGetObject(objects, 0), nullptr);
    }

    TEST(ScriptingClasses, FieldAndMethodListsAreTheClassesOwn)
    {
        std::vector<ScriptingFieldPtr> fields;
        ScriptingClassGetFields(Engine("Behaviour"), fields);
        std::vector<std::string> names;
        for (ScriptingFieldPtr field : fields)
            names.push_back(ScriptingFieldGetName(field));
        EXPECT_EQ(names, (std::vector<std::string>{"m_Health", "m_Label", "m_Mode", "m_Scores"}));
        // The vector still holds the four fields of Behaviour. Object adds two of its own, which
        // makes six, so a caller that reuses a vector must clear it first.
        ScriptingClassGetFields(Engine("Object"), fields);
        EXPECT_EQ(fields.size(), 6u) << "appended, not replaced";

        std::vector<ScriptingMethodRef> methods;
        ScriptingClassGetMethods(Engine("Behaviour"), methods);
        // Also guards the access to methods[0] below. The six are Behaviour's own methods; nothing
        // from Object is counted.
        ASSERT_EQ(methods.size(), 6u);
        EXPECT_EQ(methods[0].flags, 0);
        EXPECT_FALSE(ScriptingClassHasAttribute(Engine("Behaviour"), Engine("SerializeField"))) << "the attributes sit on a field and a method";
        // Index 3 is still m_Scores, because the second query appended behind the first four. The
        // name comes without type arguments, in a buffer the caller owns and must give back with
        // ScriptingFree.
        char* name = ScriptingTypeGetName(ScriptingFieldGetType(fields[3]));
        EXPECT_STREQ(name, "System.Collections.Generic.List`1");
        ScriptingFree(name);
    }

    TEST(ScriptingClasses, UnsupportedEnumMessage)
    {
        std::string message;
        // The message is built from the field alone: the enum's name includes its namespace, while
        // the name of the class holding the field does not.
        ScriptingUnsupportedEnumMessage(message, ScriptingClassGetFieldFromName(Engine("Behaviour"), "m_Mode"));
        EXPECT_EQ(message, "Unsupported enum type 'OrvixEngine.Mode' used for field 'm_Mode' in class 'Behaviour'");
    }
}
