#pragma once
// Test-side handle on standins/mqtt_broker.py: Debian's mosquitto on a free
// port of 127.0.0.1, with a password file and no anonymous access. The
// broker logs every packet ("Received PUBLISH from pc-1 (d0, q2, r0, m1,
// 'ppt/status', ... (97 bytes))"), so its log shows what crossed the wire.
#include "StandinLink.h"

#include <string>
#include <utility>
#include <vector>

class MqttBroker {
public:
    // Starts the broker with these users (name, password) and waits until it listens.
    bool Start(const std::vector<std::pair<std::string, std::string>>& users);
    int Port() const { return m_port; }
    // "127.0.0.1:<port>", the form the pairing answer gives.
    std::string Address() const;
    // Stops the broker process (its clients lose their connections) and starts it again.
    bool Stop();
    bool Restart();
    // Holds the broker process still (SIGSTOP) and lets it go on (SIGCONT):
    // its connections stay open and nothing is answered meanwhile.
    bool Freeze();
    bool Thaw();
    // Every line the broker logged so far.
    std::vector<std::string> LogLines();
    // Waits until `count` logged lines contain `text` (or the time is up);
    // how many do.
    int WaitLog(const std::string& text, int count, int timeoutMs);
    // A listener beside the broker that accepts connections and never
    // answers: its port (0 on failure). Unmute closes it and its connections
    // (its port is then a closed one).
    int Mute();
    // Connections the mute listener accepted, and how many of them the client closed.
    bool MuteState(int& accepted, int& ended);
    bool Unmute();
    const std::string& Error() const { return m_error; }

private:
    bool CommandOk(const std::string& json, std::string* reply = nullptr);

    StandinLink m_link;
    int m_port = 0;
    std::string m_error;
};
