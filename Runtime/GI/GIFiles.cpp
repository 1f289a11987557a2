/*
 * Turns a folder, a hash and a data kind into an open file and parses it into an object the caller
 * then owns. The public readers at the end share the ReadGIFile template, which builds the name,
 * opens the file with a fallback for archives, wraps it in a stream and runs the parser it was
 * given. That parser is a kit function or, for "rnt" and "ecm", one of the functions here, which
 * check the stored dimensions against the file size before they allocate. A failure gives false
 * and a null result, and is logged unless the caller asked for silence.
 */
#include "Runtime/GI/GIFiles.h"

#include <cstring>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Utilities/Hash128String.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/OrvixGeoStream.h"

// The -1 test has to come before the range check, or -1 would yield "nil". It gives the same name
// as index 5, while -2 and 6 give "nil", as slots 2 and 4 do.
const char* GetGIPlatformName(int32_t index)
{
    static const char* const kNames[6] = { "ref", "sse", "nil", "ps3", "nil", "neo" };
    if (index == -1)
        return "neo";
    if (index < 0 || index > 5)
        return "nil";
    return kNames[index];
}

// The first two characters of the hash string name a subfolder. A string that starts with "3f" and
// the extension "iws.neo" give "3f/3f....iws.neo".
std::string BuildGIFileName(const Hash128& hash, const char* extension)
{
    const std::string digits = Hash128ToString(hash);
    return digits.substr(0, 2) + "/" + digits + "." + extension;
}

std::string ResolveGIFilePath(const std::string& folder, const std::string& fileName)
{
    std::string path = AppendPathName(folder, fileName);
    FileSystem* fileSystem = GetFileSystem();
    // Without a file system the joined path is returned as it is, even when it is relative.
    if (fileSystem != nullptr && !fileSystem->IsAbsolutePath(path.c_str()))
        path = fileSystem->ToAbsolutePath(path.c_str());
    return path;
}

bool OpenGIFile(FileAccessor& file, const std::string& folder, const std::string& fileName, bool silent)
{
    if (file.Open(ResolveGIFilePath(folder, fileName).c_str(), FileOpenMode::Read, 0))
        return true;
    // rfind from position 0 tests only the start of the folder. For an archive the file is tried a
    // second time in a "Lightmaps" folder two levels up: "archive:/a/b/c" leads to
    // "archive:/a/Lightmaps". The error is logged only after both attempts, and names the file
    // without its folder.
    if (folder.rfind("archive:/", 0) == 0)
    {
        const std::string lightmaps = AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder)), "Lightmaps");
        if (file.Open(ResolveGIFilePath(lightmaps, fileName).c_str(), FileOpenMode::Read, 0))
            return true;
    }
    if (!silent)
        LogMessage(Format("Failed opening GI file: '%s'.\n", fileName.c_str()), 0, "", 0, kError, 0);
    return false;
}

namespace
{
    // The element count of a payload of a × b 4-byte values, or -1 when the dimensions are negative
    // or the payload cannot fit in the stream's bytes after the 8-byte header.
    int64_t PayloadCount(int32_t a, int32_t b, uint64_t streamSize)
    {
        // This has to come before the casts, since a negative value would turn into a huge
        // unsigned one.
        if (a < 0 || b < 0)
            return -1;
        // Two non-negative 32-bit factors give less than 2^62, so neither this product nor the
        // multiplication by 4 below can wrap.
        const uint64_t count = uint64_t(a) * uint64_t(b);
        const uint64_t available = streamSize >= 8 ? streamSize - 8 : 0;
        // A 72-byte stream leaves 64 bytes after the header: 4 × 4 values need 64 and pass, 4 × 5
        // need 80 and are refused.
        if (count * 4 > available || count * 4 > kMaxGIPayloadBytes)
            return -1;
        return int64_t(count);
    }
}

