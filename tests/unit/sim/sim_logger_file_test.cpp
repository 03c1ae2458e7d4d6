/*
 * Checks that logger descriptions, whether loaded from the sample directory or parsed from text,
 * give a SimLogger with the expected family, channel count, controller mode, firmware and setup
 * bytes. Faulty text must give no logger and an error that starts with the line it blames. Results
 * are read back through byteAt(slot, line, byte), memoryAt and the family accessors. Table rows
 * stream their file or text into each failure message so a failing row can be found.
 */
#include "sim_logger_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int firmwareOf(const SimLogger& sim) { return sim.byteAt(0, 7, 11) * 256 + sim.byteAt(0, 7, 12); }

} // namespace

TEST(SimLoggerFile, SampleLoggersLoadWithTheirFamilyChannelsControllerAndFirmware) {
    struct Case { const char* file; bool multi; int channels; int controller; int firmware; };
    const Case cases[] = {
        {"single_channel.ini", false, 1, 0, 520},  {"multi_3ch_all_blocks.ini", true, 3, 0, 900},
        {"multi_4ch.ini", true, 4, 0, 760},        {"controller_mode1.ini", true, 2, 1, 870},
        {"controller_mode2.ini", true, 1, 2, 700}, {"multi_fw852.ini", true, 2, 0, 852},
        {"multi_fw853.ini", true, 2, 0, 853},      {"multi_fw860.ini", true, 2, 0, 860},
        {"multi_fw867.ini", true, 2, 0, 867},      {"multi_fw870.ini", true, 2, 0, 870},
        {"multi_fw950.ini", true, 2, 0, 950},
    };
    for (const Case& c : cases) {
        const SimLoggerLoad load = loadSimLoggerFile(std::string(LOGGER_SAMPLES_DIR) + "/" + c.file);
        // ASSERT rather than EXPECT, since the next line dereferences load.logger; the streamed
        // error tells why the file did not load.
        ASSERT_TRUE(load.logger) << load.error;
        const SimLogger& sim = *load.logger;
        EXPECT_EQ(sim.isMultiChannelFamily(), c.multi) << c.file;
        EXPECT_EQ(sim.channelCount(), c.channels) << c.file;
        EXPECT_EQ(sim.controllerMode(), c.controller) << c.file;
        EXPECT_EQ(firmwareOf(sim), c.firmware) << c.file;
        // The multi-channel family's firmware number counts only with capability bit 0.
        if (c.multi) {
            EXPECT_EQ(sim.byteAt(0, 2, 13) & 1, 1) << c.file;
        }
    }
}

TEST(SimLoggerFile, NewerMultiChannelSetupsFitTheirChannelsFromTheFirstOnWithoutGaps) {
    for (int channels = 1; channels <= 3; ++channels) {
        const SimLoggerLoad load = parseSimLoggerText("[logger]\nfamily = multi\nfirmware = 900\nchannels = " +
                                              std::to_string(channels) + "\n");
        ASSERT_TRUE(load.logger) << load.error;
        const int b = load.logger->byteAt(0, 4, 5);
        const int pulse = b & 0x55, analogue = b & 0xAA;
        EXPECT_TRUE(pulse == 0x00 || pulse == 0x01 || pulse == 0x05) << channels;
        EXPECT_TRUE(analogue == 0x00 || analogue == 0x02 || analogue == 0x0A || analogue == 0x2A)
            << channels;
        EXPECT_EQ(load.logger->channelCount(), channels);
    }
}

