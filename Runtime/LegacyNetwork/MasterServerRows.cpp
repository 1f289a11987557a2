/*
 * Converts between host data and the cells of a master server table, in both directions. Outgoing,
 * a registration becomes a row of named cells, and the caller's previous row doubles as the cache
 * that tells whether anything changed. Incoming, a packet is decoded into a table and its rows are
 * checked one by one, so a bad row costs only itself. Both directions carry a host's addresses as
 * one binary cell of fixed-size text blocks.
 */
#include "Runtime/LegacyNetwork/MasterServerRows.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/NetKit/NetKitTypes.h"
#include "Platform/NetKit/Sockets/InterfaceAddresses.h"
#include "Runtime/Core/Logging/LogAssert.h"

using NetKit::DatabaseCell;
using NetKit::DatabaseUpdateCell;

namespace
{
    // The order must match RegistrationCell, because the row builder gives name i to cell i while
    // the values are stored by enumerator.
    const char* const kColumnNames[kRegistrationCellCount] = { "NAT", "Game name", "Connected players", "Player limit", "Password protected",
        "IP address", "Port", "Comment" };

    enum RegistrationCell
    {
        kCellNat,
        kCellGameName,
        kCellConnectedPlayers,
        kCellPlayerLimit,
        kCellPasswordProtected,
        kCellIPAddress,
        kCellPort,
        kCellComment,
    };

    // The columns of an answer row the engine reads; the database's own come first.
    enum AnswerColumn
    {
        // The registered columns follow the first four in registration order, so an answer index
        // is the registration index plus 4: the port is 6 there and 10 here. A column added to one
        // enum has to go into the other at the same place.
        kAnswerNat = 4,
        kAnswerGameName,
        kAnswerConnectedPlayers,
        kAnswerPlayerLimit,
        kAnswerPasswordProtected,
        kAnswerIPAddress,
        kAnswerPort,
        kAnswerComment,
        kAnswerGuid,
        kAnswerColumnCount,
    };

    // Packs each local IPv4 address as text into its own zero-filled block. Two addresses give 2 *
    // kIPBlockSize bytes; no addresses give an empty vector.
    std::vector<uint8_t> CollectIPBlocks()
    {
        std::vector<std::string> addresses;
        if (!NetKit::GetIPv4InterfaceAddresses(addresses))
            ErrorString("Error getting interface addresses");
        std::vector<uint8_t> blocks(addresses.size() * kIPBlockSize, 0);
        // Copying at most kIPBlockSize - 1 bytes keeps a zero at the end of each block.
        for (size_t i = 0; i < addresses.size(); ++i)
            std::memcpy(&blocks[i * kIPBlockSize], addresses[i].data(), std::min(addresses[i].size(), kIPBlockSize - 1));
        return blocks;
    }

    bool IsNumber(const DatabaseCell& cell, double value)
    {
        return cell.type == NetKit::kCellNumeric && !cell.isEmpty && cell.number == value;
    }

    bool IsText(const DatabaseCell& cell, const std::string& value)
    {
        return cell.type == NetKit::kCellString && !cell.isEmpty && cell.text == value;
    }

    // Compares each cell by type, presence and value with what would be written now. A row of
    // another size, such as the empty one before the first build, counts as changed, and so does
    // an empty block list. A field added to the row must be compared here too, or a change to it
    // alone would not be noticed.
    bool RowIsUnchanged(const HostRegistration& host, int players, int limit, const std::vector<uint8_t>& blocks,
        const std::vector<DatabaseUpdateCell>& row)
    {
        if (row.size() != kRegistrationCellCount)
            return false;
        const DatabaseCell& ip = row[kCellIPAddress].cell;
        return IsNumber(row[kCellNat].cell, host.useNat ? 1 : 0) && IsText(row[kCellGameName].cell, host.gameName) && !blocks.empty() &&
            !ip.isEmpty && ip.binary == blocks && IsNumber(row[kCellConnectedPlayers].cell, players) &&
            IsNumber(row[kCellPlayerLimit].cell, limit) && IsNumber(row[kCellPasswordProtected].cell, host.passwordProtected ? 1 : 0) &&
            IsNumber(row[kCellPort].cell, host.port) && IsText(row[kCellComment].cell, host.comment);
    }

    // A numeric cell as an int: empty, not a number or out of range reads as 0 rather than as
    // whatever the conversion of such a value would give.
    int CellInt(const DatabaseCell& cell)
    {
        if (cell.type != NetKit::kCellNumeric || cell.isEmpty || !std::isfinite(cell.number) ||
            cell.number < double(std::numeric_limits<int>::min()) || cell.number > double(std::numeric_limits<int>::max()))
            return 0;
        // The range is checked first because converting an out-of-range double to int is
        // undefined. The cast drops the fraction: 3.9 gives 3.
        return int(cell.number);
    }

    bool HasText(const DatabaseCell& cell)
    {
        return cell.type == NetKit::kCellString && !cell.isEmpty;
    }

    // Text from a row, fit for a log line.
    std::string SanitizedText(const std::string& text)
    {
        std::string out;
        // Each byte outside printable ASCII becomes one '?', so a line break in a host's text
        // cannot split the log line.
        for (char c : text)
            out += (c >= 0x20 && c < 0x7F) ? c : '?';
        return out;
    }

