// The realtime GI data files beside a scene: one file per system or probe set and data kind, named
// after its hash. The engine parses the "rnt" and "ecm" kinds itself; the kit parses the rest.
#pragma once

#include <cstdint>
#include <string>

struct Hash128;
class FileAccessor;
namespace Geo
{
    class IGeoStream;
}
namespace Enlighten
{
    struct InputWorkspace;
    struct VisibilityData;
    struct AlbedoWorkspaceMaterialData;
    struct RadSystemCore;
    struct RadProbeSetCore;
}

// One allocation: the header, then the texels at the 16-byte boundary.
struct RadiosityNormalTexture
{
    int32_t m_Width;
    int32_t m_Height;
    uint32_t* m_Texels;
};

struct EcmData
{
    uint32_t* m_Values;
    int32_t m_CountA;
    int32_t m_CountB;
};

// The largest "rnt" or "ecm" payload a reader accepts besides the file's own size.
const uint64_t kMaxGIPayloadBytes = uint64_t(1) << 30;

const char* GetGIPlatformName(int32_t index);
std::string BuildGIFileName(const Hash128& hash, const char* extension);
std::string ResolveGIFilePath(const std::string& folder, const std::string& fileName);
bool OpenGIFile(FileAccessor& file, const std::string& folder, const std::string& fileName, bool silent);

// streamSize bounds the payload: a file cannot hold more texels or values than its bytes.
RadiosityNormalTexture* ReadRadiosityNormalTexture(Geo::IGeoStream& stream, uint64_t streamSize);
void FreeRadiosityNormalTexture(RadiosityNormalTexture* texture);
EcmData* CreateEcmData(int32_t countA, int32_t countB);
bool ReadEcmData(EcmData& ecm, Geo::IGeoStream& stream, uint64_t streamSize);
void FreeEcmData(EcmData* ecm);

bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent);
bool ReadVisibilityDataFile(Enlighten::VisibilityData*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent);
bool ReadAlbedoWorkspaceFile(Enlighten::AlbedoWorkspaceMaterialData*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent);
bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent);
bool ReadRadiosityNormalTextureFile(RadiosityNormalTexture*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent);
bool ReadEcmDataFile(EcmData*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent);
bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent);
