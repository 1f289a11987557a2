// Light probes on a baked 4x2x4 lattice: a sphere moving through it gets the SH of a brute-force
// barycentric blend, a static one takes no move, a point outside the hull walks into an outer cell
// whose moved triangle holds it, the stored form round trip, a damaged asset loading empty, the
// realtime output slot, the colour-space step, the probe SH reaching forward light assignment, and
// the hull-ray roots of both equation forms with their degenerate cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tools/DataWriter/LightProbeBaker.h"

namespace
{
    // Opens the base class's light probe usage to the tests, which need to switch one renderer
    // between modes.
    class ProbeTestRenderer : public SceneTestRenderer
    {
    public:
        void SetUsage(int32_t usage) { m_LightProbeUsage = usage; }
    };

    // The lamp stands inside the lattice with a range of 4, so probes at different distances get
    // different light. This matters for the blend tests: if the probes were all equal, wrong
    // weights that sum to one would still give the right result.
    BakeScene LatticeScene()
    {
        BakeScene scene;
        scene.ambient = ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f);
        BakeLight sun;
        sun.toLight = Normalize(Vector3f(0.3f, 1.0f, 0.2f));
        sun.color = ColorRGBAf(0.8f, 0.7f, 0.6f, 1.0f);
        BakeLight lamp;
        lamp.type = 2;
        lamp.position = Vector3f(1.0f, 0.5f, 2.0f);
        lamp.color = ColorRGBAf(2.0f, 0.5f, 0.25f, 1.0f);
        lamp.range = 4.0f;
        scene.lights = { sun, lamp };
        return scene;
    }

    // The blend found by trying every inner tetrahedron with weights solved from its corners.
    bool BruteForceBlend(const LightProbes& probes, const Vector3f& p, SphericalHarmonicsL2& out)
    {
        const LightProbeData& data = probes.GetData();
        for (const Tetrahedron& cell : data.m_Tetrahedralization.m_Tetrahedra)
        {
            // A negative last index marks an outer cell, which has three hull corners and no
            // fourth, so there is no volume to test.
            if (cell.indices[3] < 0)
                continue;
            // Corner 3 serves as the origin, which leaves three unknown weights: d = w0 * c0 + w1
            // * c1 + w2 * c2.
            const Vector3f& v3 = data.m_Positions[size_t(cell.indices[3])];
            const Vector3f c0 = data.m_Positions[size_t(cell.indices[0])] - v3;
            const Vector3f c1 = data.m_Positions[size_t(cell.indices[1])] - v3;
            const Vector3f c2 = data.m_Positions[size_t(cell.indices[2])] - v3;
            const Vector3f d = p - v3;
            // Cramer's rule: each weight is the determinant with d in place of one edge, divided
            // by this one. The corners' winding may make det negative, but the sign cancels in the
            // division.
            const float det = Dot(c0, Cross(c1, c2));
            float w[4] = { Dot(d, Cross(c1, c2)) / det, Dot(c0, Cross(d, c2)) / det, Dot(c0, Cross(c1, d)) / det, 0.0f };
            w[3] = 1.0f - w[0] - w[1] - w[2];
            // The small allowance keeps a point on a shared face from being refused by both
            // neighbours through rounding. The first cell that accepts it wins, which is harmless
            // because both cells give the same blend on their common face.
            if (w[0] < -1e-5f || w[1] < -1e-5f || w[2] < -1e-5f || w[3] < -1e-5f)
                continue;
            // AddWeighted accumulates, so out must start from zero. When no cell holds the point,
            // out is left as the caller passed it.
            out.Clear();
            for (int i = 0; i < 4; ++i)
                out.AddWeighted(probes.GetBakedCoefficients()[size_t(cell.indices[i])], w[i]);
            return true;
        }
        return false;
    }

    // Compares coefficient by coefficient, so a failure names the one that differs. A tolerance of
    // 0 asks for equal values.
    void ExpectSHNear(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b, float tolerance, const char* what)
    {
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            EXPECT_NEAR(a.sh[i], b.sh[i], tolerance) << what << " coefficient " << i;
    }

    // The asset's stored layout written as it stands, so damaged data reaches the reader.
    struct StoredLightProbes
    {
        std::string m_Name = "damaged";
        LightProbeData m_Data;
        std::vector<SphericalHarmonicsL2> m_BakedCoefficients;
        static const char* GetTypeString() { return "LightProbes"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // ReadObjectBytes is handed these bytes without a type tree, so nothing but the order
            // of the fields tells the reader what is what. Order and types have to stay in step
            // with what LightProbes reads.
            transfer.Transfer(m_Name, "m_Name");
            transfer.Transfer(m_Data, "m_Data");
            transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
        }
    };

    // Each test gets a fresh lattice and a LightmapSettings object pointing at it, installed in
    // the manager context because code such as GetSceneLightProbeFlags takes no settings argument.
    // The context slot and the colour-space query are process-wide, so both are put back
    // afterwards.
    class LightProbesTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureLightingTestEnvironment();
            // Linear space: no colour-space step unless a test asks for it.
            SetActiveColorSpaceQuery([]() { return int32_t(1); });
            // Four, two and four probes over extents of 3, 1 and 3 give a spacing of 1 on each
            // axis, and 32 probes.
            probes = MakeLightProbeLattice(Vector3f(0, 0, 0), Vector3f(3, 1, 3), 4, 2, 4, LatticeScene());
            ASSERT_NE(probes, nullptr);
            settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateNormal));
            settings->Reset();
            settings->SetLightProbes(probes);
            // Read before the slot is overwritten, otherwise the earlier manager could not be put
            // back.
            saved = GetManagerFromContext(kLightmapSettingsSlot);
            SetManagerInContext(kLightmapSettingsSlot, settings);
        }
        void TearDown() override
        {
            // The slot is switched back first, so that it does not point at a destroyed object.
            // The settings go before the probes they refer to.
            SetManagerInContext(kLightmapSettingsSlot, saved);
            DestroySingleObject(settings);
            DestroySingleObject(probes);
            SetActiveColorSpaceQuery(nullptr);
        }

        // The result keeps a pointer to renderer, which must outlive it. The centre of the box is
        // the point at which the tests expect the probes to be sampled.
        VisibleRenderer Visible(ProbeTestRenderer& renderer, const Vector3f& centre)
        {
            VisibleRenderer visible;
            visible.renderer = &renderer;
            visible.transformInfo.worldAABB = AABB(centre, Vector3f(0.25f, 0.25f, 0.25f));
            return visible;
        }

        LightProbes* probes = nullptr;
        LightmapSettings* settings = nullptr;
        Object* saved = nullptr;
    };
}

