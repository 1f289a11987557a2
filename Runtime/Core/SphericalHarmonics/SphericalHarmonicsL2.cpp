// Probe arithmetic, and the colour-space conversion by exact quadrature over the sphere.
#include "Runtime/Core/SphericalHarmonics/SphericalHarmonicsL2.h"

#include <cmath>

// Keeps probe light in a form that already holds the basis constants, so evaluating a probe only
// sums coefficients times bare monomials. MonomialsAt fixes the order of the nine terms, and both
// constant tables, the add functions, Evaluate and the quadrature table all index by that order,
// so a reordering must change them together. Lights and other probes are accumulated by plain
// addition. ConvertColorSpace is not linear, so it belongs after everything has been summed in
// linear space.
const float kSHBasisConstants[9] = { 0.2820948f, -0.4886025f, 0.4886025f, -0.4886025f, 1.0925485f, -1.0925485f,
    0.3153916f, -1.0925485f, 0.5462742f };

const float kSHNormalizationConstants[9] = { 0.2820948f, -0.325735f, 0.325735f, -0.325735f, 0.2731371f, -0.2731371f,
    0.07884789f, -0.2731371f, 0.1365685f };

namespace
{
    // Term 6 is written for a unit vector, where x*x + y*y + z*z is 1; another length skews the
    // bands against each other, as band 1 grows with the length and band 2 with its square.
    void MonomialsAt(const Vector3f& n, float out[9])
    {
        out[0] = 1.0f;
        out[1] = n.y;
        out[2] = n.z;
        out[3] = n.x;
        out[4] = n.x * n.y;
        out[5] = n.y * n.z;
        out[6] = 3.0f * n.z * n.z - 1.0f;
        out[7] = n.x * n.z;
        out[8] = n.x * n.x - n.y * n.y;
    }

    // The conversion projects gamma(probe value) back onto the basis. Value and basis are degree-2
    // polynomials, so the integrand is of degree 8: Gauss-Legendre with 5 nodes in z (exact to
    // degree 9) times 10 even steps in the azimuth (exact for frequencies below 10) integrates it
    // exactly.
    const int kQuadratureZ = 5;
    const int kQuadraturePhi = 10;
    const int kQuadraturePoints = kQuadratureZ * kQuadraturePhi;

    struct QuadratureTable
    {
        // Monomials (the renderer's terms) and weight * basis value at every node.
        float monomials[kQuadraturePoints][9];
        float weightedBasis[kQuadraturePoints][9];

        // The z weights sum to 2 and the ten azimuth steps to 2 pi, so the point weights add up to
        // 4 pi, the area of the sphere.
        QuadratureTable()
        {
            const double nodes[kQuadratureZ] = { -0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640 };
            const double weights[kQuadratureZ] = { 0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665, 0.2369268850561891 };
            const double pi = 3.14159265358979323846;
            int point = 0;
            for (int i = 0; i < kQuadratureZ; ++i)
            {
                const double z = nodes[i];
                // Radius of the circle at height z, which keeps every node on the unit sphere.
                const double r = std::sqrt(1.0 - z * z);
                for (int j = 0; j < kQuadraturePhi; ++j, ++point)
                {
                    const double phi = (j + 0.5) * 2.0 * pi / kQuadraturePhi;
                    const Vector3f n(static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)), static_cast<float>(z));
                    const float weight = static_cast<float>(weights[i] * 2.0 * pi / kQuadraturePhi);
                    MonomialsAt(n, monomials[point]);
                    for (int k = 0; k < 9; ++k)
                        weightedBasis[point][k] = weight * kSHBasisConstants[k] * monomials[point][k];
                }
            }
        }
    };

    // Built by the first caller; the language makes that initialisation thread-safe, and the table
    // is only read afterwards.
    const QuadratureTable& GetQuadratureTable()
    {
        static const QuadratureTable table;
        return table;
    }
}

void SHEvaluateBasis(const Vector3f& direction, float outBasis[9])
{
    MonomialsAt(direction, outBasis);
    for (int k = 0; k < 9; ++k)
        outBasis[k] *= kSHBasisConstants[k];
}

