// The light probe asset, its walk and its blend.
#include "Runtime/Lighting/LightProbes.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    bool ProbeIndexValid(int32_t index, size_t count)
    {
        return index >= 0 && size_t(index) < count;
    }

    // Twice the signed area of triangle abc, positive when it runs counter-clockwise: (0,0),
    // (1,0), (0,1) gives 1. The sign matters, because it makes a barycentric weight negative
    // outside its edge.
    float Area2D(float ax, float ay, float bx, float by, float cx, float cy)
    {
        return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    }
}

LightProbes::LightProbes(MemLabelId label)
    : Super(label)
{
}

LightProbes::~LightProbes() = default;

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        SetName(name.c_str());
    // A remapping pass ends after the name, so it neither visits the probe arrays nor drops the
    // derived state below.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_Data, "m_Data");
        transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
        if constexpr (TransferFunction::IsReading())
        {
            // The map and the realtime pointer belong to the data just replaced. They go before
            // validation, so after a load FindProbeSetOffset finds nothing until
            // RebuildProbeSetMap runs, and the realtime output has to be set again.
            m_ProbeSetMap.clear();
            m_RealtimeOutput = nullptr;
            ValidateOrClear();
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(LightProbes)

bool LightProbes::ValidateOrClear()
{
    // The walk and the blend index these arrays without checks of their own, so bad indices must
    // be caught here. The first fault found ends all the loops and is the one named in the
    // warning.
    const size_t probes = m_Data.m_Positions.size();
    const std::vector<Tetrahedron>& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    const char* fault = nullptr;
    if (m_BakedCoefficients.size() != probes)
        fault = "one baked probe per position";
    else if (!cells.empty() && m_Data.m_Tetrahedralization.m_HullRays.size() != probes)
        fault = "one hull ray per position";
    for (size_t i = 0; i < cells.size() && fault == nullptr; ++i)
    {
        const Tetrahedron& cell = cells[i];
        // A negative fourth index marks an outer cell: a hull triangle of three probes, with no
        // fourth probe to check.
        const int vertexCount = cell.indices[3] < 0 ? 3 : 4;
        for (int k = 0; k < vertexCount && fault == nullptr; ++k)
        {
            if (!ProbeIndexValid(cell.indices[k], probes))
                fault = "cell probe indices";
        }
        // All four neighbours must be valid even for an outer cell, since FindTetrahedron can
        // leave it through any face, including face 3 when the position lies behind the triangle.
        for (int k = 0; k < 4 && fault == nullptr; ++k)
        {
            if (!ProbeIndexValid(cell.neighbors[k], cells.size()))
                fault = "cell neighbours";
        }
    }
    for (size_t i = 0; i < m_Data.m_ProbeSets.size() && fault == nullptr; ++i)
    {
        const ProbeSetIndex& set = m_Data.m_ProbeSets[i];
        // The sum is taken in 64 bits because two large int32_t values could overflow: offset
        // 2147483647 with size 1 must compare as 2147483648. The sign tests come first, so the
        // casts never see a negative value.
        if (set.m_Offset < 0 || set.m_Size < 0 || uint64_t(set.m_Offset) + uint64_t(set.m_Size) > probes)
            fault = "probe sets";
    }
    if (fault == nullptr)
        return true;
    WarningString(Format("The light probes \"%s\" are damaged (%s); they load empty.", GetName(), fault));
    m_Data = LightProbeData();
    m_BakedCoefficients.clear();
    m_ProbeSetMap.clear();
    m_RealtimeOutput = nullptr;
    return false;
}

void LightProbes::SetData(const LightProbeData& data, const std::vector<SphericalHarmonicsL2>& coefficients)
{
    m_Data = data;
    m_BakedCoefficients = coefficients;
    m_ProbeSetMap.clear();
    m_RealtimeOutput = nullptr;
    ValidateOrClear();
}

// Only the pointer is kept, so the vector must outlive its use here or be unset with null. An
// output whose size differs from the probe count is ignored and the earlier pointer stays.
void LightProbes::SetRealtimeProbeOutput(const std::vector<RealtimeProbeCoefficients>* output)
{
    if (output == nullptr)
    {
        m_RealtimeOutput = nullptr;
        return;
    }
    if (output->size() == m_Data.m_Positions.size())
        m_RealtimeOutput = output;
}

int32_t LightProbes::FindProbeSetOffset(const Hash128& hash) const
{
    // The binary search relies on the order made by RebuildProbeSetMap; an empty map gives -1.
    // lower_bound stops at the first entry not less than the key, which may be a different hash,
    // hence the equality test after it.
    auto it = std::lower_bound(m_ProbeSetMap.begin(), m_ProbeSetMap.end(), hash,
        [](const std::pair<Hash128, ProbeSetIndex>& entry, const Hash128& key) { return Hash128Less()(entry.first, key); });
    if (it == m_ProbeSetMap.end() || it->first != hash)
        return -1;
    return it->second.m_Offset;
}

void LightProbes::RebuildProbeSetMap()
{
    m_ProbeSetMap.clear();
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        m_ProbeSetMap.emplace_back(set.m_Hash, set);
    // Stable sorting keeps sets of equal hash in their stored order, so the lookup returns the
    // first of them.
    std::stable_sort(m_ProbeSetMap.begin(), m_ProbeSetMap.end(),
        [](const std::pair<Hash128, ProbeSetIndex>& a, const std::pair<Hash128, ProbeSetIndex>& b) { return Hash128Less()(a.first, b.first); });
}

// Overwrites sh with the baked probe, then adds the scaled realtime part on top. No colour space
// conversion happens here; GetProbe and BlendProbes do it once on their finished result.
void LightProbes::GetProbeCoefficients(int32_t probeIndex, float realtimeScale, SphericalHarmonicsL2& sh) const
{
    // A negative index names no probe: it contributes nothing.
    if (probeIndex >= 0 && size_t(probeIndex) < m_BakedCoefficients.size())
        sh = m_BakedCoefficients[size_t(probeIndex)];
    else
        sh.Clear();
    if (m_RealtimeOutput != nullptr && probeIndex >= 0 && size_t(probeIndex) < m_RealtimeOutput->size())
    {
        // The twelve values are three channels of four coefficients in a row: channel 1,
        // coefficient 2 is values[6].
        const float(&values)[12] = (*m_RealtimeOutput)[size_t(probeIndex)].values;
        float l1[3][4];
        for (int c = 0; c < 3; ++c)
        {
            for (int k = 0; k < 4; ++k)
                l1[c][k] = values[c * 4 + k];
        }
        sh.AddWeightedL1(l1, realtimeScale);
    }
}

// Adds to what sh already holds, so the caller clears it first, and cellIndex must be a valid
// cell. For an outer cell only the first three weights are used.
void LightProbes::BlendProbes(int32_t cellIndex, const float weights[4], float realtimeScale, SphericalHarmonicsL2& sh) const
{
    const Tetrahedron& cell = m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(cellIndex)];
    const int n = cell.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < n; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetProbeCoefficients(cell.indices[i], realtimeScale, probe);
        sh.AddWeighted(probe, weights[i]);
    }
    if (GetActiveColorSpace() == 0)
        sh.ConvertColorSpace();
}

