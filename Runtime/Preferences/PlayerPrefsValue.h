// One stored preference: its kind and value. The kind is part of the entry, so a value is read back
// only as what it was written as.
#pragma once

#include <cstdint>
#include <string>

// The numbers are also the kind bytes of the preferences file; never renumber them.
enum class PlayerPrefsKind : uint8_t
{
    kInteger = 1,
    kFloat = 2,
    kString = 3,
};

struct PlayerPrefsValue
{
    PlayerPrefsKind kind = PlayerPrefsKind::kInteger;
    int32_t integer = 0;
    float number = 0.0f;
    std::string text;

    static PlayerPrefsValue Integer(int32_t value);
    static PlayerPrefsValue Float(float value);
    static PlayerPrefsValue String(std::string value);
};

// Same kind and the same bytes: floats compare by bit pattern, so NaN equals itself and -0 is not 0.
bool operator==(const PlayerPrefsValue& a, const PlayerPrefsValue& b);
inline bool operator!=(const PlayerPrefsValue& a, const PlayerPrefsValue& b) { return !(a == b); }