RadiosityNormalTexture* ReadRadiosityNormalTexture(Geo::IGeoStream& stream, uint64_t streamSize)
{
    int32_t width = 0, height = 0;
    if (stream.Read(&width, 4, 1) != 1 || stream.Read(&height, 4, 1) != 1)
        return nullptr;
    const int64_t count = PayloadCount(width, height, streamSize);
    if (count < 0)
        return nullptr;
    // The texels share the block with the header: 8 × 4 texels take 128 + 16 = 144 bytes. With a
    // count of 0 only the header's 16 bytes are requested, and m_Texels then points at the end of
    // the block and must not be read.
    uint8_t* memory = static_cast<uint8_t*>(Geo::AlignedMalloc(size_t(count) * 4 + 16, 16));
    if (memory == nullptr)
        return nullptr;
    static_assert(sizeof(RadiosityNormalTexture) <= 16, "the texels start at the 16-byte boundary");
    RadiosityNormalTexture* texture = reinterpret_cast<RadiosityNormalTexture*>(memory);
    texture->m_Width = width;
    texture->m_Height = height;
    texture->m_Texels = reinterpret_cast<uint32_t*>(memory + 16);
    if (count > 0 && stream.Read(texture->m_Texels, 4, uint64_t(count)) != uint64_t(count))
    {
        Geo::AlignedFree(memory);
        return nullptr;
    }
    return texture;
}

// This one call releases the texels too; m_Texels points into the same block and must not be freed
// by itself.
void FreeRadiosityNormalTexture(RadiosityNormalTexture* texture)
{
    Geo::AlignedFree(texture);
}