// tetrahedronIndex goes in as the cell to start from and comes out as the cell reached, so passing
// back the last result keeps the next walk short. t is written only when the walk weighs an outer
// cell; otherwise it keeps the caller's value.
void LightProbes::GetInterpolatedProbe(const Vector3f& position, float realtimeScale, int32_t& tetrahedronIndex, float weights[4], float& t,
    SphericalHarmonicsL2& sh) const
{
    sh.Clear();
    const std::vector<Tetrahedron>& cells = m_Data.m_Tetrahedralization.m_Tetrahedra;
    // An asset without cells or positions, such as one emptied by ValidateOrClear, gives zero
    // light and index -1 rather than a walk.
    if (cells.empty() || m_Data.m_Positions.empty())
    {
        tetrahedronIndex = -1;
        std::fill(weights, weights + 4, 0.0f);
        return;
    }
    int32_t steps = 0;
    m_Data.m_Tetrahedralization.FindTetrahedron(m_Data.m_Positions.data(), position, tetrahedronIndex, weights, t, steps);
    if (tetrahedronIndex >= 0 && size_t(tetrahedronIndex) < cells.size())
        BlendProbes(tetrahedronIndex, weights, realtimeScale, sh);
}

// The result is true even for an index that names no probe; sh is then zero before the conversion.
bool LightProbes::GetProbe(int32_t probeIndex, float realtimeScale, SphericalHarmonicsL2& sh) const
{
    GetProbeCoefficients(probeIndex, realtimeScale, sh);
    if (GetActiveColorSpace() == 0)
        sh.ConvertColorSpace();
    return true;
}

