// Starts the script runtime once for a process that runs the services' scripts without the engine
// (fuzz targets, benchmarks): the debug log muted, the given internal calls registered first, and
// the listeners' manual delivery on when asked. Aborts when the runtime does not start.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/ServiceListeners.h"

namespace Game
{
    namespace ServicesRuntime
    {
        inline void MutedLog(int32_t, TarmicString*, OrvixEngine::Object*) {}

        inline void StartOnce(const char* domain, bool manualDelivery, std::initializer_list<std::pair<const char*, void*>> calls = {})
        {
            static const bool s_Started = [&] {
                Tarmic::AddInternalCall("OrvixEngine.Debug::Internal_Log", reinterpret_cast<void*>(&MutedLog));
                for (const auto& call : calls)
                    Tarmic::AddInternalCall(call.first, call.second);
                if (!Tarmic::RuntimeStart(Tarmic::RuntimeConfig{ domain, "", nullptr }))
                    return false;
                if (manualDelivery)
                    ServiceListeners::ManualDelivery(true);
                return true;
            }();
            if (!s_Started)
                std::abort();
        }
    }
}
