/*
 * Keeps the rendered outputs of a procedural material on disk and brings them back, so that a
 * later computation can skip rendering them. ReadProceduralCache loads one file per output into
 * the system's job outputs and notes each identifier in cachedOutputs; WriteProceduralCache takes
 * that same set afterwards and stores the results that are not in it. Both keep the entry's list
 * of names in step with the files and remove an entry whose list has become empty.
 */
#include "Runtime/ProceduralTextures/ProceduralCache.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <algorithm>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/DownloadCache.h"

namespace
{
    // Shared by the whole process; while it is null, written files are simply not marked.
    bool (*s_ExcludeFromBackup)(const char* path, bool exclude) = nullptr;
    // 4096 x 4096 with its chain: no larger file is read.
    const uint64_t kMaxCacheData = 4096ull * 4096 * 4 * 4 / 3 + 64;

    // Puts the value together byte by byte, lowest first, so p needs no alignment: 00 01 00 00
    // gives 256.
    uint32_t ReadU32(const uint8_t* p)
    {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    // An empty result means the cache is off or has no active folder, and both callers then do
    // without it.
    std::string CacheFolderOf(const ProceduralMaterialData& record, bool create)
    {
        DownloadCache& cache = DownloadCache::Instance();
        if (!cache.IsEnabled() || cache.GetActiveFolder() == nullptr)
            return std::string();
        return cache.GetActiveFolder()->GetPath(GetProceduralCacheFolderName(record.m_Hash), create);
    }

    // The pointer leads into record.outputs and holds only while that container is unchanged.
    const ProceduralOutputDesc* OutputOfTexture(const ProceduralMaterialData& record, int32_t textureInstanceID)
    {
        for (const ProceduralOutputDesc& output : record.outputs)
            if (output.textureInstanceID == textureInstanceID)
                return &output;
        return nullptr;
    }

    bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return false;
        bool ok = std::fseek(file, 0, SEEK_END) == 0;
        long length = ok ? std::ftell(file) : -1;
        // The length is checked before the buffer is sized, so an oversized file costs no memory.
        // A full 4096 x 4096 chain takes 89478484 bytes and fits under the limit.
        ok = ok && length >= 0 && uint64_t(length) <= kMaxCacheData + kProceduralCacheHeaderSize && std::fseek(file, 0, SEEK_SET) == 0;
        if (ok)
        {
            out.resize(size_t(length));
            // An empty file counts as read; the header size check in ParseProceduralCacheFile then
            // refuses it.
            ok = out.empty() || std::fread(out.data(), 1, out.size(), file) == out.size();
        }
        std::fclose(file);
        return ok;
    }

    void Unlist(std::vector<std::string>& names, const std::string& name)
    {
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    }
}

void SetProceduralCacheBackupExclusion(bool (*exclude)(const char* path, bool exclude))
{
    s_ExcludeFromBackup = exclude;
}

std::string GetProceduralCacheFolderName(const Hash128& hash)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string name;
    for (int i = 0; i < 16; ++i)
    {
        uint8_t byte = hash.GetByte(i);
        // The high half goes first and a leading zero stays, so byte 0x0a gives "0a" and the name
        // always has 32 characters.
        name.push_back(kDigits[byte >> 4]);
        name.push_back(kDigits[byte & 15]);
    }
    return name;
}

std::string GetProceduralCacheFileName(uint32_t outputIdentifier)
{
    return Format("%u.cache", outputIdentifier);
}

