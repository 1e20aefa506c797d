#pragma once
// A Python stand-in started with "--control-connect <port>": it connects back
// to a port this process listens on, writes its ready line there, then takes
// one command line and answers one line at a time, and exits when that
// connection closes (also when this process dies).
//
// Natively the script is started with fork and exec. Under Wine,
// CreateProcess starts a Linux program (Z:\usr\bin\python3) but hands back
// neither a process handle nor pipes, hence the connection back.
#include <cstdint>
#include <string>
#include <vector>

class StandinLink {
public:
    StandinLink() = default;
    StandinLink(const StandinLink&) = delete;
    StandinLink& operator=(const StandinLink&) = delete;
    ~StandinLink();

    // Starts python3 with the script and its arguments and waits for the ready line.
    bool Start(const std::string& script, const std::vector<std::string>& arguments, std::string& readyLine,
               int timeoutMs);
    // Sends one line and reads the answer line.
    bool Command(const std::string& line, std::string& reply, int timeoutMs);
    // Closes the connection: the stand-in ends.
    void Close();
    const std::string& Error() const { return m_error; }

private:
    bool SendLine(const std::string& line);
    bool ReadLine(std::string& line, int timeoutMs);

    intptr_t m_socket = -1;
    long long m_process = -1; // natively the child's pid
    std::string m_pending;
    std::string m_error;
};
