#include "Platform/NetKit/LightweightDatabase.h"

#include <cstring>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NetKitLog.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/StringCompressor.h"

namespace NetKit
{
    namespace
    {
        // A string longer than the 16-bit count allows cannot be sent.
        constexpr size_t kMaxCellTextLength = 0xFFFF;
        constexpr size_t kMaxCellBinaryLength = 1u << 20;
        // The smallest encoded row: its ID and one emptiness byte per column.
        constexpr size_t kRowIDSize = 4;

        bool WriteName(BitStream& out, const std::string& name, size_t maxLength, const char* what, std::string& error)
        {
            if (name.size() > maxLength)
            {
                error = std::string(what) + " longer than " + std::to_string(maxLength) + " characters";
                return false;
            }
            StringCompressor::Instance().EncodeString(name.c_str(), 0, out);
            return true;
        }

        bool ReadName(BitStream& in, std::string& name, size_t maxLength, const char* what, std::string& error)
        {
            if (!StringCompressor::Instance().DecodeString(name, maxLength + 1, in))
            {
                error = std::string(what) + " missing or longer than " + std::to_string(maxLength) + " characters";
                return false;
            }
            return true;
        }

        bool IsKnownType(uint8_t type)
        {
            return type == kCellNumeric || type == kCellString || type == kCellBinary;
        }

        bool WriteCellValue(BitStream& out, const DatabaseCell& cell, std::string& error)
        {
            out.Write(uint8_t(cell.isEmpty ? 1 : 0));
            if (cell.isEmpty)
                return true;
            switch (cell.type)
            {
                case kCellNumeric:
                    out.Write(cell.number);
                    return true;
                case kCellString:
                    if (cell.text.size() > kMaxCellTextLength)
                    {
                        error = "string cell too long";
                        return false;
                    }
                    StringCompressor::Instance().EncodeString(cell.text.c_str(), 0, out);
                    return true;
                case kCellBinary:
                    if (cell.binary.size() > kMaxCellBinaryLength)
                    {
                        error = "binary cell too long";
                        return false;
                    }
                    out.Write(uint32_t(cell.binary.size()));
                    out.WriteBytes(cell.binary.data(), cell.binary.size());
                    return true;
            }
            error = "unknown cell type";
            return false;
        }

        bool ReadCellValue(BitStream& in, DatabaseCellType type, DatabaseCell& cell, std::string& error)
        {
            cell = DatabaseCell();
            cell.type = type;
            uint8_t empty = 0;
            if (!in.Read(empty) || empty > 1)
            {
                error = "cell without its emptiness byte";
                return false;
            }
            if (empty)
                return true;
            cell.isEmpty = false;
            bool ok = false;
            switch (type)
            {
                case kCellNumeric:
                    ok = in.Read(cell.number);
                    break;
                case kCellString:
                    ok = StringCompressor::Instance().DecodeString(cell.text, 0, in);
                    break;
                case kCellBinary:
                {
                    uint32_t size = 0;
                    ok = in.Read(size) && size <= kMaxCellBinaryLength && size_t(size) * 8 <= in.GetNumberOfUnreadBits();
                    if (ok)
                    {
                        cell.binary.resize(size);
                        ok = in.ReadBytes(cell.binary.data(), size);
                    }
                    break;
                }
            }
            if (!ok)
                error = "cell value runs past the message";
            return ok;
        }

        std::vector<uint8_t> Bytes(const BitStream& stream)
        {
            return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        }
    }

    void DatabaseCell::Clear()
    {
        isEmpty = true;
        number = 0.0;
        text.clear();
        binary.clear();
    }

    void DatabaseCell::SetNumber(double value)
    {
        Clear();
        type = kCellNumeric;
        isEmpty = false;
        number = value;
    }

    void DatabaseCell::SetText(const std::string& value)
    {
        Clear();
        type = kCellString;
        isEmpty = false;
        text = value;
    }

