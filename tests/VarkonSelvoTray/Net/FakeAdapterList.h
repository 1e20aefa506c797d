/*
 * Builds a linked list of IP_ADAPTER_INFO records in memory, so that code reading the system's
 * adapter list can be tested without depending on the machine's hardware. The constructor copies
 * each description into a zeroed record and chains it to the one before; Head then gives the start
 * of the chain to the code under test. The list object owns the records, so it must outlive the
 * pointers it hands out.
 */
#pragma once
// A made-up GetAdaptersInfo list: adapters with the fields the adapter list
// reads, linked as the system links them.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

struct FakeAdapter {
    UINT type;
    const char* description; // ANSI bytes
    std::vector<BYTE> mac;
    std::vector<const char*> addresses; // the first is the adapter's own entry
    const char* gateway;
};

class FakeAdapterList {
public:
    explicit FakeAdapterList(std::initializer_list<FakeAdapter> adapters)
    {
        for (const FakeAdapter& fake : adapters) {
            auto info = std::make_unique<IP_ADAPTER_INFO>();
            memset(info.get(), 0, sizeof(IP_ADAPTER_INFO));
            info->Type = fake.type;
            // The record was zeroed, so copying at most one byte less than the field holds leaves
            // a terminating zero.
            strncpy(info->Description, fake.description, sizeof(info->Description) - 1);
            info->AddressLength = static_cast<UINT>(fake.mac.size());
            memcpy(info->Address, fake.mac.data(), fake.mac.size() < 8 ? fake.mac.size() : 8);
            IP_ADDR_STRING* last = nullptr;
            for (const char* address : fake.addresses) {
                IP_ADDR_STRING* entry = &info->IpAddressList;
                // The first address fills the entry embedded in the record and later ones get
                // their own: three addresses add two entries to m_extra.
                if (last) {
                    m_extra.push_back(std::make_unique<IP_ADDR_STRING>());
                    entry = m_extra.back().get();
                    memset(entry, 0, sizeof(*entry));
                    last->Next = entry;
                }
                strncpy(entry->IpAddress.String, address, sizeof(entry->IpAddress.String) - 1);
                last = entry;
            }
            strncpy(info->GatewayList.IpAddress.String, fake.gateway, sizeof(info->GatewayList.IpAddress.String) - 1);
            if (!m_adapters.empty())
                m_adapters.back()->Next = info.get();
            m_adapters.push_back(std::move(info));
        }
    }

    const IP_ADAPTER_INFO* Head() const { return m_adapters.empty() ? nullptr : m_adapters.front().get(); }
    IP_ADAPTER_INFO& At(size_t i) { return *m_adapters[i]; }

private:
    // Records are held by pointer, so they stay in place when the vector grows and the Next links
    // remain valid.
    std::vector<std::unique_ptr<IP_ADAPTER_INFO>> m_adapters;
    std::vector<std::unique_ptr<IP_ADDR_STRING>> m_extra;
};
