#include "Runtime/Shaders/PassForgeScanner.h"

#include <cstring>

#include "Runtime/Shaders/ShaderMessageList.h"

namespace PassForge
{
    float ParseDecimalFloat(const char* text, size_t length, size_t* consumed)
    {
        size_t i = 0;
        bool negative = false;
        if (i < length && (text[i] == '-' || text[i] == '+'))
        {
            negative = text[i] == '-';
            ++i;
        }
        double result = 0.0;
        while (i < length && text[i] >= '0' && text[i] <= '9')
            result = result * 10.0 + (text[i++] - '0');
        if (i < length && text[i] == '.')
        {
            ++i;
            double weight = 0.1;
            while (i < length && text[i] >= '0' && text[i] <= '9')
            {
                result += (text[i++] - '0') * weight;
                weight *= 0.1;
            }
        }
        if (consumed)
            *consumed = i;
        return static_cast<float>(negative ? -result : result);
    }

    namespace
    {
        enum : uint32_t
        {
            kInMain = 1u << kLexMain,
            kInTexture = 1u << kLexTexture,
            kInTexGen = 1u << kLexTexGen,
            kInChannel = 1u << kLexChannel,
            kInCompare = 1u << kLexCompare,
            kInFog = 1u << kLexFog,
            kInStencil = 1u << kLexStencil,
            kInColorMask = 1u << kLexColorMask,
            kInColorMaterial = 1u << kLexColorMaterial,
            // The general keywords, live in five states.
            kInGeneral = kInMain | kInTexGen | kInChannel | kInCompare | kInColorMask,
            kInMainTexture = kInMain | kInTexture,
        };

        struct Keyword
        {
            const char* text;
            uint32_t states;
            int32_t kind;
            int32_t value;
            int32_t nextState; // -1: unchanged
        };

