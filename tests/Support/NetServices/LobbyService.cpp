#include "tests/Support/NetServices/LobbyService.h"

#include <algorithm>
#include <chrono>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitPeer.h"

namespace
{
    constexpr uint16_t kLobbyConnections = 32;
    constexpr int kThreadSleepMs = 1;
    // The database's own columns, before the row's cells and the owner's GUID.
    const char* const kOwnColumns[] = { "Row ID", "Owner address", "Owner port", "Last update" };
}

LobbyService::LobbyService(std::string tablePassword) : m_TablePassword(std::move(tablePassword)) {}

LobbyService::~LobbyService()
{
    Stop();
}

bool LobbyService::Start()
{
    if (m_Peer != nullptr)
        return false;
    NetKit::Initialize();
    m_Peer = NetKit::CreatePeer();
    if (!m_Peer->Startup(kLobbyConnections, 0, kThreadSleepMs, "127.0.0.1"))
    {
        NetKit::DestroyPeer(m_Peer);
        m_Peer = nullptr;
        NetKit::Deinitialize();
        return false;
    }
    m_Port = m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).port;
    m_Stop = false;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void LobbyService::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
    }
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Peer != nullptr)
    {
        m_Peer->Shutdown(100);
        NetKit::DestroyPeer(m_Peer);
        m_Peer = nullptr;
        NetKit::Deinitialize();
    }
}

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

std::map<std::string, NetKit::DatabaseCell> LobbyService::Row(const std::string& table, uint32_t rowID) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Tables.find(table);
    if (it == m_Tables.end())
        return {};
    auto row = it->second.rows.find(rowID);
    return row == it->second.rows.end() ? std::map<std::string, NetKit::DatabaseCell>() : row->second.cells;
}

void LobbyService::Run()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxRunMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::vector<std::vector<uint8_t>> broadcasts;
        std::vector<NetKit::SystemAddress> connected;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Stop)
                return;
            broadcasts.swap(m_Broadcasts);
            connected = m_Connected;
        }
        for (const std::vector<uint8_t>& bytes : broadcasts)
            for (const NetKit::SystemAddress& to : connected)
                SendTo(bytes, to);

        NetKit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(kThreadSleepMs));
            continue;
        }
        if (packet->length > 0)
            Handle(packet->data, packet->length, packet->systemAddress, packet->guid);
        m_Peer->DeallocatePacket(packet);
    }
}

void LobbyService::SendTo(const std::vector<uint8_t>& bytes, const NetKit::SystemAddress& to)
{
    m_Peer->Send(bytes.data(), bytes.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0, to, false);
}

void LobbyService::Handle(const uint8_t* data, size_t length, const NetKit::SystemAddress& from, const NetKit::NetKitGUID& guid)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    switch (data[0])
    {
        case NetKit::kIDNewIncomingConnection:
            m_Connected.push_back(from);
            return;
        case NetKit::kIDDisconnectionNotification:
        case NetKit::kIDConnectionLost:
        {
            // A peer that reconnects from the same address may be told of its old connection's
            // end after its new one began: one entry goes per connection.
            auto entry = std::find(m_Connected.begin(), m_Connected.end(), from);
            if (entry != m_Connected.end())
                m_Connected.erase(entry);
            return;
        }
        default:
            break;
    }
    if (std::find(m_Connected.begin(), m_Connected.end(), from) == m_Connected.end())
        return;
    NetKit::DatabaseRequest request;
    std::string error;
    if (!NetKit::DecodeDatabaseRequest(data, length, request, error))
        return;
    std::vector<uint8_t> reply;
    if (request.password != m_TablePassword)
    {
        reply = { NetKit::kIDDatabaseIncorrectPassword };
    }
    else if (request.kind == NetKit::kIDDatabaseUpdateRow)
    {
        Table& table = m_Tables[request.tableName];
        uint32_t rowID = request.rowID;
        if (!request.hasRowID || table.rows.count(rowID) == 0)
            rowID = m_NextRowID++;
        StoredRow& row = table.rows[rowID];
        row.owner = from;
        row.guid = guid;
        for (const NetKit::DatabaseUpdateCell& cell : request.cells)
        {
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
        stream.Write(rowID);
        reply.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    else if (request.kind == NetKit::kIDDatabaseRemoveRow)
    {
        auto table = m_Tables.find(request.tableName);
        // Only the row's owner may remove it; nothing is answered.
        if (table != m_Tables.end())
        {
            auto row = table->second.rows.find(request.rowID);
            if (row != table->second.rows.end() && row->second.owner == from)
                table->second.rows.erase(row);
        }
        return;
    }
    else
    {
        auto table = m_Tables.find(request.tableName);
        if (table == m_Tables.end())
            reply = { NetKit::kIDDatabaseUnknownTable };
        else
            reply = Answer(table->second);
    }
    lock.unlock();
    SendTo(reply, from);
}

std::vector<uint8_t> LobbyService::Answer(const Table& stored) const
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
        for (size_t i = 0; i < table.columns.size(); ++i)
            out.cells[i].type = table.columns[i].type;
        out.cells[0].SetNumber(rowID);
        out.cells[1].SetText(row.owner.ToString());
        out.cells[2].SetNumber(row.owner.port);
        for (size_t i = 0; i < stored.columns.size(); ++i)
        {
            auto cell = row.cells.find(stored.columns[i].name);
            if (cell != row.cells.end())
                out.cells[4 + i] = cell->second;
        }
        out.cells.back().SetText(std::to_string(row.guid.g));
        table.rows.push_back(std::move(out));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!NetKit::EncodeDatabaseTable(table, bytes, error))
        return { NetKit::kIDDatabaseUnknownTable };
    return bytes;
}
