// The kit's lightweight database messages: requests and tables read back as written, and the
// checked readers refuse what runs past the packet or breaks a limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabase.h"

using namespace NetKit;

namespace
{
    DatabaseUpdateCell Cell(const char* name, DatabaseCell cell)
    {
        DatabaseUpdateCell out;
        out.columnName = name;
        out.cell = cell;
        return out;
    }

    DatabaseCell Number(double value)
    {
        DatabaseCell cell;
        cell.SetNumber(value);
        return cell;
    }

    DatabaseCell Text(const char* value)
    {
        DatabaseCell cell;
        cell.SetText(value);
        return cell;
    }

    DatabaseCell Binary(std::vector<uint8_t> value)
    {
        DatabaseCell cell;
        cell.SetBinary(value.data(), value.size());
        return cell;
    }

    DatabaseCell Empty(DatabaseCellType type)
    {
        DatabaseCell cell;
        cell.type = type;
        return cell;
    }

    DatabaseRequest Request(DatabaseMessageID kind)
    {
        DatabaseRequest request;
        request.kind = kind;
        request.protocolVersion[0] = 2;
        request.tableName = "hockey";
        request.password = "pw";
        return request;
    }

    DatabaseTable HostTable(size_t rows)
    {
        DatabaseTable table;
        table.columns = { { "Game name", kCellString }, { "Players", kCellNumeric }, { "IP address", kCellBinary } };
        for (size_t i = 0; i < rows; ++i)
        {
            DatabaseRow row;
            row.rowID = uint32_t(100 + i);
            row.cells = { Text("rink"), Number(double(i)), Binary({ '1', '0', 0, 0 }) };
            table.rows.push_back(row);
        }
        return table;
    }
}

TEST(NetKitLightweightDatabase, RequestsReadBackAsWritten)
{
    DatabaseRequest query = Request(kIDDatabaseQuery);
    query.columnSubset = { "Game name", "Port" };
    query.rowIDs = { 3, 0xFFFFFFFF };
    DatabaseRequest update = Request(kIDDatabaseUpdateRow);
    update.updateMode = kUpdateOrAddRow;
    update.hasRowID = true;
    update.rowID = 42;
    update.cells = { Cell("NAT", Number(1)), Cell("Game name", Text("rink")), Cell("IP address", Binary({ 0, 1, 2 })),
        Cell("Comment", Empty(kCellString)) };
    DatabaseRequest removal = Request(kIDDatabaseRemoveRow);
    removal.rowID = 7;
    removal.password.clear();

    for (const DatabaseRequest& sent : { query, update, removal })
    {
        SCOPED_TRACE(int(sent.kind));
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeDatabaseRequest(sent, bytes, error)) << error;
        EXPECT_EQ(bytes[0], sent.kind);
        DatabaseRequest got;
        ASSERT_TRUE(DecodeDatabaseRequest(bytes.data(), bytes.size(), got, error)) << error;
        EXPECT_EQ(got.kind, sent.kind);
        EXPECT_EQ(std::vector<uint8_t>(got.protocolVersion, got.protocolVersion + 3), (std::vector<uint8_t>{ 2, 0, 0 }));
        EXPECT_EQ(got.tableName, sent.tableName);
        EXPECT_EQ(got.password, sent.password);
        EXPECT_EQ(got.columnSubset, sent.columnSubset);
        EXPECT_EQ(got.rowIDs, sent.rowIDs);
        EXPECT_EQ(got.rowID, sent.rowID);
        if (sent.kind == kIDDatabaseUpdateRow)
        {
            EXPECT_EQ(got.updateMode, sent.updateMode);
            EXPECT_TRUE(got.hasRowID);
            ASSERT_EQ(got.cells.size(), sent.cells.size());
            for (size_t i = 0; i < sent.cells.size(); ++i)
            {
                EXPECT_EQ(got.cells[i].columnName, sent.cells[i].columnName);
                EXPECT_TRUE(got.cells[i].cell == sent.cells[i].cell) << i;
            }
        }

        // Every shorter prefix is refused, and so is a trailing byte.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(DecodeDatabaseRequest(bytes.data(), cut, got, error)) << cut;
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(DecodeDatabaseRequest(longer.data(), longer.size(), got, error));
    }
}

