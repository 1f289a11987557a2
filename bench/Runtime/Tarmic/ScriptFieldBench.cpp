// Script-field serialization beside its peers, in one run: the streamed write and read of 30 mixed
// fields and of a 10,000-int array beside memcpy of the same bytes and the same fields in a native
// class through the transfer framework; building a class's command lists beside walking its fields
// by reflection; and the reference remap of a reference-heavy class beside a native class's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Tarmic/ScriptFieldCommands.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingFields.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"
#include "Runtime/Tarmic/TransferScriptFields.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace BenchFields
{
    // Thirty fields in nine types: 8 ints, 6 floats, 4 bools, 2 doubles, 1 long, 3 strings, 3
    // vectors, 2 colours and 1 quaternion. NativeMixed mirrors the counts and the order, so a
    // field changed here has to change there too or the two timings stop being comparable.
    struct Mixed : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Mixed, OrvixEngine::TarmicBehaviour, "Bench", "Mixed")
        TARMIC_FIELD(int32_t, m_I0)
        TARMIC_FIELD(int32_t, m_I1)
        TARMIC_FIELD(int32_t, m_I2)
        TARMIC_FIELD(int32_t, m_I3)
        TARMIC_FIELD(int32_t, m_I4)
        TARMIC_FIELD(int32_t, m_I5)
        TARMIC_FIELD(int32_t, m_I6)
        TARMIC_FIELD(int32_t, m_I7)
        TARMIC_FIELD(float, m_F0)
        TARMIC_FIELD(float, m_F1)
        TARMIC_FIELD(float, m_F2)
        TARMIC_FIELD(float, m_F3)
        TARMIC_FIELD(float, m_F4)
        TARMIC_FIELD(float, m_F5)
        TARMIC_FIELD(bool, m_B0)
        TARMIC_FIELD(bool, m_B1)
        TARMIC_FIELD(bool, m_B2)
        TARMIC_FIELD(bool, m_B3)
        TARMIC_FIELD(double, m_D0)
        TARMIC_FIELD(double, m_D1)
        TARMIC_FIELD(int64_t, m_L0)
        TARMIC_FIELD(TarmicString*, m_S0)
        TARMIC_FIELD(TarmicString*, m_S1)
        TARMIC_FIELD(TarmicString*, m_S2)
        TARMIC_FIELD(OrvixEngine::Vector3, m_V0)
        TARMIC_FIELD(OrvixEngine::Vector3, m_V1)
        TARMIC_FIELD(OrvixEngine::Vector3, m_V2)
        TARMIC_FIELD(OrvixEngine::Color, m_C0)
        TARMIC_FIELD(OrvixEngine::Color, m_C1)
        TARMIC_FIELD(OrvixEngine::Quaternion, m_Q0)
    };

    // One array field and nothing else, so the cost per field hardly shows beside the cost per
    // element. NumbersRoot supplies the array.
    struct Numbers : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(Numbers, OrvixEngine::TarmicBehaviour, "Bench", "Numbers")
        TARMIC_FIELD(Tarmic::Array<int32_t>*, m_Values)
    };

    // Four single references and an array of them, with two plain fields between that hold nothing
    // to remap. NativeReferences keeps the same shape.
    struct References : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(References, OrvixEngine::TarmicBehaviour, "Bench", "References")
        TARMIC_FIELD(OrvixEngine::Object*, m_R0)
        TARMIC_FIELD(OrvixEngine::Object*, m_R1)
        TARMIC_FIELD(OrvixEngine::Object*, m_R2)
        TARMIC_FIELD(OrvixEngine::Object*, m_R3)
        TARMIC_FIELD(int32_t, m_Plain0)
        TARMIC_FIELD(float, m_Plain1)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::Object*>*, m_Many)
    };

    // The assembly name must stay the same string that Manager puts in the assembly list before
    // loading.
    TARMIC_REGISTER_CLASS("Bench.dll", Mixed)
    TARMIC_REGISTER_CLASS("Bench.dll", Numbers)
    TARMIC_REGISTER_CLASS("Bench.dll", References)

    // The same 30 fields as an engine class would declare them.
    struct NativeMixed
    {
        int32_t i[8] = {};
        float f[6] = {};
        bool b[4] = {};
        double d[2] = {};
        int64_t l = 0;
        std::string s[3];
        Vector3f v[3];
        ColorRGBAf c[2];
        Quaternionf q;

        // Visits the members in the order Mixed declares its fields. One template serves writing
        // and reading, because the transfer type decides which way the data moves.
        template<class T>
        void Transfer(T& t)
        {
            static const char* const kNames[] = { "m_I0", "m_I1", "m_I2", "m_I3", "m_I4", "m_I5", "m_I6", "m_I7" };
            for (int k = 0; k < 8; ++k)
                t.Transfer(i[k], kNames[k]);
            for (int k = 0; k < 6; ++k)
                t.Transfer(f[k], "m_F");
            for (int k = 0; k < 4; ++k)
            {
                t.Transfer(b[k], "m_B");
                // Called inside the loop, so each bool is aligned by itself and the four are not
                // packed side by side.
                t.Align();
            }
            t.Transfer(d[0], "m_D0");
            t.Transfer(d[1], "m_D1");
            t.Transfer(l, "m_L0");
            for (std::string& text : s)
                t.Transfer(text, "m_S");
            for (Vector3f& value : v)
                t.Transfer(value, "m_V");
            for (ColorRGBAf& value : c)
                t.Transfer(value, "m_C");
            t.Transfer(q, "m_Q0");
        }
        static const char* GetTypeString() { return "NativeMixed"; }
    };

    struct NativeReferences
    {
        PPtr<Object> r[4];
        int32_t plain0 = 0;
        float plain1 = 0;
        std::vector<PPtr<Object>> many;
        template<class T>
        void Transfer(T& t)
        {
            for (PPtr<Object>& reference : r)
                t.Transfer(reference, "m_R");
            t.Transfer(plain0, "m_Plain0");
            t.Transfer(plain1, "m_Plain1");
            t.Transfer(many, "m_Many");
        }
        static const char* GetTypeString() { return "NativeReferences"; }
    };

    // Gives a script object the same Transfer and GetTypeString shape as the native structs, so
    // that Write, WriteLoop, ReadLoop and RemapLoop take either kind. It holds plain pointers and
    // releases none of them; a copied root still drives the same script object.
    struct ScriptRoot
    {
        ScriptingObjectPtr instance = nullptr;
        ScriptingClassPtr klass = nullptr;
        TarmicScriptCache* cache = nullptr;
        template<class T>
        void Transfer(T& t)
        {
            TransferScriptFields(t, instance, klass, cache);
        }
        static const char* GetTypeString() { return "Script"; }
    };

    // Drops the message without formatting its arguments.
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // The first call starts the runtime and loads the classes; later calls return the same
    // manager, which is not deleted. The benchmarks reach this before their timed loops, so
    // start-up is not measured.
    TarmicManager& Manager()
    {
        static TarmicManager* s_Manager = [] {
            ScriptingRuntimeStart("");
            TarmicManager* manager = new TarmicManager(kMemBaseObject);
            // Has to be filled before LoadAssemblies, which takes no list of its own.
            manager->GetAssemblyNames() = { "OrvixEngine.dll", "Bench.dll" };
            // The hook is in place just for the loading and the class fill, so their console
            // messages do not mix with the benchmark report. Passing null afterwards takes it out
            // again.
            SetConsolePrintHook(&SilentConsole);
            manager->LoadAssemblies();
            manager->FillCommonScriptClasses();
            SetConsolePrintHook(nullptr);
            return manager;
        }();
        return *s_Manager;
    }

    // A root with a script cache, so the lists are built once as in a game.
    template<class T>
    ScriptRoot NewRoot()
    {
        // Called for its side effect: the runtime has to be up and the assemblies loaded before
        // T::Class() is asked for and an object is made.
        Manager();
        ScriptRoot root;
        root.klass = T::Class();
        root.instance = ScriptingObjectNew(root.klass);
        root.cache = TarmicScriptCache::Get(root.klass, 0);
        return root;
    }

    // The root must come from NewRoot<Mixed>, since the casts are not checked at run time. Fields
    // not set here keep what the new object started with.
    Mixed* FilledMixed(ScriptRoot& root)
    {
        Mixed* mixed = static_cast<Mixed*>(static_cast<TarmicObject*>(root.instance));
        mixed->m_I3 = 42;
        // This text and the next are also the ones the native benchmarks put in s[0] and s[1], so
        // both sides stream the same characters. Change them together.
        mixed->m_S0 = Tarmic::StringNew(u"forward");
        mixed->m_S1 = Tarmic::StringNew(u"left wing");
        mixed->m_S2 = Tarmic::StringNew(u"");
        return mixed;
    }

    // Serializes the root once, outside any timing, and returns the stream as one contiguous
    // buffer, the form that ReadLoop and MemcpyLoop need.
    template<class T>
    std::vector<uint8_t> Write(T& root)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        transfer.SetupWrite(0, 0, 0).InitWrite(sink);
        transfer.TransferRoot(root, T::GetTypeString());
        // Writing is completed before the sink is asked for its length and blocks, so data still
        // held by the cached writer is counted.
        transfer.GetCachedWriter().CompleteWriting();
        std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
        // The sink keeps its data in blocks of equal size, and this joins them. With blocks of 16
        // bytes and a length of 40, the copies start at 0, 16 and 32 and take 16, 16 and 8 bytes;
        // the min stops the last one at the end of the data.
        for (size_t at = 0; at < bytes.size(); at += sink.GetBlockSize())
            std::memcpy(bytes.data() + at, sink.GetBlocks()[at / sink.GetBlockSize()], std::min(sink.GetBlockSize(), bytes.size() - at));
        return bytes;
    }

    // Each pass makes a new sink and a new transfer, so their set-up and the block memory are part
    // of the time for script and native roots alike. The blocks are not joined here as they are in
    // Write.
    template<class T>
    void WriteLoop(benchmark::State& state, T& root)
    {
        for (auto _ : state)
        {
            BlockMemoryCacheWriter sink(kMemSerialization);
            BinaryWriteTransfer transfer;
            transfer.SetupWrite(0, 0, 0).InitWrite(sink);
            transfer.TransferRoot(root, T::GetTypeString());
            transfer.GetCachedWriter().CompleteWriting();
            benchmark::DoNotOptimize(sink.GetLength());
        }
    }

    // The bytes must come from Write on a root of the same type, as the stream is read straight
    // back into the fields. Each pass overwrites the same object, so from the second pass on the
    // fields already hold the values being read.
    template<class T>
    void ReadLoop(benchmark::State& state, T& root, const std::vector<uint8_t>& bytes)
    {
        const uint8_t* blocks[] = { bytes.data() };
        for (auto _ : state)
        {
            // The whole stream is passed as a single block whose size is the full length, so no
            // read crosses a block boundary.
            MemoryCacherReadBlocks cacher(blocks, bytes.size(), bytes.size());
            BinaryReadTransfer transfer;
            transfer.SetupRead(0, kMemBaseObject).InitRead(cacher, 0, bytes.size());
            transfer.TransferRoot(root, T::GetTypeString());
            benchmark::DoNotOptimize(transfer.GetCachedReader().End());
        }
    }

    // The lower bound for the write benchmarks: the same number of bytes moved with no field
    // logic.
    void MemcpyLoop(benchmark::State& state, const std::vector<uint8_t>& bytes)
    {
        // Allocated once before the loop, so just the copy is timed, whereas WriteLoop pays for a
        // new sink on each pass.
        std::vector<uint8_t> copy(bytes.size());
        for (auto _ : state)
        {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy.data());
            // Makes the compiler assume the copied memory is read, otherwise it could drop the
            // repeated identical copies.
            benchmark::ClobberMemory();
        }
    }

    void BM_MixedFieldsWrite_Orvix(benchmark::State& state)
    {
        ScriptRoot root = NewRoot<Mixed>();
        FilledMixed(root);
        WriteLoop(state, root);
    }
    void BM_MixedFieldsWrite_Native(benchmark::State& state)
    {
        NativeMixed native;
        native.s[0] = "forward";
        native.s[1] = "left wing";
        WriteLoop(state, native);
    }
    void BM_MixedFieldsWrite_Memcpy(benchmark::State& state)
    {
        ScriptRoot root = NewRoot<Mixed>();
        FilledMixed(root);
        // The temporary buffer lives until MemcpyLoop returns, so passing it by reference is
        // valid, and Write itself stays outside the timed loop.
        MemcpyLoop(state, Write(root));
    }
    void BM_MixedFieldsRead_Orvix(benchmark::State& state)
    {
        ScriptRoot root = NewRoot<Mixed>();
        FilledMixed(root);
        const std::vector<uint8_t> bytes = Write(root);
        ReadLoop(state, root, bytes);
    }
    void BM_MixedFieldsRead_Native(benchmark::State& state)
    {
        NativeMixed native;
        native.s[0] = "forward";
        native.s[1] = "left wing";
        const std::vector<uint8_t> bytes = Write(native);
        ReadLoop(state, native, bytes);
    }
    BENCHMARK(BM_MixedFieldsWrite_Orvix);
    BENCHMARK(BM_MixedFieldsWrite_Native);
    BENCHMARK(BM_MixedFieldsWrite_Memcpy);
    BENCHMARK(BM_MixedFieldsRead_Orvix);
    BENCHMARK(BM_MixedFieldsRead_Native);

    // Shared by the script array and the native vector to keep them equal: 10,000 ints of 4 bytes
    // are 40,000 bytes of elements.
    constexpr uint32_t kIntCount = 10000;

    ScriptRoot NumbersRoot()
    {
        ScriptRoot root = NewRoot<Numbers>();
        static_cast<Numbers*>(static_cast<TarmicObject*>(root.instance))->m_Values = Tarmic::Array<int32_t>::New(kIntCount);
        return root;
    }

    struct NativeNumbers
    {
        // The parentheses matter: std::vector<int32_t>{kIntCount} would be a vector with the
        // single element 10000, not 10,000 zeros.
        std::vector<int32_t> values = std::vector<int32_t>(kIntCount);
        template<class T>
        void Transfer(T& t)
        {
            t.Transfer(values, "m_Values");
        }
        static const char* GetTypeString() { return "NativeNumbers"; }
    };

    void BM_IntArrayWrite_Orvix(benchmark::State& state)
    {
        ScriptRoot root = NumbersRoot();
        WriteLoop(state, root);
    }
    void BM_IntArrayWrite_Native(benchmark::State& state)
    {
        NativeNumbers native;
        WriteLoop(state, native);
    }
    void BM_IntArrayWrite_Memcpy(benchmark::State& state)
    {
        ScriptRoot root = NumbersRoot();
        MemcpyLoop(state, Write(root));
    }
    void BM_IntArrayRead_Orvix(benchmark::State& state)
    {
        ScriptRoot root = NumbersRoot();
        const std::vector<uint8_t> bytes = Write(root);
        ReadLoop(state, root, bytes);
    }
    void BM_IntArrayRead_Native(benchmark::State& state)
    {
        NativeNumbers native;
        const std::vector<uint8_t> bytes = Write(native);
        ReadLoop(state, native, bytes);
    }
    BENCHMARK(BM_IntArrayWrite_Orvix);
    BENCHMARK(BM_IntArrayWrite_Native);
    BENCHMARK(BM_IntArrayWrite_Memcpy);
    BENCHMARK(BM_IntArrayRead_Orvix);
    BENCHMARK(BM_IntArrayRead_Native);

    // Building the five cached lists of the 30-field class beside one reflection walk of its fields.
    void BM_BuildCommandLists_Orvix(benchmark::State& state)
    {
        Manager();
        for (auto _ : state)
        {
            // Reset on each pass so that every build starts from the same state.
            uint8_t reported = 0;
            // Calls the builder directly instead of going through TarmicScriptCache as NewRoot
            // does, so the lists are really built on each pass.
            ScriptFieldCommandCache* cache = BuildScriptFieldCommandCache(Mixed::Class(), reported);
            benchmark::DoNotOptimize(cache);
            // Inside the loop, so the measured time covers building and destroying; it also keeps
            // the passes from piling up caches.
            DestroyScriptFieldCommandCache(cache);
        }
    }
    void BM_BuildCommandLists_ReflectionWalk(benchmark::State& state)
    {
        Manager();
        // Kept outside the loop: clear() leaves the capacity, so later passes do not grow the
        // vector again.
        std::vector<ScriptingFieldPtr> fields;
        for (auto _ : state)
        {
            fields.clear();
            ScriptingClassGetFields(Mixed::Class(), fields);
            uint32_t flags = 0;
            // Folds each field's flags and type into one value so that the queries cannot be
            // optimized away. The value itself means nothing.
            for (ScriptingFieldPtr field : fields)
                flags ^= ScriptingFieldGetFlags(field) + static_cast<uint32_t>(ScriptingTypeGetTypeEnum(ScriptingFieldGetType(field)));
            benchmark::DoNotOptimize(flags);
        }
    }
    BENCHMARK(BM_BuildCommandLists_Orvix);
    BENCHMARK(BM_BuildCommandLists_ReflectionWalk);

    // Hands every ID back unchanged, so a remap leaves the root as it was and each pass does the
    // same work.
    class CountingFunctor : public GenerateIDFunctor
    {
    public:
        int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
        {
            ++m_Count;
            return instanceID;
        }
        // Adds up over all passes of one run; RemapLoop reads it at the end to keep the calls
        // observable.
        int64_t m_Count = 0;
    };

    // The functor is declared outside the loop and so outlives each transfer that holds its
    // address.
    template<class T>
    void RemapLoop(benchmark::State& state, T& root)
    {
        CountingFunctor functor;
        for (auto _ : state)
        {
            RemapPPtrsTransfer transfer(0, false);
            transfer.SetGenerateIDFunctor(&functor);
            transfer.TransferRoot(root, T::GetTypeString());
        }
        benchmark::DoNotOptimize(functor.m_Count);
    }

    void BM_RemapReferences_Orvix(benchmark::State& state)
    {
        ScriptRoot root = NewRoot<References>();
        // The length of 100 matches many.resize(100) on the native side; with the four single
        // fields that makes 104 reference slots in each root.
        static_cast<References*>(static_cast<TarmicObject*>(root.instance))->m_Many = Tarmic::Array<OrvixEngine::Object*>::New(100);
        RemapLoop(state, root);
    }
    void BM_RemapReferences_Native(benchmark::State& state)
    {
        NativeReferences native;
        native.many.resize(100);
        RemapLoop(state, native);
    }
    BENCHMARK(BM_RemapReferences_Orvix);
    BENCHMARK(BM_RemapReferences_Native);
}
