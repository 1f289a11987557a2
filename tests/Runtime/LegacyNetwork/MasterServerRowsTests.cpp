// The master server's rows: the registration row a host sends, when it counts as changed, and the
// host records read from a host list answer, malformed rows and IP cells included.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabase.h"
#include "Platform/NetKit/Sockets/InterfaceAddresses.h"
#include "Runtime/LegacyNetwork/MasterServerRows.h"
#include "tests/Support/LogCapture.h"

using namespace NetKit;

namespace
{
    // FakeInterfaces is handed over as a plain function pointer and can't carry state, so the list
    // it reports lives here. SetUp fills it again before each test, which lets a test change it
    // freely.
    std::vector<InterfaceEntry> s_Interfaces;

    bool FakeInterfaces(std::vector<InterfaceEntry>& out)
    {
        out = s_Interfaces;
        return true;
    }

    // The result of inet_pton is not looked at, so pass a valid dotted IPv4 literal. The address
    // is stored in network byte order.
    InterfaceEntry Up(const char* ip)
    {
        InterfaceEntry entry;
        entry.name = "eth0";
        entry.isUp = true;
        entry.isIPv4 = true;
        inet_pton(AF_INET, ip, &entry.address);
        return entry;
    }

    class MasterServerRowsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Interfaces = { Up("127.0.0.1"), Up("10.1.2.3"), Up("192.168.100.200") };
            SetInterfaceListSource(&FakeInterfaces);
        }
        // The source is set outside the fixture object, so the fake would stay in place for later
        // tests if it were not taken out here.
        void TearDown() override { SetInterfaceListSource(nullptr); }

        // The baseline the tests vary. The player numbers are given without the host's own seat,
        // so 3 of 8 becomes 4 of 9 in the row of a host that is not dedicated.
        static HostRegistration Host()
        {
            HostRegistration host;
            host.gameName = "Rink";
            host.playerCount = 3;
            host.playerLimit = 8;
            host.passwordProtected = true;
            host.port = 25000;
            host.comment = "friendly";
            return host;
        }
    };

    // Lays addresses out as the IP cell holds them: one block of kIPBlockSize bytes each, filled
    // up with zeros. An empty string leaves a block of zeros. No address may be longer than a
    // block, as the copy has no check and would run into the next block or past the end.
    std::vector<uint8_t> Blocks(std::vector<std::string> addresses)
    {
        std::vector<uint8_t> out(addresses.size() * kIPBlockSize, 0);
        for (size_t i = 0; i < addresses.size(); ++i)
            std::memcpy(&out[i * kIPBlockSize], addresses[i].data(), addresses[i].size());
        return out;
    }

    // An answer table with the database's four own columns before the engine's nine.
    DatabaseTable Answer()
    {
        DatabaseTable table;
        // The order matters: HostRow fills its cells by these positions, so a column moved or
        // added here has to be moved or added there as well.
        table.columns = { { "Row", kCellNumeric }, { "Address", kCellBinary }, { "Owner", kCellBinary }, { "Updated", kCellNumeric },
            { "NAT", kCellNumeric }, { "Game name", kCellString }, { "Connected players", kCellNumeric }, { "Player limit", kCellNumeric },
            { "Password protected", kCellNumeric }, { "IP address", kCellBinary }, { "Port", kCellNumeric }, { "Comment", kCellString },
            { "GUID", kCellString } };
        return table;
    }

    // Builds one row for the Answer table. The port is a double so that tests can pass values no
    // port or int can hold, and a null guid leaves that cell without text.
    DatabaseRow HostRow(const char* name, std::vector<uint8_t> ip, double port, const char* guid)
    {
        DatabaseRow row;
        // One cell for each of the 13 columns of Answer. The first four get their column's type
        // but no value, since the tests check nothing read from them.
        row.cells.resize(13);
        for (size_t i = 0; i < 4; ++i)
            row.cells[i].type = Answer().columns[i].type;
        // Players and limit are different numbers, 4 and 9, so a reader that takes the wrong
        // column is noticed.
        row.cells[4].SetNumber(1);
        row.cells[5].SetText(name);
        row.cells[6].SetNumber(4);
        row.cells[7].SetNumber(9);
        row.cells[8].SetNumber(1);
        row.cells[9].SetBinary(ip.data(), ip.size());
        row.cells[10].SetNumber(port);
        row.cells[11].type = kCellString;
        if (guid != nullptr)
            row.cells[12].SetText(guid);
        else
            row.cells[12].type = kCellString;
        return row;
    }

    // Turns a table into the bytes ReadHostListAnswer expects, so the reader is tested against the
    // project's own encoder. An encoding error fails the test with its text.
    std::vector<uint8_t> Encode(const DatabaseTable& table)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(EncodeDatabaseTable(table, bytes, error)) << error;
        // The reader takes what follows the identifier.
        bytes.erase(bytes.begin());
        return bytes;
    }
}

