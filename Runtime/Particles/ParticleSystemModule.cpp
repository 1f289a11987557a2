// The module base and the repair warnings of stored particle settings.
#include "Runtime/Particles/ParticleSystemModule.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"

// Lets consistency checks repair stored numbers in place and report each repair against the object
// that holds them.
ParticleSystemModule::~ParticleSystemModule() = default;

// Catches infinities as well as NaN. The fallback is stored without a check, so the caller must
// pass a finite one.
bool ParticleConsistencyContext::ReplaceNonFinite(float& value, float fallback, const char* field) const
{
    if (std::isfinite(value))
        return false;
    WarningStringObject(Format("Particle system '%s': the stored %s is not a finite number; %g is used", objectName, field, double(fallback)),
        instanceID);
    value = fallback;
    return true;
}

void ParticleConsistencyContext::WarnReplaced(const char* field, int64_t stored, int64_t used) const
{
    WarningStringObject(Format("Particle system '%s': the stored %s %lld is out of range; %lld is used", objectName, field,
                            static_cast<long long>(stored), static_cast<long long>(used)),
        instanceID);
}
