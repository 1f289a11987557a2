// The kit's own messages: the handshake after ENet connects (on the kit's channel) and the header
// of a remote procedure call (on the engine's channel). Readers check every length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitTypes.h"

namespace NetKit
{
    enum HandshakeKind : uint8_t
    {
        kHandshakeRequest = 0xA0,
        kHandshakeAccept = 0xA1,
        kHandshakeRefuse = 0xA2,
        kHandshakeClock = 0xA3,
    };

    // Passwords longer than this are refused at both ends.
    constexpr size_t kMaxPasswordLength = 256;
    // RPC names longer than this are refused.
    constexpr size_t kMaxRPCNameLength = 255;

    struct HandshakeMessage
    {
        HandshakeKind kind = kHandshakeRequest;
        uint64_t guid = 0;
        // Sender's kit clock when sent; for an accept also the request's clock, echoed.
        Time clock = 0;
        Time echoedClock = 0;
        std::vector<uint8_t> password;
        // Accept: the connecting side's address as the accepting side sees it.
        SystemAddress seenAddress;
        // Refuse: the message identifier the connecting side reports (18, 22 or 23).
        uint8_t refusal = 0;
        // Clock: the connecting side's offset (remote minus local clock), for the accepting side.
        int64_t clockOffset = 0;
    };

    std::vector<uint8_t> EncodeHandshake(const HandshakeMessage& message);
    // False, with the reason in `error`, for a message of another kind, length or content.
    bool DecodeHandshake(const uint8_t* data, size_t length, HandshakeMessage& message, std::string& error);

    struct RPCHeader
    {
        std::string name;
        uint32_t bitCount = 0;
        Time timestamp = 0;
        uint16_t networkID = 0xFFFF;
        // Where the timestamp and the parameter bytes start in the message.
        size_t timestampOffset = 0;
        size_t parameterOffset = 0;
    };

    // Identifier 11, the name, the bit count, the timestamp, the network ID, then the parameter
    // bytes (the bit count rounded up to whole bytes).
    std::vector<uint8_t> EncodeRPC(const char* name, const uint8_t* bits, uint32_t bitCount, Time timestamp, uint16_t networkID);
    bool DecodeRPCHeader(const uint8_t* data, size_t length, RPCHeader& header, std::string& error);

    // Clocks and times a peer sends may hold any 64-bit value. The offsets and times computed from
    // them saturate instead of overflowing; `clamped` is set when a value had to be held in range
    // (it is never cleared), so that the caller can say so once.
    // The largest kit time a rewritten time takes; times stay signed-safe for their readers.
    constexpr Time kMaxKitTime = Time(INT64_MAX);
    // remote - local, within [-INT64_MAX, INT64_MAX] (so that its negation is defined too).
    int64_t ClockDifference(Time remote, Time local, bool& clamped);
    // The accepting side's clock as the connecting side sets its offset from: remote + roundTrip/2
    // - local.
    int64_t AcceptedClockOffset(Time remoteClock, Time echoedClock, Time local, bool& clamped);
    // -offset, with INT64_MIN taken as -INT64_MAX.
    int64_t NegatedOffset(int64_t offset, bool& clamped);
    // A remote time on this clock: time - offset, within [0, kMaxKitTime].
    Time ApplyClockOffset(Time remoteTime, int64_t offset, bool& clamped);
    // Rewrites the times of a message into this clock: the 64-bit time after a leading 27, and the
    // timestamp of an RPC header (after the 27 or at the start).
    void RewriteMessageTimes(uint8_t* data, size_t length, int64_t offset, bool& clamped);

    void WriteBigEndian64(uint8_t* out, uint64_t value);
    uint64_t ReadBigEndian64(const uint8_t* in);
}
