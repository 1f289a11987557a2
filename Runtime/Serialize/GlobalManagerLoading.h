// Start-up's reading of the global game managers from "mainData" into the manager context: the
// six settings managers engine initialisation needs first, then every global slot, checked so
// that each registered slot holds exactly one manager.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;

// (class ID, instance ID), sorted ascending by class ID.
typedef std::vector<std::pair<int32_t, int32_t>> LoadedManagerList;

// The context slots preloaded before the rest, in the order they are checked.
extern const int32_t kPreloadManagerSlots[6];
// Start-up passes every slot.
constexpr int32_t kAllManagerSlots = -1;

// Loads every object of the file whose class derives from GlobalGameManager and lists it.
void LoadManagersFromFile(const std::string& path, LoadedManagerList& outList);
// The loaded manager of that class; null when the list has none or its ID names no live object.
Object* FindLoadedManager(const LoadedManagerList& list, int32_t classID);

// errorText is empty on success; otherwise it names the first slot that could not be filled.
void PreloadGlobalSettingsManagers(std::string& errorText, const std::string& path);
// Fills the global slots selected by the mask (bit i: slot i) from the file, making a manager from
// code for a registered class the file lacks, then verifies them. errorText is empty on success.
void PlayerLoadGlobalManagers(std::string& errorText, const std::string& path, int32_t slotMask);
// Fills each selected slot with the one live manager of its class; text collects the global slots
// that have none or several.
void VerifyGlobalManagers(std::string& text, int32_t slotMask);
