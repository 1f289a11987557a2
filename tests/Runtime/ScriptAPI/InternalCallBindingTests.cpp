// Tests of internal calls made from the tables: signatures spelled from the C++ types, one
// resolution per call, registration of every row at start, the missing-call raise, the converter's
// raise for destroyed objects and string arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/MathBindings.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/ScriptAPI/ShaderBindings.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Object.h"

namespace ScriptAPITest
{
    using namespace OrvixEngine;
    // The script class, not the engine's own of the same name.
    using OrvixEngine::Object;

    // The conversion runs before the dereference, so a null receiver, or one whose m_CachedPtr is
    // null, raises there and no int32_t is read.
    int32_t ProbeValue(Object* self)
    {
        return *ScriptingObjectToNative<int32_t>(self);
    }

    // Counts the bytes of the converted text, not its characters, so a two-byte UTF-8 letter adds
    // two to the result.
    int32_t TextLength(TarmicString* text)
    {
        return static_cast<int32_t>(ScriptStringArgument(text).size());
    }

    // Supplies the function type for the Absent_Call row. Nothing here registers it, and the
    // missing-method test depends on that staying so.
    int32_t NeverRegistered(int32_t value)
    {
        return value;
    }

    // Has the parameters of the AngleAxis call, so it can be registered in its place. It returns w
    // = 9, which no unit quaternion can have, so the result alone shows which function ran.
    Quaternion Decoy(float, Vector3&)
    {
        return Quaternion::Make(9, 9, 9, 9);
    }

    // Rows of this test only, made as the tables make theirs.
    ORVIX_INTERNAL_CALL_ROW_TYPE(Probe_GetValue, Instance, "ScriptAPITest.Probe", "GetValue", ProbeValue, int32_t, Object*)
    ORVIX_INTERNAL_CALL_ROW_TYPE(Probe_TextLength, Static, "ScriptAPITest.Probe", "TextLength", TextLength, int32_t, TarmicString*)
    ORVIX_INTERNAL_CALL_ROW_TYPE(Absent_Call, Static, "ScriptAPITest.Absent", "Call", NeverRegistered, int32_t, int32_t)

