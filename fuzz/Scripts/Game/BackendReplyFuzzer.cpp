// Hands the input to the backend client as a reply ("<request id>:<text>") while request 1 waits.
// The first byte picks the message (even: a response, odd: an error); the log is a stand-in.
// Whatever the text, the handler returns without raising, calls back at most once, and only when
// the reply named request 1, which then waits no longer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/BackendClient.h"
#include "Scripts/Game/Services/ServicesRuntimeStart.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    int s_Calls = 0;

    void WriteBackendReplySeeds(FuzzSeedWriter& writer)
    {
        const struct
        {
            const char* name;
            char kind;
            const char* reply;
        } seeds[] = {
            { "success", 0, R"(1:{"status": 200, "data": {"playerId": "P1", "newlyCreated": true}})" },
            { "envelope", 1, R"(1:{"status": 403, "error": "TitleBanned", "message": "closed"})" },
            { "other-id", 0, R"(12:{"status": 200, "data": {}})" },
            { "no-id", 1, R"({"status": 500})" },
            { "not-json", 0, "1:<html>" },
        };
        for (const auto& seed : seeds)
        {
            const std::string input = std::string(1, seed.kind) + seed.reply;
            writer.Add(seed.name, std::string_view(input));
        }
    }

    // The request id a reply names: its digits before the first colon; -1 for none.
    long NamedId(std::string_view text)
    {
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return -1;
        long id = 0;
        for (size_t i = 0; i < colon; ++i)
        {
            if (text[i] < '0' || text[i] > '9' || id > 100000000)
                return -1;
            id = id * 10 + (text[i] - '0');
        }
        return id;
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteBackendReplySeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game::ServicesRuntime::StartOnce("Fuzz Domain", false);
    if (size == 0)
        return 0;
    s_Calls = 0;
    Game::BackendClient::s_Pending = nullptr;
    Game::BackendClient::Await(1, Game::LoginSuccessCallback::FromLambda([](Game::LoginResult* result) {
        if (result == nullptr || result->PlayerId == nullptr)
            std::abort();
        ++s_Calls;
    }),
        Game::BackendErrorCallback::FromLambda([](Game::BackendError* error) {
            if (error == nullptr || error->ErrorMessage == nullptr || error->HttpStatus < 0 || error->HttpStatus > 999)
                std::abort();
            ++s_Calls;
        }),
        nullptr);
    TarmicString* message = Tarmic::StringNewUTF8(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool response = (data[0] & 1) == 0;
    if (Tarmic::CatchAtBoundary([&] { response ? Game::BackendClient::HandleResponse(message) : Game::BackendClient::HandleError(message); }) != nullptr)
        std::abort();
    if (s_Calls > 1 || (s_Calls == 1 && Game::BackendClient::PendingCount() != 0))
        std::abort();
    if (s_Calls == 1 && NamedId(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)) != 1)
        std::abort();
    return 0;
}