TEST_F(LightProbesTest, TheLatticeHasSixTetrahedraPerCellAndClosesItsHull)
{
    const LightProbeData& data = probes->GetData();
    EXPECT_EQ(probes->GetProbeCount(), 32);
    int inner = 0, outer = 0;
    // The conditional yields one of the two counters itself, so the increment lands in whichever
    // was chosen.
    for (const Tetrahedron& cell : data.m_Tetrahedralization.m_Tetrahedra)
        (cell.indices[3] < 0 ? outer : inner) += 1;
    // 9 lattice cells of 6 tetrahedra make 54 inner cells. With the 60 outer ones checked next,
    // the walk has 114 cells to move through.
    EXPECT_EQ(inner, 3 * 1 * 3 * 6);
    // Two triangles per hull square: 2 * (3*1 + 3*1 + 3*3) squares.
    EXPECT_EQ(outer, 2 * 2 * (3 + 3 + 9));
    // Checked after the counts, since a failed validation clears the data.
    EXPECT_TRUE(probes->ValidateOrClear());
    // Unit length lets the outer cells' t be read as a distance along the rays.
    for (const Vector3f& ray : data.m_Tetrahedralization.m_HullRays)
        EXPECT_NEAR(Magnitude(ray), 1.0f, 1e-5f);
}

