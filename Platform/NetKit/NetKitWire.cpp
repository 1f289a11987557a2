// Encoding and checked decoding of the kit's own messages.
#include "Platform/NetKit/NetKitWire.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"

namespace NetKit
{
    void WriteBigEndian64(uint8_t* out, uint64_t value)
    {
        // Shifts fix the byte order whatever the host's own is, and the target needs no alignment:
        // byte 0 takes bits 56 to 63, byte 7 the lowest eight.
        for (int i = 0; i < 8; ++i)
            out[i] = uint8_t(value >> (56 - 8 * i));
    }

    uint64_t ReadBigEndian64(const uint8_t* in)
    {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | in[i];
        return value;
    }

    // Compares first and subtracts the smaller from the larger, so the unsigned subtraction never
    // wraps: remote 1000 and local 1500 give -500.
    int64_t ClockDifference(Time remote, Time local, bool& clamped)
    {
        if (remote >= local)
        {
            const uint64_t ahead = remote - local;
            if (ahead > uint64_t(INT64_MAX))
            {
                clamped = true;
                return INT64_MAX;
            }
            return int64_t(ahead);
        }
        const uint64_t behind = local - remote;
        if (behind > uint64_t(INT64_MAX))
        {
            clamped = true;
            // Stops one short of INT64_MIN, which has no positive counterpart.
            return -INT64_MAX;
        }
        return -int64_t(behind);
    }

    // Assumes the answer took half the round trip to arrive. With a remote clock of 5000, an echo
    // of 1000 and a local time of 1100, the round trip is 100, the remote clock is now about 5050
    // and the offset is 3950.
    int64_t AcceptedClockOffset(Time remoteClock, Time echoedClock, Time local, bool& clamped)
    {
        // An echoed clock from the future means no round trip was measured.
        const uint64_t roundTrip = local >= echoedClock ? local - echoedClock : 0;
        Time remoteNow = remoteClock;
        // Tested before adding, because the sum could wrap to a small time and turn a huge offset
        // into a wrong one.
        if (remoteNow > UINT64_MAX - roundTrip / 2)
        {
            clamped = true;
            remoteNow = UINT64_MAX;
        }
        else
        {
            remoteNow += roundTrip / 2;
        }
        return ClockDifference(remoteNow, local, clamped);
    }

    int64_t NegatedOffset(int64_t offset, bool& clamped)
    {
        // Negating INT64_MIN overflows, which is undefined for signed integers.
        if (offset == INT64_MIN)
        {
            clamped = true;
            return INT64_MAX;
        }
        return -offset;
    }

    // Undoes what ClockDifference measured: a remote time of 5050 with offset 3950 becomes 1100
    // here. A negative offset means the remote clock is behind, so its size is added instead.
    Time ApplyClockOffset(Time remoteTime, int64_t offset, bool& clamped)
    {
        uint64_t result = 0;
        if (offset >= 0)
        {
            const uint64_t back = uint64_t(offset);
            // The time would fall before this clock's zero and wrap to a huge value.
            if (remoteTime < back)
            {
                clamped = true;
                return 0;
            }
            result = remoteTime - back;
        }
        else
        {
            // -(offset + 1) + 1 is |offset| without negating INT64_MIN.
            const uint64_t forward = uint64_t(-(offset + 1)) + 1;
            // The first test must come first: it keeps the subtraction in the second from
            // wrapping.
            if (remoteTime > kMaxKitTime || forward > kMaxKitTime - remoteTime)
            {
                clamped = true;
                return kMaxKitTime;
            }
            result = remoteTime + forward;
        }
        // Only the non-negative branch can get here with too large a result, when a remote time
        // above kMaxKitTime has a small offset taken off.
        if (result > kMaxKitTime)
        {
            clamped = true;
            return kMaxKitTime;
        }
        return result;
    }

    // Works in place and leaves the length as it was. One message can have both times rewritten,
    // each with the same offset.
    void RewriteMessageTimes(uint8_t* data, size_t length, int64_t offset, bool& clamped)
    {
        if (data == nullptr || length == 0)
            return;
        size_t start = 0;
        // A 27 too short to hold its time leaves start at 0; the call test below then sees 27, not
        // 11, and the message stays as it is.
        if (data[0] == kIDTimestamp && length >= kTimestampHeaderSize)
        {
            WriteBigEndian64(data + 1, ApplyClockOffset(ReadBigEndian64(data + 1), offset, clamped));
            start = kTimestampHeaderSize;
        }
        if (start < length && data[start] == kIDRemoteProcedureCall)
        {
            RPCHeader header;
            std::string error;
            // A call whose header does not decode keeps its own timestamp, although a time before
            // it has already been rewritten.
            if (DecodeRPCHeader(data + start, length - start, header, error))
            {
                // The header's offsets count from the call's identifier, not from the start of the
                // message, so start is added back.
                uint8_t* stamp = data + start + header.timestampOffset;
                WriteBigEndian64(stamp, ApplyClockOffset(ReadBigEndian64(stamp), offset, clamped));
            }
        }
    }

