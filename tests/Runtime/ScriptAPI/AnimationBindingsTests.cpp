// Tests of the animation script API through its wrappers: the name hash, animation curves made with
// and without keys and freed by their finalizer, the state and transition name tests, the
// animation event's defaults and source checks, and an animator whose engine object is gone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/AnimatorStateInfo.h"
#include "Scripts/Engine/NativeValueClasses.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace
{
    // Expected hashes come from the content builder's own HashName, so the script API is held to
    // the same function and not to a copy of it. The cast gives the signed type that the script
    // hash fields and StringToHash use.
    int32_t AnimationHashOf(const char* text)
    {
        return static_cast<int32_t>(kinetra::builder::HashName(text));
    }

    TarmicString* AnimationText(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }
}

TEST(AnimationBindings, StringToHashIsTheCrcOfTheUtf8BytesAndZeroForNullAndEmpty)
{
    // This one expectation is a fixed number instead of AnimationHashOf, so it still fails if the
    // script hash and the builder's hash were changed in the same way.
    EXPECT_EQ(static_cast<uint32_t>(OrvixEngine::Animator::StringToHash(AnimationText("Base"))), 0x6086515Fu);
    EXPECT_EQ(OrvixEngine::Animator::StringToHash(AnimationText("")), 0);
    EXPECT_EQ(OrvixEngine::Animator::StringToHash(nullptr), 0);
    // The last letter is one UTF-16 unit but the two bytes C3 A9 in UTF-8. A hash run over the
    // string's characters instead of its encoded bytes would pass the ASCII case above and fail
    // here.
    EXPECT_EQ(OrvixEngine::Animator::StringToHash(AnimationText("Gleiten\xC3\xA9")), AnimationHashOf("Gleiten\xC3\xA9")) << "UTF-8 bytes";
}

TEST(AnimationBindings, CurvesHoldTheirKeysSortedByTimeUntilTheirFinalizer)
{
    using OrvixEngine::Keyframe;
    Tarmic::Array<Keyframe>* keys = Tarmic::Array<Keyframe>::New(3);
    const float times[3] = { 2.0f, 0.0f, 1.0f };
    // The value is tied to the time so that a sort moving times without their values shows up: the
    // input pairs (2, 20), (0, 0), (1, 10) must come back as (0, 0), (1, 10), (2, 20).
    for (uint32_t i = 0; i < 3; ++i)
        (*keys)[i] = Keyframe{ times[i], 10.0f * times[i], 0.5f, -0.5f };
    OrvixEngine::AnimationCurve* curve = OrvixEngine::AnimationCurve::New(keys);
    ASSERT_NE(curve->m_Ptr, nullptr);
    // Unqualified AnimationCurve is the engine's class, while the OrvixEngine one is the script
    // wrapper that holds it in m_Ptr. This reference is valid only until Finalize below.
    const AnimationCurve& native = *static_cast<AnimationCurve*>(curve->m_Ptr);
    // Asserted and not merely expected, because the loop reads keys 0 to 2 by index.
    ASSERT_EQ(native.GetKeyCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(native.GetKey(i).time, static_cast<float>(i));
        EXPECT_EQ(native.GetKey(i).value, 10.0f * static_cast<float>(i)) << "each key keeps its value";
        EXPECT_EQ(native.GetKey(i).inSlope, 0.5f);
    }
    // The script constructor was given no infinity modes, so these are the values it leaves on
    // both ends.
    EXPECT_EQ(native.GetPreInfinity(), 2);
    EXPECT_EQ(native.GetPostInfinity(), 2);
    curve->Finalize();
    EXPECT_EQ(curve->m_Ptr, nullptr);
    // A second finalizer call must find the cleared pointer and do nothing; freeing again would be
    // a double delete.
    curve->Finalize();

    // A null key array is accepted and still creates an engine curve, one with no keys, so m_Ptr
    // is set here as well.
    OrvixEngine::AnimationCurve* empty = OrvixEngine::AnimationCurve::New(nullptr);
    ASSERT_NE(empty->m_Ptr, nullptr);
    EXPECT_EQ(static_cast<AnimationCurve*>(empty->m_Ptr)->GetKeyCount(), 0);
    empty->Finalize();
}