TEST_F(LightProbesTest, AMovingSphereGetsTheBruteForceBlendAndAStaticOneTakesNoMove)
{
    ProbeTestRenderer renderer;
    renderer.SetUsage(1);
    ASSERT_TRUE(RendererUsesLightProbes(renderer, settings->HasLightProbeTetrahedra(), settings->HasLightProbes()));
    // Left at zero, so the comparison below sees probe light alone. Whether a non-zero ambient is
    // replaced or added is tested with forward assignment.
    const SphericalHarmonicsL2 ambient;
    for (int step = 0; step <= 40; ++step)
    {
        const float s = float(step) / 40.0f;
        // The path runs from (0.05, 0.1, 2.95) to (2.95, 0.9, 0.05) and bends in y; halfway it is
        // at (1.5, 0.3, 1.5). It has to stay strictly inside the 3 x 1 x 3 hull, because the
        // brute-force search knows no outer cells.
        const Vector3f centre(0.05f + 2.9f * s, 0.1f + 0.8f * s * s, 2.95f - 2.9f * s);
        SphericalHarmonicsL2 walked;
        GetRendererSH(Visible(renderer, centre), ambient, true, walked);
        SphericalHarmonicsL2 expected;
        ASSERT_TRUE(BruteForceBlend(*probes, centre, expected)) << step;
        ExpectSHNear(walked, expected, 1e-4f, "moving");
    }
    // Standing still: the remembered cell holds the position, so the walk makes no move.
    const Vector3f still(1.3f, 0.4f, 1.7f);
    // -1 means that no cell is known yet. FindTetrahedron writes the cell it ends in back to this
    // variable, and the second call starts from there.
    int32_t cell = -1;
    float weights[4];
    float t = 0.0f;
    int32_t steps = -1;
    probes->GetData().m_Tetrahedralization.FindTetrahedron(probes->GetData().m_Positions.data(), still, cell, weights, t, steps);
    EXPECT_GT(steps, 0);
    probes->GetData().m_Tetrahedralization.FindTetrahedron(probes->GetData().m_Positions.data(), still, cell, weights, t, steps);
    EXPECT_EQ(steps, 0);
}

