#include "RunRecord.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    PrepareTestProcess();
    testing::InitGoogleTest(&argc, argv);
    // Appended last, so it writes the record after gtest's own summary.
    if (RunRecord* record = RunRecord::FromEnvironment())
        testing::UnitTest::GetInstance()->listeners().Append(record);
    return RUN_ALL_TESTS();
}
