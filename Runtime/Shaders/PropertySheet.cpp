// Property sheets and the global pass context.
#include "Runtime/Shaders/PropertySheet.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderTextureAccess.h"

namespace
{
    // Null until CreateShaderPassContext runs and again after DestroyShaderPassContext, which is
    // what lets the context be created anew.
    ShaderPassContext* s_PassContext = nullptr;

    // Indexed by the same 0 to 2 as defaults and offsets in AddTextureProperty, so the order here
    // has to match both of them.
    const char* const kDerivedSuffixes[3] = { "_ST", "_TexelSize", "_HDR" };

    // Builds the name of a vector that goes with a texture property: "_MainTex" with which 0 gives
    // "_MainTex_ST", with which 2 "_MainTex_HDR".
    FastPropertyName DerivedName(FastPropertyName name, int32_t which)
    {
        std::string text = name.GetName();
        text += kDerivedSuffixes[which];
        return MakePropertyName(text.c_str());
    }

    // The _HDR vector for a property that has no texture information to derive one from: new,
    // unbound, or bound by bare ID.
    Vector4f NoTextureDecodeValues()
    {
        return GetTextureDecodeValues(0, false);
    }
}

namespace PassForge
{
    // Six zero starts make five empty ranges. Kind k occupies indices from start k up to, but not
    // including, start k + 1, and the last entry is the total count.
    PropertySheet::PropertySheet()
        : m_RangeStarts{ 0, 0, 0, 0, 0, 0 }
        , m_Owner(nullptr)
    {
    }

    PropertySheet::PropertySheet(const PropertySheet& source)
        : ThreadSharedObject()
        , m_Names(source.m_Names)
        , m_Offsets(source.m_Offsets)
        , m_Values(source.m_Values)
        , m_Flags(source.m_Flags)
        , m_Owner(nullptr)
    {
        std::memcpy(m_RangeStarts, source.m_RangeStarts, sizeof(m_RangeStarts));
        // Comes after the range starts and arrays are copied, because it finds the records through
        // them. Without it both sheets would delete the same environments.
        CopyTexEnvs();
    }

    PropertySheet::~PropertySheet()
    {
        FreeTexEnvs();
    }

    // Replaces the whole content. Unlike the copy constructor, it takes over the source's owner
    // pointer too.
    void PropertySheet::CopyFrom(const PropertySheet& source)
    {
        // Copying a sheet onto itself would free the environments that CopyTexEnvs then reads.
        if (&source == this)
            return;
        // Has to run while the old range starts, offsets and values are still in place, as they
        // are the only way to this sheet's own environments.
        FreeTexEnvs();
        std::memcpy(m_RangeStarts, source.m_RangeStarts, sizeof(m_RangeStarts));
        m_Names = source.m_Names;
        m_Offsets = source.m_Offsets;
        m_Values = source.m_Values;
        m_Flags = source.m_Flags;
        m_Owner = source.m_Owner;
        CopyTexEnvs();
    }

    // Leaves the deleted pointers in the records, so the caller must overwrite the values next or
    // be destroying the sheet.
    void PropertySheet::FreeTexEnvs()
    {
        for (int32_t i = m_RangeStarts[kPropertyTexture]; i < m_RangeStarts[kPropertyTexture + 1]; ++i)
        {
            TexEnv* env = GetTexEnv(m_Offsets[static_cast<size_t>(i)]);
            ORVIX_DELETE(env, kMemShader);
        }
    }

    // The arrays were just copied: every record still points at the source's environment.
    void PropertySheet::CopyTexEnvs()
    {
        for (int32_t i = m_RangeStarts[kPropertyTexture]; i < m_RangeStarts[kPropertyTexture + 1]; ++i)
        {
            const int32_t offset = m_Offsets[static_cast<size_t>(i)];
            // Works on a local copy of the record and writes it back whole. The derived offsets in
            // it stay right, since the copied buffer has the same layout.
            TexturePropertyRecord record = GetTextureAt(offset);
            TexEnv* copy = ORVIX_NEW(TexEnv, kMemShader)(*record.texEnv);
            copy->owner = this;
            record.texEnv = copy;
            std::memcpy(m_Values.data() + offset, &record, sizeof(record));
        }
    }

