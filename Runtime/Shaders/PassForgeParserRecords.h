// The parsed form of a PassForge shader text: everything the text said, each render-state value a
// literal or a reference to a material property. Lives for one load only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

// Defines the tree that holds a parsed shader: a shader holds properties and sub-shaders, a
// sub-shader holds passes, and a normal pass holds its state, texture stages and sub-program
// lists. Shaders, sub-shaders and passes can't be copied, and they free the children they own when
// destroyed. The smaller records are plain values. A sub-program list is the exception, as it has
// to be freed with DeleteSubProgramList.
class ShaderMessageList;

namespace PassForge
{
    // Test propertyID, not value, to tell the two forms apart: Property(7) gives value 0 and
    // propertyID 7, while Literal(0) gives value 0 and propertyID -1.
    struct ValueOrProperty
    {
        float value = 0.0f;
        // -1: the value is a literal; otherwise the property name whose material value is used.
        int32_t propertyID = -1;

        static ValueOrProperty Literal(float v) { ValueOrProperty r; r.value = v; return r; }
        static ValueOrProperty Property(int32_t id) { ValueOrProperty r; r.propertyID = id; return r; }
    };

    // Has two levels of reference: each component can name its own property, and colorPropertyID
    // can name one for the whole colour. Literal leaves all five IDs at -1.
    struct ColorValueOrProperty
    {
        ValueOrProperty r, g, b, a;
        int32_t colorPropertyID = -1;

        static ColorValueOrProperty Literal(float r, float g, float b, float a);
    };

    struct StencilOpBlock
    {
        ValueOrProperty pass, fail, zFail;
        ValueOrProperty comp = ValueOrProperty::Literal(8.0f);
    };

    // source is indexed by component and holds the channel feeding it, or -1. targetMask has one
    // bit per component and sourceMask one per channel, so kComponentCount must not grow past 32.
    struct ChannelBindingMap
    {
        enum { kComponentCount = 28 };
        int32_t source[kComponentCount];
        uint32_t targetMask = 0;
        uint32_t sourceMask = 0;

        ChannelBindingMap();
    };

    // Valid pairs: vertex to Vertex, any channel to Attr0-15, normal to Normal, colour to Color,
    // texture coordinates and tangent to the texture coordinate components.
    bool IsValidChannelBinding(int32_t channel, int32_t component);
    // With check set, an invalid pair is reported ("Invalid channel binding (%d to %d)", line 0)
    // and left out.
    void AddChannelBinding(ChannelBindingMap& map, int32_t channel, int32_t component, bool check, ShaderMessageList* messages);
    // For a component bound in both maps the source's channel wins; components bound only in the
    // target stay as they are.
    void MergeChannelBindings(ChannelBindingMap& target, const ChannelBindingMap& source);

    enum ParserPropertyType : int32_t
    {
        kParserPropColor = 0,
        kParserPropVector = 1,
        kParserPropFloat = 2,
        kParserPropRange = 3,
        kParserPropTexture = 4,
    };

    // Bit positions are tied to the name table in ParserProperty::AddAttribute, so reordering or
    // inserting a flag means changing both.
    enum ParserPropertyFlags : int32_t
    {
        kPropHideInInspector = 1 << 0,
        kPropPerRendererData = 1 << 1,
        kPropNoScaleOffset = 1 << 2,
        kPropNormal = 1 << 3,
        kPropHDR = 1 << 4,
        kPropGamma = 1 << 5,
    };

    struct ParserProperty
    {
        std::string name;
        std::string description;
        // AddAttribute puts only non-flag names here, so HDR ends up in flags alone. A repeated
        // name is stored again.
        std::vector<std::string> attributes;
        int32_t type = kParserPropFloat;
        int32_t flags = 0;
        float defaultValue[4] = { 0, 0, 0, 0 };
        std::string defaultTexture;
        int32_t textureDimension = 5;

        // Flag names match in any case ("sRGB" is Gamma too); other names are kept in order.
        void AddAttribute(const std::string& attribute);
    };

    // Copied whole into each ParserPass built from it. Enumerated states and masks are held as
    // floats so that they can also be property references; small whole numbers such as 15 or 255
    // are exact in a float.
    struct ParserPassState
    {
        ParserPassState();

        std::string name;
        ValueOrProperty zTest = ValueOrProperty::Literal(4.0f);
        ValueOrProperty zWrite = ValueOrProperty::Literal(1.0f);
        int32_t alphaTestFunc = 0;
        ValueOrProperty alphaTestRef;
        ValueOrProperty shininess;
        ValueOrProperty cull = ValueOrProperty::Literal(2.0f);
        ValueOrProperty offsetFactor;
        ValueOrProperty offsetUnits;
        bool lighting = false;
        ValueOrProperty alphaToMask;
        ValueOrProperty blendSrc = ValueOrProperty::Literal(1.0f);
        ValueOrProperty blendDst;
        ValueOrProperty blendSrcAlpha = ValueOrProperty::Literal(1.0f);
        ValueOrProperty blendDstAlpha;
        ValueOrProperty blendOp;
        ValueOrProperty blendOpAlpha;
        ValueOrProperty colorMask = ValueOrProperty::Literal(15.0f);
        ColorValueOrProperty color = ColorValueOrProperty::Literal(0, 0, 0, 1.1f);
        ColorValueOrProperty matDiffuse = ColorValueOrProperty::Literal(0, 0, 0, 1);
        ColorValueOrProperty matAmbient = ColorValueOrProperty::Literal(0, 0, 0, 1);
        ColorValueOrProperty matSpecular = ColorValueOrProperty::Literal(0, 0, 0, 1);
        ColorValueOrProperty matEmission = ColorValueOrProperty::Literal(0, 0, 0, 1);
        bool separateSpecular = false;
        StencilOpBlock stencilOps, stencilOpsFront, stencilOpsBack;
        ValueOrProperty stencilReadMask = ValueOrProperty::Literal(255.0f);
        ValueOrProperty stencilWriteMask = ValueOrProperty::Literal(255.0f);
        ValueOrProperty stencilRef;
        ValueOrProperty fogStart, fogEnd, fogDensity;
        ColorValueOrProperty fogColor;
        int32_t fogMode = -1;
        int32_t gpuProgramID = -1;
        int32_t colorMaterial = 0;
        ChannelBindingMap channelBindings;
        ShaderTagMap tags;
        int32_t lod = 0;
    };