TEST_F(MasterServerRowsTest, TheRowCountsTheHostsSeatUnlessDedicatedAndHoldsTheAddressesInBlocks)
{
    std::vector<DatabaseUpdateCell> row;
    ASSERT_TRUE(BuildRegistrationRow(Host(), row));
    ASSERT_EQ(row.size(), kRegistrationCellCount);
    const char* names[] = { "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment" };
    for (size_t i = 0; i < kRegistrationCellCount; ++i)
        EXPECT_EQ(row[i].columnName, names[i]);
    // Host() leaves useNat at its default, and the row carries that as 0.
    EXPECT_EQ(row[0].cell.number, 0);
    EXPECT_EQ(row[1].cell.text, "Rink");
    // 3 players plus the host's seat make 4, and the limit of 8 becomes 9 in the same way.
    EXPECT_EQ(row[2].cell.number, 4);
    EXPECT_EQ(row[3].cell.number, 9);
    EXPECT_EQ(row[4].cell.number, 1);
    EXPECT_EQ(row[5].cell.binary, Blocks({ "10.1.2.3", "192.168.100.200" }));
    EXPECT_EQ(row[6].cell.number, 25000);
    EXPECT_EQ(row[7].cell.text, "friendly");

    // A dedicated server takes no seat, so both numbers go out as given. The row from the first
    // build is passed in again, and the changed counts make the call return true.
    HostRegistration dedicated = Host();
    dedicated.dedicatedServer = true;
    ASSERT_TRUE(BuildRegistrationRow(dedicated, row));
    EXPECT_EQ(row[2].cell.number, 3);
    EXPECT_EQ(row[3].cell.number, 8);
}

TEST_F(MasterServerRowsTest, TheRowChangesOnlyWhenWhatItSaysChanges)
{
    // The row is both input and output: the call compares what it builds with what the vector held
    // and returns whether they differ. An empty vector therefore counts as changed, and the second
    // call with the same host does not.
    std::vector<DatabaseUpdateCell> row;
    ASSERT_TRUE(BuildRegistrationRow(Host(), row));
    const std::vector<DatabaseUpdateCell> first = row;
    EXPECT_FALSE(BuildRegistrationRow(Host(), row));
    EXPECT_EQ(row.size(), first.size());

    struct Change
    {
        const char* what;
        void (*apply)(HostRegistration&);
    };
    // Each entry alters a single field of the baseline, so a field left out of the comparison
    // fails under its own name. The lambdas capture nothing, which lets them convert to the plain
    // function pointer.
    const Change changes[] = {
        { "NAT", [](HostRegistration& h) { h.useNat = true; } },
        { "name", [](HostRegistration& h) { h.gameName = "Pond"; } },
        { "players", [](HostRegistration& h) { h.playerCount = 4; } },
        { "limit", [](HostRegistration& h) { h.playerLimit = 10; } },
        { "password", [](HostRegistration& h) { h.passwordProtected = false; } },
        { "port", [](HostRegistration& h) { h.port = 25001; } },
        { "comment", [](HostRegistration& h) { h.comment = ""; } },
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        // Every case starts from the first row again because the call overwrites its argument.
        // With a shared row, the case after "name" would still hold "Pond" and count as changed
        // for that reason alone.
        std::vector<DatabaseUpdateCell> copy = first;
        HostRegistration host = Host();
        change.apply(host);
        EXPECT_TRUE(BuildRegistrationRow(host, copy));
    }

    // A new interface address changes the row too.
    std::vector<DatabaseUpdateCell> copy = first;
    // The host itself is the same as before; the new address adds a third block to the IP cell.
    s_Interfaces.push_back(Up("10.9.9.9"));
    EXPECT_TRUE(BuildRegistrationRow(Host(), copy));
}

