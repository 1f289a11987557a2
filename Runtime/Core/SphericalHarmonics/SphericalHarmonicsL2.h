// SphericalHarmonicsL2: incoming light as nine real second-order spherical-harmonic coefficients
// per colour channel, in the form the renderer's probe evaluation reads.
#pragma once

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"

// Basis constants of the real orthonormal basis, sign included: basis_k(n) = kSHBasisConstants[k] *
// (1, y, z, x, x*y, y*z, 3*z*z - 1, x*z, x*x - y*y)[k]. These are the terms the renderer's probe
// evaluation multiplies the stored coefficients by (its packing reads k0 - k6 + 3 k6 z*z).
extern const float kSHBasisConstants[9];
// The basis constants times the cosine-lobe convolution over pi (1, 2/3 and 1/4 per band); shared
// with the renderer's probe evaluation.
extern const float kSHNormalizationConstants[9];
// 16 pi / 17: the directional light's scale.
const float kSHDirectionalLightScale = 2.956793f;

// The nine basis values at a unit direction.
void SHEvaluateBasis(const Vector3f& direction, float outBasis[9]);

struct SphericalHarmonicsL2
{
    enum
    {
        kCoefficientCount = 9,
        kChannelCount = 3,
        kFloatCount = 27,
    };

    // Channel-major: coefficient k of channel c (0 red, 1 green, 2 blue) at 9 * c + k.
    float sh[kFloatCount] = {};

    float& GetCoefficient(int channel, int k) { return sh[channel * kCoefficientCount + k]; }
    float GetCoefficient(int channel, int k) const { return sh[channel * kCoefficientCount + k]; }

    void Clear();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds the colour to coefficient 0 of each channel, unscaled.
    void AddAmbientLight(const ColorRGBAf& color);
    // Adds colour * 16 pi / 17 * basis_k(direction) * K_k per channel; direction is used as it is
    // (callers pass a unit vector).
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // l1[c] holds (constant, x, y, z) of channel c; coefficients 1, 2, 3 take y, z, x; band 2 is 0.
    void SetFromL1(const float l1[3][4]);
    void AddWeightedL1(const float l1[3][4], float weight);
    // Turns a probe built in linear space into the one to render with in gamma colour space: the
    // result evaluates (within the second-order basis) to the gamma curve of what this probe
    // evaluates to. A uniform probe of value a becomes a uniform probe of gamma(a).
    void ConvertColorSpace();

    // What the renderer reads for a normal: sum over k of sh[9c + k] * basis_k(n) / basis constant k.
    float Evaluate(int channel, const Vector3f& normal) const;

    bool operator==(const SphericalHarmonicsL2& other) const;
    bool operator!=(const SphericalHarmonicsL2& other) const { return !(*this == other); }

    // Stored as the 27 floats "sh[ 0]" .. "sh[26]" in storage order.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < kFloatCount; ++i)
            transfer.Transfer(sh[i], GetFieldName(i));
    }
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    static const char* GetFieldName(int index);
};

// The cubic the colour-space conversion applies to probe values: an approximation of x^(1/2.2)
// with gamma(0) = 0 and gamma(1) = 1.
float SHGammaCurve(float linear);