TEST_F(LightProbesTest, OutsideTheHullTheWalkEndsInAnOuterCellWhoseMovedTriangleHoldsThePoint)
{
    const LightProbeData& data = probes->GetData();
    // One point above the top, one beyond the low x side, one past a corner on all three axes and
    // one before the low z side, so that different hull faces are reached.
    const Vector3f outside[] = { Vector3f(1.2f, 3.0f, 1.4f), Vector3f(-2.0f, 0.5f, 1.0f), Vector3f(5.0f, -1.0f, 4.0f), Vector3f(1.5f, 0.5f, -0.7f) };
    for (const Vector3f& p : outside)
    {
        int32_t cell = 0;
        float w[4];
        float t = 0.0f;
        int32_t steps = 0;
        data.m_Tetrahedralization.FindTetrahedron(data.m_Positions.data(), p, cell, w, t, steps);
        ASSERT_GE(cell, 0);
        const Tetrahedron& found = data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
        ASSERT_LT(found.indices[3], 0) << p.x << " " << p.y << " " << p.z;
        // In an outer cell t says how far the hull triangle has been pushed outwards along its
        // rays to reach the point, so it cannot be negative here.
        EXPECT_GE(t, 0.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(w[i], -1e-5f);
        // The fourth weight belongs to no probe in an outer cell. Zero says that the point is on
        // the outer side and the walk may end.
        EXPECT_EQ(w[3], 0.0f);
        Vector3f rebuilt(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 3; ++i)
        {
            const size_t probe = size_t(found.indices[i]);
            // Each corner moves along its own ray by the same t, and the weights then apply to the
            // moved triangle. Getting p back proves weights and t together, where either alone
            // could be wrong unnoticed.
            rebuilt += (data.m_Positions[probe] + data.m_Tetrahedralization.m_HullRays[probe] * t) * w[i];
        }
        EXPECT_NEAR(rebuilt.x, p.x, 1e-3f);
        EXPECT_NEAR(rebuilt.y, p.y, 1e-3f);
        EXPECT_NEAR(rebuilt.z, p.z, 1e-3f);
        // The blend is that of the three hull probes.
        SphericalHarmonicsL2 sh, expected;
        // Starting from the cell already found, the lookup has no need to move, so found still
        // describes the cell that w refers to afterwards.
        int32_t index = cell;
        probes->GetInterpolatedProbe(p, 1.0f, index, w, t, sh);
        // Neither t nor the rays enter the blend: light outside the hull is that of the hull
        // triangle, however far away the point is.
        for (int i = 0; i < 3; ++i)
            expected.AddWeighted(probes->GetBakedCoefficients()[size_t(found.indices[i])], w[i]);
        ExpectSHNear(sh, expected, 1e-5f, "outer");
    }
}

TEST_F(LightProbesTest, TheStoredFormRoundTripsAndADamagedAssetLoadsEmptyWithItsWarning)
{
    TypeTree tree;
    DescribeObject(*probes, tree);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*probes);
    LightProbes* read = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateNormal));
    ConvertObjectBytes(*read, tree, bytes);
    EXPECT_EQ(read->GetProbeCount(), 32);
    EXPECT_EQ(read->GetTetrahedraCount(), probes->GetTetrahedraCount());
    // Exact comparison is right here, since storing and reading back must not change a float.
    EXPECT_EQ(read->GetBakedCoefficients()[7], probes->GetBakedCoefficients()[7]);
    EXPECT_EQ(read->GetData().m_Tetrahedralization.m_Tetrahedra[3].matrix.m[5], probes->GetData().m_Tetrahedralization.m_Tetrahedra[3].matrix.m[5]);

    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*damage)(LightProbeData&, std::vector<SphericalHarmonicsL2>&);
    };
    // Each row breaks one thing the lookup would index with: a neighbour far beyond the 114 cells,
    // a negative corner outside the last slot, where negatives have a meaning, 31 coefficient sets
    // for 32 probes, and three hull rays where one per probe is looked up.
    const Case cases[] = {
        { "neighbour", [](LightProbeData& d, std::vector<SphericalHarmonicsL2>&) { d.m_Tetrahedralization.m_Tetrahedra[4].neighbors[2] = 100000; } },
        { "vertex", [](LightProbeData& d, std::vector<SphericalHarmonicsL2>&) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[1] = -3; } },
        { "coefficients", [](LightProbeData&, std::vector<SphericalHarmonicsL2>& c) { c.pop_back(); } },
        { "hull rays", [](LightProbeData& d, std::vector<SphericalHarmonicsL2>&) { d.m_Tetrahedralization.m_HullRays.resize(3); } },
    };
    for (const Case& c : cases)
    {
        LightProbeData data = probes->GetData();
        std::vector<SphericalHarmonicsL2> coefficients = probes->GetBakedCoefficients();
        c.damage(data, coefficients);
        StoredLightProbes stored;
        stored.m_Data = data;
        stored.m_BakedCoefficients = coefficients;
        const std::vector<uint8_t> damaged = WriteObjectBytes(stored);
        // The same damage also goes in through SetData, the second way into the object. This
        // happens before the log capture starts, so a message from here cannot stand in for the
        // warning expected from loading.
        read->SetData(data, coefficients);
        LogCapture log;
        LightProbes* loaded = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateNormal));
        ReadObjectBytes<BinaryReadTransfer>(*loaded, damaged);
        EXPECT_EQ(loaded->GetProbeCount(), 0) << c.name;
        EXPECT_EQ(loaded->GetTetrahedraCount(), 0) << c.name;
        DestroySingleObject(loaded);
        EXPECT_TRUE(log.Contains("are damaged")) << c.name;
        SphericalHarmonicsL2 sh;
        // Begins as a plausible cell number, so that the -1 checked below must have been written
        // by the call.
        int32_t index = 5;
        float w[4];
        float t;
        read->GetInterpolatedProbe(Vector3f(1, 0.5f, 1), 1.0f, index, w, t, sh);
        EXPECT_EQ(index, -1) << c.name;
        EXPECT_EQ(sh, SphericalHarmonicsL2()) << c.name;
    }
    DestroySingleObject(read);
}