TEST_F(MasterServerRowsTest, WithoutAddressesTheRowIsBuiltAndAlwaysCountsAsChanged)
{
    // With just loopback left there is no address to send, so the IP cell stays empty and the
    // message is logged.
    s_Interfaces = { Up("127.0.0.1") };
    LogCapture log;
    std::vector<DatabaseUpdateCell> row;
    EXPECT_TRUE(BuildRegistrationRow(Host(), row));
    EXPECT_TRUE(log.Contains("Could not retrieve internal IP address. Host registration failed."));
    EXPECT_TRUE(row[5].cell.binary.empty());
    // The same host and the same row would give false if there were addresses. Here the answer
    // stays true, so a caller that sends on change keeps trying.
    EXPECT_TRUE(BuildRegistrationRow(Host(), row));
}

TEST_F(MasterServerRowsTest, AnswerRowsBecomeHostRecordsAndMalformedOnesAreSkipped)
{
    DatabaseTable table = Answer();
    std::vector<uint8_t> oneAndEmpty = Blocks({ "10.0.0.1", "" });
    std::vector<uint8_t> twenty(20, '1');
    std::vector<uint8_t> full(16, '9');
    // Five of the ten rows survive: Rink, Pond, Odd, Full and BadText, in that order. The others
    // lack a name, port, guid or IP cell, or have a port of 70000, above the 65535 that 16 bits
    // can hold. A bad address inside a filled IP cell costs the address, not the host.
    table.rows = { HostRow("Rink", Blocks({ "10.0.0.1", "172.16.0.9" }), 25000, "guid-a"), HostRow("Pond", oneAndEmpty, 25001, "guid-b"),
        HostRow("Odd", twenty, 25002, "guid-c"), HostRow("Full", full, 25003, "guid-d"), HostRow("", Blocks({ "10.0.0.2" }), 1, "g"),
        HostRow("NoPort", Blocks({ "10.0.0.2" }), 0, "g"), HostRow("NoGuid", Blocks({ "10.0.0.2" }), 1, nullptr),
        HostRow("NoIP", {}, 1, "g"), HostRow("BigPort", Blocks({ "10.0.0.3" }), 70000, "g"),
        HostRow("BadText", Blocks({ "10.0.0.3", "evil\n;x", "0.0.0.0" }), 25004, "g") };
    // Swaps the name cell for a fresh one, so it has the string type but was never given a text.
    // The index depends on the order of the rows above.
    table.rows[4].cells[5] = DatabaseCell();
    table.rows[4].cells[5].type = kCellString;
    const std::vector<uint8_t> bytes = Encode(table);

    LogCapture log;
    // Starts with three old records to show that the answer replaces the list: the result is 5
    // hosts, not 8.
    std::vector<HostRecord> hosts(3);
    ASSERT_TRUE(ReadHostListAnswer(bytes.data(), bytes.size(), "hockey", hosts));
    ASSERT_EQ(hosts.size(), 5u);
    EXPECT_EQ(log.Count("Received malformed data in the host list from the master server"), 5);
    // Only host addresses are taken, and the log shows no control characters of a row.
    EXPECT_EQ(hosts[4].ip, (std::vector<std::string>{ "10.0.0.3" }));
    EXPECT_TRUE(log.Contains("Dropped the address 'evil?;x'"));
    EXPECT_TRUE(log.Contains("Dropped the address '0.0.0.0'"));

    // The game type comes from the call's argument; the answer has no column for it.
    EXPECT_EQ(hosts[0].gameType, "hockey");
    EXPECT_EQ(hosts[0].gameName, "Rink");
    EXPECT_EQ(hosts[0].useNat, 1);
    EXPECT_EQ(hosts[0].connectedPlayers, 4);
    EXPECT_EQ(hosts[0].playerLimit, 9);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].port, 25000);
    // A comment cell without a value reads as empty text and does not make the row malformed,
    // unlike a missing name or guid.
    EXPECT_EQ(hosts[0].comment, "");
    EXPECT_EQ(hosts[0].guid, "guid-a");
    EXPECT_EQ(hosts[0].ip, (std::vector<std::string>{ "10.0.0.1", "172.16.0.9" }));
    // A second block starting with a zero byte ends the list.
    EXPECT_EQ(hosts[1].ip, (std::vector<std::string>{ "10.0.0.1" }));
    // 20 bytes are no whole number of blocks: the host stays, without addresses.
    EXPECT_TRUE(hosts[2].ip.empty());
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 20"));
    // A block without a zero byte is read to its end and no further, and what is no IPv4 address
    // is dropped.
    EXPECT_TRUE(hosts[3].ip.empty());
    EXPECT_TRUE(log.Contains("Dropped the address '9999999999999999' of a host list row: it is not an IPv4 host address"));
}

