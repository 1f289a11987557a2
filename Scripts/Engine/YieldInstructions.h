// What a script coroutine may yield to wait: seconds of game time, the next fixed step, the end of
// the frame, another coroutine or a background operation. Each keeps its one value in its first
// field, where the engine's coroutine step reads it.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    struct YieldInstruction : TarmicObject
    {
        TARMIC_CLASS(YieldInstruction, TarmicObject, "OrvixEngine", "YieldInstruction")
    };

    struct WaitForSeconds : YieldInstruction
    {
        TARMIC_CLASS(WaitForSeconds, YieldInstruction, "OrvixEngine", "WaitForSeconds", Tarmic::kTypeSealed)
        TARMIC_FIELD(float, m_Seconds, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)

        void Construct(float seconds) { m_Seconds = seconds; }
    };

    struct WaitForFixedUpdate : YieldInstruction
    {
        TARMIC_CLASS(WaitForFixedUpdate, YieldInstruction, "OrvixEngine", "WaitForFixedUpdate", Tarmic::kTypeSealed)
    };

    struct WaitForEndOfFrame : YieldInstruction
    {
        TARMIC_CLASS(WaitForEndOfFrame, YieldInstruction, "OrvixEngine", "WaitForEndOfFrame", Tarmic::kTypeSealed)
    };

    // The engine's coroutine record behind a started coroutine; the finalizer lets go of it.
    struct Coroutine : YieldInstruction
    {
        TARMIC_CLASS(Coroutine, YieldInstruction, "OrvixEngine", "Coroutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(Tarmic::IntPtr, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FINALIZER(Finalize)

        void Finalize();
    };

    // A background operation (a scene load, an asset request); m_Ptr is the native operation, one
    // reference of it held by this object until InternalDestroy or the finalizer lets go.
    struct AsyncOperation : YieldInstruction
    {
        TARMIC_CLASS(AsyncOperation, YieldInstruction, "OrvixEngine", "AsyncOperation")
        TARMIC_FIELD(Tarmic::IntPtr, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_METHOD(InternalDestroy)
        TARMIC_FINALIZER(Finalize)

        void InternalDestroy();
        void Finalize() { InternalDestroy(); }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::YieldInstruction)
TARMIC_EXTERN_TABLE(OrvixEngine::WaitForSeconds)
TARMIC_EXTERN_TABLE(OrvixEngine::WaitForFixedUpdate)
TARMIC_EXTERN_TABLE(OrvixEngine::WaitForEndOfFrame)
TARMIC_EXTERN_TABLE(OrvixEngine::Coroutine)
TARMIC_EXTERN_TABLE(OrvixEngine::AsyncOperation)
