// The built-in textures: their pixel functions, creation order and the shader defaults they bind.
#include "Runtime/Textures/BuiltinTextures.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    enum BuiltinTextureIndex
    {
        kNormalMap, kWhite, kBlack, kRandomRotation, kRed, kGrey, kGrayscaleRamp, kHalo, kAttenuation, kBlackCube,
        kDefault2D, kDefault3D, kDefaultCube, kDitherMask2D, kDitherMask3D, kNHxRoughness, kBuiltinTextureCount
    };

    // Instance IDs, looked up again on every access.
    int32_t s_Textures[kBuiltinTextureCount] = {};
    // Indexed by texture dimension; entries 0 and 1 stay 0 unless SetDefaultTextureID fills them.
    TextureID s_DefaultTextureIDs[6] = {};
    bool s_Initialized = false;

    const uint32_t kHideFlags = 61;

    // Writes one pixel in the texture's own format at the given address, so a function and the
    // format it is paired with have to agree on the byte count.
    typedef void (*PixelFunction)(uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height);

    struct XorShift128
    {
        // The four words must not all be 0, or every result would be 0 as well.
        uint32_t x = 0, y = 1, z = 0x6C078966, w = 0x714ACB3F;
        uint32_t Next()
        {
            uint32_t t = x ^ (x << 11);
            t ^= t >> 8;
            const uint32_t r = w ^ (w >> 19) ^ t;
            x = y;
            y = z;
            z = w;
            w = r;
            return r;
        }
    };

    // Started once per process, so the table is the same in every run.
    XorShift128 s_RotationRandom;

    uint8_t ByteOf(float v)
    {
        // Values above 1 leave early, because casting a float too large for a byte is undefined;
        // negatives become 0. Adding 0.5 rounds to the nearest byte: 0.5 gives 128.
        if (v > 1.0f)
            return 255;
        return static_cast<uint8_t>(std::max(0.0f, v) * 255.0f + 0.5f);
    }

    void SetRGBA(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        pixel[3] = a;
    }

    // When bytes are mapped to the range -1 to 1, 127 is about 0 and 255 is 1, so red, green and
    // blue hold a flat normal along z.
    void NormalMapPixel(uint8_t* p, int32_t, int32_t, int32_t, int32_t) { SetRGBA(p, 127, 127, 255, 127); }
    void WhitePixel(uint8_t* p, int32_t, int32_t, int32_t, int32_t) { SetRGBA(p, 255, 255, 255, 255); }
    void BlackPixel(uint8_t* p, int32_t, int32_t, int32_t, int32_t) { SetRGBA(p, 0, 0, 0, 0); }
    void RedPixel(uint8_t* p, int32_t, int32_t, int32_t, int32_t) { SetRGBA(p, 255, 0, 0, 0); }
    void GreyPixel(uint8_t* p, int32_t, int32_t, int32_t, int32_t) { SetRGBA(p, 127, 127, 127, 127); }
    void MidGreyPixel(uint8_t* p, int32_t, int32_t, int32_t, int32_t) { SetRGBA(p, 128, 128, 128, 128); }
    void RampPixel(uint8_t* p, int32_t x, int32_t, int32_t, int32_t)
    {
        const uint8_t v = static_cast<uint8_t>(x);
        SetRGBA(p, v, v, v, v);
    }

    void RandomRotationPixel(uint8_t* p, int32_t, int32_t, int32_t, int32_t)
    {
        const uint32_t r = s_RotationRandom.Next();
        // The low 23 bits times 2^-23 give a fraction from 0 to just under 1, hence an angle
        // within one turn.
        const float angle = float(r & 0x7FFFFF) * 1.1920930e-07f * 6.2831855f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Stores the rotation matrix (c, -s, s, c), each entry moved from -1..1 to 0..1: an angle
        // of 0 gives 255, 128, 128, 255.
        SetRGBA(p, ByteOf(0.5f * c + 0.5f), ByteOf(0.5f - 0.5f * s), ByteOf(0.5f * s + 0.5f), ByteOf(0.5f * c + 0.5f));
    }

    void HaloPixel(uint8_t* p, int32_t x, int32_t y, int32_t, int32_t)
    {
        // Adding 0.5 measures from texel centres and keeps the disc symmetric: columns 31 and 32
        // give -0.5 / 32 and 0.5 / 32. d is the squared distance, so the corners exceed 1 and
        // become 0.
        const float dy = (float(y) - 32.0f + 0.5f) / 32.0f;
        const float dx = (float(x) - 32.0f + 0.5f) / 32.0f;
        const float d = dx * dx + dy * dy;
        *p = d > 1.0f ? 0 : static_cast<uint8_t>((1.0f - d) * 255.0f + 0.5f);
    }

    bool UsesR16()
    {
        return GetGraphicsCaps().supportsTextureFormat[kTexFormatR16];
    }

    // Has to take the same branch as the format choice in InitBuiltinTextures: two bytes written
    // to a one-byte texel would spill into the next one or past the buffer. 0.5 is stored as 32768
    // or 128.
    void StoreTableValue(uint8_t* p, float value)
    {
        if (UsesR16())
        {
            const uint16_t word = static_cast<uint16_t>(value * 65535.0f + 0.5f);
            std::memcpy(p, &word, 2);
        }
        else
            *p = static_cast<uint8_t>(value * 255.0f + 0.5f);
    }

    void AttenuationPixel(uint8_t* p, int32_t x, int32_t, int32_t, int32_t)
    {
        // t runs from 0 to 1023 / 1024 and does not reach 1; the divisor is the texture's width
        // and has to change with it.
        StoreTableValue(p, LightAttenuate(float(x) / 1024.0f));
    }

    void NHxRoughnessPixel(uint8_t* p, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        const float v = float(y) / (float(height) - 0.5f);
        // The value named roughness falls as v rises. Row 0 has 0.998, which makes the exponent n
        // about 3 million and the highlight very tight; row 63 has about 0.038, which makes n
        // about 1.1 and the highlight broad.
        const float roughness = (1.0f - v) * 0.968f + 0.03f;
        const float n0 = 10.0f / std::log2(roughness);
        const float n = 0.25f * n0 * n0;
        const float u = float(x) / float(width - 1);
        // The fourth root spaces the columns four times closer near u = 1, where a high power
        // changes fastest.
        const float power = std::pow(std::pow(u, 0.25f), n);
        // (n + 2) / (2 * pi) is the usual normalisation of a Blinn-Phong lobe. Tight lobes still
        // exceed 1 after the division, hence the clamp.
        float value = (n + 2.0f) / 6.2831855f * power / 445.72195f;
        value = std::min(1.0f, std::max(0.0f, value));
        float result;
        // The linear to sRGB curve. As value is clamped to 1, the last branch is reached only by
        // exactly 1, which it leaves at 1.
        if (value == 0.0f)
            result = 0.0f;
        else if (value <= 0.0031308f)
            result = value * 12.92f;
        else if (value < 1.0f)
            result = 1.055f * std::pow(value, 0.41666f) - 0.055f;
        else
            result = std::pow(value, 0.4545454f);
        // In the last column u is 1, so the power stays 1 however large n is. The fade affects
        // rows 0 to 3: row 0 drops to 0 like the rest of that row, and row 3 keeps about 94
        // percent.
        if (x == width - 1 && v <= 0.05f)
            result *= v / 0.05f;
        StoreTableValue(p, result);
    }

    // Pattern p in bytes 16p .. 16p + 15.
    void BuildDitherPatterns(uint8_t out[256])
    {
        // Cells ranked 0 to 7 light up in turn as i grows; a 9 exceeds every i, so those cells
        // stay dark in patterns 0 to 7. Pattern 15 - i is the inverse of pattern i: pattern 1 has
        // one lit cell, pattern 14 has fifteen.
        static const int K[16] = { 0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5 };
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 16; ++j)
            {
                out[i * 16 + j] = K[j] < i ? 255 : 0;
                out[(15 - i) * 16 + j] = K[j] >= i ? 255 : 0;
            }
    }

    template<class T>
    T* CreateBuiltin(const char* name, int32_t colorSpace)
    {
        Object* object = Object::Produce(T::kClassID, 0, kMemTexture, kCreateNormal);
        if (object == nullptr)
            return nullptr;
        T* texture = static_cast<T*>(object);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture->SetHideFlags(kHideFlags);
        texture->SetStoredColorSpace(colorSpace);
        texture->SetName(name);
        return texture;
    }

    void Clamp(Texture& texture)
    {
        texture.GetSettings().m_WrapMode = kTexWrapClamp;
        texture.ApplySettings();
    }

    Texture2D* Create2D(BuiltinTextureIndex index, const char* name, int32_t width, int32_t height, int32_t format, int32_t colorSpace,
        bool mipmapped, PixelFunction pixel, bool clamp, bool pointFilter = false)
    {
        Texture2D* texture = CreateBuiltin<Texture2D>(name, colorSpace);
        if (texture == nullptr)
            return nullptr;
        texture->GetSettings().m_Aniso = 0;
        if (pointFilter)
            texture->GetSettings().m_FilterMode = kTexFilterNearest;
        // A failed allocation returns before the ID is recorded, so s_Textures keeps its 0 for
        // this index.
        if (!texture->InitTexture(width, height, format, mipmapped ? kTextureInitMipmapped : 0, 1, -1, 0))
            return texture;
        SharedTextureData& data = *texture->GetTexData();
        uint8_t* pixels = data.GetData();
        const int32_t bytesPerPixel = GetBytesPerPixel(format);
        // Rows lie one after another without padding, and the 64-bit product keeps the offset from
        // overflowing.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixel(pixels + (int64_t(y) * width + x) * bytesPerPixel, x, y, width, height);
        if (mipmapped)
            texture->UpdateImageData();
        else
            texture->UpdateImageDataDontTouchMipmap();
        if (clamp)
            Clamp(*texture);
        s_Textures[index] = texture->GetInstanceID();
        return texture;
    }

    Cubemap* CreateCube(BuiltinTextureIndex index, const char* name, PixelFunction pixel)
    {
        Cubemap* cube = CreateBuiltin<Cubemap>(name, 1);
        if (cube == nullptr)
            return nullptr;
        if (cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, -1, 0))
        {
            SharedTextureData& data = *cube->GetTexData();
            for (int32_t face = 0; face < 6; ++face)
                pixel(data.GetLevelData(face, 0), 0, 0, 1, 1);
            cube->UpdateImageDataDontTouchMipmap();
            Clamp(*cube);
        }
        s_Textures[index] = cube->GetInstanceID();
        return cube;
    }

    Texture3D* Create3D(BuiltinTextureIndex index, const char* name, int32_t width, int32_t height, int32_t depth, int32_t format,
        const uint8_t* voxels, bool pointFilter)
    {
        Texture3D* volume = CreateBuiltin<Texture3D>(name, format == kTexFormatRGBA32 ? 1 : 0);
        if (volume == nullptr)
            return nullptr;
        if (pointFilter)
        {
            volume->GetSettings().m_FilterMode = kTexFilterNearest;
            volume->GetSettings().m_Aniso = 0;
        }
        if (volume->InitTexture(width, height, depth, format, false))
        {
            // Copies as many bytes as the volume holds, so voxels must supply them all: 4 for the
            // 1x1x1 colour volume, 256 for the 4x4x16 mask.
            std::memcpy(volume->GetVoxelData(), voxels, volume->GetDataSize());
            volume->Apply(false);
        }
        s_Textures[index] = volume->GetInstanceID();
        return volume;
    }

    template<class T>
    T* Lookup(BuiltinTextureIndex index)
    {
        // An ID whose object is gone or has another class gives null instead of a dangling or
        // mistyped pointer.
        Object* object = Object::IDToPointer(s_Textures[index]);
        return object != nullptr && object->IsDerivedFromClassID(T::kClassID) ? static_cast<T*>(object) : nullptr;
    }

    TextureID IDOf(BuiltinTextureIndex index)
    {
        Texture* texture = Lookup<Texture>(index);
        return texture != nullptr ? texture->GetTextureID() : 0;
    }

    void BindDefault(BuiltinShaderParamValues& block, int32_t slot, BuiltinTextureIndex index)
    {
        PassForge::TexEnv& env = block.textures[slot];
        Texture* texture = Lookup<Texture>(index);
        // A missing texture resets the slot, as for the 3D dither mask on a device without 3D
        // textures.
        if (texture == nullptr)
        {
            env.Init();
            return;
        }
        env.textureID = texture->GetTextureID();
        env.effectiveTextureID = texture->GetTextureID();
        env.dimension = texture->GetDimension();
    }
}

