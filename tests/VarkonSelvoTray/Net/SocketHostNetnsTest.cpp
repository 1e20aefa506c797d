// The mouse socket's host names. This program runs only inside a network
// namespace of its own (tests/support/netns-run.sh) with nothing but the
// loopback interface: an unknown name then fails in the resolver without any
// query leaving the machine.
#include "Socket.h"
#include "TestSupport.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>

namespace {
// A UDP receiver on 127.0.0.1 at the box's mouse port.
class Receiver {
public:
    Receiver()
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(CSocket::kBoxMousePort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        DWORD wait = 3000;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    }
    ~Receiver() { closesocket(m_socket); }
    bool Bound() const { return m_bound; }
    // The next datagram's text, "" when none came.
    std::string Next()
    {
        char bytes[256];
        const int got = recv(m_socket, bytes, sizeof bytes, 0);
        return got > 0 ? std::string(bytes, size_t(got)) : std::string();
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
    bool m_bound = false;
};
} // namespace

TEST(NetnsSocketHost, NamesAreResolvedAtEachCallAndAnUnknownOneIsRefused)
{
    ASSERT_NE("", EnvironmentValue("PONDRA_NETNS_NAME"))
        << "run this program through tests/support/netns-run.sh (see CMakeLists.txt)";
    ASSERT_TRUE(CSocket::InitWinSocketLib());
    Receiver box;
    ASSERT_TRUE(box.Bound());
    CSocket socket;
    ASSERT_TRUE(socket.CreateSocket());
    ASSERT_TRUE(socket.BindSocket(nullptr));

    // Each call resolves the name it is given: an unknown one in between
    // neither sticks nor sends anything.
    const struct {
        const char* host;
        const char* text;
        int result;
    } calls[] = {
        {"localhost", "1$2", 3},
        {"no-such-box.invalid", "3$4", -2},
        {"localhost", "5$6", 3},
        {"127.0.0.1", "7$8", 3},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.host);
        EXPECT_EQ(call.result, socket.SendTo(call.text, 3, call.host));
    }
    EXPECT_EQ("1$2", box.Next());
    EXPECT_EQ("5$6", box.Next()) << "the unknown name's datagram went somewhere";
    EXPECT_EQ("7$8", box.Next());
    EXPECT_EQ(-2, socket.SendTo("9$0", 3, nullptr)) << "no host at all";
    socket.CloseSocket();
}
