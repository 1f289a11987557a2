// Receives every object reference a RemapPPtrsTransfer visits, with the field's meta flags, and
// answers the instance ID to store.
#pragma once

#include <cstdint>

class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    virtual int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
};