    void DatabaseCell::SetBinary(const uint8_t* data, size_t length)
    {
        Clear();
        type = kCellBinary;
        isEmpty = false;
        binary.assign(data, data + length);
    }

    bool DatabaseCell::operator==(const DatabaseCell& other) const
    {
        if (type != other.type || isEmpty != other.isEmpty)
            return false;
        if (isEmpty)
            return true;
        switch (type)
        {
            case kCellNumeric:
                return number == other.number;
            case kCellString:
                return text == other.text;
            case kCellBinary:
                return binary == other.binary;
        }
        return false;
    }

    bool EncodeDatabaseRequest(const DatabaseRequest& request, std::vector<uint8_t>& out, std::string& error)
    {
        BitStream stream;
        if (request.kind != kIDDatabaseQuery && request.kind != kIDDatabaseUpdateRow && request.kind != kIDDatabaseRemoveRow)
        {
            error = "not a database request";
            return false;
        }
        stream.Write(uint8_t(request.kind));
        stream.WriteBytes(request.protocolVersion, kDatabaseProtocolVersionSize);
        if (!WriteName(stream, request.tableName, kMaxTableNameLength, "table name", error) ||
            !WriteName(stream, request.password, kMaxPasswordLength, "password", error))
            return false;
        switch (request.kind)
        {
            case kIDDatabaseQuery:
                if (request.columnSubset.size() > kMaxDatabaseColumns || request.rowIDs.size() > 0xFFFF)
                {
                    error = "too many columns or rows asked for";
                    return false;
                }
                stream.Write(uint8_t(request.columnSubset.size()));
                for (const std::string& column : request.columnSubset)
                    if (!WriteName(stream, column, kMaxColumnNameLength, "column name", error))
                        return false;
                stream.Write(uint16_t(request.rowIDs.size()));
                for (uint32_t rowID : request.rowIDs)
                    stream.Write(rowID);
                break;
            case kIDDatabaseUpdateRow:
                if (request.cells.size() > kMaxDatabaseColumns)
                {
                    error = "too many cells in a row update";
                    return false;
                }
                stream.Write(uint8_t(request.updateMode));
                stream.Write(uint8_t(request.hasRowID ? 1 : 0));
                stream.Write(request.rowID);
                stream.Write(uint8_t(request.cells.size()));
                for (const DatabaseUpdateCell& cell : request.cells)
                {
                    if (!WriteName(stream, cell.columnName, kMaxColumnNameLength, "column name", error))
                        return false;
                    stream.Write(uint8_t(cell.cell.type));
                    if (!WriteCellValue(stream, cell.cell, error))
                        return false;
                }
                break;
            default:
                stream.Write(request.rowID);
                break;
        }
        out = Bytes(stream);
        return true;
    }

