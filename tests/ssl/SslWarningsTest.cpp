// What the first pass over an SSL file reports: text the readers pass over
// and a file that ends without "END".
#include "platform/Language.h"
#include "platform/ScriptedPlatform.h"
#include "ssl/Ssl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Each case gives the layers still counted and the full list of warnings. A cut-off file and a bad
// number still count both layers, while a 300-character token leaves one.
TEST(SslWarnings, TextThatIsPassedOverIsReported)
{
    SetLanguage(Language::English);
    // The header words are split by spaces on one line, unlike the tab and newlines of other test
    // files, and the file must still open.
    const std::string head = "Slice V0 SLICES() FILE(x)\n";
    const std::string square = "0 0\n1 0\n1 1\n0 1\nC\n";
    struct Case {
        const char* name;
        std::string text;
        int layers;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"sound", head + "Z 0 0.01\n" + square + "Z 0.01 0.01\n" + square + "END", 2, {}},
        {"cut before END", head + "Z 0 0.01\n" + square + "Z 0.01 0.01\n0 0\n1 0", 2,
         {"the file ends without END; the layers up to there were read"}},
        {"a number that does not parse", head + "Z 0 0.01\n" + square + "Z 0.01 0.01\n0 0\n1 0\n1x 1\n0 1\nC\nEND", 2,
         {"Layer 2: \"1x\" is not a number; the point was skipped"}},
        {"a token too long", head + "Z 0 0.01\n" + std::string(300, '7') + " 0\n" + square + "END", 1,
         {"Layer 1: a token longer than 255 characters was skipped"}},
    };
    for (const Case& c : cases) {
        CTempDir dir;
        CScriptedPlatform platform;
        const std::string path = dir.File("part.ssl");
        std::ofstream(path, std::ios::binary) << c.text;
        CSsl ssl;
        ssl.m_data.m_strFileName = path;
        ASSERT_TRUE(ssl.Open(path)) << c.name;
        EXPECT_EQ(ssl.m_data.m_nLayerCount, c.layers) << c.name;
        // Compared as a whole list, so the sound file must report no warning at all and each of
        // the others exactly one.
        EXPECT_EQ(ssl.m_data.m_warnings.Lines(), c.warnings) << c.name;
    }
    ResetLanguage();
}
