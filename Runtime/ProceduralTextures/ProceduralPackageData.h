// What a procedural package shares with its materials: the packed description and the linked data
// saved by prototype name, with the linker's pushed state of one link.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class ProceduralPackageData
{
public:
    ProceduralPackageData();
    ProceduralPackageData(const ProceduralPackageData&) = delete;
    ProceduralPackageData& operator=(const ProceduralPackageData&) = delete;

    void AddRef();
    // Frees the object with the last reference.
    void Release();

    void SetPackedDescription(std::vector<uint8_t> bytes) { m_Packed = std::move(bytes); }
    const std::vector<uint8_t>& GetPackedDescription() const { return m_Packed; }

    bool HasLinkedData(const std::string& name) const;
    // Null when there is none; the bytes stay valid while the package data lives.
    const uint8_t* GetLinkedData(const std::string& name, size_t* size) const;
    // Copies the bytes under name; refused (with a warning) when name already has data.
    bool SaveLinkedData(const std::string& name, const void* bytes, size_t size);

    // The linker's state, valid during one link.
    bool pushed = false;
    std::set<std::string> pushedNames;

private:
    ~ProceduralPackageData();

    std::atomic<int32_t> m_RefCount{ 1 };
    std::vector<uint8_t> m_Packed;
    std::map<std::string, std::vector<uint8_t>> m_LinkedData;
};