    bool DecodeDatabaseRequest(const uint8_t* data, size_t length, DatabaseRequest& request, std::string& error)
    {
        request = DatabaseRequest();
        BitStream stream(data, length);
        uint8_t kind = 0;
        if (!stream.Read(kind) || (kind != kIDDatabaseQuery && kind != kIDDatabaseUpdateRow && kind != kIDDatabaseRemoveRow))
        {
            error = "not a database request";
            return false;
        }
        request.kind = DatabaseMessageID(kind);
        if (!stream.ReadBytes(request.protocolVersion, kDatabaseProtocolVersionSize))
        {
            error = "request without its protocol version";
            return false;
        }
        if (!ReadName(stream, request.tableName, kMaxTableNameLength, "table name", error) ||
            !ReadName(stream, request.password, kMaxPasswordLength, "password", error))
            return false;
        bool ok = true;
        switch (request.kind)
        {
            case kIDDatabaseQuery:
            {
                uint8_t columns = 0;
                ok = stream.Read(columns) && columns <= kMaxDatabaseColumns;
                for (uint8_t i = 0; ok && i < columns; ++i)
                {
                    request.columnSubset.emplace_back();
                    if (!ReadName(stream, request.columnSubset.back(), kMaxColumnNameLength, "column name", error))
                        return false;
                }
                uint16_t rows = 0;
                ok = ok && stream.Read(rows) && size_t(rows) * 32 <= stream.GetNumberOfUnreadBits();
                for (uint16_t i = 0; ok && i < rows; ++i)
                {
                    uint32_t rowID = 0;
                    ok = stream.Read(rowID);
                    request.rowIDs.push_back(rowID);
                }
                break;
            }
            case kIDDatabaseUpdateRow:
            {
                uint8_t mode = 0, hasRowID = 0, cells = 0;
                ok = stream.Read(mode) && mode <= kAddRow && stream.Read(hasRowID) && hasRowID <= 1 && stream.Read(request.rowID) &&
                    stream.Read(cells) && cells <= kMaxDatabaseColumns;
                request.updateMode = DatabaseUpdateMode(mode);
                request.hasRowID = hasRowID != 0;
                for (uint8_t i = 0; ok && i < cells; ++i)
                {
                    DatabaseUpdateCell cell;
                    uint8_t type = 0;
                    if (!ReadName(stream, cell.columnName, kMaxColumnNameLength, "column name", error))
                        return false;
                    if (!stream.Read(type) || !IsKnownType(type))
                    {
                        error = "cell of an unknown type";
                        return false;
                    }
                    if (!ReadCellValue(stream, DatabaseCellType(type), cell.cell, error))
                        return false;
                    request.cells.push_back(std::move(cell));
                }
                break;
            }
            default:
                ok = stream.Read(request.rowID);
                break;
        }
        if (!ok)
        {
            error = "database request cut short or out of range";
            return false;
        }
        if (stream.GetNumberOfUnreadBits() >= 8)
        {
            error = "bytes after the end of a database request";
            return false;
        }
        return true;
    }

    bool EncodeDatabaseTable(const DatabaseTable& table, std::vector<uint8_t>& out, std::string& error)
    {
        if (table.columns.size() > kMaxDatabaseColumns)
        {
            error = "too many columns";
            return false;
        }
        BitStream stream;
        stream.Write(uint8_t(kIDDatabaseQueryReply));
        stream.Write(uint8_t(table.columns.size()));
        for (const DatabaseColumn& column : table.columns)
        {
            if (!WriteName(stream, column.name, kMaxColumnNameLength, "column name", error))
                return false;
            stream.Write(uint8_t(column.type));
        }
        stream.Write(uint32_t(table.rows.size()));
        for (const DatabaseRow& row : table.rows)
        {
            if (row.cells.size() != table.columns.size())
            {
                error = "row with a cell count other than the table's columns";
                return false;
            }
            stream.Write(row.rowID);
            for (size_t i = 0; i < row.cells.size(); ++i)
            {
                if (!row.cells[i].isEmpty && row.cells[i].type != table.columns[i].type)
                {
                    error = "cell of another type than its column";
                    return false;
                }
                if (!WriteCellValue(stream, row.cells[i], error))
                    return false;
            }
        }
        out = Bytes(stream);
        return true;
    }