    // The order and widths of the fields here must match what DecodeHandshake reads for the same
    // kind.
    std::vector<uint8_t> EncodeHandshake(const HandshakeMessage& message)
    {
        BitStream stream;
        stream.Write(uint8_t(message.kind));
        switch (message.kind)
        {
            case kHandshakeRequest:
                stream.Write(message.guid);
                stream.Write(uint64_t(message.clock));
                // The length goes ahead of the bytes so that the reader can check it against what
                // is left.
                stream.Write(uint16_t(message.password.size()));
                stream.WriteBytes(message.password.data(), message.password.size());
                break;
            case kHandshakeAccept:
                stream.Write(message.guid);
                stream.Write(uint64_t(message.clock));
                stream.Write(uint64_t(message.echoedClock));
                stream.WriteAddress(message.seenAddress);
                break;
            case kHandshakeRefuse:
                stream.Write(message.refusal);
                break;
            case kHandshakeClock:
                stream.Write(message.clockOffset);
                break;
        }
        // Copies the bytes out, since the stream ends with this function.
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    bool DecodeHandshake(const uint8_t* data, size_t length, HandshakeMessage& message, std::string& error)
    {
        BitStream stream(data, length);
        uint8_t kind = 0;
        if (!stream.Read(kind))
        {
            error = "empty handshake message";
            return false;
        }
        // Clears what a reused message held, so fields this kind does not carry read as their
        // defaults. An empty input returns before this and leaves the message alone.
        message = HandshakeMessage();
        message.kind = HandshakeKind(kind);
        size_t expectedRest = 0;
        switch (kind)
        {
            case kHandshakeRequest:
            {
                uint16_t passwordLength = 0;
                if (!stream.Read(message.guid) || !stream.Read(message.clock) || !stream.Read(passwordLength))
                {
                    error = "short connection request";
                    return false;
                }
                // The rest must be exactly the password: a length of 5 needs 40 unread bits, no
                // fewer and no more. Testing before the resize also keeps the allocation within
                // kMaxPasswordLength.
                if (passwordLength > kMaxPasswordLength || stream.GetNumberOfUnreadBits() != size_t(passwordLength) * 8)
                {
                    error = "connection request with a bad password length";
                    return false;
                }
                message.password.resize(passwordLength);
                stream.ReadBytes(message.password.data(), passwordLength);
                return true;
            }
            case kHandshakeAccept:
                // After the kind byte come the GUID, two clocks and a 6-byte address: 30 bytes, or
                // 240 bits.
                expectedRest = 8 + 8 + 8 + 6;
                // Each break in this switch leads to the shared wrong-length error at the end. The
                // length is settled before reading, which is why the reads below go unchecked.
                if (stream.GetNumberOfUnreadBits() != expectedRest * 8)
                    break;
                stream.Read(message.guid);
                stream.Read(message.clock);
                stream.Read(message.echoedClock);
                stream.ReadAddress(message.seenAddress);
                return true;
            case kHandshakeRefuse:
                if (stream.GetNumberOfUnreadBits() != 8)
                    break;
                stream.Read(message.refusal);
                // Four reasons pass: 18, 22, 23 and also 16. A new refusal must be added here or
                // the connecting side rejects the message.
                if (message.refusal != kIDNoFreeIncomingConnections && message.refusal != kIDConnectionBanned && message.refusal != kIDInvalidPassword &&
                    message.refusal != kIDAlreadyConnected)
                {
                    error = "connection refusal with an unknown reason";
                    return false;
                }
                return true;
            case kHandshakeClock:
                if (stream.GetNumberOfUnreadBits() != 64)
                    break;
                stream.Read(message.clockOffset);
                return true;
            default:
                error = "unknown handshake message";
                return false;
        }
        error = "handshake message of the wrong length";
        return false;
    }

    std::vector<uint8_t> EncodeRPC(const char* name, const uint8_t* bits, uint32_t bitCount, Time timestamp, uint16_t networkID)
    {
        BitStream stream;
        stream.Write(uint8_t(kIDRemoteProcedureCall));
        StringCompressor::Instance().EncodeString(name, kMaxRPCNameLength + 1, stream);
        stream.Write(bitCount);
        stream.Write(uint64_t(timestamp));
        stream.Write(networkID);
        // With no bits, the pointer is not used. Otherwise the count rounds up: 13 bits send 2
        // bytes.
        if (bitCount > 0)
            stream.WriteBytes(bits, (size_t(bitCount) + 7) / 8);
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }

    // Reads in the order EncodeRPC writes. On failure the header may be partly filled, so callers
    // should use it only after true.
    bool DecodeRPCHeader(const uint8_t* data, size_t length, RPCHeader& header, std::string& error)
    {
        BitStream stream(data, length);
        uint8_t id = 0;
        if (!stream.Read(id) || id != kIDRemoteProcedureCall)
        {
            error = "RPC message without its identifier";
            return false;
        }
        header = RPCHeader();
        if (!StringCompressor::Instance().DecodeString(header.name, kMaxRPCNameLength + 1, stream))
        {
            error = "RPC message with a malformed name";
            return false;
        }
        if (!stream.Read(header.bitCount))
        {
            error = "RPC message too short for its bit count";
            return false;
        }
        // Taken just before the timestamp is read, so that RewriteMessageTimes can overwrite those
        // 8 bytes in place.
        header.timestampOffset = stream.GetReadOffset() / 8;
        uint64_t timestamp = 0;
        if (!stream.Read(timestamp) || !stream.Read(header.networkID))
        {
            error = "RPC message too short for its header";
            return false;
        }
        header.timestamp = timestamp;
        header.parameterOffset = stream.GetReadOffset() / 8;
        // Widened to 64 bits so that a count near the 32-bit limit cannot wrap to a small size
        // when 7 is added. The bytes left must match exactly: 13 bits need 2, and both missing and
        // extra bytes are refused.
        if ((uint64_t(header.bitCount) + 7) / 8 != length - header.parameterOffset)
        {
            error = "RPC message whose parameters do not match its bit count";
            return false;
        }
        return true;
    }
}