// Projects the triangle onto a coordinate plane and divides sub-triangle areas by the whole. The
// triangle must have an area, since its normal supplies the divisor. For a (0,0,0), b (1,0,0), c
// (0,1,0) and p (0.25,0.25,0), z is dropped and the weights are 0.5, 0.25 and 0.25.
void CalculateTriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p, float out[3])
{
    const Vector3f n = Cross(b - a, c - a);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Drop the axis of the normal's largest component and work in the other two.
    int u = 1, v = 2;
    float dropped = n.x;
    if (ax >= ay && ax >= az)
    {
        // The axis pairs run cyclically (yz, zx, xy), so the signed normal component equals Area2D
        // of the whole triangle. Swapping a pair would flip the sign of the first two weights.
        u = 1, v = 2, dropped = n.x;
    }
    else if (ay >= ax && ay >= az)
    {
        u = 2, v = 0, dropped = n.y;
    }
    else
    {
        u = 0, v = 1, dropped = n.z;
    }
    auto at = [](const Vector3f& q, int axis) { return axis == 0 ? q.x : axis == 1 ? q.y : q.z; };
    const float inverse = 1.0f / dropped;
    out[0] = Area2D(at(p, u), at(p, v), at(b, u), at(b, v), at(c, u), at(c, v)) * inverse;
    out[1] = Area2D(at(a, u), at(a, v), at(p, u), at(p, v), at(c, u), at(c, v)) * inverse;
    // Taking the last weight as the remainder makes the three sum to 1, up to rounding, also for a
    // point outside, where at least one is negative.
    out[2] = 1.0f - out[0] - out[1];
}