    // Searches just the range of one kind, so the same name under another kind is not found.
    // Returns a byte offset into m_Values, or -1 for an unknown name or a kind out of range.
    int32_t PropertySheet::FindPropertyOffset(FastPropertyName name, int32_t kind) const
    {
        if (kind < 0 || kind >= kPropertyKindCount)
            return -1;
        for (int32_t i = m_RangeStarts[kind]; i < m_RangeStarts[kind + 1]; ++i)
        {
            if (m_Names[static_cast<size_t>(i)] == name)
                return m_Offsets[static_cast<size_t>(i)];
        }
        return -1;
    }

    // Searches all kinds and returns a position in the name array, not a byte offset; with a name
    // in two kinds, the lower kind wins. The index can shift when a property is added, while a
    // byte offset does not.
    int32_t PropertySheet::FindPropertyIndex(FastPropertyName name) const
    {
        for (size_t i = 0; i < m_Names.size(); ++i)
        {
            if (m_Names[i] == name)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // Does not look for an existing property of that name, so callers search first. The returned
    // pointer is good only until the value buffer grows again.
    void* PropertySheet::AddNewProperty(FastPropertyName name, int32_t kind, int32_t size, int32_t alignment)
    {
        const int32_t insertAt = m_RangeStarts[kind + 1];
        // Later ranges move up by one. With starts 0, 2, 3, 3, 4, 4, a new vector goes in at index
        // 3 and the starts become 0, 2, 4, 4, 5, 5.
        for (int32_t k = kind + 1; k <= kPropertyKindCount; ++k)
            ++m_RangeStarts[k];
        const size_t used = m_Values.size();
        const size_t align = static_cast<size_t>(alignment);
        // Rounds the end of the buffer up to the alignment: 20 bytes used with alignment 8 gives
        // offset 24, and with alignment 4 it stays 20.
        const size_t offset = (used + align - 1) / align * align;
        // Only the three index arrays shift. The value itself goes at the end of the buffer, which
        // keeps earlier byte offsets valid, including those stored in texture records.
        m_Names.insert(m_Names.begin() + insertAt, name);
        m_Offsets.insert(m_Offsets.begin() + insertAt, static_cast<int32_t>(offset));
        m_Flags.insert(m_Flags.begin() + insertAt, 0);
        m_Values.resize(offset + static_cast<size_t>(size));
        return m_Values.data() + offset;
    }

    void PropertySheet::SetFloat(FastPropertyName name, float value)
    {
        const int32_t offset = FindPropertyOffset(name, kPropertyFloat);
        // The search result is used before anything is added, so the slot pointer is never older
        // than the last resize.
        void* slot = offset >= 0 ? m_Values.data() + offset : AddNewProperty(name, kPropertyFloat, 4, 4);
        std::memcpy(slot, &value, sizeof(value));
    }

    void PropertySheet::SetVector(FastPropertyName name, const Vector4f& value)
    {
        const int32_t offset = FindPropertyOffset(name, kPropertyVector);
        // Vectors are only 4-byte aligned in the buffer, which is why values are copied in and out
        // rather than accessed through a cast pointer.
        void* slot = offset >= 0 ? m_Values.data() + offset : AddNewProperty(name, kPropertyVector, 16, 4);
        std::memcpy(slot, &value, 16);
    }

    void PropertySheet::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
    {
        const int32_t offset = FindPropertyOffset(name, kPropertyMatrix);
        void* slot = offset >= 0 ? m_Values.data() + offset : AddNewProperty(name, kPropertyMatrix, 64, 4);
        std::memcpy(slot, value.m_Data, 64);
    }

    // The offset must come from a lookup of this kind; neither the kind nor the range is checked
    // here or in the other accessors by offset.
    float PropertySheet::GetFloatAt(int32_t offset) const
    {
        float value;
        std::memcpy(&value, m_Values.data() + offset, sizeof(value));
        return value;
    }

    Vector4f PropertySheet::GetVectorAt(int32_t offset) const
    {
        Vector4f value;
        std::memcpy(&value, m_Values.data() + offset, 16);
        return value;
    }

    Matrix4x4f PropertySheet::GetMatrixAt(int32_t offset) const
    {
        Matrix4x4f value;
        std::memcpy(value.m_Data, m_Values.data() + offset, 64);
        return value;
    }

    TexturePropertyRecord PropertySheet::GetTextureAt(int32_t offset) const
    {
        TexturePropertyRecord record;
        std::memcpy(&record, m_Values.data() + offset, sizeof(record));
        return record;
    }

    void PropertySheet::SetVectorAt(int32_t offset, const Vector4f& value)
    {
        std::memcpy(m_Values.data() + offset, &value, 16);
    }

    void PropertySheet::SetFloatAt(int32_t offset, float value)
    {
        std::memcpy(m_Values.data() + offset, &value, sizeof(value));
    }

    // A new property starts with an initialised environment and no texture, and the sheet owns
    // that environment from then on.
    int32_t PropertySheet::GetOrCreateTextureProperty(FastPropertyName name)
    {
        const int32_t offset = FindPropertyOffset(name, kPropertyTexture);
        if (offset >= 0)
            return offset;
        TexEnv* env = ORVIX_NEW(TexEnv, kMemShader)();
        env->Init();
        return AddTextureProperty(name, env);
    }

    // The three vectors are added before the record, because the record stores their byte offsets.
    // The name must not yet exist as a texture property, since no check is made here.
    int32_t PropertySheet::AddTextureProperty(FastPropertyName name, TexEnv* texEnv)
    {
        const Vector4f defaults[3] = { Vector4f(1, 1, 0, 0), Vector4f(1, 1, 1, 1), NoTextureDecodeValues() };
        int32_t offsets[3];
        for (int32_t which = 0; which < 3; ++which)
        {
            const FastPropertyName derived = DerivedName(name, which);
            // A vector that already has the derived name is reused and reset to the default, not
            // duplicated.
            SetVector(derived, defaults[which]);
            // Flags are kept by index and SetVector returns none, so the vector range is searched
            // again for the entry just written.
            for (int32_t i = m_RangeStarts[kPropertyVector]; i < m_RangeStarts[kPropertyVector + 1]; ++i)
            {
                if (m_Names[static_cast<size_t>(i)] == derived)
                {
                    m_Flags[static_cast<size_t>(i)] |= kPropertyFlagTextureDerived;
                    offsets[which] = m_Offsets[static_cast<size_t>(i)];
                }
            }
        }
        texEnv->owner = this;
        const TexturePropertyRecord record = { texEnv, offsets[0], offsets[1], offsets[2] };
        void* slot = AddNewProperty(name, kPropertyTexture, static_cast<int32_t>(sizeof(record)), static_cast<int32_t>(alignof(TexturePropertyRecord)));
        std::memcpy(slot, &record, sizeof(record));
        return FindPropertyOffset(name, kPropertyTexture);
    }

    // Combines the material's scale with the texture's UV scale: scale 2 with UV scale 0.5 stores
    // 1. The offset is stored unscaled.
    void PropertySheet::WriteST(const TexturePropertyRecord& record)
    {
        const TexEnv& env = *record.texEnv;
        SetVectorAt(record.stOffset, Vector4f(env.scale[0] * env.uvScale[0], env.scale[1] * env.uvScale[1], env.offset[0], env.offset[1]));
    }

    // Updates the environment and the _TexelSize and _HDR vectors but not _ST, so callers follow
    // it with WriteST once scale and offset are final.
    void PropertySheet::BindTexture(FastPropertyName name, const TexturePropertyRecord& record, const Texture* texture)
    {
        TexEnv& env = *record.texEnv;
        ShaderTextureInfo info;
        if (GetShaderTextureInfo(texture, info))
        {
            env.SetTexture(info.textureID, info.dimension, texture, record.stOffset);
            SetVectorAt(record.texelSizeOffset, Vector4f(info.texelSizeX, info.texelSizeY, static_cast<float>(info.width), static_cast<float>(info.height)));
            // Linear decoding is asked for only when the active colour space is 1 and the texture
            // itself is sRGB.
            const bool linear = GetActiveColorSpace() == 1 && info.srgb;
            SetVectorAt(record.hdrOffset, GetTextureDecodeValues(info.usageMode, linear));
            // A mismatch is only logged; the texture is already bound by now and stays so. A
            // declared dimension of 5 accepts any texture.
            if (env.declaredDimension != 5 && env.declaredDimension != info.dimension)
                ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                    GetTextureDimensionName(info.dimension), GetTextureDimensionName(env.declaredDimension), name.GetName()));
        }
        else
        {
            env.SetTexture(0, 0, nullptr, record.stOffset);
            SetVectorAt(record.texelSizeOffset, Vector4f(1, 1, 1, 1));
            SetVectorAt(record.hdrOffset, NoTextureDecodeValues());
        }
    }

