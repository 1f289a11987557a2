#include "tools/DefaultData/Game/WindowContent.h"

#include "Scripts/Game/Menus/WindowTexts.h"
#include "tools/DefaultData/Game/GameResources.h"

const std::vector<StringTable>& GetDefaultStringTables()
{
    // The keys: the line table's lines, the menus' sound template and its two words.
    static const std::vector<StringTable> s_Tables = {
        { "English", R"({
  "Keep your head up on the ice.": "Keep your head up on the ice.",
  "Swipe early, swipe often.": "Swipe early, swipe often.",
  "The goalie guards one corner less than you think.": "The goalie guards one corner less than you think.",
  "Coins add up faster than you skate.": "Coins add up faster than you skate.",
  "A brake at the right time beats a fall.": "A brake at the right time beats a fall.",
  "menu.sound": "Sound: {0}",
  "menu.on": "On",
  "menu.off": "Off"
})" },
        { "German", R"({
  "Keep your head up on the ice.": "Kopf hoch auf dem Eis.",
  "Swipe early, swipe often.": "Früh wischen, oft wischen.",
  "The goalie guards one corner less than you think.": "Der Torwart deckt eine Ecke weniger, als du denkst.",
  "Coins add up faster than you skate.": "Münzen sammeln sich schneller, als du läufst.",
  "A brake at the right time beats a fall.": "Rechtzeitig bremsen ist besser als fallen.",
  "menu.sound": "Ton: {0}",
  "menu.on": "An",
  "menu.off": "Aus"
})" },
    };
    return s_Tables;
}

bool AddStringTables(GameResources& resources)
{
    for (const StringTable& table : GetDefaultStringTables())
    {
        const std::string pattern = WindowTexts::kStringTablePattern;
        const std::string path = pattern.substr(0, pattern.find("{0}")) + table.language;
        if (!AddGameTable(resources, path.c_str(), table.json))
            return false;
    }
    return true;
}