TEST(AnimationBindings, StateAndTransitionNamesMatchTheirHashWords)
{
    OrvixEngine::AnimatorStateInfo state{};
    // Each field gets the hash of a different text, so the loop below shows that IsName accepts a
    // match with any one of the three name words.
    state.m_Name = AnimationHashOf("Idle");
    state.m_Path = AnimationHashOf("Base.Idle");
    state.m_FullPath = AnimationHashOf("Base Layer.Idle");
    state.m_Tag = AnimationHashOf("Ground");
    for (const char* name : { "Idle", "Base.Idle", "Base Layer.Idle" })
        EXPECT_TRUE(state.IsName(AnimationText(name))) << name;
    EXPECT_FALSE(state.IsName(AnimationText("Skating")));
    EXPECT_TRUE(state.IsTag(AnimationText("Ground")));
    // "Idle" is the state's short name, so this fails if IsTag also looked at the name words.
    EXPECT_FALSE(state.IsTag(AnimationText("Idle")));
    EXPECT_EQ(state.get_fullPathHash(), state.m_FullPath);
    EXPECT_EQ(state.get_shortNameHash(), state.m_Name);

    OrvixEngine::AnimatorTransitionInfo transition{};
    transition.m_FullPath = AnimationHashOf("Base.Idle -> Base.Skating");
    transition.m_UserName = AnimationHashOf("Push");
    transition.m_Name = AnimationHashOf("Idle -> Skating");
    // With 2 stored here, get_entry answers true and get_exit false, as checked at the end.
    transition.m_TransitionType = 2;
    EXPECT_TRUE(transition.IsName(AnimationText("Idle -> Skating")));
    EXPECT_TRUE(transition.IsName(AnimationText("Base.Idle -> Base.Skating")));
    // The user name is kept apart: "Push" is stored in the transition, yet only IsUserName may
    // match it.
    EXPECT_FALSE(transition.IsName(AnimationText("Push")));
    EXPECT_TRUE(transition.IsUserName(AnimationText("Push")));
    EXPECT_TRUE(transition.get_entry());
    EXPECT_FALSE(transition.get_exit());
}

TEST(AnimationBindings, ANewEventHasEmptyTextsAndChecksItsSource)
{
    OrvixEngine::AnimationEvent* event = OrvixEngine::AnimationEvent::New();
    // An unset text is an empty string and not null. The assertion stops the test before Length
    // would be called through a null pointer.
    ASSERT_NE(event->get_functionName(), nullptr);
    EXPECT_EQ(event->get_functionName()->Length(), 0);
    ASSERT_NE(event->get_stringParameter(), nullptr);
    EXPECT_EQ(event->get_stringParameter()->Length(), 0);
    EXPECT_EQ(event->get_objectReferenceParameter(), nullptr);
    EXPECT_EQ(event->get_time(), 0.0f);
    EXPECT_FALSE(event->get_isFiredByAnimator());
    {
        // Each block has its own capture, so the message logged here is not counted in the second
        // block. The getter's result is dropped, since only the logging matters.
        LogCapture log;
        event->get_animatorStateInfo();
        EXPECT_EQ(log.Messages().size(), 1u) << "read from an event the animator did not fire";
    }
    // With this source value both animator getters must stay silent, where the untouched event
    // logged a message.
    event->m_Source = 2;
    {
        LogCapture log;
        event->get_animatorStateInfo();
        event->get_animatorClipInfo();
        EXPECT_TRUE(log.Messages().empty());
    }
    event->set_data(AnimationText("same"));
    // Compares pointers and not characters: data and stringParameter must give back the very same
    // string object.
    EXPECT_EQ(event->get_stringParameter(), event->get_data());
    // GetHashCode needs the function name, so clearing it makes the call raise. CatchAtBoundary
    // hands the raised exception back as an object, or null when nothing was raised.
    event->set_functionName(nullptr);
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] { event->GetHashCode(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
}

TEST(AnimationBindings, AnAnimatorWithoutItsEngineObjectRaisesNullReference)
{
    OrvixEngine::Animator* destroyed = static_cast<OrvixEngine::Animator*>(Tarmic::ObjectNew(OrvixEngine::Animator::Class()));
    // A null engine pointer is what a script wrapper is left with once its engine object is gone.
    destroyed->m_CachedPtr = nullptr;
    // Each call gets its own CatchAtBoundary. In a single lambda the first exception would end it,
    // and the other two calls would never run.
    for (int call = 0; call < 3; ++call)
    {
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
            if (call == 0)
                destroyed->SetBool(AnimationText("skating"), true);
            else if (call == 1)
                destroyed->SetTrigger(AnimationText("skating"));
            else
                destroyed->get_runtimeAnimatorController();
        });
        ASSERT_NE(raised, nullptr) << call;
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class()) << call;
    }
}
