// Construction and comparison of stored preference values.
#include "Runtime/Preferences/PlayerPrefsValue.h"

#include <cstring>
#include <utility>

PlayerPrefsValue PlayerPrefsValue::Integer(int32_t value)
{
    // The fields of the other kinds keep their defaults, so Integer(7) also carries number 0.0f
    // and an empty text.
    PlayerPrefsValue result;
    result.kind = PlayerPrefsKind::kInteger;
    result.integer = value;
    return result;
}

PlayerPrefsValue PlayerPrefsValue::Float(float value)
{
    PlayerPrefsValue result;
    result.kind = PlayerPrefsKind::kFloat;
    result.number = value;
    return result;
}

PlayerPrefsValue PlayerPrefsValue::String(std::string value)
{
    PlayerPrefsValue result;
    result.kind = PlayerPrefsKind::kString;
    // The text is moved whole, so NUL bytes inside it survive.
    result.text = std::move(value);
    return result;
}

bool operator==(const PlayerPrefsValue& a, const PlayerPrefsValue& b)
{
    // Without this test Integer(0) and Float(0.0f) could pass for equal, since they differ only in
    // kind.
    if (a.kind != b.kind)
        return false;
    switch (a.kind)
    {
        case PlayerPrefsKind::kInteger:
            return a.integer == b.integer;
        case PlayerPrefsKind::kFloat:
            return std::memcmp(&a.number, &b.number, sizeof a.number) == 0;
        case PlayerPrefsKind::kString:
            return a.text == b.text;
    }
    // Reached only by a kind outside the three enumerators, which does not even equal itself.
    return false;
}
