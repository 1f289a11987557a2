// The old field names of the kinetra constants, for converting reads of data stored under them.
#pragma once

namespace kinetra
{
    // Registers every rename once; later calls do nothing. Run by the first class registration of
    // the animation code that reads a constant.
    void RegisterConstantFieldRenames();
}
