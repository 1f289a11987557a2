// The main-thread record and the fatal-error stop.
#include "Runtime/Core/Threads/CurrentThread.h"


namespace
{
    pthread_t s_MainThread = pthread_self();
}

void CurrentThread::SetMainThread()
{
    // A plain store without a lock, so record the thread before others start asking.
    s_MainThread = pthread_self();
}

pthread_t CurrentThread::GetMainThread()
{
    return s_MainThread;
}

bool CurrentThread::IsMainThread()
{
    // pthread_t is opaque, so identity goes through pthread_equal.
    return pthread_equal(s_MainThread, pthread_self()) != 0;
}

bool AllowContinueAfterFatalError()
{
    return false;
}

void FatalErrorStop()
{
    __builtin_trap();
}