    void PropertySheet::SetTexture(FastPropertyName name, const Texture* texture)
    {
        const TexturePropertyRecord record = GetTextureAt(GetOrCreateTextureProperty(name));
        BindTexture(name, record, texture);
        WriteST(record);
    }

    // Binds by texture ID with no Texture object, so size, texel size and UV scale come from the
    // caller and the declared dimension is not compared.
    void PropertySheet::SetTextureWithScaleOffset(FastPropertyName name, int32_t textureID, int32_t width, int32_t height,
        float texelSizeX, float texelSizeY, float uvScaleX, float uvScaleY)
    {
        const TexturePropertyRecord record = GetTextureAt(GetOrCreateTextureProperty(name));
        TexEnv& env = *record.texEnv;
        if (textureID != 0)
        {
            env.SetTexture(textureID, 2, nullptr, record.stOffset);
            env.uvScale[0] = uvScaleX;
            env.uvScale[1] = uvScaleY;
            SetVectorAt(record.texelSizeOffset, Vector4f(texelSizeX, texelSizeY, static_cast<float>(width), static_cast<float>(height)));
        }
        else
        {
            env.SetTexture(0, 0, nullptr, record.stOffset);
            SetVectorAt(record.texelSizeOffset, Vector4f(1, 1, 1, 1));
        }
        SetVectorAt(record.hdrOffset, NoTextureDecodeValues());
        WriteST(record);
    }

