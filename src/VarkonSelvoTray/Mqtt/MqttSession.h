#pragma once
// One client of the channel, from one Init to the next. The library's
// callbacks get the session as their context, so they know which client
// they belong to.
#include "MqttMgr.h"

#include <chrono>
#include <condition_variable>

struct CMqttMgr::Session {
    Session(CMqttMgr* owner, const std::string& subTopic) : owner(owner), subTopic(subTopic) {}

    CMqttMgr* const owner;
    // The callbacks' own copy: Init replaces the channel's texts on the UI thread.
    const std::string subTopic;
    MQTTAsync client = nullptr;
    // Given up while its connect was in progress (under the owner's lock):
    // the connect's answer ends it instead of subscribing.
    bool abandoned = false;

    // Status messages the library accepted and has not yet delivered or given up.
    void BeginSend()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_nSending;
    }
    void EndSend()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_nSending > 0 && --m_nSending == 0) m_done.notify_all();
    }
    // True when none is in flight (any more) within `timeoutMs`.
    bool WaitSendsDone(int timeoutMs)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_nSending == 0; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_nSending = 0;
};
