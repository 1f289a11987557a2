// What tests use to watch and steer the kit: a count of the calls made into it, failures armed for
// a named call, and a record of the system's init calls.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
    namespace Testing
    {
        // Calls made into the kit's interface since the last reset.
        uint64_t GetCallCount();
        void ResetCallCount();
        // Input blocks the mixer added into a unit's block since the last reset: the work of a mix.
        uint64_t GetSummedInputCount();
        void ResetSummedInputCount();
        // The next `times` calls named like "System::init" answer the result instead of running.
        void FailCall(const char* name, RESULT result, int times = 1);
        void ClearFailures();

        struct InitCall
        {
            int maxchannels;
            uint32_t flags;
            void* extradriverdata;
            OUTPUTTYPE output;
        };
        std::vector<InitCall> GetInitCalls();
        void ClearInitCalls();
        void RecordInitCall(const InitCall& call);
    }
}
