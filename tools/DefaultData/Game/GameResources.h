// The game's own assets, written into a file of their own ("resources.assets") and listed by path
// in the resource manager of "mainData", as a built game's data has them: the sound-bank prefab
// with a synthesised clip in every slot (their WAV bytes in "resources.resource"), the character
// table, the line table, the skins (flat-coloured textures in one folder), the outfit parts
// (prefabs in three folders), the skater, the goal, the smash, the pucks and the points popup. The script runtime must be running with the game's image, so that the
// bank's behaviour and its clip sets are written with their fields.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GameObject;
class Object;
class SerializedFileWriter;

constexpr const char* kGameResourcesFileName = "resources.assets";
constexpr const char* kGameClipResourceName = "resources.resource";

// The character table the builder writes, as JSON text (the line table and the services' settings
// are in StringTableData.h).
const std::string& GetDefaultCharacterTable();

struct GameResourceEntry
{
    // Lower-cased, as the resource manager keys its paths.
    std::string path;
    Object* object = nullptr;
    // What loading the entry loads with it.
    std::vector<Object*> dependencies;
};

struct GameResources
{
    // Everything the file holds, and the path ID each object got there.
    std::vector<Object*> objects;
    std::vector<std::pair<int32_t, int64_t>> pathIDs;
    std::vector<GameResourceEntry> entries;
    // The font the popup's text meshes name, written as a reference to the built-in one.
    Object* font = nullptr;
};

// Makes the assets and writes "resources.assets" and "resources.resource" into the data folder.
// False, logged, on the first part that cannot be made or written; what was made is still the
// caller's to destroy.
bool WriteGameResources(const std::string& dataFolder, GameResources& resources);
// A JSON text asset listed at the path. False, logged, when it cannot be made.
bool AddGameTable(GameResources& resources, const char* path, const std::string& json);
// An asset listed at the path, loading what it depends on with it; the dependencies go into the
// file before it.
void AddGameAsset(GameResources& resources, const std::string& path, Object* object, const std::vector<Object*>& dependencies);
// A prefab listed at the path with every object of its hierarchy and the assets it uses (its
// scripts), which load with it.
void AddGamePrefab(GameResources& resources, const std::string& path, GameObject* root, const std::vector<Object*>& assets);
// Lists the written assets in the resource manager that "mainData" stores, their references
// written as references into "resources.assets", with what each loads first (a prefab's script
// before its behaviour); other managers are left as they are.
bool ListGameResources(const GameResources& resources, SerializedFileWriter& mainData, Object& manager);
void DestroyGameResources(GameResources& resources);

// Starts the script runtime over the data folder with a script manager that names the engine's
// image and the game's, as the writer of behaviours of the game's classes needs it.
bool StartGameScriptsForWriting(const std::string& dataFolder);

// The game's data folder: the start-up scene as level 0, the play scene as level 1, and the game's
// resources beside them.
bool WriteGameDataFolder(const std::string& dataFolder);
// The demo levels' folder: the default data folder (the lit scene and the second level) with the
// game's resources beside it.
bool WriteDemoDataFolder(const std::string& dataFolder);
