// The host's IPv4 interface addresses: which interfaces count, in which order, and how many.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "Platform/NetKit/Sockets/InterfaceAddresses.h"

using namespace NetKit;

namespace
{
    // Both are file-wide because FakeList is a free function with no object to read from. SetUp
    // resets them, so no test inherits another's list.
    std::vector<InterfaceEntry> s_Entries;
    bool s_Readable = true;

    bool FakeList(std::vector<InterfaceEntry>& out)
    {
        out = s_Entries;
        return s_Readable;
    }

    // A null ip makes an entry that isn't IPv4 and leaves its address unset here, like an
    // interface's second entry for another family.
    InterfaceEntry Entry(const char* name, const char* ip, bool up = true)
    {
        InterfaceEntry entry;
        entry.name = name;
        entry.isUp = up;
        entry.isIPv4 = ip != nullptr;
        if (ip != nullptr)
            inet_pton(AF_INET, ip, &entry.address);
        return entry;
    }

    class InterfaceAddressesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Entries.clear();
            s_Readable = true;
            SetInterfaceListSource(&FakeList);
        }
        // The last test runs without this fixture and expects the host's own list, so the fake
        // must not outlive the tests that set it.
        void TearDown() override { SetInterfaceListSource(nullptr); }
    };
}

TEST_F(InterfaceAddressesTest, UpIPv4InterfacesOtherThanLoopbackInTheSystemsOrder)
{
    s_Entries = { Entry("lo", "127.0.0.1"), Entry("eth0", "192.168.1.20"), Entry("eth0", nullptr), Entry("wlan0", "10.0.0.7", false),
        Entry("tun0", "127.0.0.2"), Entry("eth1", "172.16.0.1") };
    std::vector<std::string> got;
    ASSERT_TRUE(GetIPv4InterfaceAddresses(got));
    EXPECT_EQ(got, (std::vector<std::string>{ "192.168.1.20", "127.0.0.2", "172.16.0.1" }));
}

TEST_F(InterfaceAddressesTest, AtMostTenAndNoneWhenTheListCannotBeRead)
{
    for (int i = 0; i < 12; ++i)
        s_Entries.push_back(Entry("eth", ("10.0.0." + std::to_string(i + 1)).c_str()));
    std::vector<std::string> got;
    ASSERT_TRUE(GetIPv4InterfaceAddresses(got));
    ASSERT_EQ(got.size(), kMaxInterfaceAddresses);
    EXPECT_EQ(got.back(), "10.0.0.10");

    // s_Entries still holds twelve entries and got still holds ten, so a failed read must both
    // ignore the list and clear the caller's vector.
    s_Readable = false;
    EXPECT_FALSE(GetIPv4InterfaceAddresses(got));
    EXPECT_TRUE(got.empty());
}

TEST(InterfaceAddresses, TheSystemsListLeavesOutLoopback)
{
    std::vector<std::string> got;
    ASSERT_TRUE(GetIPv4InterfaceAddresses(got));
    // The host may have any number of interfaces, even none, so only the limit and the form of
    // each address are checked.
    EXPECT_LE(got.size(), kMaxInterfaceAddresses);
    for (const std::string& address : got)
    {
        EXPECT_NE(address, "127.0.0.1");
        in_addr parsed;
        EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    }
}