    // Scale and offset are set before the single WriteST, so _ST gets both together with the newly
    // bound texture's UV scale.
    void PropertySheet::ApplyTextureEnv(FastPropertyName name, const Texture* texture, float scaleX, float scaleY, float offsetX, float offsetY)
    {
        const TexturePropertyRecord record = GetTextureAt(GetOrCreateTextureProperty(name));
        BindTexture(name, record, texture);
        record.texEnv->SetScale(scaleX, scaleY);
        record.texEnv->SetOffset(offsetX, offsetY);
        WriteST(record);
    }

    void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
    {
        const TexturePropertyRecord record = GetTextureAt(GetOrCreateTextureProperty(name));
        TexEnv& env = *record.texEnv;
        env.SetScale(x, y);
        // Reads the vector back so that only x and y change and the offset in z and w is kept.
        Vector4f st = GetVectorAt(record.stOffset);
        st.x = env.scale[0] * env.uvScale[0];
        st.y = env.scale[1] * env.uvScale[1];
        SetVectorAt(record.stOffset, st);
    }

    void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
    {
        const TexturePropertyRecord record = GetTextureAt(GetOrCreateTextureProperty(name));
        TexEnv& env = *record.texEnv;
        env.SetOffset(x, y);
        // The counterpart of SetTextureScale: x and y keep the scale already stored.
        Vector4f st = GetVectorAt(record.stOffset);
        st.z = env.offset[0];
        st.w = env.offset[1];
        SetVectorAt(record.stOffset, st);
    }

    // An index out of range is ignored, so the -1 of a failed FindPropertyIndex can be passed
    // straight in.
    void PropertySheet::MarkGamma(int32_t propertyIndex)
    {
        if (propertyIndex >= 0 && static_cast<size_t>(propertyIndex) < m_Flags.size())
            m_Flags[static_cast<size_t>(propertyIndex)] |= kPropertyFlagGamma;
    }

    // Counts the elements in use, not the vectors' capacity, and leaves out the texture
    // environments. A sheet with one float gives 4 + 4 + 4 + 1 + 100 = 113.
    int32_t PropertySheet::GetMemoryUsage() const
    {
        return static_cast<int32_t>(m_Names.size() * 4 + m_Offsets.size() * 4 + m_Values.size() + m_Flags.size()) + 100;
    }
}

ShaderPassContext* GetShaderPassContextPtr()
{
    return s_PassContext;
}

// Creates the context on first use, whereas GetShaderPassContextPtr may return null.
ShaderPassContext& GetDefaultPassContext()
{
    CreateShaderPassContext();
    return *s_PassContext;
}

// Repeated calls keep the existing context and its global properties.
void CreateShaderPassContext()
{
    if (s_PassContext == nullptr)
        s_PassContext = ORVIX_NEW(ShaderPassContext, kMemShader)();
}

void DestroyShaderPassContext()
{
    ORVIX_DELETE(s_PassContext, kMemShader);
    s_PassContext = nullptr;
}
