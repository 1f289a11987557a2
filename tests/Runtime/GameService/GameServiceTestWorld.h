// A game-service world for tests: the kit reset to a fixture, the native service and the script
// class's state cleared, frames that run the main run loop's turn and then deliver one queued
// answer (as the player loop ends its pass), and the fixture players with their photos.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Services/GameService/GameServiceFixture.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

struct TarmicString;

namespace GameServiceTestWorld
{
    // Back to a present kit without fixture, the given system version, empty queues and caches.
    void Reset(const char* systemVersion = "9.1");
    // One frame: the run loop's queued tasks, then at most one queued answer.
    void Frame();
    void Frames(int count);
    // Frames until the run loop and the answer queue are both empty (at most 50).
    void Settle();

    // A PNG of the size, one colour.
    std::vector<uint8_t> SolidPNG(int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue);
    GameService::Player MakePlayer(const char* alias, const char* id, int32_t photoWidth, int32_t photoHeight);
    // "Skater One", "P:1", a 64 x 48 photo.
    GameService::Fixture SkaterOne();

    // A script texture's native size and its first pixel; width -1 for null.
    struct TextureInfo
    {
        int32_t width = -1;
        int32_t height = -1;
        uint32_t firstPixel = 0;
    };
    TextureInfo InfoOf(ScriptingObjectPtr texture);
    std::string Utf8(TarmicString* text);
    // Whether the kit's call log has a line starting with the text.
    bool KitLogged(const std::string& prefix);
}
