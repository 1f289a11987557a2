// Plays one tween value at a time as a coroutine on a host behaviour; starting another stops the
// running one where its last step left it. A tween value supplies ValidTarget, GetDuration,
// GetIgnoreTimeScale and TweenValue(fraction).
#pragma once

#include <algorithm>
#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"

namespace OrvixEngine::UI
{
    // One tween's coroutine: state 0 new, 1 running, -1 finished.
    template<class T>
    struct TweenRoutine : TarmicObject
    {
        TARMIC_GENERIC_CLASS(TweenRoutine, TarmicObject, "OrvixEngine.UI", "TweenRoutine`1", T)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_IMPLEMENTS(System::IDisposable)
        TARMIC_FIELD(T, m_Tween, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Elapsed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Percentage, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_State, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Dispose, Tarmic::kVirtual)

        static TweenRoutine* New(const T& tween)
        {
            // Only the tween is stored here. The routine relies on a new object starting with
            // m_State at 0, the state in which MoveNext does its first-step check.
            TweenRoutine* routine = static_cast<TweenRoutine*>(Tarmic::ObjectNew(Class()));
            routine->m_Tween = tween;
            return routine;
        }

        // Returns true while another step is due. With a duration of 1 and steps of 0.25, four
        // calls pass 0.25, 0.5, 0.75 and 1 and return true; the fifth passes 1 again and returns
        // false. The end value can therefore reach the listeners twice.
        bool MoveNext()
        {
            if (m_State == 0)
            {
                // A tween without a valid target finishes on its first step, before its duration
                // is read or a value is sent.
                if (!m_Tween.ValidTarget())
                {
                    m_State = -1;
                    return false;
                }
                m_Elapsed = 0.0f;
            }
            else if (m_State != 1)
                return false;
            // The duration is read again on every step from the routine's own copy of the tween. A
            // duration of zero or less fails the test below at once, so the first step sends the
            // end value and finishes.
            const float duration = m_Tween.GetDuration();
            if (m_Elapsed < duration)
            {
                m_Elapsed += m_Tween.GetIgnoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
                // Elapsed time starts at 0 and is below the duration when this branch is entered,
                // so the divisor is above zero. The clamp absorbs the overshoot of a long frame:
                // 0.25 elapsed of 0.1 gives 1, not 2.5.
                m_Percentage = std::clamp(m_Elapsed / duration, 0.0f, 1.0f);
                m_Tween.TweenValue(m_Percentage);
                m_State = 1;
                return true;
            }
            m_Tween.TweenValue(1.0f);
            m_State = -1;
            return false;
        }

        // Null: the next step comes the next frame.
        TarmicObject* get_Current() { return nullptr; }
        void Reset() { Tarmic::RaiseNotSupported("A tween routine cannot be reset"); }
        // Marks the routine finished, so a later MoveNext returns false without sending a value.
        void Dispose() { m_State = -1; }
    };

    // Holds the host and the last routine started on it. Init has to supply the host before
    // StartTween can do more than log a warning.
    template<class T>
    struct TweenRunner : TarmicObject
    {
        using Routine = TweenRoutine<T>;

        TARMIC_GENERIC_CLASS(TweenRunner, TarmicObject, "OrvixEngine.UI", "TweenRunner`1", T)
        TARMIC_FIELD(TarmicBehaviour*, m_CoroutineContainer, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Routine*, m_Tween, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Init)
        TARMIC_METHOD(StartTween)

        static TweenRunner* New() { return static_cast<TweenRunner*>(Tarmic::ObjectNew(Class())); }

        void Init(TarmicBehaviour* host) { m_CoroutineContainer = host; }

        // An inactive host takes the end value at once and runs no coroutine.
        void StartTween(T tween)
        {
            // Covers a host that was not set as well as one whose engine object is gone. The
            // return comes before m_Tween is touched.
            if (!Object::OpImplicit(m_CoroutineContainer))
            {
                Debug::LogWarning(Tarmic::StringNewUTF8("A tween runner has no live host to run its tween on."), nullptr);
                return;
            }
            // The old routine is stopped before the active check, so it cannot overwrite the end
            // value that an inactive host is given below.
            if (m_Tween != nullptr)
            {
                m_CoroutineContainer->StopCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(m_Tween)));
                m_Tween = nullptr;
            }
            if (!m_CoroutineContainer->gameObject()->GetActiveInHierarchy())
            {
                tween.TweenValue(1.0f);
                return;
            }
            // The routine keeps its own copy of the tween, so later changes to the caller's fields
            // do not reach it.
            m_Tween = Routine::New(tween);
            m_CoroutineContainer->StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(m_Tween)));
        }

        // The last routine started, or null if the last tween was applied to an inactive host.
        // MoveNext does not clear it at the end, so a non-null result does not prove that the
        // tween still has steps to run.
        Routine* GetRunning() { return m_Tween; }
    };
}
