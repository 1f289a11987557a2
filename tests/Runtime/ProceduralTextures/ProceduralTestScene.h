// What the procedural tests share: the classes registered, a recording device, the procedural
// system, a download cache in a temporary home, and materials made from the kit's sample package.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ProceduralTextures/ProceduralTypes.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Support/TempFolder.h"

class ProceduralArchive;
class ProceduralMaterial;
class ProceduralTexture;

struct RecordedUpload
{
    int32_t textureID, width, height, format, mipCount, dataSize;
    std::vector<uint8_t> bytes;
};

class ProceduralRecordingDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height,
        int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace) override;
    std::vector<RecordedUpload> uploads;
};

// An input of a data record: its kit type, identifier and slot, the first two components of its
// value and the stored identifiers of the outputs it alters.
ProceduralInput MakeRecordInput(const char* name, int32_t internalType, uint32_t identifier, uint32_t index, float x, float y,
    std::set<uint32_t> altered);
// An RGBA32 output of one level, for the texture of the instance ID given.
ProceduralOutputDesc MakeRecordOutput(uint32_t storedID, int32_t type, int32_t texture);

// A data record of the sample package's "ice" graph, with its outputs diffuse (10) and normal (12)
// described for textures of the given instance IDs.
ProceduralMaterialData MakeIceRecord(int32_t log2Size, int32_t diffuseTexture, int32_t normalTexture);

class ProceduralSceneTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ProceduralRecordingDevice& Device() { return *m_Device; }
    ProceduralArchive* Archive() { return m_Archive; }
    // Made, filled from MakeIceRecord and woken (which queues it unless behaviour is 0 or 5).
    ProceduralMaterial* MakeIceMaterial(int32_t behaviour, uint32_t flags = 0, int32_t log2Size = 4, uint8_t hashByte = 1);
    // Runs the system until nothing is queued; the kit's computations since the last call.
    std::vector<std::string> Finish();
    static std::vector<std::string> TakeKitLog();

private:
    TempFolder m_Temp;
    ProceduralRecordingDevice* m_Device = nullptr;
    ProceduralArchive* m_Archive = nullptr;
};
