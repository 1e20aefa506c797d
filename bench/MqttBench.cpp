// Prints the round trip from a phone command to its code in the command
// cell, through mosquitto on 127.0.0.1 and CMqttMgr (median and 99th
// percentile), and, in the same run and through the same broker, the
// publish-to-receive round trip of a bare Paho client at the same QoS.
//   MqttBench [commands]   (default 1000)
// Commands are sent one at a time, 5 ms apart, in both measurements.
#include "MqttBroker.h"
#include "MqttMgr.h"
#include "PhoneStandIn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kGap = std::chrono::milliseconds(5);
constexpr auto kGiveUp = std::chrono::seconds(10);

struct Figures {
    double median = 0, p99 = 0;
    size_t count = 0;
};

Figures Summarise(std::vector<double> ms)
{
    Figures f;
    f.count = ms.size();
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    return f;
}

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = Clock::now() + kGiveUp;
    while (!flag.load()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const int commands = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    MqttBroker broker;
    if (!broker.Start({{"pc", "secret"}, {"phone", "phone-pw"}, {"ref", "ref-pw"}})) {
        std::fprintf(stderr, "mosquitto did not start: %s\n", broker.Error().c_str());
        return 1;
    }
    const std::string address = broker.Address();

    // The channel first: its construction initialises the library for the process.
    CMqttMgr channel;
    CPhoneStandIn phone;
    if (!phone.Connect(address, "bench-phone", "phone", "phone-pw")) {
        std::fprintf(stderr, "the phone stand-in did not connect\n");
        return 1;
    }

    // CMqttMgr: phone command -> code in the cell.
    channel.Init(address, "bench-pc", "bench/cmd", "pc", "secret", "bench/status");
    if (!channel.Connect() || broker.WaitLog("Sending SUBACK to bench-pc", 1, 10000) != 1) {
        std::fprintf(stderr, "the channel did not connect\n");
        return 1;
    }
    static const char* const kCommands[] = {"start", "play", "next", "prev", "stop", "close"};
    auto command = [](int i) {
        return std::string("{\"data\":{\"msgType\":2,\"msg\":\"") + kCommands[i % 6] + "\"}}";
    };

    std::vector<double> channelMs;
    for (int i = 0; i < commands; ++i) {
        std::this_thread::sleep_for(kGap);
        const auto t0 = Clock::now();
        phone.Publish("bench/cmd", command(i), 2, false);
        const auto deadline = t0 + kGiveUp;
        while (TakeRcCommand() == RC_NONE) {
            if (Clock::now() > deadline) break;
            std::this_thread::yield();
        }
        if (Clock::now() <= deadline) channelMs.push_back(MsSince(t0));
    }

    // Bare Paho: phone publish -> a second client's message callback.
    std::atomic<bool> arrived{false};
    CPhoneStandIn reference;
    reference.OnMessage([&](const PhoneMessage&) { arrived.store(true); });
    if (!reference.Connect(address, "bench-ref", "ref", "ref-pw") || !reference.Subscribe("bench/ref", 2)) {
        std::fprintf(stderr, "the reference client did not connect\n");
        return 1;
    }
    std::vector<double> bareMs;
    for (int i = 0; i < commands; ++i) {
        std::this_thread::sleep_for(kGap);
        arrived.store(false);
        const auto t0 = Clock::now();
        phone.Publish("bench/ref", command(i), 2, false);
        if (WaitFor(arrived)) bareMs.push_back(MsSince(t0));
    }

    const Figures c = Summarise(channelMs), b = Summarise(bareMs);
    std::printf("phone command to code in the cell (CMqttMgr): median %.3f ms, p99 %.3f ms (%d of %d)\n", c.median,
                c.p99, int(c.count), commands);
    std::printf("bare Paho publish to receive (reference):     median %.3f ms, p99 %.3f ms (%d of %d)\n", b.median,
                b.p99, int(b.count), commands);
    std::printf("QoS 2 both ways, mosquitto on 127.0.0.1:%d\n", broker.Port());
    return c.count == size_t(commands) && b.count == size_t(commands) ? 0 : 1;
}
