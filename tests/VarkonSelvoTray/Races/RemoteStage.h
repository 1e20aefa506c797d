#pragma once
// The phone's remote control on the stage (RoomsStage.h): one broker per
// test program, a pairing of its own per test in the stand-in cloud's
// table, and a phone stand-in that pairs and drives.
#include "RoomsStage.h"

#include "MqttBroker.h"
#include "PhoneStandIn.h"

#include <gtest/gtest.h>

#include <string>

class RemoteControlStageTest : public testing::Test {
protected:
    static MqttBroker& Broker();

    void SetUp() override;
    void TearDown() override;
    // Further members of the cloud's table beside the pairing (e.g. a
    // "version"); call before SetUp's table is used (from the test).
    bool SetTableWith(const std::string& members);

    // Casting to the main room with remote control on: the program paired
    // at the broker, the phone connected and driving (its "start" taken).
    void StartRemoteControl(StagedProgram& staged);
    // The status the program sends when it ends remote control.
    std::string ExitStatus() const;
    bool PhoneGot(const std::string& payload);

    std::string clientId, commandTopic, statusTopic;
    CPhoneStandIn phone;

private:
    std::string PairingMember() const;
};
