// The records a procedural material is made of: its inputs with their values, the descriptions of
// its outputs and the data record that is queued, linked and computed on the worker.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Platform/ProceduralKit/ProceduralKit.h"

class Texture2D;
class ProceduralPackageData;
struct ProceduralHandleHolder;

// Material flags (m_Flags).
enum : uint32_t
{
    kProceduralAnimated = 0x4,
    kProceduralRecreateTextures = 0x8,
    kProceduralFixedSizeAndSeed = 0x20,
    kProceduralGenerationRequested = 0x40,
    kProceduralClone = 0x80,
    kProceduralReloaded = 0x200,
    kProceduralInvalid = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralHoldsInUse = 0x8000,
    kProceduralCacheWritten = 0x10000,
    kProceduralInputChangedSinceLoad = 0x20000,
};

// Loading behaviours (m_LoadingBehavior).
enum : int32_t
{
    kProceduralDoNothing = 0,
    kProceduralGenerate = 1,
    kProceduralBakeAndKeep = 2,
    kProceduralBaked = 3,
    kProceduralCache = 4,
    kProceduralDoNothingAndCache = 5,
};

// Input flags (ProceduralInput::flags).
enum : uint32_t
{
    kInputNoHint = 0x1,
    kInputChanged = 0x2,
    kInputAlwaysHint = 0x4,
    kInputMustApply = 0x8,
    kInputClamp = 0x10,
};

// Property types of inputs that the code treats apart.
enum : int32_t
{
    kProceduralEnumType = 7,
    kProceduralTextureType = 8,
};

// The kit's image input type.
const int32_t kKitImageInput = 5;

struct ProceduralValue
{
    float scalar[4] = {};
    PPtr<Texture2D> texture;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ProceduralValue"; }
};

struct ProceduralEnumItem
{
    int32_t value = 0;
    std::string text;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ProceduralEnumItem"; }
};

struct ProceduralInput
{
    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int32_t type = 1;
    ProceduralValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0; // run time
    std::vector<std::string> componentLabels;
    float minimum = -3.40282347e38f;
    float maximum = 3.40282347e38f;
    float step = 0.0f;
    std::vector<ProceduralEnumItem> enumValues;
    uint32_t flags = kInputMustApply;
    std::set<uint32_t> alteredTexturesUID;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ProceduralInput"; }
};

// Components of a kit input type; 0 for images and the unsupported types 6 and 7.
int32_t GetKitComponentCount(int32_t internalType);
bool IsKitIntegerType(int32_t internalType);

// Description of one output, kept by its texture and copied by the material.
struct ProceduralOutputDesc
{
    enum : uint32_t { kUploaded = 0x2, kMustBind = 0x4 };
    enum : int32_t { kNothing = 0, kPlaceholder = 1, kBakedPixels = 3, kGeneratedPixels = 4 };

    int32_t textureInstanceID = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    int32_t alphaSource = 0;
    uint32_t linkedOutputIdentifier = 0;
    int32_t deviceFormat = 0;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    // Low half: the identifier in the current link; high half: the one stored in the package.
    uint64_t textureUID = 0;
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kNothing;
    bool hasPixels = false;
    int32_t usageMode = 0;

    uint32_t CurrentID() const { return uint32_t(textureUID); }
    uint32_t StoredID() const { return uint32_t(textureUID >> 32); }
    void SetCurrentID(uint32_t id) { textureUID = (textureUID & 0xFFFFFFFF00000000ULL) | id; }
    uint32_t CurrentAlphaID() const { return uint32_t(alphaSourceUID); }
    uint32_t StoredAlphaID() const { return uint32_t(alphaSourceUID >> 32); }
    void SetCurrentAlphaID(uint32_t id) { alphaSourceUID = (alphaSourceUID & 0xFFFFFFFF00000000ULL) | id; }
};

// The kit's description of an image given to an image input, with the buffer it is filled into.
struct ProceduralInputImage
{
    int32_t textureInstanceID = 0;
    // Its pixels pointer is set to `pixels` each time the description is pushed.
    ProceduralKit::InputImageDesc desc;
    std::vector<uint8_t> pixels;
};

// The unit that is queued, linked and computed. Copies share the holder and the package data.
class ProceduralMaterialData
{
public:
    ProceduralMaterialData();
    ProceduralMaterialData(const ProceduralMaterialData& other);
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();

    // Takes a reference on holder (null releases the current one).
    void SetHolder(ProceduralHandleHolder* holder);
    ProceduralHandleHolder* GetHolder() const { return m_Holder; }
    void SetPackageData(ProceduralPackageData* data);
    ProceduralPackageData* GetPackageData() const { return m_PackageData; }

    bool IsInvalid() const { return (m_Flags & kProceduralInvalid) != 0; }
    ProceduralInput* FindInput(const std::string& name);
    const ProceduralInput* FindInput(const std::string& name) const;

    int32_t owner = 0;
    std::string m_PrototypeName;
    uint32_t m_Flags = 0;
    std::vector<ProceduralInput> m_Inputs;
    std::vector<ProceduralInputImage> inputImages;
    std::vector<ProceduralOutputDesc> outputs;
    Hash128 m_Hash;
    int32_t m_LoadingBehavior = kProceduralGenerate;

private:
    ProceduralHandleHolder* m_Holder = nullptr;
    ProceduralPackageData* m_PackageData = nullptr;
};

// The built-in inputs, found by name.
extern const char* const kOutputSizeInput;
extern const char* const kRandomSeedInput;
extern const char* const kTimeInput;

// Loading behaviours 4 and 5 keep their outputs in the output cache.
bool UsesProceduralCache(int32_t loadingBehavior);
// $outputsize and $randomseed of a material that fixes them at link time: not pushed, not indexed.
bool IsFixedProceduralInput(const ProceduralMaterialData& record, const ProceduralInput& input);

// The components pushed to an integer input: truncated, within the 32-bit range, 0 for non-finite.
void GetProceduralIntegerComponents(const ProceduralValue& value, int32_t out[4]);

// What a SetInput does to one input's value, apart from the material's reactions: enumeration
// snapping, rounding and clamping by kind, and the comparison. Non-finite components are refused
// (logged, value kept) and answer false.
bool ApplyInputValue(ProceduralInput& input, const ProceduralValue& value, int32_t materialInstanceID, bool& changed);
