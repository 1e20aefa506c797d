/*
 * Sends one command line and waits for its one answer line, turning each way this can fail into a
 * text for Error().
 */
#include "StandinLink.h"

bool StandinLink::Command(const std::string& line, std::string& reply, int timeoutMs)
{
    if (m_socket == -1) {
        m_error = "the stand-in is not running";
        return false;
    }
    if (!SendLine(line + "\n")) {
        m_error = "control connection lost";
        return false;
    }
    if (!ReadLine(reply, timeoutMs)) {
        m_error = "no answer from the stand-in to " + line;
        return false;
    }
    return true;
}