TEST(NetKitLightweightDatabase, NamesBeyondTheirLimitsAreRefusedBothWays)
{
    struct Case
    {
        const char* what;
        DatabaseRequest request;
    };
    DatabaseRequest longTable = Request(kIDDatabaseQuery);
    longTable.tableName = std::string(kMaxTableNameLength + 1, 't');
    DatabaseRequest longColumn = Request(kIDDatabaseUpdateRow);
    longColumn.cells = { Cell(std::string(kMaxColumnNameLength + 1, 'c').c_str(), Number(1)) };
    DatabaseRequest longSubset = Request(kIDDatabaseQuery);
    longSubset.columnSubset = { std::string(kMaxColumnNameLength + 1, 'c') };
    const Case cases[] = { { "table", longTable }, { "cell column", longColumn }, { "subset column", longSubset } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(EncodeDatabaseRequest(c.request, bytes, error));
        EXPECT_FALSE(error.empty());
    }

    // Names at their limits pass; one character more, written by hand, is refused by the reader.
    DatabaseRequest atLimit = Request(kIDDatabaseRemoveRow);
    atLimit.tableName = std::string(kMaxTableNameLength, 't');
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeDatabaseRequest(atLimit, bytes, error)) << error;
    DatabaseRequest got;
    ASSERT_TRUE(DecodeDatabaseRequest(bytes.data(), bytes.size(), got, error)) << error;
    std::vector<uint8_t> over(bytes.begin(), bytes.begin() + 4);
    over.push_back(0);
    over.push_back(uint8_t(kMaxTableNameLength + 1));
    over.insert(over.end(), kMaxTableNameLength + 1, 't');
    over.insert(over.end(), bytes.begin() + 6 + kMaxTableNameLength, bytes.end());
    EXPECT_FALSE(DecodeDatabaseRequest(over.data(), over.size(), got, error));
}

TEST(NetKitLightweightDatabase, TablesReadBackAndTheReaderIsBoundedByThePacket)
{
    DatabaseTable sent = HostTable(3);
    sent.rows[1].cells[0] = Empty(kCellString);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeDatabaseTable(sent, bytes, error)) << error;
    ASSERT_EQ(bytes[0], kIDDatabaseQueryReply);

    DatabaseTable got;
    ASSERT_TRUE(DecodeDatabaseTable(bytes.data() + 1, bytes.size() - 1, got, error)) << error;
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(got.columns.size(), 3u);
    EXPECT_EQ(got.columns[2].name, "IP address");
    EXPECT_EQ(got.columns[2].type, kCellBinary);
    ASSERT_EQ(got.rows.size(), 3u);
    for (size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(got.rows[r].rowID, sent.rows[r].rowID);
        for (size_t c = 0; c < 3; ++c)
            EXPECT_TRUE(got.rows[r].cells[c] == sent.rows[r].cells[c]) << r << "," << c;
    }
    EXPECT_TRUE(got.rows[1].cells[0].isEmpty);

    // Cut anywhere, the table is refused and left empty.
    for (size_t cut = 0; cut + 1 < bytes.size(); ++cut)
    {
        EXPECT_FALSE(DecodeDatabaseTable(bytes.data() + 1, cut, got, error)) << cut;
        EXPECT_TRUE(got.rows.empty() && got.columns.empty());
    }

    // A row count the bytes cannot hold is refused before anything is taken.
    DatabaseTable none = HostTable(0);
    ASSERT_TRUE(EncodeDatabaseTable(none, bytes, error));
    bytes[bytes.size() - 4] = 0x7F;
    EXPECT_FALSE(DecodeDatabaseTable(bytes.data() + 1, bytes.size() - 1, got, error));

    // A binary cell whose length runs past the packet is refused.
    DatabaseTable one = HostTable(1);
    ASSERT_TRUE(EncodeDatabaseTable(one, bytes, error));
    bytes[bytes.size() - 5] = 0x40;
    EXPECT_FALSE(DecodeDatabaseTable(bytes.data() + 1, bytes.size() - 1, got, error));
}

TEST(NetKitLightweightDatabase, RowsBeyondTheLimitAreLeftOutAndSaidSo)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeDatabaseTable(HostTable(5), bytes, error));
    DatabaseTable got;
    ASSERT_TRUE(DecodeDatabaseTable(bytes.data() + 1, bytes.size() - 1, got, error, 2));
    ASSERT_EQ(got.rows.size(), 2u);
    EXPECT_EQ(got.rows[1].rowID, 101u);
    EXPECT_NE(error.find("cut to 2"), std::string::npos) << error;
}

TEST(NetKitLightweightDatabase, EncodersRefuseRowsThatDoNotMatchTheirColumns)
{
    DatabaseTable shortRow = HostTable(1);
    shortRow.rows[0].cells.pop_back();
    DatabaseTable wrongType = HostTable(1);
    wrongType.rows[0].cells[1] = Text("four");
    for (const DatabaseTable& table : { shortRow, wrongType })
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(EncodeDatabaseTable(table, bytes, error));
        EXPECT_FALSE(error.empty());
    }
}
