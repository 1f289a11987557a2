// The bridge's invoke with ScriptingArguments beside the runtime's raw invoke, and its UTF-8
// conversion beside the runtime's own.
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingInvoke.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/ScriptingStrings.h"

namespace
{
    // The static initialiser starts the runtime once, however many benchmarks call this. The cast
    // to void only marks the variable as used.
    void EnsureStarted()
    {
        static const bool s_Started = ScriptingRuntimeStart("");
        (void)s_Started;
    }

    // Finds the static two-parameter Math.Max of the core library. Both invoke benchmarks fetch it
    // before their loops, so they call the same method and the lookup is not timed.
    ScriptingMethodPtr MathMax()
    {
        ScriptingMethodRef found;
        ScriptingFindMethod(found, ScriptingClassFromName(ScriptingGetCorlib(), "System", "Math"), "Max", 2, kScriptingMethodStaticOnly);
        return found.method;
    }

    void BM_BridgeInvoke_ScriptingArguments(benchmark::State& state)
    {
        EnsureStarted();
        ScriptingMethodPtr max = MathMax();
        ScriptingObjectPtr exception = nullptr;
        double a = 1.0;
        for (auto _ : state)
        {
            // Built anew in each pass, so the time includes filling the arguments as well as the
            // invoke.
            ScriptingArguments arguments;
            arguments.AddDouble(a);
            arguments.AddDouble(2.0);
            benchmark::DoNotOptimize(ScriptingRuntimeInvokeNoConvert(max, nullptr, arguments, &exception));
            // Changes the first argument from pass to pass: 1.0, 2.0, 3.0 and so on.
            a += 1.0;
        }
    }
    // The explicit names share the part before the slash, so one filter selects both halves of a
    // comparison.
    BENCHMARK(BM_BridgeInvoke_ScriptingArguments)->Name("BM_BridgeInvoke/ScriptingArguments");

    void BM_BridgeInvoke_RuntimeRaw(benchmark::State& state)
    {
        EnsureStarted();
        ScriptingMethodPtr max = MathMax();
        TarmicObject* exception = nullptr;
        double a = 1.0, b = 2.0, result = 0;
        // Holds the addresses of a and b, so the raw call sees each new value of a without the
        // array being rebuilt. The result is likewise written straight into a double.
        void* args[] = {&a, &b};
        for (auto _ : state)
        {
            Tarmic::RuntimeInvokeRaw(max, nullptr, args, &result, &exception);
            benchmark::DoNotOptimize(result);
            a += 1.0;
        }
    }
    BENCHMARK(BM_BridgeInvoke_RuntimeRaw)->Name("BM_BridgeInvoke/RuntimeRaw");

    void BM_StringToUTF8_Bridge(benchmark::State& state)
    {
        EnsureStarted();
        // Mostly ASCII with some two- and three-byte sequences, so the conversion cannot be a
        // plain copy. The peer below must use the same text.
        ScriptingStringPtr text = ScriptingStringNew("The quick brown fox jumps over the lazy dog, \xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
        // Declared outside the loop, so its storage can be reused from pass to pass.
        std::string out;
        for (auto _ : state)
        {
            ScriptingStringToUTF8(out, text);
            benchmark::DoNotOptimize(out.data());
        }
    }
    BENCHMARK(BM_StringToUTF8_Bridge)->Name("BM_StringToUTF8/Bridge");

    void BM_StringToUTF8_Runtime(benchmark::State& state)
    {
        EnsureStarted();
        TarmicString* text = Tarmic::StringNewUTF8("The quick brown fox jumps over the lazy dog, \xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
        for (auto _ : state)
        {
            // Returns a new string each pass, so creating and freeing it is part of the measured
            // cost.
            std::string out = Tarmic::StringToUTF8(text);
            benchmark::DoNotOptimize(out.data());
        }
    }
    BENCHMARK(BM_StringToUTF8_Runtime)->Name("BM_StringToUTF8/Runtime");
}