TEST_F(LightProbesTest, RealtimeOutputAddsScaledAndNullAlwaysClears)
{
    std::vector<RealtimeProbeCoefficients> output(32);
    // Index 5 here ends up in sh[9 + 3], coefficient 3 of the green block of nine, so the two
    // forms order their values differently and the conversion has to reorder them.
    output[3].values[0] = 1.0f;  // red constant
    output[3].values[5] = 2.0f;  // green x
    std::vector<RealtimeProbeCoefficients> wrongSize(5);
    probes->SetRealtimeProbeOutput(&output);
    // 5 entries do not match 32 probes, so this call must be refused and leave the earlier output
    // in place.
    probes->SetRealtimeProbeOutput(&wrongSize);
    EXPECT_EQ(probes->GetRealtimeProbeOutput(), &output);
    settings->EditGISettings().m_IndirectOutputScale = 0.5f;
    SphericalHarmonicsL2 sh;
    settings->GetLightProbe(3, sh);
    // Scaled by 0.5, the red 1.0 adds 0.5 to the baked value and the green 2.0 adds 1.0.
    EXPECT_NEAR(sh.sh[0], probes->GetBakedCoefficients()[3].sh[0] + 0.5f, 1e-6f);
    EXPECT_NEAR(sh.sh[9 + 3], probes->GetBakedCoefficients()[3].sh[9 + 3] + 1.0f, 1e-6f);
    // The probes hold the address of the vector and not a copy, so it is taken back before output
    // goes out of scope. Null is accepted although it has no size to match.
    probes->SetRealtimeProbeOutput(nullptr);
    EXPECT_EQ(probes->GetRealtimeProbeOutput(), nullptr);
    // A negative probe index names no probe.
    settings->GetLightProbe(-1, sh);
    EXPECT_EQ(sh, SphericalHarmonicsL2());
}

TEST_F(LightProbesTest, GammaSpaceConvertsTheBlendOnceAndUnknownSpaceNever)
{
    const Vector3f p(1.1f, 0.6f, 0.9f);
    SphericalHarmonicsL2 linear;
    // Passed by reference to all three lookups, so the later ones start from the cell the first
    // one found.
    int32_t cell = 0;
    settings->GetInterpolatedLightProbe(p, cell, linear);
    // The expected value goes through exactly one conversion. A second one inside the lookup would
    // show as a difference.
    SphericalHarmonicsL2 converted = linear;
    converted.ConvertColorSpace();
    SetActiveColorSpaceQuery([]() { return int32_t(0); });
    SphericalHarmonicsL2 gamma;
    settings->GetInterpolatedLightProbe(p, cell, gamma);
    ExpectSHNear(gamma, converted, 1e-6f, "gamma");
    // The query answers 1 for linear, 0 for gamma and -1 for unknown. Unknown must be treated like
    // linear, which the zero tolerance below checks to the last bit.
    SetActiveColorSpaceQuery([]() { return int32_t(-1); });
    SphericalHarmonicsL2 unknown;
    settings->GetInterpolatedLightProbe(p, cell, unknown);
    ExpectSHNear(unknown, linear, 0.0f, "unknown");
}

TEST_F(LightProbesTest, ProbeUseNeedsNoLightmapAndFeedsForwardAssignment)
{
    ProbeTestRenderer renderer;
    renderer.SetUsage(1);
    // Index 0 is a real lightmap, and a lightmapped renderer takes no probes even with usage set.
    renderer.m_LightmapIndex = 0;
    EXPECT_FALSE(RendererUsesLightProbes(renderer, true, true));
    // Both 0xFFFE and 0xFFFF have to count as having no lightmap, so each field gets one of them.
    renderer.m_LightmapIndex = 0xFFFE;
    renderer.m_LightmapIndexDynamic = 0xFFFF;
    EXPECT_TRUE(RendererUsesLightProbes(renderer, true, true));
    // The second argument says whether the scene has tetrahedra. Usage 2 must work without them,
    // given that probes exist.
    renderer.SetUsage(2);
    EXPECT_TRUE(RendererUsesLightProbes(renderer, false, true));
    renderer.SetUsage(1);

    const Vector3f centre(2.2f, 0.3f, 0.4f);
    const VisibleRenderer visible = Visible(renderer, centre);
    ForwardLightParams params;
    params.flags = GetSceneLightProbeFlags();
    EXPECT_EQ(params.flags, kForwardLightProbeTetrahedra | kForwardLightHasProbes);
    // Far brighter than the baked light, so ambient added to the probe result would miss the
    // tolerance by a wide margin.
    params.ambientSH.AddAmbientLight(ColorRGBAf(5.0f, 5.0f, 5.0f, 1.0f));
    ForwardLightBuffer buffer;
    const ActiveLights active;
    AssignForwardLights(buffer, nullptr, 0, active, visible, params);
    // The buffer is raw storage that begins with the block, which is why it is read through a
    // cast.
    const ForwardLightsBlock& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.data());
    SphericalHarmonicsL2 expected;
    ASSERT_TRUE(BruteForceBlend(*probes, centre, expected));
    // The ambient SH is replaced by the probe's, not added to it.
    ExpectSHNear(block.sh, expected, 1e-4f, "forward");
    // A vertex-lit object takes no SH at all, probes or not.
    ForwardLightBuffer vertexBuffer;
    params.flags |= kForwardLightVertexLit;
    AssignForwardLights(vertexBuffer, nullptr, 0, active, visible, params);
    EXPECT_EQ(reinterpret_cast<const ForwardLightsBlock*>(vertexBuffer.data())->sh, SphericalHarmonicsL2());
}

