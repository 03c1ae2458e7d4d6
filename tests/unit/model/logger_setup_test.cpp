#include "logger_setup.h"

#include <gtest/gtest.h>

TEST(LoggerSetupImage, NewRecordIsSpacesAndUntouched) {
    LoggerSetup s;
    for (int line = 0; line < LoggerSetup::LineCount; ++line)
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte)
            ASSERT_EQ(s.byteAt(line, byte), 0x20) << line << "," << byte;
    EXPECT_TRUE(s.untouched());
}

TEST(LoggerSetupImage, AnySetByteClearsUntouchedEvenASpace) {
    LoggerSetup s;
    s.setByte(3, 4, 0x20);
    EXPECT_FALSE(s.untouched());
}

TEST(LoggerSetupImage, PositionsOutsideTheImageAreNeverWritten) {
    LoggerSetup s;
    s.setByte(41, 0, 0x55);
    s.setByte(0, 16, 0x55);
    s.setByte(-1, 3, 0x55);
    EXPECT_TRUE(s.untouched());
    EXPECT_EQ(s.byteAt(41, 0), 0);
}
