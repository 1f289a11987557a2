// One bit per part of the human pose that a layer may write, in three 32-bit words.
#pragma once

#include <cstdint>

namespace kinetra
{
    struct HumanPoseMask
    {
        uint32_t word0 = 0;
        uint32_t word1 = 0;
        uint32_t word2 = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(word0, "word0");
            transfer.Transfer(word1, "word1");
            transfer.Transfer(word2, "word2");
        }
        static const char* GetTypeString() { return "HumanPoseMask"; }
    };
}