TEST(LightProbeOuterCells, HullRayRootsOfBothFormsIncludingTheDegenerateOnes)
{
    // Hull triangle in the y = 0 plane, outside upwards, every ray straight up; the equation's
    // coefficients are constants (the matrix's last column).
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1) };
    // With vertical rays the triangle keeps its x and z at every t. The point (0.25, 0.5, 0.25)
    // therefore has the weights 0.5, 0.25, 0.25 in each case, whatever root is found.
    const Vector3f rays[3] = { Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0) };
    struct Case
    {
        const char* name;
        int32_t form;
        float a, b, c;
        float t;
    };
    // Form -2 solves a*t^2 + b*t + c = 0 and form -1 solves t^3 + a*t^2 + b*t + c = 0. Where
    // several real roots exist the largest counts: t^2 - 4 gives 2, and (t - 1)(t - 2)(t - 3),
    // which expands to -6, 11, -6, gives 3. Without a real root, or without an equation, t is 0.
    const Case cases[] = {
        { "quadratic without a and b", -2, 0.0f, 0.0f, 3.0f, 0.0f },
        { "linear", -2, 0.0f, 2.0f, -1.0f, 0.5f },
        { "quadratic", -2, 1.0f, 0.0f, -4.0f, 2.0f },
        { "quadratic without real roots", -2, 1.0f, 0.0f, 4.0f, 0.0f },
        // p = 0 and q >= 0 make u 0: the guarded branch takes the other cube root.
        { "cubic at u = 0", -1, 0.0f, 0.0f, 0.0f, 0.0f },
        { "cubic t^3 + 2 at u = 0", -1, 0.0f, 0.0f, 2.0f, -std::cbrt(2.0f) },
        { "cubic t^3 - 8", -1, 0.0f, 0.0f, -8.0f, 2.0f },
        { "cubic with three real roots", -1, -6.0f, 11.0f, -6.0f, 3.0f },
    };
    for (const Case& c : cases)
    {
        Tetrahedron cell;
        cell.indices[0] = 0;
        cell.indices[1] = 1;
        cell.indices[2] = 2;
        cell.indices[3] = c.form;
        cell.matrix.Set(0, 3, c.a);
        cell.matrix.Set(1, 3, c.b);
        cell.matrix.Set(2, 3, c.c);
        float w[4];
        // Lies far from the expected roots, so a branch that forgets to write t is noticed.
        float t = -100.0f;
        CalculateOuterCellWeights(cell, positions, rays, Vector3f(0.25f, 0.5f, 0.25f), w, t);
        EXPECT_NEAR(t, c.t, 1e-4f) << c.name;
        EXPECT_NEAR(w[0], 0.5f, 1e-5f) << c.name;
        EXPECT_NEAR(w[1], 0.25f, 1e-5f) << c.name;
        EXPECT_NEAR(w[2], 0.25f, 1e-5f) << c.name;
        // Holds for t^3 + 2 as well, whose root is about -1.26: which side of the face the point
        // is on decides this value, not the sign of t.
        EXPECT_EQ(w[3], 0.0f) << c.name;
    }
    // Behind the hull face the walk is sent across neighbour 3.
    Tetrahedron cell;
    cell.indices[0] = 0, cell.indices[1] = 1, cell.indices[2] = 2, cell.indices[3] = -1;
    float w[4];
    float t = 0.0f;
    CalculateOuterCellWeights(cell, positions, rays, Vector3f(0.25f, -0.5f, 0.25f), w, t);
    // The point is half a unit below the triangle. The negative fourth weight makes the walk leave
    // through neighbour 3, the way back into the hull.
    EXPECT_EQ(w[3], -1.0f);
    EXPECT_LT(t, 0.0f);
}

