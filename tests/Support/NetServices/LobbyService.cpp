/*
 * Keeps tables of rows in memory and serves updates, removals and queries that arrive as database
 * requests. Handle decodes a request, checks its password, changes or reads the tables under the
 * mutex and sends the replies after letting it go. Messages for all peers take another path:
 * SendRedirect and SendText only queue bytes, and BeforeReceive sends them. The mutex guards the
 * tables and that queue, so RowCount and Row can look at them from another thread.
 */
#include "tests/Support/NetServices/LobbyService.h"

#include <algorithm>

#include "Platform/NetKit/BitStream.h"

namespace
{
    constexpr uint16_t kLobbyConnections = 32;
    // The database's own columns, before the row's cells and the owner's GUID.
    const char* const kOwnColumns[] = { "Row ID", "Owner address", "Owner port", "Last update" };
}

LobbyService::LobbyService(std::string tablePassword) : LoopbackService(kLobbyConnections), m_TablePassword(std::move(tablePassword)) {}

LobbyService::~LobbyService()
{
    // Stopped before the tables and the mutex are destroyed, while Handle and BeforeReceive still
    // resolve to this class.
    Stop();
}

// Nothing is sent here: the message waits in m_Broadcasts until the next BeforeReceive. It is
// built before the lock is taken, which then covers only the append.
void LobbyService::SendRedirect(const NetKit::SystemAddress& masterServer, const NetKit::SystemAddress& facilitator)
{
    NetKit::BitStream stream;
    stream.Write(uint8_t(201));
    stream.WriteAddress(masterServer);
    stream.WriteAddress(facilitator);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Broadcasts.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

void LobbyService::SendText(const std::string& text)
{
    NetKit::BitStream stream;
    stream.Write(uint8_t(202));
    // The length goes ahead of the characters and no terminator follows: "hi" is written as 202,
    // the count 2 and two bytes.
    stream.Write(uint32_t(text.size()));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Broadcasts.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

size_t LobbyService::RowCount(const std::string& table) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Tables.find(table);
    return it == m_Tables.end() ? 0 : it->second.rows.size();
}

// An unknown table and an unknown row both give an empty map. The cells are copied under the lock,
// so the result stays valid when the row changes later.
std::map<std::string, NetKit::DatabaseCell> LobbyService::Row(const std::string& table, uint32_t rowID) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Tables.find(table);
    if (it == m_Tables.end())
        return {};
    auto row = it->second.rows.find(rowID);
    return row == it->second.rows.end() ? std::map<std::string, NetKit::DatabaseCell>() : row->second.cells;
}

void LobbyService::BeforeReceive()
{
    std::vector<std::vector<uint8_t>> broadcasts;
    {
        // The queue is swapped out in a short scope, so the lock isn't held during the sends and
        // each message goes out once. One taken while nobody is connected is dropped.
        std::lock_guard<std::mutex> lock(m_Mutex);
        broadcasts.swap(m_Broadcasts);
    }
    for (const std::vector<uint8_t>& bytes : broadcasts)
        for (const NetKit::SystemAddress& to : Connected())
            SendTo(bytes, to);
}

