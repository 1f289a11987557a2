// Fuzz target: the networking kit's readers of what peers send. Byte 0 (mod 8) picks the reader:
// 0 a handshake message (and the clock arithmetic on its values), 1 an RPC message run through a peer with one registered call, 2 a coded
// string, 3 bit-stream reads driven by the data itself, 4 a lightweight database request, 5 a
// database answer table (after its identifier), 6 a packet through the NAT punch-through plugin
// and the NAT readers, 7 the relay proxy's messages. The rest is the message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/LightweightDatabase.h"
#include "Platform/NetKit/NatPunchthrough.h"
#include "Platform/NetKit/NetKitLog.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/NetKit/NetKitWire.h"
#include "Platform/NetKit/RelayMessages.h"
#include "Platform/NetKit/StringCompressor.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Created once in LLVMFuzzerInitialize and shared by every input, so whatever state it keeps
    // carries over from one input to the next.
    NetKit::PeerInterface* s_Peer = nullptr;
    size_t s_CallBits = 0;

    // Runs from inside HandleRPCPacket when a message names the registered call.
    void CountedCall(NetKit::RPCParameters* parameters)
    {
        // Touches every parameter byte, so a header that lies about its size is caught.
        size_t sum = 0;
        // Rounds bits up to whole bytes: 12 bits give (12 + 7) / 8 = 2. Widening to size_t comes
        // before the addition, so a narrower count cannot wrap there.
        for (size_t i = 0; i < (size_t(parameters->numberOfBitsOfData) + 7) / 8; ++i)
            sum += parameters->input[i];
        // Mixing in the low bit of sum ties the reads above to a lasting result.
        s_CallBits += parameters->numberOfBitsOfData + (sum & 1);
    }

    // Drops every log message, as malformed input would otherwise flood the output.
    void Quiet(NetKit::LogLevel, const char*) {}

    // Puts the reader's number in front of a message, which is the layout LLVMFuzzerTestOneInput
    // takes apart.
    std::vector<uint8_t> WithSelector(uint8_t selector, const std::vector<uint8_t>& body)
    {
        std::vector<uint8_t> seed{ selector };
        seed.insert(seed.end(), body.begin(), body.end());
        return seed;
    }

    // Most seeds come from the kit's own encoders, so they follow its wire format and reach past
    // the first checks of each reader. The numbers given to WithSelector must match the cases in
    // LLVMFuzzerTestOneInput.
    void WriteNetKitSeeds(FuzzSeedWriter& writer)
    {
        NetKit::HandshakeMessage request;
        request.guid = 7;
        request.clock = 1000;
        request.password = { 'p', 'w' };
        writer.Add("handshake-request", WithSelector(0, NetKit::EncodeHandshake(request)));
        NetKit::HandshakeMessage accept;
        accept.kind = NetKit::kHandshakeAccept;
        accept.seenAddress.SetIP("127.0.0.1");
        accept.seenAddress.port = 4000;
        writer.Add("handshake-accept", WithSelector(0, NetKit::EncodeHandshake(accept)));
        // Clocks at the ends of their range.
        NetKit::HandshakeMessage late = request;
        // 2^63 is the first clock value that does not fit a signed 64-bit integer.
        late.clock = NetKit::Time(1) << 63;
        writer.Add("handshake-request-clock-2-63", WithSelector(0, NetKit::EncodeHandshake(late)));
        // Changing accept here leaves the earlier seed alone, as that one is already encoded. Its
        // seenAddress stays as set and serves the NAT and proxy seeds further down.
        accept.clock = ~NetKit::Time(0);
        accept.echoedClock = NetKit::Time(1) << 62;
        writer.Add("handshake-accept-clock-max", WithSelector(0, NetKit::EncodeHandshake(accept)));
        NetKit::HandshakeMessage clock;
        clock.kind = NetKit::kHandshakeClock;
        // INT64_MIN has no positive counterpart, so plain negation would overflow. This seed takes
        // that value to NegatedOffset.
        clock.clockOffset = INT64_MIN;
        writer.Add("handshake-clock-min", WithSelector(0, NetKit::EncodeHandshake(clock)));
        NetKit::HandshakeMessage refusal;
        refusal.kind = NetKit::kHandshakeRefuse;
        refusal.refusal = NetKit::kIDAlreadyConnected;
        writer.Add("handshake-refuse-16", WithSelector(0, NetKit::EncodeHandshake(refusal)));
        const uint8_t bits[] = { 0xAB, 0xC0 };
        // 12 bits of data end in the middle of the second byte, which covers the rounding in
        // CountedCall. The name must equal the one registered in LLVMFuzzerInitialize for the call
        // to be found.
        writer.Add("rpc-known", WithSelector(1, NetKit::EncodeRPC("__RPCFuzz", bits, 12, 55, 3)));
        writer.Add("rpc-unknown", WithSelector(1, NetKit::EncodeRPC("__RPCOther", nullptr, 0, 0, 0)));
        NetKit::BitStream text;
        NetKit::StringCompressor::Instance().EncodeString("hello", 64, text);
        writer.Add("string", WithSelector(2, std::vector<uint8_t>(text.GetData(), text.GetData() + text.GetNumberOfBytesUsed())));
        writer.Add("bits", WithSelector(3, { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22 }));

        NetKit::DatabaseRequest update;
        update.kind = NetKit::kIDDatabaseUpdateRow;
        update.tableName = "hockey";
        update.cells.resize(3);
        update.cells[0].columnName = "NAT";
        update.cells[0].cell.SetNumber(1);
        update.cells[1].columnName = "Game name";
        update.cells[1].cell.SetText("rink");
        update.cells[2].columnName = "IP address";
        // The length counts the terminating zero: nine characters and one more make 10. The table
        // rows below do the same with 8 + 1 = 9.
        update.cells[2].cell.SetBinary(reinterpret_cast<const uint8_t*>("127.0.0.2"), 10);
        NetKit::DatabaseRequest query;
        query.tableName = "hockey";
        query.columnSubset = { "Port" };
        query.rowIDs = { 1, 2 };
        NetKit::DatabaseRequest removal;
        removal.kind = NetKit::kIDDatabaseRemoveRow;
        removal.tableName = "hockey";
        removal.rowID = 9;
        std::vector<uint8_t> bytes;
        std::string error;
        const NetKit::DatabaseRequest* requests[] = { &update, &query, &removal };
        const char* names[] = { "db-update", "db-query", "db-remove" };
        // A request that fails to encode simply yields no seed.
        for (size_t i = 0; i < 3; ++i)
            if (NetKit::EncodeDatabaseRequest(*requests[i], bytes, error))
                writer.Add(names[i], WithSelector(4, bytes));
        NetKit::DatabaseTable table;
        table.columns = { { "Game name", NetKit::kCellString }, { "Port", NetKit::kCellNumeric }, { "IP address", NetKit::kCellBinary } };
        table.rows.resize(2);
        for (NetKit::DatabaseRow& row : table.rows)
        {
            row.cells.resize(3);
            row.cells[0].SetText("rink");
            row.cells[1].SetNumber(25000);
            row.cells[2].SetBinary(reinterpret_cast<const uint8_t*>("10.0.0.1"), 9);
        }
        // The second row gets a string cell that is typed but was never given a text, unlike the
        // first row's "rink".
        table.rows[1].cells[0] = NetKit::DatabaseCell();
        table.rows[1].cells[0].type = NetKit::kCellString;
        // The encoded table starts with its identifier, but selector 5 expects what follows it, so
        // the first byte is left out.
        if (NetKit::EncodeDatabaseTable(table, bytes, error))
            writer.Add("db-table", WithSelector(5, std::vector<uint8_t>(bytes.begin() + 1, bytes.end())));

        NetKit::BitStream connectAt;
        connectAt.Write(uint8_t(NetKit::kIDNatConnectAt));
        connectAt.WriteAddress(accept.seenAddress);
        connectAt.Write(uint64_t(99));
        connectAt.Write(uint8_t(1));
        writer.Add("nat-connect-at", WithSelector(6, std::vector<uint8_t>(connectAt.GetData(), connectAt.GetData() + connectAt.GetNumberOfBytesUsed())));
        // The identifier is followed by eight bytes, the width of the 64-bit GUID that
        // ReadNatTargetGuid returns.
        writer.Add("nat-target", WithSelector(6, { NetKit::kIDNatTargetNotConnected, 0, 0, 0, 0, 0, 0, 0, 7 }));
        NetKit::ProxyClientInit init;
        init.server = accept.seenAddress;
        init.hasPassword = true;
        init.password = "pw";
        NetKit::BitStream proxy;
        NetKit::WriteProxyClientInit(init, proxy);
        writer.Add("proxy-client-init", WithSelector(7, std::vector<uint8_t>(proxy.GetData(), proxy.GetData() + proxy.GetNumberOfBytesUsed())));
        NetKit::BitStream relayed;
        const uint8_t state[] = { 27, 0, 0, 0, 0, 0, 0, 0, 1, 127 };
        NetKit::WriteRelayed(NetKit::kIDProxyFromClient, accept.seenAddress, state, sizeof(state), relayed);
        writer.Add("proxy-relayed", WithSelector(7, std::vector<uint8_t>(relayed.GetData(), relayed.GetData() + relayed.GetNumberOfBytesUsed())));
        // Taken with the high byte first, the fields after the identifier are the version 1 and
        // the port 0x9C40, which is 40000.
        writer.Add("proxy-reply", WithSelector(7, { NetKit::kIDProxyServerInit, 0, 0, 0, 1, 0x9C, 0x40 }));
    }

    // A packet the kit delivered, in a buffer of its own, through the punch-through plugin.
    void ReadNatMessages(const uint8_t* data, size_t size)
    {
        // The copy gives the plugin a packet it may write to, since the fuzzer's data is const.
        // Being a heap block made for this packet alone, it also lets AddressSanitizer notice a
        // read past its end.
        std::vector<uint8_t> buffer(data, data + size);
        NetKit::Packet packet;
        packet.data = buffer.data();
        packet.length = uint32_t(buffer.size());
        NetKit::NatPunchthroughClient client;
        const bool consumed = client.OnReceive(*s_Peer, packet);
        // A packet the plugin passes on goes to the next reader, so its length must still fit the
        // buffer even if the plugin changed it.
        if (!consumed && packet.length > buffer.size())
            std::abort();
        uint64_t guid = 0;
        // Reads the original bytes, not the copy the plugin may have altered. The result is
        // ignored, as only the reading itself is under test.
        NetKit::ReadNatTargetGuid(data, size, guid);
    }

    void ReadRelayMessages(const uint8_t* data, size_t size)
    {
        NetKit::ProxyClientInit init;
        if (NetKit::ReadProxyClientInit(data, size, init))
        {
            // Writing back what was read may not take more bytes than came in, or the reader would
            // have made up content. Fewer is fine, because the input may have bytes left over.
            NetKit::BitStream again;
            NetKit::WriteProxyClientInit(init, again);
            if (again.GetNumberOfBytesUsed() > size)
                std::abort();
        }
        NetKit::SystemAddress client;
        uint8_t inner = 0;
        // A relayed message needs at least one byte after its header, which is what inner
        // receives. Accepting a message of exactly kRelayHeaderSize bytes would therefore mean a
        // read past its end.
        for (uint8_t id : { NetKit::kIDProxyToClient, NetKit::kIDProxyFromClient })
            if (NetKit::ReadRelayedHeader(data, size, id, client, inner) && size <= NetKit::kRelayHeaderSize)
                std::abort();
        uint32_t version = 0;
        uint16_t port = 0;
        NetKit::ReadProxyServerReply(data, size, version, port);
    }

    // Each operation byte picks a read; the reads consume the same stream.
    void ReadBits(const uint8_t* data, size_t size)
    {
        // The data plays two parts: data[op] chooses the operation while the stream reads the same
        // bytes at its own pace. At most 64 operations run for one input.
        NetKit::BitStream stream(data, size);
        for (size_t op = 0; op < size && op < 64; ++op)
        {
            uint64_t value = 0;
            uint32_t word = 0;
            uint8_t block[16];
            NetKit::SystemAddress address;
            switch (data[op] % 8)
            {
                case 0:
                {
                    bool bit = false;
                    stream.ReadBit(bit);
                    break;
                }
                case 1:
                    // The width runs from 0 to 64, all that value can hold. The same byte sets
                    // operation and width: 9 gives 9 % 8 = 1, this case, and a read of 9 bits.
                    stream.ReadBitsOfValue(value, int(data[op] % 65));
                    break;
                case 2:
                    stream.Read(word);
                    break;
                case 3:
                    // The remainder stays below 16, so the read cannot overrun block. As this case
                    // needs data[op] % 8 == 3, the length is either 3 or 11.
                    stream.ReadBytes(block, data[op] % sizeof(block));
                    break;
                case 4:
                    stream.ReadAddress(address);
                    break;
                case 5:
                    stream.AlignReadToByteBoundary();
                    break;
                case 6:
                    stream.Read(value);
                    break;
                default:
                    // Skips 0 to 16 bits, so the skip may end in the middle of a byte and leave
                    // later reads unaligned.
                    stream.IgnoreBits(data[op] % 17);
                    break;
            }
            // Checked after every operation, whether it succeeded or not: a read that runs out of
            // data must not leave the offset beyond the end.
            if (stream.GetReadOffset() > stream.GetNumberOfBitsUsed())
                std::abort();
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Set before the peer is created, so that messages from its creation are dropped too.
    NetKit::SetLogFunction(&Quiet);
    s_Peer = NetKit::CreatePeer();
    s_Peer->RegisterAsRemoteProcedureCall("__RPCFuzz", &CountedCall);
    WriteFuzzSeedsIfAsked(argc, argv, WriteNetKitSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector byte must exist before data[0] is read. A lone selector is still valid and
    // hands its reader an empty message.
    if (size == 0)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 8)
    {
        case 0:
        {
            NetKit::HandshakeMessage message;
            std::string error;
            if (!NetKit::DecodeHandshake(body, length, message, error))
                break;
            // An accepted handshake must encode to exactly as many bytes as it was read from. This
            // catches a decoder that ignores trailing bytes or accepts a shortened message.
            if (NetKit::EncodeHandshake(message).size() != length)
                std::abort();
            // The clock arithmetic of both sides on the message's values, against local clocks at
            // the ends of the range and the GUID's bits as one more: UBSan reports any overflow.
            for (const NetKit::Time local : { NetKit::Time(0), NetKit::Time(1) << 63, ~NetKit::Time(0), NetKit::Time(message.guid) })
            {
                bool clamped = false;
                // Three offsets come from the kit's own arithmetic. The fourth is the peer's raw
                // value, which can be anything up to the ends of int64_t, so ApplyClockOffset has
                // to cope with it unaided.
                const int64_t offsets[] = { NetKit::ClockDifference(message.clock, local, clamped),
                    NetKit::AcceptedClockOffset(message.clock, message.echoedClock, local, clamped),
                    NetKit::NegatedOffset(message.clockOffset, clamped), message.clockOffset };
                for (const int64_t offset : offsets)
                {
                    // Whatever the offset, the result has to stay within 0 to kMaxKitTime. The
                    // clamped flag is only an output here and is not checked.
                    if (NetKit::ApplyClockOffset(message.clock, offset, clamped) > NetKit::kMaxKitTime)
                        std::abort();
                    // A timestamped RPC stamped with the message's clocks, rewritten.
                    std::vector<uint8_t> stamped(NetKit::kTimestampHeaderSize);
                    // The layout is the identifier in byte 0, the time in the eight bytes from 1,
                    // then the RPC message, which carries a time of its own.
                    stamped[0] = NetKit::kIDTimestamp;
                    NetKit::WriteBigEndian64(stamped.data() + 1, message.echoedClock);
                    const std::vector<uint8_t> call = NetKit::EncodeRPC("__RPCFuzz", nullptr, 0, message.clock, 0xFFFF);
                    stamped.insert(stamped.end(), call.begin(), call.end());
                    // Rewrites the buffer in place. Only the outer time is read back below; for
                    // the RPC behind it, the test is that the rewrite runs without a sanitizer
                    // report.
                    NetKit::RewriteMessageTimes(stamped.data(), stamped.size(), offset, clamped);
                    if (NetKit::ReadBigEndian64(stamped.data() + 1) > NetKit::kMaxKitTime)
                        std::abort();
                }
            }
            break;
        }
        case 1:
        {
            NetKit::SystemAddress sender;
            sender.SetIP("127.0.0.1");
            sender.port = 1234;
            // The sender is fixed, so the outcome depends on the message and on what the shared
            // peer remembers. A message naming __RPCFuzz can reach CountedCall, which reads all of
            // its parameters.
            s_Peer->HandleRPCPacket(body, length, sender);
            break;
        }
        case 2:
        {
            NetKit::BitStream stream(body, length);
            std::string text;
            // Decodes strings one after another from the same stream until one fails. Stopping at
            // an empty string as well keeps a decode that succeeds without producing text from
            // looping forever.
            while (NetKit::StringCompressor::Instance().DecodeString(text, 300, stream) && !text.empty())
            {
            }
            break;
        }
        case 3:
            ReadBits(body, length);
            break;
        case 4:
        {
            NetKit::DatabaseRequest request;
            std::string error;
            // Refusal and success are both fine here; the target only looks for memory errors and
            // undefined behavior while decoding.
            NetKit::DecodeDatabaseRequest(body, length, request, error);
            break;
        }
        case 6:
            ReadNatMessages(body, length);
            break;
        case 7:
            ReadRelayMessages(body, length);
            break;
        // Only selector 5 gets here, since every other remainder of 8 has its own case.
        default:
        {
            // A small row limit so the cut-off path runs too; what was taken must be whole rows.
            NetKit::DatabaseTable table;
            std::string error;
            // The last argument is the row limit: a table that announces 20 rows may come back
            // with 8 at most. Each row kept needs one cell per column, or code that indexes cells
            // by column would read past the end.
            if (NetKit::DecodeDatabaseTable(body, length, table, error, 8))
            {
                if (table.rows.size() > 8)
                    std::abort();
                for (const NetKit::DatabaseRow& row : table.rows)
                    if (row.cells.size() != table.columns.size())
                        std::abort();
            }
            break;
        }
    }
    return 0;
}
