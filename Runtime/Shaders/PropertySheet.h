// Property sheets: the current values of named shader properties (floats, vectors, matrices,
// textures with their derived _ST, _TexelSize and _HDR vectors), grouped by kind in one name
// array with values at fixed offsets of one buffer; and the global pass context with the global
// sheet and keyword set.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class Texture;

// The material side of a sheet: told when a texture's UV scale changes what its passes cache.
class PropertySheetOwner
{
public:
    virtual void SetPassCachesDirty() = 0;

protected:
    ~PropertySheetOwner() = default;
};

namespace PassForge
{
    enum PropertyKind : int32_t
    {
        kPropertyFloat = 0,
        kPropertyVector = 1,
        kPropertyMatrix = 2,
        kPropertyTexture = 3,
        // Carried by the range starts; no operation adds one.
        kPropertyBuffer = 4,
        kPropertyKindCount = 5,
    };

    enum PropertyFlags : uint8_t
    {
        kPropertyFlagGamma = 1,
        kPropertyFlagTextureDerived = 2,
    };

    // The value of a texture property: its environment and the offsets of its derived vectors.
    // 16 bytes with 32-bit pointers; the pointer width sets its size and alignment.
    struct TexturePropertyRecord
    {
        TexEnv* texEnv;
        int32_t stOffset;
        int32_t texelSizeOffset;
        int32_t hdrOffset;
    };

    class PropertySheet : public ThreadSharedObject
    {
    public:
        PropertySheet();
        // Copies every value; each texture property gets its own copy of the environment, owned by
        // the new sheet. The owner is not copied.
        PropertySheet(const PropertySheet& source);
        ~PropertySheet() override;
        PropertySheet& operator=(const PropertySheet&) = delete;

        int32_t FindPropertyOffset(FastPropertyName name, int32_t kind) const;
        int32_t FindPropertyIndex(FastPropertyName name) const;
        // Appends a property of the kind at the end of its range; returns its uninitialised slot.
        void* AddNewProperty(FastPropertyName name, int32_t kind, int32_t size, int32_t alignment);

        void SetFloat(FastPropertyName name, float value);
        void SetVector(FastPropertyName name, const Vector4f& value);
        void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
        void SetTexture(FastPropertyName name, const Texture* texture);
        void SetTextureWithScaleOffset(FastPropertyName name, int32_t textureID, int32_t width, int32_t height,
            float texelSizeX, float texelSizeY, float uvScaleX, float uvScaleY);
        void ApplyTextureEnv(FastPropertyName name, const Texture* texture, float scaleX, float scaleY, float offsetX, float offsetY);
        void SetTextureScale(FastPropertyName name, float x, float y);
        void SetTextureOffset(FastPropertyName name, float x, float y);

        // The byte offset of the texture property's record, created when missing.
        int32_t GetOrCreateTextureProperty(FastPropertyName name);
        // Adds the derived vectors and the record; the sheet owns the environment from now on.
        int32_t AddTextureProperty(FastPropertyName name, TexEnv* texEnv);

        void MarkGamma(int32_t propertyIndex);
        int32_t GetMemoryUsage() const;
        void CopyFrom(const PropertySheet& source);

        int32_t GetRangeStart(int32_t kind) const { return m_RangeStarts[kind]; }
        int32_t GetPropertyCount() const { return m_RangeStarts[kPropertyKindCount]; }
        FastPropertyName GetName(int32_t index) const { return m_Names[static_cast<size_t>(index)]; }
        int32_t GetOffset(int32_t index) const { return m_Offsets[static_cast<size_t>(index)]; }
        uint8_t GetFlags(int32_t index) const { return m_Flags[static_cast<size_t>(index)]; }

        float GetFloatAt(int32_t offset) const;
        Vector4f GetVectorAt(int32_t offset) const;
        Matrix4x4f GetMatrixAt(int32_t offset) const;
        TexturePropertyRecord GetTextureAt(int32_t offset) const;
        // Direct access for resolvers; valid until the next property is added.
        const uint8_t* GetValueData(int32_t offset) const { return m_Values.data() + offset; }
        void SetVectorAt(int32_t offset, const Vector4f& value);
        void SetFloatAt(int32_t offset, float value);

        PropertySheetOwner* GetOwner() const { return m_Owner; }
        void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }

    private:
        TexEnv* GetTexEnv(int32_t recordOffset) const { return GetTextureAt(recordOffset).texEnv; }
        void WriteST(const TexturePropertyRecord& record);
        void BindTexture(FastPropertyName name, const TexturePropertyRecord& record, const Texture* texture);
        void FreeTexEnvs();
        void CopyTexEnvs();

        int32_t m_RangeStarts[kPropertyKindCount + 1];
        std::vector<FastPropertyName> m_Names;
        std::vector<int32_t> m_Offsets;
        std::vector<uint8_t> m_Values;
        std::vector<uint8_t> m_Flags;
        PropertySheetOwner* m_Owner;
    };
}

// The global state of pass application: the global keywords and the global property sheet.
struct ShaderPassContext
{
    uint32_t word = 0;
    ShaderKeywordSet keywords;
    PassForge::PropertySheet properties;
};

// Created by the shader runtime's start-up; null before and after.
ShaderPassContext* GetShaderPassContextPtr();
ShaderPassContext& GetDefaultPassContext();
void CreateShaderPassContext();
void DestroyShaderPassContext();