// Returns null when either allocation fails. Unless both counts are positive, m_Values stays null
// while the counts are kept as given.
EcmData* CreateEcmData(int32_t countA, int32_t countB)
{
    EcmData* ecm = static_cast<EcmData*>(AllocateLabeled(sizeof(EcmData), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", 0));
    if (ecm == nullptr)
        return nullptr;
    ecm->m_Values = nullptr;
    ecm->m_CountA = countA;
    ecm->m_CountB = countB;
    if (countA > 0 && countB > 0)
    {
        ecm->m_Values = static_cast<uint32_t*>(AllocateLabeled(size_t(countA) * size_t(countB) * 4, 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", 0));
        if (ecm->m_Values == nullptr)
        {
            FreeLabeled(ecm, kMemGI);
            return nullptr;
        }
    }
    return ecm;
}

// Replaces the contents of an existing object. The counts are stored before the values are checked
// and read, so after a false result they may not match m_Values, and the object is only fit for
// FreeEcmData.
bool ReadEcmData(EcmData& ecm, Geo::IGeoStream& stream, uint64_t streamSize)
{
    int32_t a = 0, b = 0;
    if (stream.Read(&a, 4, 1) != 1 || stream.Read(&b, 4, 1) != 1)
        return false;
    ecm.m_CountA = a;
    ecm.m_CountB = b;
    // A zero or negative dimension carries no values; a negative one is not a size to multiply.
    if (a <= 0 || b <= 0)
        return a >= 0 && b >= 0;
    const int64_t count = PayloadCount(a, b, streamSize);
    if (count < 0)
        return false;
    // The old values are released before the new block is requested; if that request fails,
    // m_Values is null and a later FreeEcmData does not release the old block twice.
    FreeLabeled(ecm.m_Values, kMemGI);
    ecm.m_Values = static_cast<uint32_t*>(AllocateLabeled(size_t(count) * 4, 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", 0));
    if (ecm.m_Values == nullptr)
        return false;
    return stream.Read(ecm.m_Values, 4, uint64_t(count)) == uint64_t(count);
}

// The values are a separate allocation and go first, while the pointer to them can still be read.
void FreeEcmData(EcmData* ecm)
{
    if (ecm == nullptr)
        return;
    FreeLabeled(ecm->m_Values, kMemGI);
    FreeLabeled(ecm, kMemGI);
}

namespace
{
    // The shape every reader shares: name, open, parse through a stream, report.
    template<class T, class Parse>
    bool ReadGIFile(T*& out, const std::string& folder, const Hash128& hash, const char* kind, bool platformSpecific, int32_t platformIndex,
        bool silent, Parse parse)
    {
        // Cleared first so that each failing path leaves the caller with null, whatever the
        // pointer held before.
        out = nullptr;
        std::string extension = kind;
        if (platformSpecific)
            extension = extension + "." + GetGIPlatformName(platformIndex);
        const std::string fileName = BuildGIFileName(hash, extension.c_str());
        FileAccessor file;
        // OpenGIFile has already logged the failure when silent is false, so nothing is reported
        // again here.
        if (!OpenGIFile(file, folder, fileName, silent))
            return false;
        OrvixGeoStream stream(file);
        out = parse(stream, file.Size());
        if (out == nullptr && !silent)
        {
            LogMessage(Format("Failed reading from: '%s'.\n", fileName.c_str()), 0, "", 0, kError, 0);
            return false;
        }
        // A silent read that fails to parse is still a failure: callers must not take the null
        // result for loaded data.
        return out != nullptr;
    }
}

// The platform name becomes part of the extension, so index 5 reads a file that ends in
// ".iws.neo". Kinds that pass false to ReadGIFile, such as "vis", use the same file name for each
// platformIndex.
bool ReadInputWorkspaceFile(Enlighten::InputWorkspace*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent)
{
    return ReadGIFile(out, folder, hash, "iws", true, platformIndex, silent,
        [](Geo::IGeoStream& s, uint64_t) { return Enlighten::ReadInputWorkspaceFromStream(s, 4); });
}

bool ReadVisibilityDataFile(Enlighten::VisibilityData*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent)
{
    return ReadGIFile(out, folder, hash, "vis", false, platformIndex, silent,
        [](Geo::IGeoStream& s, uint64_t) { return Enlighten::ReadVisibilityDataFromStream(s); });
}

bool ReadAlbedoWorkspaceFile(Enlighten::AlbedoWorkspaceMaterialData*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent)
{
    return ReadGIFile(out, folder, hash, "taw", false, platformIndex, silent,
        [](Geo::IGeoStream& s, uint64_t) { return Enlighten::ReadAlbedoWorkspaceFromStream(s, 1); });
}

bool ReadRadSystemCoreFile(Enlighten::RadSystemCore*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent)
{
    return ReadGIFile(out, folder, hash, "rsc", true, platformIndex, silent,
        [](Geo::IGeoStream& s, uint64_t) { return Enlighten::ReadRadSystemCoreFromStream(s, 0); });
}

// Passes the file size on, since the reader needs it to bound the texel count. Release the result
// with FreeRadiosityNormalTexture.
bool ReadRadiosityNormalTextureFile(RadiosityNormalTexture*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent)
{
    return ReadGIFile(out, folder, hash, "rnt", false, platformIndex, silent,
        [](Geo::IGeoStream& s, uint64_t size) { return ReadRadiosityNormalTexture(s, size); });
}

bool ReadEcmDataFile(EcmData*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent)
{
    return ReadGIFile(out, folder, hash, "ecm", false, platformIndex, silent, [](Geo::IGeoStream& s, uint64_t size) {
        // Starts from an empty object with null values, which ReadEcmData fills. If that fails the
        // object is freed here, and the null result makes ReadGIFile report the failure.
        EcmData* ecm = CreateEcmData(0, 0);
        if (ecm != nullptr && !ReadEcmData(*ecm, s, size))
        {
            FreeEcmData(ecm);
            ecm = nullptr;
        }
        return ecm;
    });
}

bool ReadRadProbeSetCoreFile(Enlighten::RadProbeSetCore*& out, const std::string& folder, const Hash128& hash, int32_t platformIndex, bool silent)
{
    return ReadGIFile(out, folder, hash, "rpc", true, platformIndex, silent,
        [](Geo::IGeoStream& s, uint64_t) { return Enlighten::ReadRadProbeSetCoreFromStream(s, 255); });
}
