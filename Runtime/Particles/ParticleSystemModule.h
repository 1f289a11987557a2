// The base of every particle module: the stored "enabled" flag first, then the module's own fields.
// Also the context a module's consistency check reports repaired values through.
#pragma once

#include <cstdint>

// Names the object whose stored settings a consistency check repairs.
struct ParticleConsistencyContext
{
    const char* objectName = "";
    int32_t instanceID = 0;

    // A stored value that is not a finite number takes fallback, with one warning naming the object
    // and the field; a clamp afterwards never sees a NaN. True when the value was replaced.
    bool ReplaceNonFinite(float& value, float fallback, const char* field) const;
    // One warning naming the object, the field, the stored value and the value used instead.
    void WarnReplaced(const char* field, int64_t stored, int64_t used) const;
};

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled) : m_Enabled(enabled) {}
    virtual ~ParticleSystemModule();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

protected:
    ParticleSystemModule(const ParticleSystemModule&) = default;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = default;

    bool m_Enabled;
};
