// TextureSettings: a texture's sampler settings, and how they reach the graphics device.
#pragma once

#include <cstdint>

class GfxDevice;

enum TextureFilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

struct TextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = kTexWrapRepeat;

    // Filter mode into 0..2 and wrap mode into 0..1; stored data may hold anything.
    void CheckConsistency();

    // Hands the settings to the device's texture-parameter operation. Anisotropy is 1 for point
    // filtering or an m_Aniso of 0, else m_Aniso clamped to [gUserMinAniso, gUserMaxAniso].
    void Apply(GfxDevice& device, uint32_t textureID, int32_t dimension, bool flag1, bool flag2) const;
    // The same on the device the engine draws with; nothing happens while none is installed.
    void Apply(uint32_t textureID, int32_t dimension, bool flag1, bool flag2) const;

    // The anisotropy Apply passes.
    int32_t EffectiveAniso() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
    static const char* GetTypeString() { return "GLTextureSettings"; }
};

// The texture code's global anisotropy limits, 1 and 16 until set.
extern int32_t gUserMinAniso;
extern int32_t gUserMaxAniso;
// Stores both limits; logs "gUserMinAniso < 1" for a minimum of 0 or less and "gUserMaxAniso > 16"
// for a maximum above 16, storing the values all the same.
void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum);