        const Keyword kKeywords[] = {
            { "Shader", kInGeneral, kTokShader, 0, -1 },
            { "Properties", kInGeneral, kTokProperties, 0, -1 },
            { "Range", kInGeneral, kTokRange, 0, -1 },
            { "Category", kInGeneral, kTokCategory, 0, -1 },
            { "SubShader", kInGeneral, kTokSubShader, 0, -1 },
            { "Fallback", kInGeneral, kTokFallback, 0, -1 },
            { "Dependency", kInGeneral, kTokDependency, 0, -1 },
            { "CustomEditor", kInGeneral, kTokCustomEditor, 0, -1 },
            { "Tags", kInGeneral, kTokTags, 0, -1 },
            { "LOD", kInGeneral, kTokLOD, 0, -1 },
            { "Name", kInGeneral, kTokName, 0, -1 },
            { "Pass", kInGeneral, kTokPass, 0, kLexMain },
            { "GrabPass", kInGeneral, kTokGrabPass, 0, kLexMain },
            { "UsePass", kInGeneral, kTokUsePass, 0, kLexMain },
            { "Program", kInGeneral, kTokProgram, 0, kLexMain },
            { "SubProgram", kInGeneral, kTokSubProgram, 0, kLexMain },
            { "GpuProgramID", kInGeneral, kTokGpuProgramID, 0, -1 },
            { "BindChannels", kInGeneral, kTokBindChannels, 0, -1 },
            { "Bind", kInGeneral, kTokBind, 0, kLexChannel },
            { "On", kInGeneral, kTokOn, 0, -1 },
            { "True", kInGeneral, kTokOn, 0, -1 },
            { "Off", kInGeneral, kTokOff, 0, -1 },
            { "False", kInGeneral, kTokOff, 0, -1 },
            { "Lighting", kInGeneral, kTokLighting, 0, -1 },
            { "SeparateSpecular", kInGeneral, kTokSeparateSpecular, 0, -1 },
            { "Material", kInGeneral, kTokMaterial, 0, -1 },
            { "Ambient", kInGeneral, kTokAmbient, 0, -1 },
            { "Diffuse", kInGeneral, kTokDiffuse, 0, -1 },
            { "Specular", kInGeneral, kTokSpecular, 0, -1 },
            { "Emission", kInGeneral, kTokEmission, 0, -1 },
            { "Shininess", kInGeneral, kTokShininess, 0, -1 },
            { "ColorMaterial", kInGeneral, kTokColorMaterial, 0, kLexColorMaterial },
            { "Color", kInGeneral & ~kInChannel, kTokColor, 0, -1 },
            { "Fog", kInGeneral, kTokFog, 0, kLexFog },
            { "Stencil", kInGeneral, kTokStencil, 0, kLexStencil },
            { "ZWrite", kInGeneral, kTokZWrite, 0, -1 },
            { "ZTest", kInGeneral, kTokZTest, 0, kLexCompare },
            { "AlphaTest", kInGeneral, kTokAlphaTest, 0, kLexCompare },
            { "AlphaToMask", kInGeneral, kTokAlphaToMask, 0, -1 },
            { "ColorMask", kInGeneral, kTokColorMask, 0, kLexColorMask },
            { "Cull", kInGeneral, kTokCull, 0, -1 },
            { "Front", kInGeneral, kTokCullMode, 1, -1 },
            { "Back", kInGeneral, kTokCullMode, 2, -1 },
            { "Offset", kInGeneral, kTokOffset, 0, -1 },
            { "Blend", kInGeneral, kTokBlend, 0, kLexMain },
            { "BlendOp", kInGeneral, kTokBlendOp, 0, kLexMain },
            { "Zero", kInGeneral, kTokBlendFactor, 0, -1 },
            { "One", kInGeneral, kTokBlendFactor, 1, -1 },
            { "DstColor", kInGeneral, kTokBlendFactor, 2, -1 },
            { "SrcColor", kInGeneral, kTokBlendFactor, 3, -1 },
            { "OneMinusDstColor", kInGeneral, kTokBlendFactor, 4, -1 },
            { "SrcAlpha", kInGeneral, kTokBlendFactor, 5, -1 },
            { "OneMinusSrcColor", kInGeneral, kTokBlendFactor, 6, -1 },
            { "DstAlpha", kInGeneral, kTokBlendFactor, 7, -1 },
            { "OneMinusDstAlpha", kInGeneral, kTokBlendFactor, 8, -1 },
            { "SrcAlphaSaturate", kInGeneral, kTokBlendFactor, 9, -1 },
            { "OneMinusSrcAlpha", kInGeneral, kTokBlendFactor, 10, -1 },
            { "ConstantColor", kInGeneral, kTokBlendFactor, 1, -1 },
            { "ConstantAlpha", kInGeneral, kTokBlendFactor, 1, -1 },
            { "OneMinusConstantColor", kInGeneral, kTokBlendFactor, 0, -1 },
            { "OneMinusConstantAlpha", kInGeneral, kTokBlendFactor, 0, -1 },
            { "Add", kInGeneral, kTokBlendOpValue, 0, -1 },
            { "Sub", kInGeneral, kTokBlendOpValue, 1, -1 },
            { "RevSub", kInGeneral, kTokBlendOpValue, 2, -1 },
            { "Min", kInGeneral, kTokBlendOpValue, 3, -1 },
            { "Max", kInGeneral, kTokBlendOpValue, 4, -1 },
            { "LogicalClear", kInGeneral, kTokBlendOpValue, 5, -1 },
            { "LogicalSet", kInGeneral, kTokBlendOpValue, 6, -1 },
            { "LogicalCopy", kInGeneral, kTokBlendOpValue, 7, -1 },
            { "LogicalCopyInverted", kInGeneral, kTokBlendOpValue, 8, -1 },
            { "LogicalNoop", kInGeneral, kTokBlendOpValue, 9, -1 },
            { "LogicalInvert", kInGeneral, kTokBlendOpValue, 10, -1 },
            { "LogicalAnd", kInGeneral, kTokBlendOpValue, 11, -1 },
            { "LogicalNand", kInGeneral, kTokBlendOpValue, 12, -1 },
            { "LogicalOr", kInGeneral, kTokBlendOpValue, 13, -1 },
            { "LogicalNor", kInGeneral, kTokBlendOpValue, 14, -1 },
            { "LogicalXor", kInGeneral, kTokBlendOpValue, 15, -1 },
            { "LogicalEquiv", kInGeneral, kTokBlendOpValue, 16, -1 },
            { "LogicalAndReverse", kInGeneral, kTokBlendOpValue, 17, -1 },
            { "LogicalAndInverted", kInGeneral, kTokBlendOpValue, 18, -1 },
            { "LogicalOrReverse", kInGeneral, kTokBlendOpValue, 19, -1 },
            { "LogicalOrInverted", kInGeneral, kTokBlendOpValue, 20, -1 },
            { "Multiply", kInGeneral, kTokBlendOpValue, 21, -1 },
            { "Screen", kInGeneral, kTokBlendOpValue, 22, -1 },
            { "Overlay", kInGeneral, kTokBlendOpValue, 23, -1 },
            { "Darken", kInGeneral, kTokBlendOpValue, 24, -1 },
            { "Lighten", kInGeneral, kTokBlendOpValue, 25, -1 },
            { "ColorDodge", kInGeneral, kTokBlendOpValue, 26, -1 },
            { "ColorBurn", kInGeneral, kTokBlendOpValue, 27, -1 },
            { "HardLight", kInGeneral, kTokBlendOpValue, 28, -1 },
            { "SoftLight", kInGeneral, kTokBlendOpValue, 29, -1 },
            { "Difference", kInGeneral, kTokBlendOpValue, 30, -1 },
            { "Exclusion", kInGeneral, kTokBlendOpValue, 31, -1 },
            { "HSLHue", kInGeneral, kTokBlendOpValue, 32, -1 },
            { "HSLSaturation", kInGeneral, kTokBlendOpValue, 33, -1 },
            { "HSLColor", kInGeneral, kTokBlendOpValue, 34, -1 },
            { "HSLLuminosity", kInGeneral, kTokBlendOpValue, 35, -1 },

            { "SetTexture", kInMainTexture, kTokSetTexture, 0, kLexTexture },
            { "2D", kInMainTexture, kTokTextureDimension, 2, kLexTexture },
            { "3D", kInMainTexture, kTokTextureDimension, 3, kLexTexture },
            { "Cube", kInMainTexture, kTokTextureDimension, 4, kLexTexture },
            { "Rect", kInMainTexture, kTokTextureDimension, 2, kLexTexture },
            { "Any", kInMainTexture, kTokTextureDimension, 5, kLexTexture },
            { "Float", kInMainTexture, kTokFloat, 0, -1 },
            { "Int", kInMainTexture, kTokFloat, 0, -1 },
            { "Vector", kInMainTexture, kTokVector, 0, -1 },
            { "Matrix", kInMainTexture, kTokMatrix, 0, -1 },
            { "MatrixHalf", kInMainTexture, kTokMatrixHalf, 0, -1 },
            { "VectorInt", kInMainTexture, kTokVectorInt, 0, -1 },
            { "ScalarInt", kInMainTexture, kTokScalarInt, 0, -1 },
            { "VectorBool", kInMainTexture, kTokVectorBool, 0, -1 },
            { "ScalarBool", kInMainTexture, kTokScalarBool, 0, -1 },
            { "VectorHalf", kInMainTexture, kTokVectorHalf, 0, -1 },
            { "ScalarHalf", kInMainTexture, kTokScalarHalf, 0, -1 },
            { "VectorShort", kInMainTexture, kTokVectorShort, 0, -1 },
            { "ScalarShort", kInMainTexture, kTokScalarShort, 0, -1 },
            { "Keywords", kInMainTexture, kTokKeywords, 0, -1 },
            { "ConstBuffer", kInMainTexture, kTokConstBuffer, 0, -1 },
            { "BindCB", kInMainTexture, kTokBindCB, 0, -1 },
            { "SetBuffer", kInMainTexture, kTokSetBuffer, 0, -1 },

            { "Bind", kInTexture, kTokBind, 0, -1 },
            { "ConstantColor", kInTexture, kTokConstantColor, 0, -1 },
            { "Combine", kInTexture, kTokCombine, 0, -1 },
            { "Previous", kInTexture, kTokCombineSource, 0, -1 },
            { "Texture", kInTexture, kTokCombineSource, 1, -1 },
            { "Constant", kInTexture, kTokCombineSource, 2, -1 },
            { "Primary", kInTexture, kTokCombineSource, 3, -1 },
            { "Previous Alpha", kInTexture, kTokCombineSource, 4, -1 },
            { "Texture Alpha", kInTexture, kTokCombineSource, 5, -1 },
            { "Constant Alpha", kInTexture, kTokCombineSource, 6, -1 },
            { "Primary Alpha", kInTexture, kTokCombineSource, 7, -1 },
            { "One", kInTexture, kTokOne, 0, -1 },
            { "Double", kInTexture, kTokDouble, 0, -1 },
            { "Quad", kInTexture, kTokQuad, 0, -1 },
            { "Lerp", kInTexture, kTokLerp, 0, -1 },
            { "Dot3", kInTexture, kTokDot3, 0, -1 },
            { "Dot3rgba", kInTexture, kTokDot3rgba, 0, -1 },
            { "LightmapMode", kInTexture, kTokLightmapMode, 0, -1 },
            { "TexGen", kInTexture, kTokTexGen, 0, kLexTexGen },

            { "SphereMap", kInTexGen, kTokTexGenMode, 0, kLexTexture },
            { "EyeLinear", kInTexGen, kTokTexGenMode, 0, kLexTexture },
            { "CubeReflect", kInTexGen, kTokTexGenMode, 0, kLexTexture },
            { "CubeNormal", kInTexGen, kTokTexGenMode, 0, kLexTexture },
            { "ObjectLinear", kInTexGen, kTokTexGenMode, 0, kLexTexture },

            { "Vertex", kInChannel, kTokVertexComponent, 0, kLexMain },
            { "Color", kInChannel, kTokVertexComponent, 1, kLexMain },
            { "Color0", kInChannel, kTokVertexComponent, 1, kLexMain },
            { "Normal", kInChannel, kTokVertexComponent, 2, kLexMain },
            { "TexCoord", kInChannel, kTokVertexComponent, 3, kLexMain },
            { "TexCoord0", kInChannel, kTokVertexComponent, 4, kLexMain },
            { "TexCoord1", kInChannel, kTokVertexComponent, 5, kLexMain },
            { "TexCoord2", kInChannel, kTokVertexComponent, 6, kLexMain },
            { "TexCoord3", kInChannel, kTokVertexComponent, 7, kLexMain },
            { "TexCoord4", kInChannel, kTokVertexComponent, 8, kLexMain },
            { "TexCoord5", kInChannel, kTokVertexComponent, 9, kLexMain },
            { "TexCoord6", kInChannel, kTokVertexComponent, 10, kLexMain },
            { "TexCoord7", kInChannel, kTokVertexComponent, 11, kLexMain },
            { "Attr0", kInChannel, kTokVertexComponent, 12, kLexMain },
            { "Attr1", kInChannel, kTokVertexComponent, 13, kLexMain },
            { "Attr2", kInChannel, kTokVertexComponent, 14, kLexMain },
            { "Attr3", kInChannel, kTokVertexComponent, 15, kLexMain },
            { "Attr4", kInChannel, kTokVertexComponent, 16, kLexMain },
            { "Attr5", kInChannel, kTokVertexComponent, 17, kLexMain },
            { "Attr6", kInChannel, kTokVertexComponent, 18, kLexMain },
            { "Attr7", kInChannel, kTokVertexComponent, 19, kLexMain },
            { "Attr8", kInChannel, kTokVertexComponent, 20, kLexMain },
            { "Attr9", kInChannel, kTokVertexComponent, 21, kLexMain },
            { "Attr10", kInChannel, kTokVertexComponent, 22, kLexMain },
            { "Attr11", kInChannel, kTokVertexComponent, 23, kLexMain },
            { "Attr12", kInChannel, kTokVertexComponent, 24, kLexMain },
            { "Attr13", kInChannel, kTokVertexComponent, 25, kLexMain },
            { "Attr14", kInChannel, kTokVertexComponent, 26, kLexMain },
            { "Attr15", kInChannel, kTokVertexComponent, 27, kLexMain },

            { "Never", kInCompare, kTokCompareFunc, 1, kLexMain },
            { "Less", kInCompare, kTokCompareFunc, 2, kLexMain },
            { "Equal", kInCompare, kTokCompareFunc, 3, kLexMain },
            { "LEqual", kInCompare, kTokCompareFunc, 4, kLexMain },
            { "Greater", kInCompare, kTokCompareFunc, 5, kLexMain },
            { "NotEqual", kInCompare, kTokCompareFunc, 6, kLexMain },
            { "GEqual", kInCompare, kTokCompareFunc, 7, kLexMain },
            { "Always", kInCompare, kTokCompareFunc, 8, kLexMain },

            { "Color", kInFog, kTokColor, 0, -1 },
            { "Mode", kInFog, kTokMode, 0, -1 },
            { "Density", kInFog, kTokDensity, 0, -1 },
            { "Range", kInFog, kTokRange, 0, -1 },
            { "Off", kInFog, kTokFogMode, 0, -1 },
            { "Linear", kInFog, kTokFogMode, 1, -1 },
            { "Exp", kInFog, kTokFogMode, 2, -1 },
            { "Exp2", kInFog, kTokFogMode, 3, -1 },
            { "Global", kInFog, kTokFogMode, 255, -1 },

            { "Ref", kInStencil, kTokRef, 0, -1 },
            { "ReadMask", kInStencil, kTokReadMask, 0, -1 },
            { "WriteMask", kInStencil, kTokWriteMask, 0, -1 },
            { "Comp", kInStencil, kTokComp, 0, -1 },
            { "CompFront", kInStencil, kTokCompFront, 0, -1 },
            { "CompBack", kInStencil, kTokCompBack, 0, -1 },
            { "Pass", kInStencil, kTokStencilPass, 0, -1 },
            { "Fail", kInStencil, kTokStencilFail, 0, -1 },
            { "ZFail", kInStencil, kTokStencilZFail, 0, -1 },
            { "PassFront", kInStencil, kTokStencilPassFront, 0, -1 },
            { "FailFront", kInStencil, kTokStencilFailFront, 0, -1 },
            { "ZFailFront", kInStencil, kTokStencilZFailFront, 0, -1 },
            { "PassBack", kInStencil, kTokStencilPassBack, 0, -1 },
            { "FailBack", kInStencil, kTokStencilFailBack, 0, -1 },
            { "ZFailBack", kInStencil, kTokStencilZFailBack, 0, -1 },
            { "Never", kInStencil, kTokCompareFunc, 1, -1 },
            { "Less", kInStencil, kTokCompareFunc, 2, -1 },
            { "Equal", kInStencil, kTokCompareFunc, 3, -1 },
            { "LEqual", kInStencil, kTokCompareFunc, 4, -1 },
            { "Greater", kInStencil, kTokCompareFunc, 5, -1 },
            { "NotEqual", kInStencil, kTokCompareFunc, 6, -1 },
            { "GEqual", kInStencil, kTokCompareFunc, 7, -1 },
            { "Always", kInStencil, kTokCompareFunc, 8, -1 },
            { "Keep", kInStencil, kTokStencilOp, 0, -1 },
            { "Zero", kInStencil, kTokStencilOp, 1, -1 },
            { "Replace", kInStencil, kTokStencilOp, 2, -1 },
            { "IncrSat", kInStencil, kTokStencilOp, 3, -1 },
            { "DecrSat", kInStencil, kTokStencilOp, 4, -1 },
            { "Invert", kInStencil, kTokStencilOp, 5, -1 },
            { "IncrWrap", kInStencil, kTokStencilOp, 6, -1 },
            { "DecrWrap", kInStencil, kTokStencilOp, 7, -1 },

            { "Emission", kInColorMaterial, kTokColorMaterialMode, 1, kLexMain },
            { "AmbientAndDiffuse", kInColorMaterial, kTokColorMaterialMode, 2, kLexMain },
        };
        const size_t kKeywordCount = sizeof(kKeywords) / sizeof(kKeywords[0]);

        inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
        inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
        inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
        inline bool IsNameStart(char c) { return IsLetter(c) || c == '_' || c == '#'; }
        inline bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }
        inline bool IsBracketChar(char c)
        {
            return IsNameChar(c) || c == ' ' || c == '\t' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == '-' || c == '.';
        }

        // Keywords bucketed by their lower-case first character, in table order, so a word is
        // compared only with the keywords that can start it.
        struct KeywordIndex
        {
            std::vector<uint16_t> buckets[128];
            KeywordIndex()
            {
                for (size_t i = 0; i < kKeywordCount; ++i)
                    buckets[static_cast<unsigned char>(LowerAscii(kKeywords[i].text[0]))].push_back(static_cast<uint16_t>(i));
            }
        };
        const KeywordIndex& GetKeywordIndex()
        {
            static const KeywordIndex index;
            return index;
        }
    }

    Scanner::Scanner(const char* text, size_t length, ShaderMessageList* messages)
        : m_Length(length), m_Messages(messages)
    {
        // A private copy with two NUL bytes after it, so every look-ahead stays inside it.
        m_Buffer.resize(length + 2, '\0');
        if (length)
            memcpy(m_Buffer.data(), text, length);
    }

    void Scanner::ReportError(const char* text)
    {
        if (m_Messages)
            m_Messages->Add(std::string("Parse error: ") + text, m_Line, false);
    }

    int32_t Scanner::ReadChar()
    {
        if (m_Pos >= m_Length)
            return 0;
        return static_cast<unsigned char>(m_Buffer[m_Pos++]);
    }

    int32_t Scanner::PeekChar() const
    {
        return m_Pos >= m_Length ? 0 : static_cast<unsigned char>(m_Buffer[m_Pos]);
    }

    size_t Scanner::MatchKeyword(size_t pos, int32_t& kind, int32_t& value, int32_t& nextState) const
    {
        const unsigned char first = static_cast<unsigned char>(LowerAscii(m_Buffer[pos]));
        if (first >= 128)
            return 0;
        const uint32_t stateBit = 1u << m_State;
        size_t best = 0;
        for (uint16_t index : GetKeywordIndex().buckets[first])
        {
            const Keyword& keyword = kKeywords[index];
            if ((keyword.states & stateBit) == 0)
                continue;
            size_t n = 0;
            while (keyword.text[n] && pos + n < m_Length && LowerAscii(m_Buffer[pos + n]) == LowerAscii(keyword.text[n]))
                ++n;
            if (keyword.text[n] != '\0' || n <= best)
                continue;
            best = n;
            kind = keyword.kind;
            value = keyword.value;
            nextState = keyword.nextState;
        }
        return best;
    }

    size_t Scanner::MatchColorMask(size_t pos, int32_t& value) const
    {
        size_t n = 0;
        value = 0;
        for (; pos + n < m_Length; ++n)
        {
            switch (m_Buffer[pos + n])
            {
                case 'R': case 'r': value |= 8; continue;
                case 'G': case 'g': value |= 4; continue;
                case 'B': case 'b': value |= 2; continue;
                case 'A': case 'a': value |= 1; continue;
                case '0': continue;
                default: break;
            }
            break;
        }
        return n;
    }

    bool Scanner::ScanBlockComment()
    {
        int32_t depth = 1;
        for (;;)
        {
            int32_t c = ReadChar();
            if (c == 0)
            {
                ReportError("Block comment not closed (EOF in comment)");
                return false;
            }
            if (c == '/')
            {
                if (PeekChar() == '*')
                {
                    ++m_Pos;
                    ++depth;
                }
            }
            else if (c == '*')
            {
                while (PeekChar() == '*')
                    ++m_Pos;
                if (PeekChar() == '/')
                {
                    ++m_Pos;
                    if (--depth == 0)
                        return true;
                    // That "/" may open a new comment with a following "*".
                    if (PeekChar() == '*')
                    {
                        ++m_Pos;
                        ++depth;
                    }
                }
            }
            else if (c == '\n')
                NextLine();
            else if (c == '\r')
            {
                NextLine();
                if (ReadChar() == '\r')
                    NextLine();
            }
        }
    }

    bool Scanner::ScanLineDirective()
    {
        int32_t number = 0;
        int32_t digits = 0;
        for (;;)
        {
            int32_t c = ReadChar();
            if (c == 0)
            {
                ReportError("EOF in #LINE directive");
                return false;
            }
            if (c == ' ' || c == '\t')
                continue;
            if (c >= '0' && c <= '9')
            {
                if (digits < 255)
                {
                    ++digits;
                    // Saturates: a long run of digits must not wrap into a negative line.
                    const int32_t digit = c - '0';
                    number = number > (INT32_MAX - digit) / 10 ? INT32_MAX : number * 10 + digit;
                }
                continue;
            }
            m_Line = number;
            return true;
        }
    }

    bool Scanner::ScanMessageDirective(bool isError)
    {
        const char* notTerminated = isError ? "#error not terminated" : "#warning not terminated";
        while (PeekChar() == ' ' || PeekChar() == '\t')
            ++m_Pos;
        std::string text;
        for (;;)
        {
            const int32_t c = ReadChar();
            if (c == 0 || ((c == '\n' || c == '\r') && text.empty()))
            {
                ReportError(notTerminated);
                return false;
            }
            if (c == '\n' || c == '\r')
                break;
            text.push_back(static_cast<char>(c));
        }
        if (m_Messages)
            m_Messages->Add(text, m_Line, !isError);
        return true;
    }

    void Scanner::Next(Token& token)
    {
        token.text.clear();
        token.number = 0.0f;
        token.value = 0;
        while (!m_Ended)
        {
            if (m_Pos >= m_Length)
                break;
            const char* p = m_Buffer.data() + m_Pos;
            const char c = *p;

            if (m_State == kLexColorMaterial)
            {
                int32_t kind = 0, value = 0, nextState = -1;
                const size_t n = MatchKeyword(m_Pos, kind, value, nextState);
                if (n == 0)
                {
                    ++m_Pos;
                    continue;
                }
                m_Pos += n;
                m_State = static_cast<LexState>(nextState);
                token.kind = kind;
                token.value = value;
                return;
            }

            // The candidates of the longest-match choice; on equal lengths the earlier rule wins:
            // keywords, bracket name, number, directives, identifier.
            int32_t kwKind = 0, kwValue = 0, kwNext = -1;
            size_t kwLength = 0;
            if (m_State == kLexColorMask)
            {
                int32_t maskValue = 0;
                const size_t maskLength = MatchColorMask(m_Pos, maskValue);
                kwLength = MatchKeyword(m_Pos, kwKind, kwValue, kwNext);
                if (maskLength > kwLength)
                {
                    kwLength = maskLength;
                    kwKind = kTokColorMaskValue;
                    kwValue = maskValue;
                    kwNext = kLexMain;
                }
            }
            else
                kwLength = MatchKeyword(m_Pos, kwKind, kwValue, kwNext);

            size_t bracketLength = 0;
            if (c == '[' && IsNameStart(p[1]))
            {
                size_t n = 2;
                while (m_Pos + n < m_Length && IsBracketChar(p[n]))
                    ++n;
                if (m_Pos + n < m_Length && p[n] == ']')
                    bracketLength = n + 1;
            }

            size_t numberLength = 0;
            {
                size_t n = c == '-' ? 1 : 0;
                if (m_Pos + n < m_Length && IsDigit(p[n]))
                {
                    while (m_Pos + n < m_Length && IsDigit(p[n]))
                        ++n;
                    if (m_Pos + n < m_Length && p[n] == '.')
                    {
                        ++n;
                        while (m_Pos + n < m_Length && IsDigit(p[n]))
                            ++n;
                    }
                    numberLength = n;
                }
                else if (m_Pos + n + 1 < m_Length && p[n] == '.' && IsDigit(p[n + 1]))
                {
                    n += 1;
                    while (m_Pos + n < m_Length && IsDigit(p[n]))
                        ++n;
                    numberLength = n;
                }
            }

            size_t identLength = 0;
            if (IsNameStart(c))
            {
                identLength = 1;
                while (m_Pos + identLength < m_Length && IsNameChar(p[identLength]))
                    ++identLength;
            }
            int32_t directive = 0;
            size_t directiveLength = 0;
            if (c == '#')
            {
                const size_t rest = m_Length - m_Pos;
                if (rest >= 5 && memcmp(p, "#LINE", 5) == 0) { directive = 1; directiveLength = 5; }
                else if (rest >= 8 && memcmp(p, "#warning", 8) == 0) { directive = 2; directiveLength = 8; }
                else if (rest >= 6 && memcmp(p, "#error", 6) == 0) { directive = 3; directiveLength = 6; }
            }

            const size_t best = std::max(std::max(kwLength, bracketLength), std::max(std::max(numberLength, directiveLength), identLength));
            if (best > 0)
            {
                if (kwLength == best)
                {
                    m_Pos += best;
                    if (kwNext >= 0)
                        m_State = static_cast<LexState>(kwNext);
                    token.kind = kwKind;
                    token.value = kwValue;
                    token.number = static_cast<float>(kwValue);
                    return;
                }
                if (bracketLength == best)
                {
                    token.kind = kTokBracketName;
                    token.text.assign(p + 1, best - 2);
                    m_Pos += best;
                    return;
                }
                if (numberLength == best)
                {
                    token.kind = kTokNumber;
                    token.number = ParseDecimalFloat(p, best);
                    m_Pos += best;
                    return;
                }
                if (directiveLength == best)
                {
                    m_Pos += best;
                    const bool ok = directive == 1 ? ScanLineDirective() : ScanMessageDirective(directive == 3);
                    if (!ok)
                        m_Ended = true;
                    continue;
                }
                token.kind = kTokIdentifier;
                token.text.assign(p, best);
                m_Pos += best;
                return;
            }

            switch (c)
            {
                case '"':
                {
                    const char* close = static_cast<const char*>(memchr(p + 1, '"', m_Length - m_Pos - 1));
                    if (!close)
                        break;
                    const size_t n = static_cast<size_t>(close - p - 1);
                    token.kind = kTokString;
                    token.text.assign(p + 1, n);
                    for (size_t i = 0; i < n; ++i)
                        if (p[1 + i] == '\n')
                            NextLine();
                    m_Pos += n + 2;
                    return;
                }
                case ' ':
                case '\t':
                    ++m_Pos;
                    continue;
                case '/':
                    if (p[1] == '/' && m_Pos + 1 < m_Length)
                    {
                        m_Pos += 2;
                        while (m_Pos < m_Length && m_Buffer[m_Pos] != '\n' && m_Buffer[m_Pos] != '\r')
                            ++m_Pos;
                        continue;
                    }
                    if (p[1] == '*' && m_Pos + 1 < m_Length)
                    {
                        m_Pos += 2;
                        if (!ScanBlockComment())
                            m_Ended = true;
                        continue;
                    }
                    break;
                case '\r':
                case '\n':
                {
                    const char other = c == '\r' ? '\n' : '\r';
                    m_Pos += (m_Pos + 1 < m_Length && p[1] == other) ? 2 : 1;
                    NextLine();
                    continue;
                }
                default:
                    break;
            }

            // Any other single character is a token of its own code as a signed byte; NUL and
            // bytes from 0x80 up are therefore the end of input.
            ++m_Pos;
            const int32_t kind = static_cast<signed char>(c);
            if (kind <= 0)
            {
                m_Ended = true;
                break;
            }
            if (c == '}' && (m_State == kLexTexture || m_State == kLexFog || m_State == kLexStencil))
                m_State = kLexMain;
            token.kind = kind;
            return;
        }
        token.kind = kTokEnd;
    }
}