void LobbyService::Handle(const NetKit::Packet& packet)
{
    const NetKit::SystemAddress& from = packet.systemAddress;
    NetKit::DatabaseRequest request;
    std::string error;
    if (!NetKit::DecodeDatabaseRequest(packet.data, packet.length, request, error))
        return;
    // A unique_lock, because the replies are sent after unlocking; the early returns below release
    // it by themselves.
    std::unique_lock<std::mutex> lock(m_Mutex);
    std::vector<std::vector<uint8_t>> replies;
    if (request.password != m_TablePassword)
    {
        replies = { { NetKit::kIDDatabaseIncorrectPassword } };
    }
    else if (request.kind == NetKit::kIDDatabaseUpdateRow)
    {
        // The first update that names a table creates it.
        Table& table = m_Tables[request.tableName];
        uint32_t rowID = request.rowID;
        // A row ID that isn't in the table counts as no ID: an update for row 7, when there is no
        // row 7, makes a new row under the next free number, not under 7.
        auto existing = request.hasRowID ? table.rows.find(rowID) : table.rows.end();
        if (existing != table.rows.end())
        {
            // Another connection's row is not this one's to change.
            if (existing->second.owner != from || existing->second.guid != packet.guid)
                return;
        }
        else
        {
            // The cap counts the sender's rows in this table only, and a request beyond it gets no
            // answer.
            if (RowsOf(table, from, packet.guid) >= kMaxRowsPerClient)
                return;
            // One counter serves all tables, so an ID is never shared between two of them.
            rowID = m_NextRowID++;
            StoredRow& created = table.rows[rowID];
            created.owner = from;
            created.guid = packet.guid;
        }
        StoredRow& row = table.rows[rowID];
        for (const NetKit::DatabaseUpdateCell& cell : request.cells)
        {
            // The first cell stored under a name fixes the column's type. If a column began as a
            // number, a later text cell for it is skipped, while the other cells of that request
            // are still stored.
            auto column = std::find_if(table.columns.begin(), table.columns.end(),
                [&](const NetKit::DatabaseColumn& c) { return c.name == cell.columnName; });
            if (column == table.columns.end())
                table.columns.push_back({ cell.columnName, cell.cell.type });
            else if (column->type != cell.cell.type)
                continue;
            row.cells[cell.columnName] = cell.cell;
        }
        NetKit::BitStream stream;
        stream.Write(uint8_t(200));
        // Tells the client which ID its row has, which it can't know for a new one.
        stream.Write(rowID);
        replies.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    else if (request.kind == NetKit::kIDDatabaseRemoveRow)
    {
        auto table = m_Tables.find(request.tableName);
        // Only the row's owner may remove it; nothing is answered.
        if (table != m_Tables.end())
        {
            auto row = table->second.rows.find(request.rowID);
            if (row != table->second.rows.end() && row->second.owner == from && row->second.guid == packet.guid)
                table->second.rows.erase(row);
        }
        return;
    }
    else
    {
        auto table = m_Tables.find(request.tableName);
        if (table == m_Tables.end())
            replies = { { NetKit::kIDDatabaseUnknownTable } };
        else
            replies = Answer(table->second);
    }
    // Released before sending; the replies are copies and no longer need the tables.
    lock.unlock();
    for (const std::vector<uint8_t>& reply : replies)
        SendTo(reply, from);
}

size_t LobbyService::RowsOf(const Table& table, const NetKit::SystemAddress& owner, const NetKit::NetKitGUID& guid) const
{
    // Address and GUID must both match, the same test of ownership that updates and removals use.
    return size_t(std::count_if(table.rows.begin(), table.rows.end(),
        [&](const auto& entry) { return entry.second.owner == owner && entry.second.guid == guid; }));
}

// Builds the full table first, then cuts it into encoded pages of at most kMaxAnswerBytes, each
// with all the columns.
std::vector<std::vector<uint8_t>> LobbyService::Answer(const Table& stored) const
{
    NetKit::DatabaseTable table;
    table.columns = { { kOwnColumns[0], NetKit::kCellNumeric }, { kOwnColumns[1], NetKit::kCellString },
        { kOwnColumns[2], NetKit::kCellNumeric }, { kOwnColumns[3], NetKit::kCellNumeric } };
    table.columns.insert(table.columns.end(), stored.columns.begin(), stored.columns.end());
    table.columns.push_back({ "GUID", NetKit::kCellString });
    for (const auto& [rowID, row] : stored.rows)
    {
        NetKit::DatabaseRow out;
        out.rowID = rowID;
        out.cells.resize(table.columns.size());
        // Every cell gets its column's type up front, so one the row never set still fits its
        // column.
        for (size_t i = 0; i < table.columns.size(); ++i)
            out.cells[i].type = table.columns[i].type;
        out.cells[0].SetNumber(rowID);
        out.cells[1].SetText(row.owner.ToString());
        out.cells[2].SetNumber(row.owner.port);
        for (size_t i = 0; i < stored.columns.size(); ++i)
        {
            auto cell = row.cells.find(stored.columns[i].name);
            // Stored columns start after the four own ones: stored column 2 lands in cell 6. The
            // last cell is left for the GUID.
            if (cell != row.cells.end())
                out.cells[4 + i] = cell->second;
        }
        out.cells.back().SetText(std::to_string(row.guid.g));
        table.rows.push_back(std::move(out));
    }
    // Whole rows per answer: a page ends before the row that would carry it past the limit. A
    // row's share of an answer is what it adds to a table of the columns alone.
    std::vector<std::vector<uint8_t>> pages;
    NetKit::DatabaseTable page;
    page.columns = table.columns;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!NetKit::EncodeDatabaseTable(page, bytes, error))
        return { { NetKit::kIDDatabaseUnknownTable } };
    // The size of a table without rows, which each page pays once.
    const size_t head = bytes.size();
    size_t pageBytes = head;
    auto flush = [&] {
        bytes.clear();
        if (NetKit::EncodeDatabaseTable(page, bytes, error))
            pages.push_back(bytes);
        page.rows.clear();
        pageBytes = head;
    };
    for (NetKit::DatabaseRow& row : table.rows)
    {
        NetKit::DatabaseTable single;
        single.columns = table.columns;
        single.rows.push_back(row);
        bytes.clear();
        // A row that can't be encoded, or is too large even alone, is left out, since no page
        // could hold it.
        if (!NetKit::EncodeDatabaseTable(single, bytes, error) || bytes.size() > kMaxAnswerBytes)
            continue;
        // If the columns take 100 bytes and the table with this row 160, the row adds 60 to a
        // page.
        const size_t rowBytes = bytes.size() - head;
        // A page may reach the limit exactly. An empty page is never flushed here, because the
        // check above showed that the row fits beside the columns alone.
        if (pageBytes + rowBytes > kMaxAnswerBytes)
            flush();
        page.rows.push_back(std::move(row));
        pageBytes += rowBytes;
    }
    // Sends the last, partly filled page. A table without rows still yields one page of columns,
    // so the asker gets an answer.
    if (!page.rows.empty() || pages.empty())
        flush();
    return pages;
}
