// The PassForge scanner: longest match in rule order over nine lexical states, keywords in any
// letter case, line counting, nested block comments and the "#LINE", "#warning" and "#error"
// directives. Token texts are ordinary strings, so a program text of any size is one token.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ShaderMessageList;

namespace PassForge
{
    // The engine's decimal reader: optional sign, digits, optional point and fraction digits; no
    // exponent. Reads at most length bytes; consumed (when given) receives the bytes used.
    float ParseDecimalFloat(const char* text, size_t length, size_t* consumed = nullptr);

    enum TokenKind : int32_t
    {
        kTokEnd = 0,
        kTokFirstNamed = 258,
        kTokBracketName = kTokFirstNamed, kTokNumber, kTokIdentifier, kTokString,
        kTokShader, kTokProperties, kTokRange, kTokCategory, kTokSubShader, kTokFallback,
        kTokDependency, kTokCustomEditor, kTokTags, kTokLOD, kTokName, kTokPass, kTokGrabPass,
        kTokUsePass, kTokProgram, kTokSubProgram, kTokGpuProgramID, kTokBindChannels, kTokBind,
        kTokOn, kTokOff, kTokLighting, kTokSeparateSpecular, kTokMaterial, kTokAmbient,
        kTokDiffuse, kTokSpecular, kTokEmission, kTokShininess, kTokColorMaterial, kTokColor,
        kTokFog, kTokStencil, kTokZWrite, kTokZTest, kTokAlphaTest, kTokAlphaToMask,
        kTokColorMask, kTokCull, kTokCullMode, kTokOffset, kTokBlend, kTokBlendOp,
        kTokBlendFactor, kTokBlendOpValue,
        kTokSetTexture, kTokTextureDimension, kTokFloat, kTokVector, kTokMatrix, kTokMatrixHalf,
        kTokVectorInt, kTokScalarInt, kTokVectorBool, kTokScalarBool, kTokVectorHalf,
        kTokScalarHalf, kTokVectorShort, kTokScalarShort, kTokKeywords, kTokConstBuffer,
        kTokBindCB, kTokSetBuffer,
        kTokConstantColor, kTokCombine, kTokCombineSource, kTokOne, kTokDouble, kTokQuad,
        kTokLerp, kTokDot3, kTokDot3rgba, kTokLightmapMode, kTokTexGen,
        kTokTexGenMode, kTokVertexComponent, kTokCompareFunc,
        kTokMode, kTokDensity, kTokFogMode,
        kTokRef, kTokReadMask, kTokWriteMask, kTokComp, kTokCompFront, kTokCompBack,
        kTokStencilPass, kTokStencilFail, kTokStencilZFail,
        kTokStencilPassFront, kTokStencilFailFront, kTokStencilZFailFront,
        kTokStencilPassBack, kTokStencilFailBack, kTokStencilZFailBack,
        kTokStencilOp, kTokColorMaskValue, kTokColorMaterialMode,
        kTokLastNamed,
    };

    enum LexState : int32_t
    {
        kLexMain,
        kLexTexture,
        kLexTexGen,
        kLexChannel,
        kLexCompare,
        kLexFog,
        kLexStencil,
        kLexColorMask,
        kLexColorMaterial,
    };

    struct Token
    {
        int32_t kind = kTokEnd;
        std::string text;
        float number = 0.0f;
        int32_t value = 0;
    };

    class Scanner
    {
    public:
        // Errors go to the list with the "Parse error: " prefix; directives add their own messages.
        Scanner(const char* text, size_t length, ShaderMessageList* messages);

        // Kind 0 at the end of input, and for ever after an error that ends the stream.
        void Next(Token& token);

        int32_t GetLine() const { return m_Line; }
        LexState GetState() const { return m_State; }
        void ReportError(const char* text);

    private:
        // The next raw character, 0 at the end (a NUL byte reads as the end as well).
        int32_t ReadChar();
        int32_t PeekChar() const;
        bool ScanBlockComment();
        bool ScanLineDirective();
        bool ScanMessageDirective(bool isError);
        size_t MatchKeyword(size_t pos, int32_t& kind, int32_t& value, int32_t& nextState) const;
        size_t MatchColorMask(size_t pos, int32_t& value) const;

        std::vector<char> m_Buffer;
        size_t m_Length;
        size_t m_Pos = 0;
        // A "#line" directive may set the line to the largest number; counting past it must not wrap.
        void NextLine() { m_Line += m_Line < INT32_MAX ? 1 : 0; }
        int32_t m_Line = 1;
        LexState m_State = kLexMain;
        bool m_Ended = false;
        ShaderMessageList* m_Messages;
    };
}