// Falls as 1 / (1 + 25t); from t = 0.64 on this is multiplied by a line going from 1 to 0, so the
// curve has no jump and ends at 0. t = 0.82 gives 1 / 21.5 * 0.5, about 0.023.
float LightAttenuate(float t)
{
    if (t < 0.64f)
        return 1.0f / (1.0f + 25.0f * t);
    if (t <= 1.0f)
        return 1.0f / (1.0f + 25.0f * t) * (1.0f - (t - 0.64f) / 0.36f);
    return 0.0f;
}

void InitBuiltinTextures()
{
    // Without a device the flag stays false, so a later call can still do the work.
    if (s_Initialized || !IsGfxDeviceCreated())
        return;
    s_Initialized = true;
    const int32_t tableFormat = UsesR16() ? kTexFormatR16 : kTexFormatAlpha8;
    const bool has3D = GetGraphicsCaps().has3DTextures;

    Create2D(kNormalMap, "OrvixNormalMap", 4, 4, kTexFormatRGBA32, 0, false, &NormalMapPixel, false);
    Create2D(kWhite, "OrvixWhite", 4, 4, kTexFormatRGBA32, 1, false, &WhitePixel, false);
    Create2D(kBlack, "OrvixBlack", 4, 4, kTexFormatRGBA32, 1, false, &BlackPixel, false);
    Create2D(kRandomRotation, "OrvixRandomRotation", 16, 16, kTexFormatRGBA32, 0, false, &RandomRotationPixel, false);
    Create2D(kRed, "OrvixRed", 4, 4, kTexFormatRGBA32, 1, true, &RedPixel, false);
    Create2D(kGrey, "OrvixGrey", 4, 4, kTexFormatRGBA32, 1, false, &GreyPixel, false);
    Create2D(kGrayscaleRamp, "OrvixGrayscaleRamp", 256, 2, kTexFormatRGBA32, 0, false, &RampPixel, true);
    Create2D(kHalo, "OrvixHalo", 64, 64, kTexFormatAlpha8, 0, false, &HaloPixel, true);
    Create2D(kAttenuation, "OrvixAttenuation", 1024, 1, tableFormat, 0, false, &AttenuationPixel, true);
    CreateCube(kBlackCube, "OrvixBlackCube", &BlackPixel);
    Create2D(kDefault2D, "OrvixDefault2D", 16, 16, kTexFormatRGBA32, 1, false, &MidGreyPixel, false);
    if (has3D)
    {
        const uint8_t grey[4] = { 128, 128, 128, 128 };
        Create3D(kDefault3D, "OrvixDefault3D", 1, 1, 1, kTexFormatRGBA32, grey, false);
    }
    CreateCube(kDefaultCube, "OrvixDefaultCube", &MidGreyPixel);

    // Static because the lambda below becomes a plain function pointer and so cannot capture a
    // local array.
    static uint8_t patterns[256];
    BuildDitherPatterns(patterns);
    if (has3D)
        Create3D(kDitherMask3D, "OrvixDitherMask3D", 4, 4, 16, kTexFormatAlpha8, patterns, true);
    // Row 4p + j / 4, column j mod 4 of the 4-wide mask is byte j of pattern p: the bytes in order.
    Create2D(kDitherMask2D, "OrvixDitherMask2D", 4, 64, kTexFormatAlpha8, 0, false,
        [](uint8_t* p, int32_t x, int32_t y, int32_t, int32_t) { *p = patterns[y * 4 + x]; }, false, true);
    Create2D(kNHxRoughness, "OrvixNHxRoughness", 256, 64, tableFormat, 0, false, &NHxRoughnessPixel, true);

    // Read after the creations, since IDOf gives 0 for a texture that does not exist yet. Entry 5
    // is a copy of entry 2, so replacing entry 2 later does not change it.
    s_DefaultTextureIDs[2] = IDOf(kDefault2D);
    s_DefaultTextureIDs[3] = has3D ? IDOf(kDefault3D) : 0;
    s_DefaultTextureIDs[4] = IDOf(kDefaultCube);
    s_DefaultTextureIDs[5] = s_DefaultTextureIDs[2];

    BuiltinShaderParamValues& block = GetGfxDevice().GetBuiltinParamValues();
    // The position in the list is the slot number in the parameter block, so entries cannot be
    // reordered or dropped alone; slot 15, for example, is the 3D dither mask.
    static const BuiltinTextureIndex kBindings[20] = {
        kWhite, kBlack, kRed, kGrey, kGrey, kGrayscaleRamp, kGrayscaleRamp, kNormalMap, kBlackCube,
        kBlack, kBlack, kBlack, kBlack, kBlack, kBlack,
        kDitherMask3D, kDitherMask2D, kRandomRotation, kNHxRoughness, kBlackCube,
    };
    for (int32_t slot = 0; slot < 20; ++slot)
        BindDefault(block, slot, kBindings[slot]);
}

