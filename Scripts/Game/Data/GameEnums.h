// The game's enumerations whose member names data and saved values spell.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    // How touches steer the character; 1 mirrors the horizontal swipe.
    enum class SteeringMode : int32_t
    {
        Buttons = 0,
        Swipe = 1,
    };
    TARMIC_ENUM(SteeringMode, "Game", "SteeringMode", { "Buttons", 0 }, { "Swipe", 1 })

    // A character's first category: Starter marks the looks applied on the very first play.
    enum class CharacterLook : int32_t
    {
        Starter = 0,
        Regular = 1,
        Special = 2,
    };
    TARMIC_ENUM(CharacterLook, "Game", "CharacterLook", { "Starter", 0 }, { "Regular", 1 }, { "Special", 2 })

    // The second category: indexes the balance tables.
    enum class CharacterVariant : int32_t
    {
        Rookie = 0,
        Pro = 1,
        Star = 2,
    };
    TARMIC_ENUM(CharacterVariant, "Game", "CharacterVariant", { "Rookie", 0 }, { "Pro", 1 }, { "Star", 2 })

    // The third category: what the character is good at.
    enum class CharacterKind : int32_t
    {
        Plain = 0,
        Steady = 1,
        Sprinter = 2,
        Tough = 3,
        Booster = 4,
        Dodger = 5,
        Collector = 6,
        Hoarder = 7,
        Brawler = 8,
        Sniper = 9,
        Lucky = 10,
        Goalie = 11,
    };
    TARMIC_ENUM(CharacterKind, "Game", "CharacterKind", { "Plain", 0 }, { "Steady", 1 }, { "Sprinter", 2 }, { "Tough", 3 },
        { "Booster", 4 }, { "Dodger", 5 }, { "Collector", 6 }, { "Hoarder", 7 }, { "Brawler", 8 }, { "Sniper", 9 },
        { "Lucky", 10 }, { "Goalie", 11 })

    // The value of the member spelled exactly (case-sensitive); false when none is.
    template<class E>
    bool EnumTryParse(const TarmicString* name, int32_t& value);

    // The member count of an enumeration's table.
    template<class E>
    int32_t EnumMemberCount()
    {
        return static_cast<int32_t>(TarmicEnumTable(static_cast<E*>(nullptr)).m_Count);
    }

    bool EnumTableTryParse(const Tarmic::EnumTable& table, const TarmicString* name, int32_t& value);
    // The member's name; a value that names none is written as its number, as the runtime does.
    TarmicString* EnumTableName(const Tarmic::EnumTable& table, int32_t value);

    template<class E>
    TarmicString* EnumName(int32_t value)
    {
        return EnumTableName(TarmicEnumTable(static_cast<E*>(nullptr)), value);
    }

    template<class E>
    bool EnumTryParse(const TarmicString* name, int32_t& value)
    {
        return EnumTableTryParse(TarmicEnumTable(static_cast<E*>(nullptr)), name, value);
    }
}