// Counts the levels down to 1 x 1, then adds up four bytes per pixel. For 8 x 2 the levels are
// 8x2, 4x1, 2x1 and 1x1, so a mip count of 0 or 4 gives 64 + 16 + 8 + 4 = 92, and 5 gives 0.
uint64_t GetGeneratedChainSize(uint32_t width, uint32_t height, uint32_t mipCount)
{
    if (width == 0 || height == 0)
        return 0;
    uint32_t full = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    uint32_t levels = mipCount == 0 ? full : mipCount;
    if (levels > full)
        return 0;
    uint64_t total = 0;
    // Widening w first keeps the product from wrapping in 32 bits.
    for (uint32_t l = 0, w = width, h = height; l < levels; ++l, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        total += uint64_t(w) * h * 4;
    return total;
}

bool ParseProceduralCacheFile(const uint8_t* data, size_t size, ProceduralCacheHeader& header, const uint8_t*& pixels)
{
    pixels = nullptr;
    if (data == nullptr || size < kProceduralCacheHeaderSize)
        return false;
    header.width = uint16_t(data[0] | data[1] << 8);
    header.height = uint16_t(data[2] | data[3] << 8);
    header.format[0] = data[4];
    header.format[1] = data[5];
    header.mipCount = data[6];
    header.dataSize = ReadU32(data + 8);
    // The sum is made in 64 bits, so a dataSize close to 4 GB cannot wrap round to a small length.
    if (uint64_t(header.dataSize) + kProceduralCacheHeaderSize != size)
        return false;
    // The pixels are uploaded as the chain the header describes: a shorter block would be read
    // past its end.
    if (header.format[0] != ProceduralKit::kFormatRGBA8 || GetGeneratedChainSize(header.width, header.height, header.mipCount) != header.dataSize)
        return false;
    pixels = data + kProceduralCacheHeaderSize;
    return true;
}

bool LoadProceduralCacheFile(const std::string& path, ProceduralCacheHeader& header, void*& pixels)
{
    pixels = nullptr;
    std::vector<uint8_t> bytes;
    const uint8_t* at = nullptr;
    if (!ReadWholeFile(path, bytes) || !ParseProceduralCacheFile(bytes.data(), bytes.size(), header, at))
        return false;
    // OnMalloc is required here because ReadProceduralCache frees a replaced result with OnFree;
    // the copy is needed because bytes ends with this function.
    pixels = ProceduralSystem::OnMalloc(header.dataSize, 16);
    if (pixels == nullptr)
        return false;
    std::copy_n(at, header.dataSize, static_cast<uint8_t*>(pixels));
    return true;
}

std::vector<uint8_t> WriteProceduralCacheFile(const ProceduralCacheHeader& header, const void* pixels)
{
    // The caller must supply header.dataSize readable bytes at pixels.
    std::vector<uint8_t> bytes(kProceduralCacheHeaderSize + header.dataSize);
    // Low byte first, as ParseProceduralCacheFile reads it: a width of 1024 is stored as 00 04.
    // Any change of layout has to be made in both functions.
    bytes[0] = uint8_t(header.width);
    bytes[1] = uint8_t(header.width >> 8);
    bytes[2] = uint8_t(header.height);
    bytes[3] = uint8_t(header.height >> 8);
    bytes[4] = header.format[0];
    bytes[5] = header.format[1];
    bytes[6] = header.mipCount;
    bytes[7] = 0;
    for (int i = 0; i < 4; ++i)
        bytes[8 + i] = uint8_t(header.dataSize >> (8 * i));
    if (header.dataSize != 0)
        std::copy_n(static_cast<const uint8_t*>(pixels), header.dataSize, bytes.begin() + kProceduralCacheHeaderSize);
    return bytes;
}

bool ReadProceduralCache(ProceduralSystem& system, ProceduralMaterialData& record, std::set<uint32_t>& cachedOutputs)
{
    if (!UsesProceduralCache(record.m_LoadingBehavior) || (record.m_Flags & kProceduralInputChangedSinceLoad) != 0)
        return false;
    std::string folder = CacheFolderOf(record, false);
    std::vector<std::string> names;
    // The entry's list decides: without a readable list that names something, no output file is
    // opened.
    if (folder.empty() || !DownloadCache::ReadInfoFile(folder, nullptr, &names) || names.empty())
        return false;
    bool all = true;
    std::map<int32_t, ProceduralKit::GeneratedTexture>& results = system.GetJobOutputs();
    for (const ProceduralOutputDesc& output : record.outputs)
    {
        // An output without a texture is neither loaded nor counted as missing, so it does not
        // spoil a full hit.
        if (output.textureInstanceID == 0)
            continue;
        std::string name = GetProceduralCacheFileName(output.StoredID());
        std::string path = folder + "/" + name;
        ProceduralCacheHeader header;
        void* copy = nullptr;
        if (LoadProceduralCacheFile(path, header, copy))
        {
            ProceduralKit::GeneratedTexture texture;
            texture.pixels = copy;
            texture.width = header.width;
            texture.height = header.height;
            texture.format[0] = header.format[0];
            texture.format[1] = header.format[1];
            texture.mipCount = header.mipCount;
            // emplace leaves an existing result for the same texture alone, so its pixels are
            // freed before the new ones take the slot; otherwise they would leak.
            auto [slot, inserted] = results.emplace(output.textureInstanceID, texture);
            if (!inserted)
            {
                ProceduralSystem::OnFree(slot->second.pixels);
                slot->second = texture;
            }
            cachedOutputs.insert(output.StoredID());
            continue;
        }
        std::error_code ignored;
        // A file that is missing or fails its checks is removed and unlisted, so that
        // WriteProceduralCache finds no file there and stores a fresh one. The error is ignored
        // because the file may not exist.
        std::filesystem::remove(path, ignored);
        Unlist(names, name);
        all = false;
    }
    if (names.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return false;
    }
    // Full and partial hits both get here: the list is saved without the dropped names and the
    // entry is touched with the present time.
    WriteEntryInfoNow(folder, names);
    DownloadCache::Instance().GetActiveFolder()->TouchEntry(folder, int64_t(std::time(nullptr)));
    // False after a partial hit still leaves the loaded results in place; cachedOutputs tells the
    // caller which outputs it need not render.
    return all;
}

void WriteProceduralCache(ProceduralSystem& system, ProceduralMaterialData& record, const std::set<uint32_t>& cachedOutputs)
{
    if (!UsesProceduralCache(record.m_LoadingBehavior) || (record.m_Flags & (kProceduralCacheWritten | kProceduralInputChangedSinceLoad)) != 0)
        return;
    std::string folder = CacheFolderOf(record, true);
    if (folder.empty())
        return;
    CacheFolder& cache = *DownloadCache::Instance().GetActiveFolder();
    std::vector<std::string> names;
    // The result is not checked, since an entry just created may have no list yet.
    DownloadCache::ReadInfoFile(folder, nullptr, &names);
    for (const auto& [textureID, result] : system.GetJobOutputs())
    {
        const ProceduralOutputDesc* output = OutputOfTexture(record, textureID);
        // Skips results for textures outside this record and those that were read from the cache.
        if (output == nullptr || cachedOutputs.count(output->StoredID()) != 0)
            continue;
        std::string name = GetProceduralCacheFileName(output->StoredID());
        std::string path = folder + "/" + name;
        std::error_code ignored;
        bool exists = std::filesystem::exists(path, ignored);
        // An existing file is kept only when the output is in one of these two states; in any
        // other state it is written again.
        bool written = exists && (output->uploadState == ProceduralOutputDesc::kBakedPixels || output->uploadState == ProceduralOutputDesc::kGeneratedPixels);
        if (!written)
        {
            ProceduralCacheHeader header;
            header.width = result.width;
            header.height = result.height;
            header.format[0] = result.format[0];
            header.format[1] = result.format[1];
            header.mipCount = result.mipCount;
            uint64_t size = GetGeneratedChainSize(result.width, result.height, result.mipCount);
            // The narrowing is harmless because the next line refuses sizes above kMaxCacheData
            // before the header is used.
            header.dataSize = uint32_t(size);
            if (size != 0 && size <= kMaxCacheData && cache.EnsureSpace(size + kProceduralCacheHeaderSize))
            {
                std::vector<uint8_t> bytes = WriteProceduralCacheFile(header, result.pixels);
                std::FILE* file = std::fopen(path.c_str(), "wb");
                written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
                if (file != nullptr)
                    written = std::fclose(file) == 0 && written;
                if (written && s_ExcludeFromBackup != nullptr)
                    s_ExcludeFromBackup(path.c_str(), true);
            }
            if (!written)
            {
                // A half-written file must not stay listed; the loop goes on so that the other
                // outputs can still be stored.
                std::filesystem::remove(path, ignored);
                Unlist(names, name);
                continue;
            }
        }
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    if (names.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return;
    }
    WriteEntryInfoNow(folder, names);
    // While this flag is set, later calls for the record return at the top.
    record.m_Flags |= kProceduralCacheWritten;
}