TEST_F(LightProbesTest, PerObjectListsSkipBakedLightsOnProbeLitRenderersOnlyWhileTheSceneHasProbes)
{
    LightWorld world;
    Light& sun = world.MakeLight(kLightDirectional, Vector3f(0.0f, 5.0f, 0.0f));
    CullLightData data;
    ActiveLight active;
    // The record is filled in by hand instead of by culling, which fixes its bake mode exactly.
    // numDirLights has to agree with the list.
    active.light = &sun;
    active.lightType = kLightDirectional;
    active.lightmapBakeMode = 1;
    active.cullingMask = 0xFFFFFFFFu;
    active.visibilityIntensity = 1.0f;
    data.activeLights.lights.push_back(active);
    data.activeLights.numDirLights = 1;
    ProbeTestRenderer renderer;
    renderer.SetUsage(1);
    // Without a lightmap the renderer qualifies for probes, which is the condition under test.
    renderer.m_LightmapIndex = renderer.m_LightmapIndexDynamic = 0xFFFF;
    const VisibleRenderer visible = Visible(renderer, Vector3f(1.0f, 0.5f, 1.0f));
    struct Case
    {
        bool probes;
        size_t lights;
    };
    // With probes the baked light already reaches the renderer through their SH, and listing it
    // again would count it twice. Without probes it has to stay in the list or its light would be
    // lost.
    for (const Case& c : { Case{ true, 0u }, Case{ false, 1u } })
    {
        SetManagerInContext(kLightmapSettingsSlot, c.probes ? settings : nullptr);
        JobFence fence;
        ScheduleObjectLightLists(data, &visible, 1, 1, fence);
        // The lists are built by jobs that use data and visible, so the fence is waited for before
        // the pairs are read and before the next case reuses data.
        SyncFence(fence);
        EXPECT_EQ(data.objectLights.pairs.size(), c.lights) << (c.probes ? "probes" : "no probes");
    }
    // The last case leaves the slot null, so the fixture's settings are put back.
    SetManagerInContext(kLightmapSettingsSlot, settings);
}

TEST_F(LightProbesTest, AWalkStopsOnOscillationAndAtTheMoveLimitWithItsLastCellsWeights)
{
    const LightProbeData& data = probes->GetData();
    // Well outside the hull, so that the inner cells of the ring cannot contain it and the walk
    // has a reason to go on.
    const Vector3f far(40.0f, -30.0f, 25.0f);
    struct Case
    {
        const char* name;
        int32_t cells;
        int32_t wantIndex;
        int32_t wantSteps;
    };
    // Two cells sending the walk to each other stop where the repetition shows (back at the start,
    // two moves on); a ring of three stops after three moves, the limit.
    const Case cases[] = { { "oscillation", 2, 0, 2 }, { "move limit", 3, 0, 3 } };
    for (const Case& c : cases)
    {
        ProbeSetTetrahedralization ring;
        for (int32_t i = 0; i < c.cells; ++i)
        {
            Tetrahedron cell = data.m_Tetrahedralization.m_Tetrahedra[size_t(i)];
            // All four faces lead to the next cell, so the route does not depend on which weight
            // is the most negative: 0, 1, 0 with two cells and 0, 1, 2, 0 with three.
            for (int k = 0; k < 4; ++k)
                cell.neighbors[k] = (i + 1) % c.cells;
            ring.m_Tetrahedra.push_back(cell);
        }
        // Copied whole, since the rays are looked up by probe number and the cells keep their
        // original corners.
        ring.m_HullRays = data.m_Tetrahedralization.m_HullRays;
        int32_t index = 0;
        float w[4];
        float t = 0.0f;
        int32_t steps = 0;
        ring.FindTetrahedron(data.m_Positions.data(), far, index, w, t, steps);
        EXPECT_EQ(index, c.wantIndex) << c.name;
        EXPECT_EQ(steps, c.wantSteps) << c.name;
        float own[4];
        // Weights are recomputed for the cell the walk reports. Equality shows that the returned
        // weights belong to that cell and not to the one before it.
        ring.CellWeights(data.m_Positions.data(), index, far, own, t);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(w[k], own[k]) << c.name << " weight " << k;
        // A negative weight means the point is not in this cell, so the walk was cut short and did
        // not end by finding it.
        EXPECT_TRUE(w[0] < 0.0f || w[1] < 0.0f || w[2] < 0.0f || w[3] < 0.0f) << c.name;
    }
}
