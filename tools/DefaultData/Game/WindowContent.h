// The windows' resources: the string tables of the two languages the game ships (English, also
// the fallback table, and German, with the same keys), as JSON text assets.
#pragma once

#include <string>
#include <vector>

struct GameResources;

struct StringTable
{
    // The language's name, as the engine names its system languages.
    std::string language;
    std::string json;
};

// Every table, the fallback's first.
const std::vector<StringTable>& GetDefaultStringTables();
// Adds each table at its language's path. False, logged, when one cannot be made.
bool AddStringTables(GameResources& resources);
