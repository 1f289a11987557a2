// The scene's light probe asset: probe positions with one baked SH each, a tetrahedralization whose
// outer layer reaches to infinity along per-probe hull rays, and the walk that finds a position's
// cell and blends its probes. Dynamic renderers take their ambient and indirect light from it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/SphericalHarmonics/SphericalHarmonicsL2.h"

class BaseRenderer;
class ClassRegistry;
struct VisibleRenderer;

// Twelve floats stored column by column (e00, e10, e20, e01, ...); named row by row in the stream.
struct Matrix3x4f
{
    float m[12] = {};

    float Get(int row, int column) const { return m[column * 3 + row]; }
    void Set(int row, int column, float value) { m[column * 3 + row] = value; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[12] = { "e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23" };
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m[column * 3 + row], kNames[row * 4 + column]);
        }
    }
    static const char* GetTypeString() { return "Matrix3x4f"; }
};

// An inner cell has four probe indices and a matrix mapping (P - vertex 3) to the weights of
// vertices 0..2. An outer cell has indices[3] < 0 (-1: cubic hull-ray equation, other negatives:
// quadratic), three hull vertices, and neighbors[3] is the inner cell sharing its hull face.
struct Tetrahedron
{
    int32_t indices[4] = { 0, 0, 0, 0 };
    int32_t neighbors[4] = { -1, -1, -1, -1 };
    Matrix3x4f matrix;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndexNames[4] = { "indices[0]", "indices[1]", "indices[2]", "indices[3]" };
        static const char* const kNeighborNames[4] = { "neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]" };
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndexNames[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighborNames[i]);
        transfer.Transfer(matrix, "matrix");
    }
    static const char* GetTypeString() { return "Tetrahedron"; }
};

struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
    static const char* GetTypeString() { return "ProbeSetIndex"; }
};

struct Hash128Less
{
    bool operator()(const Hash128& a, const Hash128& b) const
    {
        return a.m_First != b.m_First ? a.m_First < b.m_First : a.m_Second < b.m_Second;
    }
};

struct ProbeSetTetrahedralization
{
    std::vector<Tetrahedron> m_Tetrahedra;
    std::vector<Vector3f> m_HullRays;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
        transfer.Transfer(m_HullRays, "m_HullRays");
    }
    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }

    // Walks from the in/out cell to the one holding the position; stops on oscillation between two
    // cells or after as many moves as there are cells. Needs data that passed LightProbes' checks.
    void FindTetrahedron(const Vector3f* positions, const Vector3f& position, int32_t& index, float weights[4], float& t, int32_t& steps) const;
    // The weights of one cell: barycentric for an inner cell, along the hull rays for an outer one.
    void CellWeights(const Vector3f* positions, int32_t index, const Vector3f& position, float weights[4], float& t) const;
};

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    std::vector<ProbeSetIndex> m_ProbeSets;
    std::vector<Vector3f> m_Positions;
    std::map<Hash128, int32_t, Hash128Less> m_NonTetrahedralizedProbeSetIndexMap;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
        transfer.Transfer(m_ProbeSets, "m_ProbeSets");
        transfer.Transfer(m_Positions, "m_Positions");
        transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
    }
    static const char* GetTypeString() { return "LightProbeData"; }
};

// One probe's realtime result: per channel (constant, x, y, z).
struct RealtimeProbeCoefficients
{
    float values[12] = {};
};

class LightProbes : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int32_t kClassID = 258;
    static constexpr const char* kClassName = "LightProbes";
    static constexpr bool kIsAbstract = false;

    explicit LightProbes(MemLabelId label);
    ~LightProbes() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AwakeFromLoad(AwakeFromLoadMode) override {}

    void GetInterpolatedProbe(const Vector3f& position, float realtimeScale, int32_t& tetrahedronIndex, float weights[4], float& t,
        SphericalHarmonicsL2& sh) const;
    bool GetProbe(int32_t probeIndex, float realtimeScale, SphericalHarmonicsL2& sh) const;
    int32_t GetProbeCount() const { return int32_t(m_Data.m_Positions.size()); }
    int32_t GetTetrahedraCount() const { return int32_t(m_Data.m_Tetrahedralization.m_Tetrahedra.size()); }
    // Replaced only when the element count (0 for null) equals the probe count; a null with probes
    // loaded still clears, so no reference outlives the array it names.
    void SetRealtimeProbeOutput(const std::vector<RealtimeProbeCoefficients>* output);
    const std::vector<RealtimeProbeCoefficients>* GetRealtimeProbeOutput() const { return m_RealtimeOutput; }
    int32_t FindProbeSetOffset(const Hash128& hash) const;
    void RebuildProbeSetMap();
    const std::vector<std::pair<Hash128, ProbeSetIndex>>& GetProbeSetMap() const { return m_ProbeSetMap; }

    void BlendProbes(int32_t cellIndex, const float weights[4], float realtimeScale, SphericalHarmonicsL2& sh) const;
    void GetProbeCoefficients(int32_t probeIndex, float realtimeScale, SphericalHarmonicsL2& sh) const;

    const LightProbeData& GetData() const { return m_Data; }
    const std::vector<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    // For the baker and tests; the data is checked (and cleared with a warning) as after a load.
    void SetData(const LightProbeData& data, const std::vector<SphericalHarmonicsL2>& coefficients);
    // Indices and neighbours inside their arrays, a hull ray per probe and a baked SH per probe.
    // A damaged asset is emptied with a warning; answers whether it was sound.
    bool ValidateOrClear();

    static void InitializeClass() {}

private:
    LightProbeData m_Data;
    std::vector<SphericalHarmonicsL2> m_BakedCoefficients;
    std::vector<std::pair<Hash128, ProbeSetIndex>> m_ProbeSetMap;
    const std::vector<RealtimeProbeCoefficients>* m_RealtimeOutput = nullptr;
};

// The outer-cell weights of a hull triangle, with the hull-ray parameter in t.
void CalculateOuterCellWeights(const Tetrahedron& cell, const Vector3f* positions, const Vector3f* hullRays, const Vector3f& position,
    float weights[4], float& t);
// Barycentric coordinates of P in the triangle (A, B, C).
void CalculateTriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p, float out[3]);

bool RendererUsesLightProbes(const BaseRenderer& renderer, bool tetrahedraPresent, bool probesPresent);
// Only called when the scene has light probes; false for a usage other than 1 and 2.
bool GetRendererLightProbe(BaseRenderer& renderer, const Vector3f& position, SphericalHarmonicsL2& sh);
void GetRendererSH(const VisibleRenderer& entry, const SphericalHarmonicsL2& defaultSH, bool probesPresent, SphericalHarmonicsL2& sh);
// The scene's light probes, or null.
LightProbes* GetLightProbes();

void RegisterLightProbesClass(ClassRegistry& registry);
