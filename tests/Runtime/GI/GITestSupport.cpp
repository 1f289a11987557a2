/*
 * Builds fake GI data for tests in two forms: files on disk and an in-memory source. The file
 * writers take most of their contents from MakeGIKitTestFiles, add the rnt and ecm data built
 * here, and name each file by hash and extension. FakeGISource answers lookups straight from its
 * own lists, so a test fills those lists itself; writing a system or probe set to disk does not
 * register it there.
 */
#include "tests/Runtime/GI/GITestSupport.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "Runtime/Core/Utilities/Hash128String.h"
#include "Runtime/GI/GIFiles.h"
#include "tests/Platform/GIKit/GIKitTestData.h"
#include "tests/Support/TempFolder.h"

Hash128 MakeGITestHash(uint64_t first, uint64_t second)
{
    Hash128 hash;
    hash.m_First = first;
    hash.m_Second = second;
    return hash;
}

namespace
{
    // Creates each parent folder by cutting the path at every slash after the first character, so
    // "/tmp/a/b" tries "/tmp", then "/tmp/a". The result of mkdir is ignored, which lets existing
    // folders pass.
    void WriteGIFile(const std::string& folder, const Hash128& hash, const char* extension, const std::vector<uint8_t>& bytes)
    {
        const std::string name = BuildGIFileName(hash, extension);
        const std::string path = folder + "/" + name;
        // The folder and the hash's sub-folder.
        for (size_t i = 1; i < path.size(); ++i)
            if (path[i] == '/')
                mkdir(path.substr(0, i).c_str(), 0755);
        WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    }

    // Appends four bytes in the machine's own byte order; memcpy avoids any alignment demand on
    // the buffer.
    void PutI32(std::vector<uint8_t>& bytes, int32_t value)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, &value, 4);
    }
}

// texelCount is independent of width and height, so a test can build data whose header disagrees
// with its length. A 2 by 2 header with 4 texels gives 8 + 16 = 24 bytes.
std::vector<uint8_t> MakeRntBytes(int32_t width, int32_t height, int32_t texelCount)
{
    std::vector<uint8_t> bytes;
    PutI32(bytes, width);
    PutI32(bytes, height);
    for (int32_t i = 0; i < texelCount; ++i)
        PutI32(bytes, 0x7F7FFF00 + i);
    return bytes;
}

std::vector<uint8_t> MakeEcmBytes(int32_t a, int32_t b, int32_t valueCount)
{
    std::vector<uint8_t> bytes;
    PutI32(bytes, a);
    PutI32(bytes, b);
    for (int32_t i = 0; i < valueCount; ++i)
        PutI32(bytes, i * 3);
    return bytes;
}

void WriteGITestSystem(const std::string& folder, const Hash128& guid, const Hash128& dataHash, uint32_t width, uint32_t height,
    const std::vector<std::string>& skip)
{
    const GIKitTestFiles files = MakeGIKitTestFiles(Geo::GeoGuid{ guid.m_First, guid.m_Second }, Geo::GeoGuid{ 0, 0 }, width, height, 0);
    // Entries in skip must match the short kind exactly: "iws" leaves out that file, "iws.neo"
    // does not.
    auto wanted = [&](const char* kind) { return std::find(skip.begin(), skip.end(), kind) == skip.end(); };
    if (wanted("iws"))
        WriteGIFile(folder, dataHash, "iws.neo", files.iws);
    if (wanted("vis"))
        WriteGIFile(folder, dataHash, "vis", files.vis);
    if (wanted("rsc"))
        WriteGIFile(folder, dataHash, "rsc.neo", files.rsc);
    if (wanted("taw"))
        WriteGIFile(folder, dataHash, "taw", files.taw);
    if (wanted("rnt"))
        WriteGIFile(folder, dataHash, "rnt", MakeRntBytes(int32_t(width), int32_t(height), int32_t(width * height)));
    // Fixed contents whatever the system's size: the header 2, 3, then 0, 3, 6, 9, 12, 15.
    if (wanted("ecm"))
        WriteGIFile(folder, dataHash, "ecm", MakeEcmBytes(2, 3, 6));
}

void WriteGITestProbeSet(const std::string& folder, const Hash128& probeSetHash, uint32_t probeCount, const Hash128& sourceSystemGuid)
{
    const GIKitTestFiles files = MakeGIKitTestFiles(Geo::GeoGuid{ sourceSystemGuid.m_First, sourceSystemGuid.m_Second },
        Geo::GeoGuid{ probeSetHash.m_First, probeSetHash.m_Second }, 2, 2, probeCount);
    WriteGIFile(folder, probeSetHash, "rpc.neo", files.rpc);
}

// On a false return, out keeps its previous value.
bool FakeGISource::GetSystem(int32_t index, GISystemInfo& out)
{
    if (index < 0 || index >= int32_t(systems.size()))
        return false;
    out = systems[size_t(index)];
    return true;
}

bool FakeGISource::FindSystem(const Hash128& inputSystemHash, GISystemInfo& out)
{
    for (const GISystemInfo& system : systems)
    {
        if (system.m_InputSystemHash == inputSystemHash)
        {
            out = system;
            return true;
        }
    }
    return false;
}

bool FakeGISource::GetAtlas(int32_t index, GIAtlasInfo& out)
{
    if (index < 0 || index >= int32_t(atlases.size()))
        return false;
    out = atlases[size_t(index)];
    return true;
}

void FakeGISource::GetProbeSetHashes(std::vector<Hash128>& out)
{
    out.clear();
    for (const GITestProbeSet& set : probeSets)
        out.push_back(set.m_Hash);
}

// With duplicate hashes the first entry wins; -1 means no match.
int32_t FakeGISource::FindProbeSetOffset(const Hash128& probeSetHash)
{
    for (const GITestProbeSet& set : probeSets)
        if (set.m_Hash == probeSetHash)
            return set.m_Offset;
    return -1;
}
