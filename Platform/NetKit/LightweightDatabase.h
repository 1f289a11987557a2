// The kit's lightweight database messages: a table query (75), a row update (76), a row removal
// (77), the table a query is answered with (78), and the client that sends the first three
// through a peer. Unknown table (79) and wrong password (80) are the bare identifier. The
// encodings are ours (README.md); every decoder is bounded by its packet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    enum DatabaseMessageID : uint8_t
    {
        kIDDatabaseQuery = 75,
        kIDDatabaseUpdateRow = 76,
        kIDDatabaseRemoveRow = 77,
        kIDDatabaseQueryReply = 78,
        kIDDatabaseUnknownTable = 79,
        kIDDatabaseIncorrectPassword = 80,
    };

    constexpr size_t kDatabaseProtocolVersionSize = 3;
    constexpr size_t kMaxTableNameLength = 32;
    constexpr size_t kMaxColumnNameLength = 64;
    // A row update with more cells, or a table with more columns, is refused.
    constexpr size_t kMaxDatabaseColumns = 64;
    // The rows a table decoder takes unless told otherwise.
    constexpr size_t kDefaultMaxDatabaseRows = 10000;

    enum DatabaseCellType : uint8_t
    {
        kCellNumeric = 0,
        kCellString = 1,
        kCellBinary = 2,
    };

    // Update mode 1 updates the row with the given ID or adds a row when there is none.
    enum DatabaseUpdateMode : uint8_t
    {
        kUpdateExistingRow = 0,
        kUpdateOrAddRow = 1,
        kAddRow = 2,
    };

    struct DatabaseCell
    {
        DatabaseCellType type = kCellNumeric;
        bool isEmpty = true;
        double number = 0.0;
        std::string text;
        std::vector<uint8_t> binary;

        void Clear();
        void SetNumber(double value);
        void SetText(const std::string& value);
        void SetBinary(const uint8_t* data, size_t length);
        bool operator==(const DatabaseCell& other) const;
    };

    // A cell of a row update, with the column it goes to.
    struct DatabaseUpdateCell
    {
        std::string columnName;
        DatabaseCell cell;
    };

    struct DatabaseRequest
    {
        DatabaseMessageID kind = kIDDatabaseQuery;
        uint8_t protocolVersion[kDatabaseProtocolVersionSize] = { 0, 0, 0 };
        std::string tableName;
        std::string password;
        // Query: the columns asked for (none: all) and the rows asked for (none: all).
        std::vector<std::string> columnSubset;
        std::vector<uint32_t> rowIDs;
        // Update and removal.
        DatabaseUpdateMode updateMode = kUpdateOrAddRow;
        bool hasRowID = false;
        uint32_t rowID = 0;
        std::vector<DatabaseUpdateCell> cells;
    };

    // False, with the reason in `error`, for a name too long or too many cells or columns.
    bool EncodeDatabaseRequest(const DatabaseRequest& request, std::vector<uint8_t>& out, std::string& error);
    bool DecodeDatabaseRequest(const uint8_t* data, size_t length, DatabaseRequest& request, std::string& error);

    struct DatabaseColumn
    {
        std::string name;
        DatabaseCellType type = kCellNumeric;
    };

    struct DatabaseRow
    {
        uint32_t rowID = 0;
        // One cell per column of the table, of the column's type.
        std::vector<DatabaseCell> cells;
    };

    struct DatabaseTable
    {
        std::vector<DatabaseColumn> columns;
        std::vector<DatabaseRow> rows;
    };

    // Identifier 78 and the table; false for a row whose cells do not match the columns.
    bool EncodeDatabaseTable(const DatabaseTable& table, std::vector<uint8_t>& out, std::string& error);
    // Reads what follows identifier 78 (data starts after it). A table with more rows than
    // maxRows keeps the first maxRows and says so in `error` while still returning true.
    bool DecodeDatabaseTable(const uint8_t* data, size_t length, DatabaseTable& table, std::string& error,
        size_t maxRows = kDefaultMaxDatabaseRows);

    // Sends queries, row updates and removals through the peer it is attached to.
    class LightweightDatabaseClient : public Plugin
    {
    public:
        void OnAttach(PeerInterface& peer) override { m_Peer = &peer; }
        void OnDetach(PeerInterface& peer) override;
        bool IsAttached() const { return m_Peer != nullptr; }

        bool QueryTable(const uint8_t protocolVersion[kDatabaseProtocolVersionSize], const char* tableName, const char* password,
            const std::vector<std::string>& columnSubset, const std::vector<uint32_t>& rowIDs, const SystemAddress& address);
        bool UpdateRow(const uint8_t protocolVersion[kDatabaseProtocolVersionSize], const char* tableName, const char* password,
            DatabaseUpdateMode mode, bool hasRowID, uint32_t rowID, const std::vector<DatabaseUpdateCell>& cells,
            const SystemAddress& address);
        bool RemoveRow(const uint8_t protocolVersion[kDatabaseProtocolVersionSize], const char* tableName, const char* password,
            uint32_t rowID, const SystemAddress& address);

    private:
        bool Send(const DatabaseRequest& request, const SystemAddress& address);

        PeerInterface* m_Peer = nullptr;
    };
}