void CalculateOuterCellWeights(const Tetrahedron& cell, const Vector3f* positions, const Vector3f* hullRays, const Vector3f& position,
    float weights[4], float& t)
{
    const Vector3f& a = positions[cell.indices[0]];
    const Vector3f& b = positions[cell.indices[1]];
    const Vector3f& c = positions[cell.indices[2]];
    // The sign tells on which side of the hull triangle the position lies. Behind it, the -1 in
    // weights[3] sends the walk through neighbors[3]. With a (0,0,0), b (1,0,0), c (0,1,0), the
    // point (0,0,2) gives -2 and is behind. On that path t keeps this unnormalised value.
    const float d = Dot(Cross(c - a, b - a), position - a);
    t = d;
    if (d < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    // The matrix rows applied to the position give the coefficients of a polynomial in t, the
    // distance parameter along the hull rays at which the moved triangle should meet the position.
    const Matrix3x4f& m = cell.matrix;
    const float ca = m.Get(0, 0) * position.x + m.Get(0, 1) * position.y + m.Get(0, 2) * position.z + m.Get(0, 3);
    const float cb = m.Get(1, 0) * position.x + m.Get(1, 1) * position.y + m.Get(1, 2) * position.z + m.Get(1, 3);
    const float cc = m.Get(2, 0) * position.x + m.Get(2, 1) * position.y + m.Get(2, 2) * position.z + m.Get(2, 3);
    float root = 0.0f;
    // With -1 the polynomial is the cubic t^3 + ca t^2 + cb t + cc; other negative values select
    // the quadratic ca t^2 + cb t + cc. Substituting t = y - ca / 3 turns the cubic into y^3 + 3py
    // + 2q = 0, and the sign of disc picks the solution. Doubles limit the digits lost where the
    // terms nearly cancel.
    if (cell.indices[3] == -1)
    {
        const double da = ca, db = cb, dc = cc;
        const double p = db / 3.0 - da * da / 9.0;
        const double q = da * da * da / 27.0 - da * db / 6.0 + dc / 2.0;
        const double disc = p * p * p + q * q;
        if (disc >= 0.0)
        {
            const double s = std::sqrt(disc) - q;
            // std::pow gives NaN for a negative base with a fractional exponent, so the sign is
            // taken out first. For t^3 - 8 = 0, p is 0, q is -4, disc is 16, s is 8 and u is 2,
            // which gives root 2.
            const double u = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
            if (u != 0.0)
            {
                root = float(u - p / u - da / 3.0);
            }
            else
            {
                // u is 0 only with p 0 and q >= 0: the cubic is then y^3 = -2q, whose real root is
                // the other cube root of the pair, not the 0/0 of the form above.
                const double w = -q - std::sqrt(disc);
                const double v = w > 0.0 ? std::pow(w, 1.0 / 3.0) : -std::pow(-w, 1.0 / 3.0);
                root = float(v - da / 3.0);
            }
        }
        else
        {
            // Here there are three real roots, and p is negative, so the square root is real. The
            // cosine form yields the largest: t^3 - 7t + 6 has roots -3, 1 and 2, and this gives
            // 2.
            const double r = std::sqrt(-p * p * p);
            root = float(2.0 * std::pow(r, 1.0 / 3.0) * std::cos(std::acos(-q / r) / 3.0) - da / 3.0);
        }
    }
    else
    {
        // A vanishing leading coefficient would be a division by almost zero, so the equation is
        // solved as linear: cb 2 and cc -6 give 3. If cb vanishes too, root 0 leaves the hull
        // triangle where it is.
        if (std::fabs(ca) < 0.00001f)
        {
            root = std::fabs(cb) <= 0.00001f ? 0.0f : -cc / cb;
        }
        else
        {
            const float disc = cb * cb - 4.0f * ca * cc;
            // Without a real solution the hull triangle itself is used. Otherwise the root with
            // the positive square root is taken: ca 1, cb 1, cc -6 has disc 25 and gives (5 - 1) x
            // 0.5 = 2.
            root = disc < 0.0f ? 0.0f : (std::sqrt(disc) - cb) * (0.5f / ca);
        }
    }
    t = root;
    const Vector3f& ra = hullRays[cell.indices[0]];
    const Vector3f& rb = hullRays[cell.indices[1]];
    const Vector3f& rc = hullRays[cell.indices[2]];
    float barycentric[3];
    // Each corner moves along its own hull ray by the root, and the position is weighed in that
    // moved triangle. A negative weight means the position belongs to a cell beside this one;
    // weights[3] is 0 so that it passes the walk's test.
    CalculateTriangleBarycentric(a + ra * root, b + rb * root, c + rc * root, position, barycentric);
    weights[0] = barycentric[0];
    weights[1] = barycentric[1];
    weights[2] = barycentric[2];
    weights[3] = 0.0f;
}

void ProbeSetTetrahedralization::CellWeights(const Vector3f* positions, int32_t index, const Vector3f& position, float weights[4], float& t) const
{
    const Tetrahedron& cell = m_Tetrahedra[size_t(index)];
    if (cell.indices[3] < 0)
    {
        CalculateOuterCellWeights(cell, positions, m_HullRays.data(), position, weights, t);
        return;
    }
    // For an inner cell the matrix turns the offset from the fourth probe into the first three
    // weights, and the fourth is the remainder. At the fourth probe itself the offset is zero and
    // the weights are 0, 0, 0, 1. t is left untouched.
    const Vector3f v = position - positions[cell.indices[3]];
    const Matrix3x4f& m = cell.matrix;
    weights[0] = m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z;
    weights[1] = m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z;
    weights[2] = m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
}

// Walks from cell to cell towards the position, each time through the face with the lowest weight,
// until no weight is negative. With no cells it returns index 0 and unwritten weights, so callers
// must rule that out first, as GetInterpolatedProbe does.
void ProbeSetTetrahedralization::FindTetrahedron(const Vector3f* positions, const Vector3f& position, int32_t& index, float weights[4], float& t,
    int32_t& steps) const
{
    const int32_t count = int32_t(m_Tetrahedra.size());
    if (index < 0 || index >= count)
        index = 0;
    steps = 0;
    if (count < 1)
        return;
    int32_t twoBack = -1;
    int32_t oneBack = -1;
    CellWeights(positions, index, position, weights, t);
    for (;;)
    {
        // A NaN fails every >= test, so it counts as negative.
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Stops a walk that bounces between two cells: going A, B, A, twoBack is A on the second
        // visit, and the walk ends there even though a weight is negative.
        if (index == twoBack)
            return;
        // Weights (-0.2, -0.5, 0.9, 0.8) pick face 1. The comparisons are strict, so a tie for the
        // lowest goes to the later face.
        int face = 3;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[2] < weights[3])
            face = 2;
        twoBack = oneBack;
        oneBack = index;
        index = m_Tetrahedra[size_t(index)].neighbors[face];
        ++steps;
        // The cell moved into is visited either way, so the index and the weights that end the
        // walk always belong together.
        CellWeights(positions, index, position, weights, t);
        // Bounds the walk at as many moves as there are cells, which ends longer loops that the
        // twoBack test does not notice.
        if (steps >= count)
            return;
    }
}

