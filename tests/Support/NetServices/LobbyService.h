// A lobby service on loopback for tests: tables of host rows per game type over the kit's
// lightweight database. A row update (76) is answered with the row's ID (200), a query (75) with
// the table (78; in several answers of whole rows when one would pass the kit's message limit), 79
// for an unknown table and 80 for a wrong password; tests can make it send a redirect (201) or a
// text (202) to the peers that reached it. A row belongs to the connection that made it (address
// and GUID): only that one updates or removes it, and one connection keeps at most
// kMaxRowsPerClient rows; other updates go unanswered. It binds an ephemeral port on 127.0.0.1,
// runs its peer on a thread of its own and stops on request or after its run limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabase.h"
#include "Platform/NetKit/NetKitTypes.h"
#include "tests/Support/NetServices/LoopbackService.h"

class LobbyService : public LoopbackService
{
public:
    static constexpr size_t kMaxRowsPerClient = 16;
    // An answer holds rows up to this many bytes (the kit's message limit, less room for its
    // headers).
    static constexpr size_t kMaxAnswerBytes = 1024 * 1024 - 1024;

    explicit LobbyService(std::string tablePassword = std::string());
    ~LobbyService() override;

    // Sent by the service's thread to every peer connected to it.
    void SendRedirect(const NetKit::SystemAddress& masterServer, const NetKit::SystemAddress& facilitator);
    void SendText(const std::string& text);

    size_t RowCount(const std::string& table) const;
    // The cells of a row by column name; empty when there is no such row.
    std::map<std::string, NetKit::DatabaseCell> Row(const std::string& table, uint32_t rowID) const;

private:
    struct StoredRow
    {
        NetKit::SystemAddress owner;
        NetKit::NetKitGUID guid;
        std::map<std::string, NetKit::DatabaseCell> cells;
    };
    struct Table
    {
        // Columns in the order they first arrived, with their types.
        std::vector<NetKit::DatabaseColumn> columns;
        std::map<uint32_t, StoredRow> rows;
    };

    void Handle(const NetKit::Packet& packet) override;
    void BeforeReceive() override;
    // One or more answers, each below the message limit.
    std::vector<std::vector<uint8_t>> Answer(const Table& table) const;
    size_t RowsOf(const Table& table, const NetKit::SystemAddress& owner, const NetKit::NetKitGUID& guid) const;

    std::string m_TablePassword;
    mutable std::mutex m_Mutex;
    std::vector<std::vector<uint8_t>> m_Broadcasts;
    std::map<std::string, Table> m_Tables;
    uint32_t m_NextRowID = 1;
};
