// Light probe queries on a baked 8x4x8 lattice (882 inner cells), each beside what it is measured
// against: the walk from the cell found for the previous point of a slowly moving path (a warm
// cell, as a renderer keeps it), the walk from cell 0 for scattered points, and a brute-force search
// of every tetrahedron for the same scattered points.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Lighting/LightProbes.h"
#include "tools/DataWriter/LightProbeBaker.h"

namespace
{
    // The 882 inner cells are the 7 x 3 x 7 cubes between the probes, each split into six
    // tetrahedra. Both point sets are built here, so no benchmark spends timed work on making
    // points.
    struct Lattice
    {
        LightProbes probes{ kMemBaseObject };
        std::vector<Vector3f> path;
        std::vector<Vector3f> scattered;

        Lattice()
        {
            LightProbeData data;
            std::vector<SphericalHarmonicsL2> coefficients;
            BakeScene scene;
            BakeLightProbeLattice(Vector3f(0, 0, 0), Vector3f(14, 6, 14), 8, 4, 8, scene, data, coefficients);
            probes.SetData(data, coefficients);
            // The fixed seed gives every run the same scattered points, so timings from separate
            // runs can be compared.
            std::mt19937 random(7);
            // Staying between 0.01 and 0.99 keeps scattered points off the lattice's outer faces:
            // x runs from 0.14 to 13.86 and y from 0.06 to 5.94.
            std::uniform_real_distribution<float> unit(0.01f, 0.99f);
            for (int i = 0; i < 1024; ++i)
            {
                const float s = float(i) / 1024.0f;
                // Neighbouring points differ by only about 0.013 in x, so most queries stay in the
                // cell of the point before. Over the path x goes from 0.2 to almost 13.8, y rises
                // from 3 to 3.625 at the middle, and z dips from 8.5 to 7 and back.
                path.push_back(Vector3f(0.2f + 13.6f * s, 3.0f + 2.5f * s * (1.0f - s), 7.0f + 6.0f * (s - 0.5f) * (s - 0.5f)));
                scattered.push_back(Vector3f(14.0f * unit(random), 6.0f * unit(random), 14.0f * unit(random)));
            }
        }
    };

    Lattice& GetLattice()
    {
        // The bake runs on the first call only. Each benchmark calls this before its loop, so the
        // bake is not timed.
        static Lattice lattice;
        return lattice;
    }

    void BM_ProbeQuery_WarmCell(benchmark::State& state)
    {
        Lattice& lattice = GetLattice();
        // Declared outside both loops because each query starts from the cell the last one left
        // here. When the path restarts, one long walk leads from its end back to its beginning.
        int32_t cell = 0;
        float weights[4];
        float t = 0.0f;
        SphericalHarmonicsL2 sh;
        for (auto _ : state)
        {
            for (const Vector3f& p : lattice.path)
            {
                lattice.probes.GetInterpolatedProbe(p, 1.0f, cell, weights, t, sh);
                benchmark::DoNotOptimize(sh.sh[0]);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lattice.path.size()));
    }

    void BM_ProbeQuery_FromCell0(benchmark::State& state)
    {
        Lattice& lattice = GetLattice();
        float weights[4];
        float t = 0.0f;
        SphericalHarmonicsL2 sh;
        for (auto _ : state)
        {
            for (const Vector3f& p : lattice.scattered)
            {
                // Reset for every point, so no query gains from the one before.
                int32_t cell = 0;
                lattice.probes.GetInterpolatedProbe(p, 1.0f, cell, weights, t, sh);
                benchmark::DoNotOptimize(sh.sh[0]);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lattice.scattered.size()));
    }

    // Every cell tried in order with its own matrix until one holds the point, then the blend.
    void BM_ProbeQuery_BruteForce(benchmark::State& state)
    {
        Lattice& lattice = GetLattice();
        const LightProbeData& data = lattice.probes.GetData();
        const std::vector<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
        for (auto _ : state)
        {
            for (const Vector3f& p : lattice.scattered)
            {
                SphericalHarmonicsL2 sh;
                for (size_t i = 0; i < cells.size(); ++i)
                {
                    const Tetrahedron& cell = cells[i];
                    // A negative fourth index marks a cell without a fourth probe, which has no
                    // corner to measure from.
                    if (cell.indices[3] < 0)
                        continue;
                    // The matrix takes an offset from the fourth corner to the first three
                    // weights. At that corner the offset is zero, which gives weights 0, 0, 0 and
                    // 1.
                    const Vector3f v = p - data.m_Positions[size_t(cell.indices[3])];
                    const Matrix3x4f& m = cell.matrix;
                    float w[4];
                    for (int r = 0; r < 3; ++r)
                        w[r] = m.Get(r, 0) * v.x + m.Get(r, 1) * v.y + m.Get(r, 2) * v.z;
                    // The four weights sum to one, so 0.2, 0.3 and 0.1 leave 0.4 for the fourth
                    // corner.
                    w[3] = 1.0f - w[0] - w[1] - w[2];
                    // Zero counts as inside, so a point on a shared face goes to whichever cell
                    // comes first in the array.
                    if (w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f)
                    {
                        lattice.probes.BlendProbes(int32_t(i), w, 1.0f, sh);
                        break;
                    }
                }
                benchmark::DoNotOptimize(sh.sh[0]);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lattice.scattered.size()));
    }
}

BENCHMARK(BM_ProbeQuery_WarmCell);
BENCHMARK(BM_ProbeQuery_FromCell0);
BENCHMARK(BM_ProbeQuery_BruteForce);
