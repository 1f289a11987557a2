// The output cache of procedural materials with loading behaviour 4 or 5: one download-cache entry
// per material hash, one "%u.cache" file per output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Platform/ProceduralKit/ProceduralKit.h"

struct Hash128;
class ProceduralMaterialData;
class ProceduralSystem;

struct ProceduralCacheHeader
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format[2] = {};
    uint8_t mipCount = 0;
    uint32_t dataSize = 0;
};

enum : size_t
{
    kProceduralCacheHeaderSize = 12,
};

// The entry name of a material's cache: its hash's sixteen bytes as two hex digits each, so that no
// two hashes share a folder.
std::string GetProceduralCacheFolderName(const Hash128& hash);
std::string GetProceduralCacheFileName(uint32_t outputIdentifier);

// Checks a whole cache file: the header, a length of exactly N + 12, a format the kit writes and N
// equal to the mip chain its size and mip count need. On success pixels points into data.
bool ParseProceduralCacheFile(const uint8_t* data, size_t size, ProceduralCacheHeader& header, const uint8_t*& pixels);
// Reads and checks one cache file; on success the pixels are a copy from ProceduralSystem::OnMalloc
// that the caller frees.
bool LoadProceduralCacheFile(const std::string& path, ProceduralCacheHeader& header, void*& pixels);
std::vector<uint8_t> WriteProceduralCacheFile(const ProceduralCacheHeader& header, const void* pixels);
// Bytes of the RGBA8 chain of a delivered texture (mip count 0: the full chain); 0 when impossible.
uint64_t GetGeneratedChainSize(uint32_t width, uint32_t height, uint32_t mipCount);

// Worker side of a computation: true when every output came from the cache (the results are then
// the system's job outputs).
bool ReadProceduralCache(ProceduralSystem& system, ProceduralMaterialData& record, std::set<uint32_t>& cachedOutputs);
void WriteProceduralCache(ProceduralSystem& system, ProceduralMaterialData& record, const std::set<uint32_t>& cachedOutputs);

// The platform's exclusion of a written file from device backups; the shell installs it.
void SetProceduralCacheBackupExclusion(bool (*exclude)(const char* path, bool exclude));
