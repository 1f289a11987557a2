// The character catalog's data file: checked field by field before the game's table is written
// from it (the text the game reads is the file's own).
#pragma once

#include <string>

class GameDataFile;

// Checks every character of the file: its texts, its look, variant and kind among the game's
// enumerations, its skin, parts and portrait among what the builder makes, and names that differ.
// False when any field is wrong (each one logged with its line).
bool CheckCharacterTable(GameDataFile& file);

// The catalog's data file in the source tree.
std::string GetCharacterDataPath();
// The file's text as the game's table holds it; empty, logged, when the file is missing or wrong.
std::string ReadCharacterTable();