TEST_F(MasterServerRowsTest, AnUnreadableAnswerOrShortRowsGiveNoHosts)
{
    LogCapture log;
    // Two old records go in, so the empty list below shows that a failed read clears the output as
    // well.
    std::vector<HostRecord> hosts(2);
    const uint8_t garbage[] = { 200, 1, 2 };
    EXPECT_FALSE(ReadHostListAnswer(garbage, sizeof(garbage), "hockey", hosts));
    EXPECT_TRUE(hosts.empty());

    // A table with fewer columns than the engine reads has only malformed rows.
    DatabaseTable narrow;
    // The answer itself is readable, so the call returns true; each of the two rows is then
    // refused for its single cell and logged once.
    narrow.columns = { { "Game name", kCellString } };
    narrow.rows.resize(2);
    for (DatabaseRow& row : narrow.rows)
    {
        row.cells.resize(1);
        row.cells[0].SetText("Rink");
    }
    const std::vector<uint8_t> bytes = Encode(narrow);
    ASSERT_TRUE(ReadHostListAnswer(bytes.data(), bytes.size(), "hockey", hosts));
    EXPECT_TRUE(hosts.empty());
    EXPECT_EQ(log.Count("Received malformed data in the host list from the master server"), 2);

    // A numeric cell out of the int range reads as 0, so a huge port marks the row malformed.
    DatabaseTable table = Answer();
    // 1e300 is a valid double and survives the encoding. Read as 0, it is refused just like the
    // "NoPort" row in the test above.
    table.rows = { HostRow("Rink", Blocks({ "10.0.0.1" }), 1e300, "g") };
    const std::vector<uint8_t> huge = Encode(table);
    ASSERT_TRUE(ReadHostListAnswer(huge.data(), huge.size(), "hockey", hosts));
    EXPECT_TRUE(hosts.empty());
}

TEST_F(MasterServerRowsTest, AtMostTheRowLimitIsRead)
{
    DatabaseTable table = Answer();
    // The ports count up from 25000, so the third host having 25002 proves that the first rows are
    // kept, in their order.
    for (int i = 0; i < 5; ++i)
        table.rows.push_back(HostRow("Rink", Blocks({ "10.0.0.1" }), 25000 + i, "g"));
    const std::vector<uint8_t> bytes = Encode(table);
    LogCapture log;
    std::vector<HostRecord> hosts;
    // The last argument is the row limit, which the other tests leave at its default. Hitting it
    // is no failure: the call returns true with 3 of the 5 rows and logs the cut.
    ASSERT_TRUE(ReadHostListAnswer(bytes.data(), bytes.size(), "hockey", hosts, 3));
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[2].port, 25002);
    EXPECT_TRUE(log.Contains("cut to 3"));
}