// Usage 1 needs cells and usage 2 needs probes; other usages take none. A lightmap index below
// 0xFFFE, in either field, rules probes out whatever the usage.
bool RendererUsesLightProbes(const BaseRenderer& renderer, bool tetrahedraPresent, bool probesPresent)
{
    const int32_t usage = renderer.GetLightProbeUsage();
    const bool wants = (usage == 1 && tetrahedraPresent) || (usage == 2 && probesPresent);
    return wants && renderer.m_LightmapIndex >= 0xFFFE && renderer.m_LightmapIndexDynamic >= 0xFFFE;
}

bool GetRendererLightProbe(BaseRenderer& renderer, const Vector3f& position, SphericalHarmonicsL2& sh)
{
    LightmapSettings* settings = GetLightmapSettings();
    const int32_t usage = renderer.GetLightProbeUsage();
    // The stored cell value is used here directly as the lookup index, not as the start of a walk,
    // and the position is ignored.
    if (usage == 2)
    {
        if (settings != nullptr)
            settings->GetLightProbe(renderer.GetLightProbeCell(), sh);
        else
            sh.Clear();
        // True means that sh has been written, also when missing settings left it cleared, so
        // GetRendererSH does not replace that result with its default.
        return true;
    }
    if (usage == 1)
    {
        Vector3f query = position;
        // An anchor, when set, replaces the caller's position.
        if (Transform* anchor = renderer.GetProbeAnchorRef().Dereference())
            query = anchor->GetPosition();
        int32_t cell = renderer.GetLightProbeCell();
        if (settings != nullptr)
            settings->GetInterpolatedLightProbe(query, cell, sh);
        else
            sh.Clear();
        // The cell reached is stored on the renderer as the start of its next walk. This changes
        // the renderer, although the call reads like a plain query.
        renderer.SetLightProbeCell(cell);
        return true;
    }
    return false;
}

// Queries at the centre of the world bounds. The default is used when there are no probes, no
// renderer, or a usage other than 1 and 2.
void GetRendererSH(const VisibleRenderer& entry, const SphericalHarmonicsL2& defaultSH, bool probesPresent, SphericalHarmonicsL2& sh)
{
    if (probesPresent && entry.renderer != nullptr && GetRendererLightProbe(*entry.renderer, entry.transformInfo.worldAABB.m_Center, sh))
        return;
    sh = defaultSH;
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

void RegisterLightProbesClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(LightProbes::kClassID, &RegisterObjectClass<LightProbes>, nullptr, nullptr, nullptr);
}