// Being a polynomial, it also accepts the negative values a probe can evaluate to, where a
// fractional power would give NaN. For example 0.5 becomes about 0.731.
float SHGammaCurve(float linear)
{
    return linear * (2.3f + linear * (-2.05455f + linear * 0.754545f));
}

const char* SphericalHarmonicsL2::GetFieldName(int index)
{
    static const char* const kNames[kFloatCount] = { "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]",
        "sh[ 7]", "sh[ 8]", "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
        "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]" };
    return index >= 0 && index < kFloatCount ? kNames[index] : "";
}

void SphericalHarmonicsL2::Clear()
{
    for (float& value : sh)
        value = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

// Monomial 0 is 1, so Evaluate rises by exactly the colour for every normal. Alpha is ignored.
void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& color)
{
    sh[0] += color.r;
    sh[9] += color.g;
    sh[18] += color.b;
}

// The scale makes a surface facing the light evaluate to the light's colour. For white light along
// +z, coefficients 0, 2 and 6 gain about 0.2353, 0.4706 and 0.1471; at normal +z their monomials
// are 1, 1 and 2, which sums to 1.
void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    float basis[9];
    SHEvaluateBasis(direction, basis);
    const float channel[3] = { color.r, color.g, color.b };
    for (int c = 0; c < kChannelCount; ++c)
    {
        const float scaled = channel[c] * kSHDirectionalLightScale;
        for (int k = 0; k < kCoefficientCount; ++k)
            sh[c * kCoefficientCount + k] += scaled * basis[k] * kSHNormalizationConstants[k];
    }
}

// Overwrites all nine coefficients of each channel; use AddWeightedL1 to accumulate.
void SphericalHarmonicsL2::SetFromL1(const float l1[3][4])
{
    for (int c = 0; c < kChannelCount; ++c)
    {
        float* out = &sh[c * kCoefficientCount];
        out[0] = l1[c][0];
        out[1] = l1[c][2];
        out[2] = l1[c][3];
        out[3] = l1[c][1];
        for (int k = 4; k < kCoefficientCount; ++k)
            out[k] = 0.0f;
    }
}

void SphericalHarmonicsL2::AddWeightedL1(const float l1[3][4], float weight)
{
    SphericalHarmonicsL2 expanded;
    expanded.SetFromL1(l1);
    AddWeighted(expanded, weight);
}

// No basis constants appear here because the stored coefficients include them. The channel must be
// 0 to 2 and is not checked.
float SphericalHarmonicsL2::Evaluate(int channel, const Vector3f& normal) const
{
    float monomials[9];
    MonomialsAt(normal, monomials);
    float value = 0.0f;
    for (int k = 0; k < kCoefficientCount; ++k)
        value += sh[channel * kCoefficientCount + k] * monomials[k];
    return value;
}

void SphericalHarmonicsL2::ConvertColorSpace()
{
    // The renderer reads sum(sh_k * monomial_k), whose orthonormal coefficients are sh_k / basis
    // constant_k; projecting gamma of that value gives orthonormal coefficients, and multiplying by
    // the basis constants again returns them to the stored form.
    const QuadratureTable& table = GetQuadratureTable();
    for (int c = 0; c < kChannelCount; ++c)
    {
        float* coefficients = &sh[c * kCoefficientCount];
        float projected[9] = {};
        for (int point = 0; point < kQuadraturePoints; ++point)
        {
            float value = 0.0f;
            for (int k = 0; k < kCoefficientCount; ++k)
                value += coefficients[k] * table.monomials[point][k];
            const float converted = SHGammaCurve(value);
            for (int k = 0; k < kCoefficientCount; ++k)
                projected[k] += converted * table.weightedBasis[point][k];
        }
        // Written back only after the last point, since every point's value is computed from the
        // old coefficients.
        for (int k = 0; k < kCoefficientCount; ++k)
            coefficients[k] = projected[k] * kSHBasisConstants[k];
    }
}

// Exact comparison without tolerance: a probe holding a NaN differs even from itself, while 0 and
// -0 are equal.
bool SphericalHarmonicsL2::operator==(const SphericalHarmonicsL2& other) const
{
    for (int i = 0; i < kFloatCount; ++i)
    {
        if (sh[i] != other.sh[i])
            return false;
    }
    return true;
}
