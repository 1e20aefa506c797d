#pragma once
// What the channel's tests share: one mosquitto per test program (users "pc"
// for the channel and "phone" for the phone stand-in), a fresh pairing
// (client id and topics) per test, and waits with a deadline.
#include "LogLines.h"
#include "MqttBroker.h"
#include "MqttMgr.h"
#include "PhoneStandIn.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

constexpr const char* kPcUser = "pc";
constexpr const char* kPcPassword = "secret";
constexpr const char* kPhoneUser = "phone";
constexpr const char* kPhonePassword = "phone-pw";
constexpr int kWaitMs = 15000;

// Started on first use; null (with the reason in `error`) when it cannot start.
MqttBroker* SharedBroker(std::string* error);

// What the pairing answer gives the PC, unique to one test.
struct Pairing {
    std::string clientId; // the PC's
    std::string subTopic; // commands, phone to PC
    std::string pubTopic; // status, PC to phone
};
Pairing NewPairing();

void InitChannel(CMqttMgr& channel, const std::string& address, const Pairing& pairing,
                 const std::string& password = kPcPassword);

// A phone connected to the broker and subscribed to the pairing's status topic.
bool ConnectPhone(CPhoneStandIn& phone, const std::string& address, const Pairing& pairing);

// A command message as the phone app sends it.
std::string CommandJson(const std::string& msg, int msgType = 2);

template <class Condition> bool WaitUntil(Condition condition, int timeoutMs = kWaitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Waits until the log holds `count` lines (since the watch began) that contain `text`.
bool WaitLogLines(const LogWatch& watch, const std::string& text, size_t count = 1, int timeoutMs = kWaitMs);

// The lines the broker logged about one client, counted.
int CountBrokerLines(MqttBroker& broker, const std::string& text);

// The index of the first line at or after `from` that contains `text`, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0);
