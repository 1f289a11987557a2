// The texture sheet animation module: which tile of a sheet a particle shows over its life.
#pragma once

#include <cstddef>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystemParticles;

class UVModule : public ParticleSystemModule
{
public:
    UVModule();

    MinMaxCurve frameOverTime;
    int32_t tilesX;
    int32_t tilesY;
    int32_t animationType; // 0 whole sheet, 1 single row
    int32_t rowIndex;
    float cycles;
    bool randomRow;

    void GetNumTiles(int32_t& outTilesX, int32_t& outTilesY) const
    {
        outTilesX = tilesX;
        outTilesY = tilesY;
    }
    void CheckConsistency(const ParticleConsistencyContext& context);
    // Writes each particle's place in the sheet, frames counted row by row over [0, 1).
    void Update(const ParticleSystemParticles& particles, float* frames, size_t from, size_t to) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
    static const char* GetTypeString() { return "UVModule"; }
};