    std::string MessageOf(TarmicObject* exception)
    {
        return Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception));
    }

    // Builds a script object by filling in its two fields directly, with no engine object
    // involved. The caller keeps ownership of native and must keep it alive while the object is
    // used; passing null gives an object in the destroyed state.
    Object* NewBound(int32_t instanceID, void* native)
    {
        Object* object = static_cast<Object*>(Tarmic::ObjectNew(Object::Class()));
        object->m_InstanceID = instanceID;
        object->m_CachedPtr = native;
        return object;
    }

    TEST(InternalCallBindingTests, SignaturesAreSpelledFromTheRowTypes)
    {
        using namespace InternalCalls;
        // A reference parameter is spelled with a trailing &, a float as System.Single and a
        // script string as System.String. The receiver of an instance call is left out:
        // Probe_GetValue takes an Object* and is still spelled with empty parentheses.
        const std::pair<std::string, const char*> cases[] = {
            {Binding::Signature<Quaternion_AngleAxis>(), "OrvixEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,OrvixEngine.Vector3&)"},
            {Binding::Signature<Matrix4x4_Invert>(), "OrvixEngine.Matrix4x4::INTERNAL_CALL_Invert(OrvixEngine.Matrix4x4&,OrvixEngine.Matrix4x4&)"},
            {Binding::Signature<Matrix4x4_get_isIdentity>(), "OrvixEngine.Matrix4x4::get_isIdentity()"},
            {Binding::Signature<Matrix4x4_Perspective>(), "OrvixEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)"},
            {Binding::Signature<Bounds_IntersectRay>(), "OrvixEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(OrvixEngine.Ray&,OrvixEngine.Bounds&,System.Single&)"},
            {Binding::Signature<PlayerPrefs_GetString>(), "OrvixEngine.PlayerPrefs::GetString(System.String,System.String)"},
            {Binding::Signature<Time_get_frameCount>(), "OrvixEngine.Time::get_frameCount()"},
            {Binding::Signature<Gizmos_set_color>(), "OrvixEngine.Gizmos::INTERNAL_set_color(OrvixEngine.Color&)"},
            {Binding::Signature<Probe_GetValue>(), "ScriptAPITest.Probe::GetValue()"},
            {Binding::Signature<Absent_Call>(), "ScriptAPITest.Absent::Call(System.Int32)"},
        };
        for (const auto& [signature, expected] : cases)
            EXPECT_EQ(signature, expected);
        // kName stops before the parameter list. It is the key used for registration by bare name,
        // while Signature adds the types in parentheses.
        EXPECT_STREQ(Quaternion_AngleAxis::kName, "OrvixEngine.Quaternion::INTERNAL_CALL_AngleAxis");
    }

    TEST(InternalCallBindingTests, EveryRowIsRegisteredUnderItsBareNameAtStart)
    {
        const size_t count = GetScriptAPIInternalCallCount();
        std::set<std::string> names;
        std::map<std::string, int> perType;
        for (size_t i = 0; i < count; ++i)
        {
            // The bare name has the form type::method, so a parenthesis in it would mean that a
            // full signature got into the list.
            const std::string name = GetScriptAPIInternalCallName(i);
            EXPECT_EQ(name.find('('), std::string::npos) << name;
            EXPECT_NE(Tarmic::LookupInternalCall(name.c_str()), nullptr) << name;
            names.insert(name);
            // Cuts the name at the first "::", so OrvixEngine.Shader::PropertyToID is counted
            // under OrvixEngine.Shader.
            perType[name.substr(0, name.find("::"))]++;
        }
        // A name listed twice would collapse in the set and leave it smaller than the count.
        EXPECT_EQ(names.size(), count) << "no name twice";
        // This total is written out by hand, so adding or removing a registered row means changing
        // it here too.
        EXPECT_EQ(count, 535u);
        // The index one past the last row yields null, which marks the end of the list.
        EXPECT_EQ(GetScriptAPIInternalCallName(count), nullptr);
        // The lookup hands back the address of the native function itself, with no thunk between.
        EXPECT_EQ(Tarmic::LookupInternalCall("OrvixEngine.Shader::PropertyToID"), reinterpret_cast<void*>(&ShaderBindings::PropertyToID));

        // Each type this work covers has all of its calls of a complete build.
        std::map<std::string, int> complete;
        for (size_t i = 0; i < GetInternalCallTypeCountsSize(); ++i)
            complete[GetInternalCallTypeCounts()[i].scriptType] = GetInternalCallTypeCounts()[i].count;
        // Just the types that have registered rows are compared. A type absent from the counts
        // table is inserted by operator[] with 0, so its rows fail the comparison instead of
        // passing unnoticed.
        for (const auto& [type, rows] : perType)
            EXPECT_EQ(rows, complete[type]) << type;
    }

    TEST(InternalCallBindingTests, ResolvesOnTheFirstCallAndNeverAgain)
    {
        using Row = InternalCalls::Quaternion_AngleAxis;
        // The slot is shared by the whole process and an earlier test may have filled it. Emptying
        // it makes the next call resolve again.
        Binding::g_Slot<Row>.store(nullptr);
        const Quaternion first = Quaternion::AngleAxis(90.0f, Vector3::Make(0, 0, 1));
        EXPECT_EQ(Binding::g_Slot<Row>.load(), &MathBindings::QuaternionAngleAxis);
        // A turn of 90 degrees has w = cos(45 degrees), which is the square root of 0.5, about
        // 0.7071.
        EXPECT_NEAR(first.w, std::sqrt(0.5f), 1e-6f);

        // A later registration under the name does not reach a wrapper that has resolved.
        RegisterInternalCall(Row::kName, reinterpret_cast<void*>(&Decoy));
        // The bare name now leads to Decoy, but the filled slot is used without another lookup. A
        // second lookup would give w = 9 here.
        const Quaternion again = Quaternion::AngleAxis(90.0f, Vector3::Make(0, 0, 1));
        // The real function goes back under the bare name before anything is checked, so a failed
        // expectation cannot leave Decoy registered there.
        RegisterInternalCallStub<Row, &MathBindings::QuaternionAngleAxis>();
        EXPECT_EQ(again.w, first.w);

        // A fresh slot resolves by the full signature when that is registered.
        Binding::g_Slot<Row>.store(nullptr);
        // At this point the bare name leads to the real function and the full signature to Decoy.
        // The 9 that comes back shows that the signature is tried before the bare name.
        RegisterInternalCall(Binding::Signature<Row>().c_str(), reinterpret_cast<void*>(&Decoy));
        EXPECT_EQ(Quaternion::AngleAxis(90.0f, Vector3::Make(0, 0, 1)).w, 9.0f);
        // The signature entry is pointed at the real function, because it would otherwise keep
        // winning over the bare name in later lookups.
        RegisterInternalCall(Binding::Signature<Row>().c_str(), reinterpret_cast<void*>(&MathBindings::QuaternionAngleAxis));
        // The slot still holds Decoy from the call above. Without this reset, later tests in the
        // same process would get (9, 9, 9, 9) from AngleAxis.
        Binding::g_Slot<Row>.store(nullptr);
    }

    TEST(InternalCallBindingTests, AnUnregisteredCallRaisesMissingMethod)
    {
        // CatchAtBoundary turns a raise into a returned exception object and returns null when
        // nothing was raised, so the null check has to come before the class is read.
        TarmicObject* raised = Tarmic::CatchAtBoundary([] { CallInternal<Absent_Call>(1); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::MissingMethodException::Class());
        // The message carries the full signature with its parameter types, not just the bare name.
        EXPECT_NE(MessageOf(raised).find("ScriptAPITest.Absent::Call(System.Int32)"), std::string::npos);
        EXPECT_EQ(Binding::g_Slot<Absent_Call>.load(), nullptr) << "the slot stays empty, so a later registration is found";
    }

    TEST(InternalCallBindingTests, DestroyedObjectsRaiseAnEmptyNullReferenceAndCompareEqualToNull)
    {
        // The probe rows belong to this test, so they must be registered before the first
        // CallInternal or the call would raise a missing method instead.
        RegisterInternalCallStub<Probe_GetValue, &ProbeValue>();
        int32_t native = 77;
        Object* alive = NewBound(10, &native);
        EXPECT_EQ(CallInternal<Probe_GetValue>(alive), 77);

        // The script object lives on with its instance ID while its native pointer is null, which
        // is how a destroyed engine object looks from script.
        Object* destroyed = NewBound(11, nullptr);
        // The cast gives both list elements the type Object*. A plain nullptr beside destroyed
        // would leave the element type impossible to deduce.
        for (Object* receiver : {destroyed, static_cast<Object*>(nullptr)})
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary([&] { CallInternal<Probe_GetValue>(receiver); });
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
            // The converter raises with an empty message, unlike ScriptingCheckNotNull, whose
            // message is "(null)".
            EXPECT_EQ(MessageOf(raised), "");
        }
        // The reference itself is not null. Equality looks through it to the missing native
        // object, so script code can test a destroyed object against null.
        EXPECT_TRUE(Object::OpEquality(destroyed, nullptr));
        EXPECT_TRUE(Object::OpEquality(NewBound(10, &native), alive)) << "one instance ID, two script objects";
    }

    TEST(InternalCallBindingTests, StringsAndRequiredArguments)
    {
        RegisterInternalCallStub<Probe_TextLength, &TextLength>();
        EXPECT_EQ(CallInternal<Probe_TextLength>(nullptr), 0) << "a null string arrives as \"\"";
        // The middle letter takes the two bytes C3 A4, so three characters count as 4. The escape
        // \xA4 ends at the t because t is not a hexadecimal digit.
        EXPECT_EQ(CallInternal<Probe_TextLength>(Tarmic::StringNewUTF8("r\xC3\xA4t")), 4) << "as UTF-8";
        EXPECT_EQ(ScriptStringArgument(nullptr), "");
        // The explicit length of 3 carries the text past its embedded zero in both directions;
        // building either string from a bare char pointer would stop after "a".
        EXPECT_EQ(Tarmic::StringToUTF8(ScriptStringResult(std::string_view("a\0b", 3))), std::string("a\0b", 3));

        TarmicObject* raised = Tarmic::CatchAtBoundary([] { ScriptingCheckNotNull(static_cast<void*>(nullptr)); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
        EXPECT_EQ(MessageOf(raised), "(null)");
    }

    TEST(InternalCallBindingTests, RaisedMessagesAreCutToTheBuffer)
    {
        // With the five characters of "bad: " in front, the formatted text would be 6005
        // characters long.
        const std::string longText(6000, 'x');
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { RaiseArgumentException("bad: %s", longText.c_str()); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentException::Class());
        const std::string message = MessageOf(raised);
        // Overlong text is shortened rather than refused: 5 characters of prefix and 5114 of the
        // x's remain, and the cut falls at the end.
        EXPECT_EQ(message.size(), 5119u);
        EXPECT_EQ(message.substr(0, 6), "bad: x");
    }
}
