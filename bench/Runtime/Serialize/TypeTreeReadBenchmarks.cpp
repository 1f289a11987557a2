// Reading a stored type tree in the node-by-node form (every name interned into the tree's string
// buffer) beside a plain memcpy of the same bytes, at 1k, 10k and 100k distinct field names: both
// should grow linearly with the node count, so the ratio stays flat across the sizes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFileTypeTree.h"
#include "Runtime/Core/Transfer/TypeTree.h"

namespace
{
    const uint32_t kFormatVersion = 9;
    // The reader's bound on children per node: larger trees are groups under the root.
    const uint32_t kFieldsPerGroup = 5000;

    void PutWord(std::vector<uint8_t>& out, uint32_t value)
    {
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), at, at + 4);
    }

    void PutNode(std::vector<uint8_t>& out, const std::string& type, const std::string& name, int32_t byteSize, uint32_t childCount)
    {
        out.insert(out.end(), type.c_str(), type.c_str() + type.size() + 1);
        out.insert(out.end(), name.c_str(), name.c_str() + name.size() + 1);
        PutWord(out, static_cast<uint32_t>(byteSize));
        PutWord(out, 0); // index
        PutWord(out, 0); // is array
        PutWord(out, 1); // version
        PutWord(out, 0); // meta flags
        PutWord(out, childCount);
    }

    // One type whose fields all have distinct names.
    std::vector<uint8_t> MakeTree(uint32_t fieldCount)
    {
        std::vector<uint8_t> out;
        const uint32_t groups = (fieldCount + kFieldsPerGroup - 1) / kFieldsPerGroup;
        PutNode(out, "WideType", "Base", -1, groups);
        uint32_t written = 0;
        for (uint32_t group = 0; group < groups; ++group)
        {
            const uint32_t count = fieldCount - written < kFieldsPerGroup ? fieldCount - written : kFieldsPerGroup;
            PutNode(out, "FieldGroup", "m_Group" + std::to_string(group), -1, count);
            for (uint32_t i = 0; i < count; ++i, ++written)
                PutNode(out, "float", "m_Field" + std::to_string(written), 4, 0);
        }
        return out;
    }

    void BM_TypeTreeRead(benchmark::State& state, bool throughReader)
    {
        const uint32_t fieldCount = static_cast<uint32_t>(state.range(0));
        const std::vector<uint8_t> bytes = MakeTree(fieldCount);
        std::vector<uint8_t> copy(bytes.size());
        TypeTree tree;
        for (auto _ : state)
        {
            if (throughReader)
            {
                const uint8_t* cursor = bytes.data();
                if (!TypeTreeReadFromBuffer(tree, cursor, bytes.data() + bytes.size(), kFormatVersion, false))
                {
                    state.SkipWithError("the tree was refused");
                    break;
                }
                benchmark::DoNotOptimize(tree.Nodes().data());
            }
            else
            {
                std::memcpy(copy.data(), bytes.data(), bytes.size());
                benchmark::DoNotOptimize(copy.data());
                benchmark::ClobberMemory();
            }
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fieldCount);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    }
}

BENCHMARK_CAPTURE(BM_TypeTreeRead, Orvix, true)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TypeTreeRead, Memcpy, false)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