    // Splits the cell back into addresses. A size that is not a multiple of the block size rejects
    // the whole cell, while a bad address drops only its own block.
    std::vector<std::string> ReadIPBlocks(const std::vector<uint8_t>& cell)
    {
        std::vector<std::string> addresses;
        if (cell.size() % kIPBlockSize != 0)
        {
            ErrorString(Format("Malformed data inside IP information packet. Size was %u", unsigned(cell.size())));
            return addresses;
        }
        // A block that starts with a zero byte ends the list, even when more blocks follow.
        for (size_t offset = 0; offset < cell.size() && cell[offset] != 0; offset += kIPBlockSize)
        {
            // A block need not end in a zero byte; its text stops at the block's end.
            const char* block = reinterpret_cast<const char*>(&cell[offset]);
            std::string text(block, strnlen(block, kIPBlockSize));
            // A host names its addresses itself: only dotted IPv4 addresses are taken.
            NetKit::SystemAddress parsed;
            if (!parsed.SetIP(text.c_str()) || parsed.binaryAddress == 0 || parsed.binaryAddress == 0xFFFFFFFFu)
            {
                ErrorString(Format("Dropped the address '%s' of a host list row: it is not an IPv4 host address", SanitizedText(text).c_str()));
                continue;
            }
            addresses.push_back(std::move(text));
        }
        return addresses;
    }
}

// Returns true when the row was rebuilt and false when it already holds the same values, in which
// case it is left alone.
bool BuildRegistrationRow(const HostRegistration& host, std::vector<DatabaseUpdateCell>& row)
{
    const std::vector<uint8_t> blocks = CollectIPBlocks();
    if (blocks.empty())
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    // The host counts as a player unless it only serves.
    const int ownSeat = host.dedicatedServer ? 0 : 1;
    // The seat is added to both numbers so that they stay comparable: 3 players of 8 are listed as
    // 4 of 9, or as 3 of 8 on a dedicated server.
    const int players = host.playerCount + ownSeat;
    const int limit = host.playerLimit + ownSeat;
    if (RowIsUnchanged(host, players, limit, blocks, row))
        return false;

    // Starting from fresh cells drops everything the old row held, so the comparison has to come
    // before this.
    row.assign(kRegistrationCellCount, DatabaseUpdateCell());
    for (size_t i = 0; i < kRegistrationCellCount; ++i)
        row[i].columnName = kColumnNames[i];
    row[kCellNat].cell.SetNumber(host.useNat ? 1 : 0);
    row[kCellGameName].cell.SetText(host.gameName);
    row[kCellConnectedPlayers].cell.SetNumber(players);
    row[kCellPlayerLimit].cell.SetNumber(limit);
    row[kCellPasswordProtected].cell.SetNumber(host.passwordProtected ? 1 : 0);
    row[kCellIPAddress].cell.SetBinary(blocks.data(), blocks.size());
    row[kCellPort].cell.SetNumber(host.port);
    row[kCellComment].cell.SetText(host.comment);
    return true;
}

// Returns false only when the table cannot be decoded; a true result may still come with an empty
// list. The old hosts are cleared in either case. The game type is copied from the argument into
// each record, not read from the row.
bool ReadHostListAnswer(const uint8_t* data, size_t length, const std::string& gameType, std::vector<HostRecord>& hosts, size_t maxRows)
{
    hosts.clear();
    NetKit::DatabaseTable table;
    std::string error;
    if (!NetKit::DecodeDatabaseTable(data, length, table, error, maxRows))
    {
        ErrorString(Format("Could not read the host list from the master server: %s", error.c_str()));
        return false;
    }
    // Decoding can succeed and still leave a message; it is logged and the decoded rows are used.
    if (!error.empty())
        ErrorString(Format("Host list from the master server: %s", error.c_str()));

    for (const NetKit::DatabaseRow& row : table.rows)
    {
        // This must precede the indexing below. Columns beyond the expected ones are ignored.
        if (row.cells.size() < kAnswerColumnCount)
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        const DatabaseCell& ip = row.cells[kAnswerIPAddress];
        const bool hasIP = ip.type == NetKit::kCellBinary && !ip.isEmpty && !ip.binary.empty();
        const int port = CellInt(row.cells[kAnswerPort]);
        // Game name, address cell, port and GUID are required. Ports 1 to 65535 pass; an empty or
        // non-numeric port cell reads as 0 and so drops the row. The other numbers merely fall
        // back to 0.
        if (!HasText(row.cells[kAnswerGameName]) || !hasIP || port <= 0 || port > 0xFFFF || !HasText(row.cells[kAnswerGuid]))
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostRecord host;
        host.useNat = CellInt(row.cells[kAnswerNat]);
        host.gameType = gameType;
        host.gameName = row.cells[kAnswerGameName].text;
        host.connectedPlayers = CellInt(row.cells[kAnswerConnectedPlayers]);
        host.playerLimit = CellInt(row.cells[kAnswerPlayerLimit]);
        host.passwordProtected = CellInt(row.cells[kAnswerPasswordProtected]) != 0;
        host.port = CellInt(row.cells[kAnswerPort]);
        if (HasText(row.cells[kAnswerComment]))
            host.comment = row.cells[kAnswerComment].text;
        host.guid = row.cells[kAnswerGuid].text;
        // The list can end up empty when no block holds a usable address; the host is still added.
        host.ip = ReadIPBlocks(ip.binary);
        hosts.push_back(std::move(host));
    }
    return true;
}
