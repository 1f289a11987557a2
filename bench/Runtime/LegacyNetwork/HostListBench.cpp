// A host list answer of 1,000 rows read into host records, beside reading the same cells from a
// flat array of fields already split out, which is the floor of what any decoder costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/NetKit/LightweightDatabase.h"
#include "Runtime/LegacyNetwork/MasterServerRows.h"

namespace
{
    // Builds one static table of host rows, encodes it before the decode benchmark's loop and
    // times ReadHostListAnswer turning those bytes into HostRecords. The flat benchmark starts
    // from the same table but copies its cells into plain structs before timing, so its loop holds
    // only the filling of records. Both count rows as items, so their rates compare directly.
    constexpr int kRows = 1000;
    constexpr size_t kColumns = 13;

    // Built on the first call and shared afterwards; both benchmarks call it ahead of their timed
    // loops, so its cost is in neither result.
    const NetKit::DatabaseTable& Table()
    {
        static const NetKit::DatabaseTable s_Table = [] {
            NetKit::DatabaseTable table;
            // Listed by column index, and the setters below have to agree: 4, 6, 7, 8 and 10 take
            // numbers, 5, 11 and 12 take text, 9 takes binary.
            const NetKit::DatabaseCellType types[kColumns] = { NetKit::kCellNumeric, NetKit::kCellBinary, NetKit::kCellBinary,
                NetKit::kCellNumeric, NetKit::kCellNumeric, NetKit::kCellString, NetKit::kCellNumeric, NetKit::kCellNumeric,
                NetKit::kCellNumeric, NetKit::kCellBinary, NetKit::kCellNumeric, NetKit::kCellString, NetKit::kCellString };
            for (size_t i = 0; i < kColumns; ++i)
                table.columns.push_back({ "column " + std::to_string(i), types[i] });
            for (int r = 0; r < kRows; ++r)
            {
                NetKit::DatabaseRow row;
                row.rowID = uint32_t(r);
                row.cells.resize(kColumns);
                // Cells 0 to 3 get a type here but no value, so they are encoded with whatever a
                // fresh cell holds.
                for (size_t i = 0; i < kColumns; ++i)
                    row.cells[i].type = types[i];
                row.cells[4].SetNumber(r % 2);
                row.cells[5].SetText("Rink " + std::to_string(r));
                row.cells[6].SetNumber(r % 8);
                row.cells[7].SetNumber(9);
                row.cells[8].SetNumber(0);
                // Two addresses share one 32-byte cell in slots of 16: 12 characters at offset 0
                // and 8 at offset 16. The zero fill ends each text within its own slot.
                std::vector<uint8_t> ip(32, 0);
                std::memcpy(ip.data(), "192.168.1.10", 12);
                std::memcpy(ip.data() + 16, "10.0.0.4", 8);
                row.cells[9].SetBinary(ip.data(), ip.size());
                row.cells[10].SetNumber(25000 + r);
                row.cells[11].SetText("a friendly game");
                row.cells[12].SetText("1234567890123456789");
                table.rows.push_back(row);
            }
            return table;
        }();
        return s_Table;
    }

    void BM_HostListDecode_Orvix(benchmark::State& state)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!NetKit::EncodeDatabaseTable(Table(), bytes, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<HostRecord> hosts;
        for (auto _ : state)
        {
            // The reader starts at the second encoded byte; the length drops by one with it, so
            // the end stays where it was.
            ReadHostListAnswer(bytes.data() + 1, bytes.size() - 1, "hockey", hosts);
            benchmark::DoNotOptimize(hosts.data());
        }
        state.SetItemsProcessed(state.iterations() * kRows);
    }
    BENCHMARK(BM_HostListDecode_Orvix);

    // The same cells as pre-split fields: numbers, strings and IP text already apart.
    struct FlatRow
    {
        double nat, players, limit, password, port;
        std::string name, comment, guid;
        std::string ip[2];
    };

    void BM_HostListDecode_FlatCells(benchmark::State& state)
    {
        std::vector<FlatRow> flat;
        // The IP texts are repeated as literals because cell 9 holds them as binary. They must
        // match the ones in Table() for both benchmarks to fill the same records.
        for (const NetKit::DatabaseRow& row : Table().rows)
            flat.push_back({ row.cells[4].number, row.cells[6].number, row.cells[7].number, row.cells[8].number, row.cells[10].number,
                row.cells[5].text, row.cells[11].text, row.cells[12].text, { "192.168.1.10", "10.0.0.4" } });
        std::vector<HostRecord> hosts;
        for (auto _ : state)
        {
            // Clearing keeps the vector's storage, so after the first iteration the cost is the
            // records and their strings, not regrowth.
            hosts.clear();
            for (const FlatRow& row : flat)
            {
                HostRecord host;
                host.useNat = int(row.nat);
                host.gameType = "hockey";
                host.gameName = row.name;
                host.connectedPlayers = int(row.players);
                host.playerLimit = int(row.limit);
                host.passwordProtected = row.password != 0;
                host.port = int(row.port);
                host.comment = row.comment;
                host.guid = row.guid;
                host.ip.assign(row.ip, row.ip + 2);
                hosts.push_back(std::move(host));
            }
            benchmark::DoNotOptimize(hosts.data());
        }
        state.SetItemsProcessed(state.iterations() * kRows);
    }
    BENCHMARK(BM_HostListDecode_FlatCells);
}
