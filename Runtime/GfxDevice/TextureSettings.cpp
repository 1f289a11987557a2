// Sampler settings: stored-value repair, the anisotropy rule and the hand-off to the device.
#include "Runtime/GfxDevice/TextureSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

int32_t gUserMinAniso = 1;
int32_t gUserMaxAniso = 16;

namespace
{
    int32_t ClampInt(int32_t value, int32_t low, int32_t high)
    {
        // The upper bound is applied last and wins if the bounds are crossed: with low 4 and high
        // 2 the result is 2 for any value.
        if (value < low)
            value = low;
        if (value > high)
            value = high;
        return value;
    }
}

void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum)
{
    if (minimum <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
}

void TextureSettings::CheckConsistency()
{
    // m_Aniso is left as stored, because EffectiveAniso limits it each time it is used.
    m_FilterMode = ClampInt(m_FilterMode, kTexFilterNearest, kTexFilterTrilinear);
    m_WrapMode = ClampInt(m_WrapMode, kTexWrapRepeat, kTexWrapClamp);
}

int32_t TextureSettings::EffectiveAniso() const
{
    // Tested before the clamp, since a global minimum above 1 would otherwise raise these cases
    // too. With limits 4 and 16, an m_Aniso of 0 gives 1, 1 gives 4 and 32 gives 16.
    if (m_FilterMode == kTexFilterNearest || m_Aniso == 0)
        return 1;
    return ClampInt(m_Aniso, gUserMinAniso, gUserMaxAniso);
}

void TextureSettings::Apply(GfxDevice& device, uint32_t textureID, int32_t dimension, bool flag1, bool flag2) const
{
    device.SetTextureParams(TextureID(textureID), dimension, m_FilterMode, m_WrapMode, EffectiveAniso(), m_MipBias, flag1, flag2 ? 1 : 0);
}

void TextureSettings::Apply(uint32_t textureID, int32_t dimension, bool flag1, bool flag2) const
{
    if (GfxDevice* device = GetGfxDevicePtr())
        Apply(*device, textureID, dimension, flag1, flag2);
}
