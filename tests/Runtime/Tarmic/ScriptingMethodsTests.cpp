// The engine's method search: name, parameter count, flags, base classes and open generic methods.
#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicMetadata.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingMethods.h"

namespace
{
    // The result is passed on unchecked, so a name the lookup doesn't know reaches the caller as
    // null.
    ScriptingClassPtr FindEngineClass(const char* name)
    {
        return ScriptingFindClass("OrvixEngine.dll", "OrvixEngine", name);
    }

    // One row type serves both tables. The loop over the hits reads all the fields, while the loop
    // over the misses stops at the flags, so the last three values of a miss row are placeholders.
    struct SearchCase
    {
        const char* what;
        const char* klass;
        const char* name;
        // -1 accepts methods of any parameter count; any other value has to match exactly.
        int32_t paramCount;
        uint32_t flags;
        // The class expected to own the method found. It differs from klass when the search
        // climbs, as for DerivedSearchable with count 0, which ends in Searchable.
        const char* declaringClass;
        int32_t params;
        bool isStatic;
    };

    TEST(ScriptingMethods, FindMethodRules)
    {
        // Open generic methods are never returned; the declaration macros cannot make one yet, so
        // this test marks a record as one.
        ScriptingClassPtr searchable = FindEngineClass("Searchable");
        ASSERT_NE(searchable, nullptr);
        // The cast writes into the record that the class itself points to, so the searches below
        // see the mark, and it stays set after the test. The bit is or-ed in to keep the other
        // kind bits.
        const_cast<TarmicMethod*>(searchable->m_Methods[3])->m_Kind |= Tarmic::kMethodIsGenericDefinition;

        // The rows depend on the declaration order in Searchable. The static Find with two
        // parameters comes before the instance ones, so count -1 without flags returns it. With
        // the static one filtered out, the overload without parameters is met before the one that
        // takes one.
        const SearchCase cases[] = {
            {"any count takes the first in order", "Searchable", "Find", -1, 0, "Searchable", 2, true},
            {"count selects an overload", "Searchable", "Find", 1, 0, "Searchable", 1, false},
            {"instance only skips the static", "Searchable", "Find", -1, kScriptingMethodInstanceOnly, "Searchable", 0, false},
            {"static only", "Searchable", "Find", -1, kScriptingMethodStaticOnly, "Searchable", 2, true},
            {"no parameters", "Searchable", "Find", -1, kScriptingMethodInstanceOnly | kScriptingMethodNoParameters, "Searchable", 0, false},
            {"a derived method hides the base's", "DerivedSearchable", "Find", 1, 0, "DerivedSearchable", 1, false},
            {"other counts come from the base", "DerivedSearchable", "Find", 0, 0, "Searchable", 0, false},
            {"open generic methods are skipped", "Searchable", "Generic", 0, 0, "Searchable", 0, false},
        };
        for (const SearchCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            ScriptingMethodRef found;
            // An arbitrary non-zero value, so that a successful search that wrote the flag byte
            // would show up in the last check of the loop.
            found.flags = 0x5A;
            ASSERT_TRUE(ScriptingFindMethod(found, FindEngineClass(c.klass), c.name, c.paramCount, c.flags));
            EXPECT_STREQ(ScriptingMethodGetName(found.method), c.name);
            EXPECT_STREQ(ScriptingClassGetName(ScriptingMethodGetClass(found.method)), c.declaringClass);
            EXPECT_EQ(ScriptingMethodGetParamCount(found.method), c.params);
            EXPECT_EQ(ScriptingMethodIsInstance(found.method), !c.isStatic);
            EXPECT_EQ(found.flags, 0x5A) << "the flag byte is the caller's";
        }
        // The table row checks name, count and owner, which don't tell records 3 and 4 apart.
        // Comparing the record pointer proves that the marked one was passed over.
        ScriptingMethodRef generic;
        ASSERT_TRUE(ScriptingFindMethod(generic, searchable, "Generic", 0, 0));
        EXPECT_EQ(generic.method, searchable->m_Methods[4]);

        // The last row combines two filters that each have a match alone: the static Find takes
        // two parameters and the one without parameters is an instance method, so nothing passes
        // both.
        const SearchCase misses[] = {
            {"flag 8 stays in the class", "DerivedSearchable", "OnlyHere", -1, kScriptingMethodThisClassOnly, "", 0, false},
            {"names are case-sensitive", "Searchable", "find", -1, 0, "", 0, false},
            {"no such count", "Searchable", "Find", 5, 0, "", 0, false},
            {"static with no parameters does not exist", "Searchable", "Find", -1, kScriptingMethodStaticOnly | kScriptingMethodNoParameters, "", 0, false},
        };
        for (const SearchCase& c : misses)
        {
            SCOPED_TRACE(c.what);
            ScriptingMethodRef found;
            // Both words start out filled, with a real method and a non-zero flag byte, so a
            // search that returned false without touching them would fail here.
            found.method = searchable->m_Methods[0];
            found.flags = 3;
            EXPECT_FALSE(ScriptingFindMethod(found, FindEngineClass(c.klass), c.name, c.paramCount, c.flags));
            EXPECT_EQ(found.method, nullptr);
            EXPECT_EQ(found.flags, 0) << "a failed search clears both words";
        }
        ScriptingMethodRef inherited;
        // The same method that the first miss row could not reach is found once the search may
        // climb to the base class.
        EXPECT_TRUE(ScriptingFindMethodByName(inherited, FindEngineClass("DerivedSearchable"), "OnlyHere", 0));
    }

    TEST(ScriptingMethods, Signatures)
    {
        ScriptingMethodRef damage;
        ASSERT_TRUE(ScriptingFindMethodByName(damage, FindEngineClass("Behaviour"), "Damage", 2));
        EXPECT_EQ(ScriptingMethodGetParamCount(damage.method), 2);
        // Types are compared through the classes they resolve to. Parameter indexes start at 0, so
        // with two parameters 0 and 1 are valid, and the first index past the end gives null just
        // as a negative one does.
        EXPECT_EQ(ScriptingClassFromType(ScriptingMethodGetParamType(damage.method, 0)), ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"));
        EXPECT_EQ(ScriptingMethodGetParamType(damage.method, 2), nullptr);
        EXPECT_EQ(ScriptingMethodGetParamType(damage.method, -1), nullptr);
        EXPECT_EQ(ScriptingClassFromType(ScriptingMethodGetReturnType(damage.method)), ScriptingClassFromName(ScriptingGetCorlib(), "System", "Single"));
        ScriptingMethodRef count;
        ASSERT_TRUE(ScriptingFindMethodByName(count, FindEngineClass("Behaviour"), "Count", 0));
        EXPECT_TRUE(ScriptingMethodHasAttribute(count.method, FindEngineClass("SerializeField")));
        EXPECT_FALSE(ScriptingMethodIsInstance(count.method));
        EXPECT_FALSE(ScriptingMethodHasAttribute(damage.method, FindEngineClass("SerializeField")));
    }
}
