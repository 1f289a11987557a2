// Fuzz target: arbitrary bytes read as an object's stream by the native, byte-swapped and
// converting reads (layout in ObjectReadFuzzing.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/Runtime/Serialize/FuzzTransferSubject.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<FuzzTransferSubject>* s_Fuzzing = nullptr;

    void WriteSerializeStreamSeeds(FuzzSeedWriter& writer)
    {
        FuzzTransferSubject subject(kMemBaseObject);
        subject.Fill();
        ObjectReadFuzzing<FuzzTransferSubject>::AddSeeds(writer, subject);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    s_Fuzzing = new ObjectReadFuzzing<FuzzTransferSubject>();
    WriteFuzzSeedsIfAsked(argc, argv, WriteSerializeStreamSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Fuzzing->Read(data, size);
    return 0;
}
