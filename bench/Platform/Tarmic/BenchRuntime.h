// Starts the script runtime once for the benchmarks and declares the classes they use.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace TarmicBench
{
    void EnsureRuntime();

    struct Calculator : TarmicObject
    {
        TARMIC_CLASS(Calculator, TarmicObject, "TarmicBench", "Calculator")
        TARMIC_FIELD(int32_t, m_Bias)
        TARMIC_METHOD(Add)

        int32_t Add(int32_t a, int32_t b);
    };

    // A small object with two references, the common shape of script objects.
    struct Node : TarmicObject
    {
        TARMIC_CLASS(Node, TarmicObject, "TarmicBench", "Node")
        TARMIC_FIELD(Node*, m_Next)
        TARMIC_FIELD(TarmicObject*, m_Payload)
        TARMIC_FIELD(int32_t, m_Value)
    };
}
