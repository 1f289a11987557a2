// Tests of the Shader internal call: property IDs from script strings and its registration.
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/ScriptAPI/ShaderBindings.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    int32_t IDOf(const char* text)
    {
        return ShaderBindings::PropertyToID(Tarmic::StringNewUTF8(text));
    }

    int32_t InternedID(const char* text)
    {
        FastPropertyName property;
        property.Init(text);
        return property.index;
    }
}

TEST(ShaderBindingsTests, NullStringHasNoProperty)
{
    EXPECT_EQ(ShaderBindings::PropertyToID(nullptr), -1);
}

TEST(ShaderBindingsTests, SameTextSameIDDifferentTextDifferentID)
{
    const int32_t first = IDOf("_PuckTint");
    EXPECT_NE(first, -1);
    EXPECT_EQ(IDOf("_PuckTint"), first);
    const int32_t other = IDOf("_IceGloss");
    EXPECT_NE(other, -1);
    EXPECT_NE(other, first);
    // The script text and the same engine text share one interned name.
    EXPECT_EQ(InternedID("_PuckTint"), first);
    EXPECT_STREQ(FastPropertyName{ first }.GetName(), "_PuckTint");
}

TEST(ShaderBindingsTests, TextArrivesAsUTF8AndBuiltinNamesKeepTheirTags)
{
    // Non-ASCII text is interned under its UTF-8 bytes.
    const int32_t accented = IDOf("_Gl\xC3\xA4nze");
    EXPECT_EQ(InternedID("_Gl\xC3\xA4nze"), accented);
    // The empty string is a name like any other, not the absent one.
    const int32_t empty = IDOf("");
    EXPECT_NE(empty, -1);
    EXPECT_EQ(IDOf(""), empty);
    // A built-in parameter name gets its tagged ID, as every other caller sees it.
    const int32_t builtin = IDOf("_WorldSpaceCameraPos");
    EXPECT_EQ(static_cast<uint32_t>(builtin) & FastPropertyName::kTagMask, FastPropertyName::kBuiltinVectorTag);
    EXPECT_EQ(InternedID("_WorldSpaceCameraPos"), builtin);
}

TEST(ShaderBindingsTests, RegisteredUnderItsScriptName)
{
    SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
    RegisterAllInternalCalls();
    SetInternalCallRegistration(nullptr);

    void* function = Tarmic::LookupInternalCall("OrvixEngine.Shader::PropertyToID");
    ASSERT_EQ(function, reinterpret_cast<void*>(&ShaderBindings::PropertyToID));
    // Called the way a script wrapper calls it: the string passed directly.
    typedef int32_t (*PropertyToIDCall)(TarmicString*);
    PropertyToIDCall call = reinterpret_cast<PropertyToIDCall>(function);
    EXPECT_EQ(call(Tarmic::StringNewUTF8("_RinkLines")), IDOf("_RinkLines"));
    EXPECT_EQ(call(nullptr), -1);
}

TEST(ShaderBindingsTests, RefusedBeforeThePropertyNamesExist)
{
    // Cleaning the process-wide registry up renumbers names that engine code keeps interned in statics.
    ORVIX_TEST_IN_FRESH_PROCESS();
    // A deferred Init would keep pointers to the call's temporaries, so the call refuses instead.
    CleanupPropertyNames();
    TarmicString* name = Tarmic::StringNewUTF8("_TooEarly");
    const int32_t pendingBefore = GetShaderPropertyNameRegistry().pendingCount;
    LogCapture log;
    const int32_t early = ShaderBindings::PropertyToID(name);
    // Nothing was queued for the registry's start.
    const int32_t pendingAfter = GetShaderPropertyNameRegistry().pendingCount;
    InitializePropertyNames();
    EXPECT_EQ(early, -1);
    EXPECT_EQ(pendingAfter, pendingBefore);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Types()[0], kLogTypeError);
    EXPECT_NE(IDOf("_TooEarly"), -1);
}
