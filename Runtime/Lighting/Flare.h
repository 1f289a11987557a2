// The lens flare asset: a texture of flare images in one of the layouts and the elements drawn
// along the line from the flare to the screen centre.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBAf.h"

class ClassRegistry;
class Texture;

struct FlareElement
{
    int32_t m_ImageIndex = 0;
    // 0 at the flare, 1 at the screen centre.
    float m_Position = 0.0f;
    float m_Size = 10.0f;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = false;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Flare : public NamedObject
{
public:
    typedef NamedObject Super;
    // Not in the engine's class table; chosen free and kept, since lights store references to it.
    static constexpr int32_t kClassID = 121;
    static constexpr const char* kClassName = "Flare";
    static constexpr bool kIsAbstract = false;

    explicit Flare(MemLabelId label);
    ~Flare() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    // Stored as "m_Name", "m_FlareTexture", "m_TextureLayout", "m_Elements", "m_UseFog".
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int32_t GetTextureLayout() const { return m_TextureLayout; }
    // Negative layouts are stored as 0.
    void SetTextureLayout(int32_t layout);
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }

    // Half of the texture's texel size, computed once (0 without a texture).
    float GetHalfTexelX();
    float GetHalfTexelY();

private:
    void ComputeHalfTexels();

    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
    float m_HalfTexelX;
    float m_HalfTexelY;
};

// The UV rectangle of an image of a layout, with the half-texel insets hx and hy: out = uMin, uMax,
// vMin, vMax.
void GetFlareImageRect(int32_t layout, int32_t image, float hx, float hy, float out[4]);

void RegisterFlareClass(ClassRegistry& registry);