TEST(SimLoggerFile, FieldsAndLinesLandInTheirSlots) {
    // One text reaches every section: [logger] fields fill slot 0 and the identity also reaches
    // slots 1 and 3, [channel 1] fills slot 1, [controller] fills slot 3 and [memory] fills the
    // memory map.
    const SimLoggerLoad load = parseSimLoggerText(
        "# comment\n[logger]\nfamily = multi\nchannels = 2\ncontroller = 2\nid = AB00F0\n"
        "location = \"A long location text here!\"\ncurrent channel = 3\n"
        "[channel 1]\nline 3 = 01 02 03 04 05 06 07 08 09 0a 0b 0c\n"
        "[controller]\nline 13 = 04 0d aa bb cc dd ee ff 00 11 22 33 44 55 66 00\nat 0:12 = 7e\n"
        "[memory]\n13a0 = \"0123\"\n0400 = ff * 3\n0401 = 00\n");
    ASSERT_TRUE(load.logger) << load.error;
    const SimLogger& sim = *load.logger;
    EXPECT_EQ(sim.byteAt(1, 1, 2), 'A');
    EXPECT_EQ(sim.byteAt(1, 1, 5), 0xF1);  // identities count up per channel
    EXPECT_EQ(sim.byteAt(3, 1, 5), 0xF3);
    EXPECT_EQ(sim.byteAt(0, 10, 13), 't');  // cut after 24 characters, no terminator
    EXPECT_EQ(sim.byteAt(0, 11, 2), 'i');
    EXPECT_EQ(sim.byteAt(0, 11, 13), 'r');
    EXPECT_EQ(sim.byteAt(1, 3, 2), 0x01);
    EXPECT_EQ(sim.byteAt(1, 3, 13), 0x0c);
    EXPECT_EQ(sim.byteAt(0, 3, 2), 12);     // channel 0 keeps the default calibration
    EXPECT_EQ(sim.byteAt(3, 13, 2), 0xaa);  // 16 image bytes: marker, number and checksum skipped
    EXPECT_EQ(sim.byteAt(3, 13, 13), 0x55);
    EXPECT_EQ(sim.byteAt(3, 0, 12), 0x7e);
    EXPECT_EQ(sim.selectedSlot(), 3);
    EXPECT_EQ(sim.controllerMode(), 2);
    EXPECT_EQ(sim.memoryAt(0x13a3), '3');
    EXPECT_EQ(sim.memoryAt(0x0400), 0xff);
    // "0400 = ff * 3" fills 0x400 to 0x402, and the later "0401 = 00" overwrites only the middle
    // byte, so the later line wins.
    EXPECT_EQ(sim.memoryAt(0x0401), 0x00);
    EXPECT_EQ(sim.memoryAt(0x0402), 0xff);
}

TEST(SimLoggerFile, MistakesAreReportedWithTheirLineNumber) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"[logger]\nfamily = double\n", "line 2: "},
        {"[logger]\nfamily = single\nchannels = 2\n", "line 1: "},
        {"[logger]\nfamily = multi\nchannels = 4\ncontroller = 1\n", "line 1: "},
        {"[loggers]\n", "line 1: "},
        {"family = single\n", "line 1: "},
        {"[logger]\nfirmware 900\n", "line 2: "},
        {"[channel 0]\nline 3 = 01 02\n", "line 2: "},
        {"[channel 0]\nat 3:12 = 01 02 03\n", "line 2: "},
        {"[channel 0]\nat 3:1 = 01\n", "line 2: "},
        {"[channel 0]\nid = NW00G1\n", "line 2: "},
        {"[channel 1]\nid = NW0001\n", "line 1: "},
        {"[controller]\n", "line 1: "},
        {"[logger]\nfamily = multi\ncurrent channel = 2\n", "line 1: "},
        {"[memory]\nffff = 01 02\n", "line 2: "},
        {"[memory]\n0400 = 0g\n", "line 2: "},
        {"[memory]\n0400 = \"HUB\" 01 02\n", "line 2: "},
        {"[memory]\n0400 = \"HUB\n", "line 2: "},
        {"[channel 0]\ncolour = blue\n", "line 2: "},
    };
    for (const Case& c : cases) {
        const SimLoggerLoad load = parseSimLoggerText(c.text);
        EXPECT_FALSE(load.logger) << c.text;
        // rfind with start 0 can only match at position 0, so this checks that the error begins
        // with the expected prefix.
        EXPECT_EQ(load.error.rfind(c.error, 0), 0u) << c.text << " gave " << load.error;
    }
}

TEST(SimLoggerFile, MissingFileIsAnErrorNamingIt) {
    const SimLoggerLoad load = loadSimLoggerFile("/nonexistent/logger.ini");
    EXPECT_FALSE(load.logger);
    EXPECT_NE(load.error.find("/nonexistent/logger.ini"), std::string::npos);
}
