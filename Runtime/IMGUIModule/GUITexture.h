// The legacy GUI texture: a GUI element that draws a texture at a viewport position with a pixel
// inset, optionally as a nine-slice with fixed borders.
#pragma once

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GUIElement/GUIElement.h"

class Texture;
namespace Orvix
{
class Material;
}

class GUITexture : public GUIElement
{
public:
    typedef GUIElement Super;
    static constexpr int32_t kClassID = 131;
    static constexpr const char* kClassName = "GUITexture";
    static constexpr bool kIsAbstract = false;

    explicit GUITexture(MemLabelId label);
    ~GUITexture() override;

    int32_t GetClassIDVirtual() const override { return kClassID; }
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode awakeMode) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void RenderGUIElement(GfxDevice& device, const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    // The scale the texture is sampled with, as last built.
    const Vector4f& GetTextureScale() const { return m_TextureScale; }

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color;
    Rectf m_PixelInset;
    int32_t m_LeftBorder = 0;
    int32_t m_RightBorder = 0;
    int32_t m_TopBorder = 0;
    int32_t m_BottomBorder = 0;

private:
    void BuildProperties();

    Vector4f m_TextureScale;
    int32_t m_CachedWidth = -1;
    int32_t m_CachedHeight = -1;
    int32_t m_CachedMipLimit = -1;
};

// The shared material the GUI textures draw with, made on first use from the built-in GUI texture
// shader; null while that shader cannot be found.
Orvix::Material* GetGUITextureMaterial();