    struct ParserTextureStage
    {
        int32_t texturePropertyID = -1;
        uint32_t colorCombiner = 0x01010000u;
        uint32_t alphaCombiner = 0x01050004u;
        ColorValueOrProperty constantColor = ColorValueOrProperty::Literal(0, 0, 0, 0);
        // Tells a stage with no constant colour from one whose colour is literally 0, 0, 0, 0,
        // which constantColor alone can't show.
        bool hasConstantColor = false;
        bool usesLightmapMatrix = false;
    };

    // These four records give their numbers no default values, so a plain local declaration leaves
    // them indeterminate; fill every field before reading it.
    struct ParserVectorParam { std::string name; int32_t type; int32_t index; int32_t components; };
    struct ParserMatrixParam { std::string name; int32_t type; int32_t index; int32_t rows; };
    struct ParserTextureParam { std::string name; int32_t index; int32_t sampler; int32_t dimension; };
    struct ParserBufferParam { std::string name; int32_t index; };

    struct ParserConstantBuffer
    {
        std::string name;
        std::vector<ParserMatrixParam> matrixParams;
        std::vector<ParserVectorParam> vectorParams;
        int32_t size = 0;
    };

    struct ParserSubProgram
    {
        ParserSubProgram();

        std::string programText;
        ChannelBindingMap channelBindings;
        ShaderKeywordSet keywords;
        std::vector<ParserVectorParam> vectorParams;
        std::vector<ParserMatrixParam> matrixParams;
        std::vector<ParserTextureParam> textureParams;
        std::vector<ParserBufferParam> bufferParams;
        std::vector<ParserConstantBuffer> constantBuffers;
        std::vector<std::pair<std::string, int32_t>> constantBufferBindings;
    };

    // The vector doesn't delete what its pointers refer to, so clearing or deleting it directly
    // would leak the sub-programs.
    typedef std::vector<ParserSubProgram*> ParserSubProgramList;
    void DeleteSubProgramList(ParserSubProgramList* list);

    // Each derived pass class hands its own value to the base constructor, so code holding a
    // ParserBasePass can pick the right cast.
    enum ParserPassType : int32_t
    {
        kParserPassNormal = 0,
        kParserPassUse = 1,
        kParserPassGrab = 2,
    };

    class ParserBasePass
    {
    public:
        explicit ParserBasePass(int32_t type) : passType(type) {}
        // Must stay virtual: ParserSubShader deletes its passes through this type, and ParserPass
        // has sub-program lists to free.
        virtual ~ParserBasePass() {}
        ParserBasePass(const ParserBasePass&) = delete;
        ParserBasePass& operator=(const ParserBasePass&) = delete;

        int32_t passType;
    };

    class ParserPass : public ParserBasePass
    {
    public:
        enum { kProgramSlots = 6 };
        explicit ParserPass(const ParserPassState& fromState);
        ~ParserPass() override;

        ParserPassState state;
        std::vector<ParserTextureStage> stages;
        // Owned by the pass; null means an empty slot. A list must sit in one slot only, or the
        // destructor would delete it twice.
        ParserSubProgramList* programs[kProgramSlots];
    };

    class ParserUsePass : public ParserBasePass
    {
    public:
        explicit ParserUsePass(const std::string& name) : ParserBasePass(kParserPassUse), usePassName(name) {}
        // Holds just the name; this record has no pointer to the pass it refers to, so there is
        // nothing extra to free.
        std::string usePassName;
    };

    class ParserGrabPass : public ParserBasePass
    {
    public:
        ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
        std::string name;
        std::string textureName;
        ShaderTagMap tags;
    };

    struct ParserSubShader
    {
        ParserSubShader() = default;
        ~ParserSubShader();
        ParserSubShader(const ParserSubShader&) = delete;
        ParserSubShader& operator=(const ParserSubShader&) = delete;

        // Owned, with the kinds mixed in one list and told apart by passType. Each pass must come
        // from new and belong to one sub-shader, since the destructor deletes it.
        std::vector<ParserBasePass*> passes;
        ShaderTagMap tags;
        int32_t lod = 0;
    };

    struct ParserShader
    {
        ParserShader() = default;
        ~ParserShader();
        ParserShader(const ParserShader&) = delete;
        ParserShader& operator=(const ParserShader&) = delete;

        std::vector<ParserProperty> properties;
        std::vector<ParserSubShader*> subShaders;
        std::string name;
        std::string customEditor;
        std::string fallbackName;
        std::vector<std::pair<std::string, std::string>> dependencies;
        // Separate from fallbackName, because an empty name can't tell a fallback switched off
        // from one that was not given.
        bool fallbackOff = false;
    };
}
