// A data file of the game's content: JSON read without exceptions, each field's line remembered, so
// that a wrong field stops the build with its file, line and name. Fields are named by their JSON
// pointer ("/pieces/3/length"); a field's problem is logged as "file:line: field: problem". A key
// that stands twice in one object is such a problem too (the parser would keep the last silently).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Math/Vector3f.h"

class GameDataFile
{
public:
    // Reads and parses the file; false, logged with the line, when it cannot be read or parsed.
    bool Load(const std::string& path);
    // Parses text as if read from the named file (the tests' bad files).
    bool Parse(const std::string& name, const std::string& text);

    const nlohmann::json& Root() const { return m_Root; }
    const std::string& Name() const { return m_Name; }
    // The file's text without its closing line breaks: what a table the game reads as JSON holds.
    std::string TextAsWritten() const;
    // The line of the field, or of the nearest field within or above it.
    int LineOf(const std::string& pointer) const;
    // Logs the field's problem and returns false; every problem counts.
    bool Fail(const std::string& pointer, const std::string& problem);
    int Problems() const { return m_Problems; }

private:
    std::string m_Name;
    std::string m_Text;
    nlohmann::json m_Root;
    std::map<std::string, int> m_Lines;
    int m_Problems = 0;
};

// A field of a data file as the readers walk it: its value (null when absent) and its pointer.
struct GameDataField
{
    GameDataFile* file = nullptr;
    const nlohmann::json* value = nullptr;
    std::string pointer;

    bool Present() const { return value != nullptr && !value->is_null(); }
    GameDataField Field(const std::string& key) const;
    GameDataField Element(size_t index) const;
    size_t Size() const { return value != nullptr && (value->is_array() || value->is_object()) ? value->size() : 0; }
    bool Fail(const std::string& problem) const { return file->Fail(pointer, problem); }

    // Each reads the field into out; an absent field keeps out (its default) unless it is required.
    // A field of the wrong type is a problem, logged.
    bool IsObject(bool required = true) const;
    bool IsArray(bool required = true) const;
    bool Read(float& out, bool required = false) const;
    bool Read(int32_t& out, bool required = false) const;
    bool Read(bool& out, bool required = false) const;
    bool Read(std::string& out, bool required = false) const;
    // Three numbers, [x, y, z].
    bool Read(Vector3f& out, bool required = false) const;
    // A problem for every key of the object not in the known ones.
    bool OnlyKeys(std::initializer_list<const char*> known) const;
};

// True when the JSON number is within a float's range (the readers' numbers are floats).
bool FitsFloat(const nlohmann::json& number);

inline GameDataField RootField(GameDataFile& file)
{
    return GameDataField{ &file, &file.Root(), "" };
}
