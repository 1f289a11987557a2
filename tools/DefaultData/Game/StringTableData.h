// The game's tables of texts as data files: the string table of each language it ships (the
// fallback's first), the line table whose lines are keys of those tables, and the services'
// settings. Each is checked field by field; the text the game reads is the file's own.
#pragma once

#include <string>
#include <vector>

class GameDataFile;

struct StringTable
{
    // The language's name, as the engine names its system languages.
    std::string language;
    std::string json;
};

// The languages the game ships, the fallback's first.
const std::vector<std::string>& GetShippedLanguages();
std::string GetStringTableDataPath(const std::string& language);
std::string GetLineTableDataPath();
std::string GetServiceSettingsDataPath();

// Checks a language's table: an object of texts. Beside the fallback's table (null for the
// fallback itself) it holds the same keys, and each text the same format arguments ("{0}"). False
// when any field is wrong, each one logged with its line.
bool CheckStringTable(GameDataFile& file, const GameDataFile* fallback);
// Checks the line table: its lines are texts, each a key of the fallback's table.
bool CheckLineTable(GameDataFile& file, const GameDataFile& fallback);
// Checks the services' settings: each of the services' names holds a text, and nothing else stands.
bool CheckServiceSettings(GameDataFile& file);

// Every language's table as the files hold it, checked; empty, logged, when a file is missing or wrong.
const std::vector<StringTable>& GetDefaultStringTables();
// The line table's and the settings' texts, checked; empty, logged, when the file is missing or wrong.
const std::string& GetDefaultLineTable();
const std::string& GetDefaultServiceSettings();