void CleanupBuiltinTextures()
{
    // Forgets the IDs without destroying the textures; with the flag cleared, the next
    // InitBuiltinTextures creates a new set.
    for (int32_t& id : s_Textures)
        id = 0;
    for (TextureID& id : s_DefaultTextureIDs)
        id = 0;
    s_Initialized = false;
}

Texture2D* GetWhiteTexture() { return Lookup<Texture2D>(kWhite); }
Texture2D* GetBlackTexture() { return Lookup<Texture2D>(kBlack); }
Texture2D* GetAttenuationTexture() { return Lookup<Texture2D>(kAttenuation); }
Texture2D* GetHaloTexture() { return Lookup<Texture2D>(kHalo); }
Cubemap* GetBlackCubeTexture() { return Lookup<Cubemap>(kBlackCube); }
TextureID GetBlackTextureID() { return IDOf(kBlack); }
TextureID GetBlackCubeTextureID() { return IDOf(kBlackCube); }

TextureID GetDefaultTextureID(int32_t dimension)
{
    return dimension >= 0 && dimension < 6 ? s_DefaultTextureIDs[dimension] : 0;
}

void SetDefaultTextureID(int32_t dimension, TextureID textureID)
{
    // A dimension outside 0 to 5 is ignored. A value set here lasts until the next initialisation
    // or cleanup overwrites it.
    if (dimension >= 0 && dimension < 6)
        s_DefaultTextureIDs[dimension] = textureID;
}
