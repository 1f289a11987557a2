// The lens flare asset, its stored form and the image cells of its texture layouts.
#include "Runtime/Lighting/Flare.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Textures/Texture.h"

// Stores a lens flare asset and its elements and turns an image number into a UV rectangle of the
// flare texture. Both Transfer templates carry the fields to and from a stream, and reading also
// brings the layout into range and drops the cached half-texel sizes. Those sizes are worked out
// on the first request after a load or a texture change, with a negative value meaning not
// computed yet. GetFlareImageRect holds no state: it takes the layout, the image and the
// half-texel insets as arguments.
template<class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    // Pads after the run of bools, so that what follows in the stream starts on an aligned
    // position.
    transfer.Align();
}

Flare::Flare(MemLabelId label)
    : NamedObject(label)
    , m_TextureLayout(0)
    , m_UseFog(true)
    , m_HalfTexelX(-1.0f)
    , m_HalfTexelY(-1.0f)
{
}

Flare::~Flare() = default;

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    // A remap pass is concerned with object references alone, and the texture is the one this
    // asset holds, so the name, layout and elements are left out.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_FlareTexture, "m_FlareTexture");
        return;
    }
    else
    {
        // The name goes through a local copy, which a read overwrites and SetName then puts into
        // the object.
        std::string name = GetName();
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(m_FlareTexture, "m_FlareTexture");
        transfer.Transfer(m_TextureLayout, "m_TextureLayout");
        transfer.Transfer(m_Elements, "m_Elements");
        transfer.Transfer(m_UseFog, "m_UseFog");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            SetName(name.c_str());
            // A layout from a file picks the UV cells; a negative one would divide by it.
            if (m_TextureLayout < 0)
                m_TextureLayout = 0;
            // The texture reference may have just changed, so sizes cached from the earlier one
            // must not survive.
            m_HalfTexelX = m_HalfTexelY = -1.0f;
        }
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Flare)

Texture* Flare::GetTexture() const
{
    return m_FlareTexture.Dereference();
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture);
    m_HalfTexelX = m_HalfTexelY = -1.0f;
}

void Flare::SetTextureLayout(int32_t layout)
{
    m_TextureLayout = layout < 0 ? 0 : layout;
}

// Without a texture the result is 0, not -1, so that outcome counts as computed too and the
// getters do not come back here on each call.
void Flare::ComputeHalfTexels()
{
    Texture* texture = GetTexture();
    m_HalfTexelX = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
    m_HalfTexelY = texture != nullptr ? 0.5f * texture->GetTexelSizeY() : 0.0f;
}

float Flare::GetHalfTexelX()
{
    if (m_HalfTexelX < 0.0f)
        ComputeHalfTexels();
    return m_HalfTexelX;
}

float Flare::GetHalfTexelY()
{
    if (m_HalfTexelY < 0.0f)
        ComputeHalfTexels();
    return m_HalfTexelY;
}

// Expects a layout of 0 or more, which Flare guarantees for its own. The insets pull edges inward
// so that filtering does not pick up texels of the neighbouring image.
void GetFlareImageRect(int32_t layout, int32_t image, float hx, float hy, float out[4])
{
    // Keeps the remainders and divisions below from giving negative columns or rows.
    if (image < 0)
        image = 0;
    float uMin, uMax, vMin, vMax;
    if (layout == 0)
    {
        // One large image on the top half, the rest in a 2 × 2 grid below.
        if (image == 0)
        {
            uMin = hx;
            uMax = 1.0f - hx;
            vMin = hy;
            vMax = 0.5f - hy;
        }
        else
        {
            // Image 3 gives k = 2, column 0, row 1: u from 0 to 0.5 and v from 0.75 to 1, before
            // the insets.
            const int32_t k = image - 1, col = k % 2, row = k / 2;
            uMin = 0.5f * float(col) + hx;
            uMax = 0.5f * float(col + 1) - hx;
            vMin = 0.5f + 0.25f * float(row) + hy;
            vMax = 0.5f + 0.25f * float(row + 1) - hy;
        }
    }
    else if (layout == 1)
    {
        // One large, two medium and a 2 × n grid of small images.
        if (image == 0)
        {
            uMin = 0.0f;
            uMax = 1.0f - hx;
            vMin = 0.0f;
            vMax = 0.5f - hy;
        }
        else if (image == 1 || image == 2)
        {
            uMin = 0.0f;
            uMax = 0.5f - hx;
            vMin = image == 1 ? 0.5f : 0.75f;
            vMax = (image == 1 ? 0.75f : 1.0f) - hy;
        }
        else
        {
            // The small cells fill the lower right quarter. Image 6 gives k = 3, column 1, row 1:
            // u from 0.75 to 1 and v from 0.625 to 0.75, before the insets.
            const int32_t k = image - 3, col = k % 2, row = k / 2;
            uMin = 0.5f + 0.25f * float(col) + hx;
            uMax = 0.5f + 0.25f * float(col + 1) - hx;
            vMin = 0.5f + 0.125f * float(row) + hy;
            vMax = 0.5f + 0.125f * float(row + 1) - hy;
        }
    }
    else
    {
        // An n × n grid.
        const int32_t n = layout - 1;
        // Layouts 0 and 1 are handled above, so n is at least 1 here. Layout 2 is the whole
        // texture as one image; layout 3 has n = 2, where image 3 lands in column 1, row 1.
        const int32_t col = image % n, row = image / n;
        const float inv = 1.0f / float(n);
        uMin = float(col) * inv + hx;
        uMax = float(col + 1) * inv - hx;
        vMin = float(row) * inv + hy;
        vMax = float(row + 1) * inv - hy;
    }
    out[0] = uMin;
    out[1] = uMax;
    out[2] = vMin;
    out[3] = vMax;
}

void RegisterFlareClass(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Flare::kClassID, &RegisterObjectClass<Flare>, nullptr, nullptr, nullptr);
}
