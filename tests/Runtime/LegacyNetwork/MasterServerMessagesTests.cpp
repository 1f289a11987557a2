// The master server's own messages: what each reader takes, and the short or lying packets it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/LegacyNetwork/MasterServerMessages.h"

namespace
{
    NetKit::SystemAddress RedirectAddress(const char* ip, uint16_t port)
    {
        NetKit::SystemAddress address;
        address.SetIP(ip);
        address.port = port;
        return address;
    }
}

TEST(MasterServerMessages, IdentifierAndRedirectReadBackAndShortPacketsAreRefused)
{
    // The first byte is the message identifier and the four after it are the number, high byte
    // first: 0, 0, 1, 2 gives 1 * 256 + 2 = 258.
    const std::vector<uint8_t> identifier = { 200, 0, 0, 1, 2 };
    uint32_t id = 0;
    ASSERT_TRUE(ReadHostIdentifier(identifier.data(), identifier.size(), id));
    EXPECT_EQ(id, 258u);

    // The packet comes from the stream writer while the reader gets plain bytes, so this pins the
    // layout too: identifier, master address, facilitator address. The two addresses differ in
    // both IP and port, so a swapped order would show.
    NetKit::BitStream redirect;
    redirect.Write(uint8_t(kIDMasterServerRedirect));
    redirect.WriteAddress(RedirectAddress("127.0.0.2", 23466));
    redirect.WriteAddress(RedirectAddress("127.0.0.3", 50005));
    const std::vector<uint8_t> bytes(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed());
    NetKit::SystemAddress master;
    NetKit::SystemAddress facilitator;
    ASSERT_TRUE(ReadRedirect(bytes.data(), bytes.size(), master, facilitator));
    EXPECT_EQ(master, RedirectAddress("127.0.0.2", 23466));
    EXPECT_EQ(facilitator, RedirectAddress("127.0.0.3", 50005));

    // Every cut is refused and leaves the outputs alone.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        // The pointer stays the same and just the size shrinks, so the missing bytes are still in
        // memory and the reader has to go by the size. Cuts inside the second address catch a
        // reader that stores the master before it has the facilitator.
        NetKit::SystemAddress untouched = RedirectAddress("1.2.3.4", 5);
        NetKit::SystemAddress other = untouched;
        EXPECT_FALSE(ReadRedirect(bytes.data(), cut, untouched, other)) << cut;
        EXPECT_EQ(untouched, RedirectAddress("1.2.3.4", 5));
    }
    for (size_t cut = 0; cut < identifier.size(); ++cut)
        EXPECT_FALSE(ReadHostIdentifier(identifier.data(), cut, id)) << cut;
    // Another identifier is not read as this message.
    EXPECT_FALSE(ReadRedirect(identifier.data(), identifier.size(), master, facilitator));
}

TEST(MasterServerMessages, TextIsReadToItsStatedLengthAndNeverPastThePacket)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        bool read;
        std::string text;
    };
    // Layout: identifier, four length bytes with the high one first, then the text. Bytes beyond
    // the stated length are ignored, as "hel" with length 2 gives "he". The huge length guards the
    // bounds check against wrapping: in 32 bits, 5 + 0xFFFFFFFF is 4, which would look as if it
    // fits.
    const Case cases[] = {
        { "hello", { 202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o' }, true, "hello" },
        { "shorter than the bytes", { 202, 0, 0, 0, 2, 'h', 'e', 'l' }, true, "he" },
        { "empty", { 202, 0, 0, 0, 0 }, true, "" },
        { "a format stays text", { 202, 0, 0, 0, 2, '%', 's' }, true, "%s" },
        { "length past the packet", { 202, 0, 0, 0, 6, 'h', 'e', 'l', 'l', 'o' }, false, "" },
        { "huge length", { 202, 0xFF, 0xFF, 0xFF, 0xFF, 'h' }, false, "" },
        { "no length", { 202, 0, 0 }, false, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text;
        EXPECT_EQ(ReadMasterServerText(c.packet.data(), c.packet.size(), text), c.read);
        // What a refused packet leaves in the text is not pinned here.
        if (c.read)
        {
            EXPECT_EQ(text, c.text);
        }
    }
}