    namespace
    {
        bool ReadTable(BitStream& stream, DatabaseTable& table, std::string& error, size_t maxRows)
        {
            uint8_t columns = 0;
            if (!stream.Read(columns) || columns > kMaxDatabaseColumns)
            {
                error = "table without a valid column count";
                return false;
            }
            for (uint8_t i = 0; i < columns; ++i)
            {
                DatabaseColumn column;
                uint8_t type = 0;
                if (!ReadName(stream, column.name, kMaxColumnNameLength, "column name", error))
                    return false;
                if (!stream.Read(type) || !IsKnownType(type))
                {
                    error = "column of an unknown type";
                    return false;
                }
                column.type = DatabaseCellType(type);
                table.columns.push_back(std::move(column));
            }
            uint32_t rows = 0;
            // A count the remaining bytes cannot hold is refused before anything is reserved.
            if (!stream.Read(rows) || size_t(rows) * (kRowIDSize + columns) * 8 > stream.GetNumberOfUnreadBits())
            {
                error = "table row count runs past the message";
                return false;
            }
            const size_t taken = rows < maxRows ? rows : maxRows;
            table.rows.reserve(taken);
            for (size_t r = 0; r < taken; ++r)
            {
                DatabaseRow row;
                if (!stream.Read(row.rowID))
                {
                    error = "table row cut short";
                    return false;
                }
                row.cells.resize(columns);
                for (uint8_t c = 0; c < columns; ++c)
                {
                    if (!ReadCellValue(stream, table.columns[c].type, row.cells[c], error))
                        return false;
                }
                table.rows.push_back(std::move(row));
            }
            if (taken < rows)
                error = "table of " + std::to_string(rows) + " rows cut to " + std::to_string(taken);
            return true;
        }
    }

    bool DecodeDatabaseTable(const uint8_t* data, size_t length, DatabaseTable& table, std::string& error, size_t maxRows)
    {
        table = DatabaseTable();
        error.clear();
        BitStream stream(data, length);
        if (ReadTable(stream, table, error, maxRows))
            return true;
        table = DatabaseTable();
        return false;
    }

    void LightweightDatabaseClient::OnDetach(PeerInterface& peer)
    {
        if (m_Peer == &peer)
            m_Peer = nullptr;
    }

    bool LightweightDatabaseClient::Send(const DatabaseRequest& request, const SystemAddress& address)
    {
        if (m_Peer == nullptr)
        {
            Log(kLogError, "Lightweight database: the client is not attached to a peer");
            return false;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!EncodeDatabaseRequest(request, bytes, error))
        {
            Log(kLogError, "Lightweight database: %s", error.c_str());
            return false;
        }
        return m_Peer->Send(bytes.data(), bytes.size(), kHighPriority, kReliableOrdered, 0, address, false);
    }

    namespace
    {
        DatabaseRequest StartRequest(DatabaseMessageID kind, const uint8_t version[kDatabaseProtocolVersionSize], const char* tableName,
            const char* password)
        {
            DatabaseRequest request;
            request.kind = kind;
            std::memcpy(request.protocolVersion, version, kDatabaseProtocolVersionSize);
            request.tableName = tableName ? tableName : "";
            request.password = password ? password : "";
            return request;
        }
    }

    bool LightweightDatabaseClient::QueryTable(const uint8_t protocolVersion[kDatabaseProtocolVersionSize], const char* tableName,
        const char* password, const std::vector<std::string>& columnSubset, const std::vector<uint32_t>& rowIDs,
        const SystemAddress& address)
    {
        DatabaseRequest request = StartRequest(kIDDatabaseQuery, protocolVersion, tableName, password);
        request.columnSubset = columnSubset;
        request.rowIDs = rowIDs;
        return Send(request, address);
    }

    bool LightweightDatabaseClient::UpdateRow(const uint8_t protocolVersion[kDatabaseProtocolVersionSize], const char* tableName,
        const char* password, DatabaseUpdateMode mode, bool hasRowID, uint32_t rowID, const std::vector<DatabaseUpdateCell>& cells,
        const SystemAddress& address)
    {
        DatabaseRequest request = StartRequest(kIDDatabaseUpdateRow, protocolVersion, tableName, password);
        request.updateMode = mode;
        request.hasRowID = hasRowID;
        request.rowID = rowID;
        request.cells = cells;
        return Send(request, address);
    }

    bool LightweightDatabaseClient::RemoveRow(const uint8_t protocolVersion[kDatabaseProtocolVersionSize], const char* tableName,
        const char* password, uint32_t rowID, const SystemAddress& address)
    {
        DatabaseRequest request = StartRequest(kIDDatabaseRemoveRow, protocolVersion, tableName, password);
        request.rowID = rowID;
        return Send(request, address);
    }
}
