// vemo-cli as a user runs it (its commands called in process): exit codes,
// messages on standard error in the chosen language, the listing on standard
// output.
#include "support/TempDir.h"
#include "support/ToolRunner.h"
#include "CliBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>


TEST(ToolCommand, ExitCodesAndMessages)
{
    CTempDir dir;
    // The good file is binary CLI with units 0.5 and a header stating 3 layers. A first argument
    // of 1 gives an outer contour and 0 gives a hole, as the JSON counts below show. Square(1, -4,
    // -2, 20) spans x -4..16 and y -2..18. At 0.5 that is -2..8 and -1..9, and layer heights 2 and
    // 6 become z 1 and 3. So the box is [-2, -1, 1] to [8, 9, 3], the centre is [3, 4, 2], and the
    // thickness is 4 × 0.5 − 2 × 0.5 = 1.
    const std::string good = CCliBytes::Binary("0.5", 3)
                                 .LayerLong(2).Square(1, -4, -2, 20).Square(0, 2, 2, 4)
                                 .LayerShort(4).Square(1, 0, 0, 10)
                                 .LayerLong(6).Square(1, 0, 0, 10).HatchLong({{1, 1}, {9, 1}, {1, 2}, {9, 2}})
                                 .Save(dir, "good.cli");
    // A record code of 200 after the first layer is one the reader does not know, so verify must
    // fail with the format error.
    const std::string bad = CCliBytes::Binary().LayerLong(1).Square(1, 0, 0, 1).U16(200).Save(dir, "bad.cli");
    // The hole at 20,20 lies outside the 0..10 outer square, which raises the topology question.
    const std::string orphan =
        CCliBytes::Binary().LayerLong(1).Square(1, 0, 0, 10).Square(0, 20, 20, 2).Save(dir, "orphan.cli");
    // Plain text with no slice header, for the "not recognised" message.
    const std::string other = CCliBytes().Text("hello").Save(dir, "other.txt");
    // Only a path here: the move-to-origin row writes it, and the info row after it reads it back.
    const std::string moved = dir.File("moved.cli");

    // The rows run in order and some depend on earlier ones. The moved file exists only after its
    // move-to-origin row, and replace-layer --layer 2 changes good.cli before the last info row
    // lists it. Exit codes are 2 for usage, 1 for failure and 0 for success.
    struct Case {
        std::string args;
        const char* lang;
        int code;
        // An empty string always matches, because find("") returns 0.
        const char* inOut;   // expected in standard output ("" for nothing to check)
        const char* inErr;   // expected in standard error
    } cases[] = {
        {"", "en", 2, "", "usage: vemo-cli"},
        {"info", "en", 2, "", "usage: vemo-cli info FILE"},
        {"info '" + good + "' --bogus", "en", 2, "", "usage: vemo-cli info"},
        {"info '" + good + "' --on-topology-error maybe", "en", 2, "", "stop or continue"},
        {"info '" + good + "'", "en", 0, "layers     3 counted, 3 stated", ""},
        {"info '" + good + "' --layers", "en", 0, "     3          3         1      1      0        4        1        2", ""},
        {"info --json --layers '" + good + "'", "en", 0,
         "\"box\": {\"min\": [-2, -1, 1], \"max\": [8, 9, 3]}, \"centre\": [3, 4, 2], \"thickness\": 1", ""},
        {"info --json --layers '" + good + "'", "en", 0,
         "{\"index\": 1, \"z\": 1, \"contours\": 2, \"outer\": 1, \"holes\": 1, \"points\": 8, \"hatches\": 0, \"vectors\": 0}",
         ""},
        {"verify '" + good + "'", "en", 0, "", "Prompt: The right file format"},
        {"verify '" + bad + "'", "en", 1, "", "Prompt: The file format error"},
        {"verify '" + bad + "'", "zh", 1, "", "提示: 文件格式错误"},
        // Nobody to ask: the topology question stops and names the flag that goes on.
        {"info --layers '" + orphan + "'", "en", 1, "", "--on-topology-error continue"},
        {"info --layers --on-topology-error continue '" + orphan + "'", "en", 0, "     1          1         2      1      1", ""},
        {"info --layers --on-topology-error stop '" + orphan + "'", "en", 1, "", "The topology structure have error"},
        // The answer goes by the question's identity, whatever the language.
        {"info --layers --on-topology-error continue '" + orphan + "'", "zh", 0, "     1          1         2      1      1", ""},
        {"verify '" + other + "'", "en", 1, "", "The file format is not recognised"},
        {"verify '" + dir.File("missing.cli") + "'", "en", 1, "", "Open file error"},
        {"move-to-origin '" + good + "'", "en", 2, "", "usage: vemo-cli move-to-origin FILE -o OUT"},
        {"move-to-origin '" + good + "' -o '" + moved + "'", "en", 0, "", "Saved"},
        {"info --json '" + moved + "'", "en", 0, "\"box\": {\"min\": [0, 0, 0], \"max\": [10, 10, 2]}", ""},
        {"move-to-origin '" + moved + "' -o '" + dir.File("again.cli") + "'", "en", 0, "",
         "The every point of the contour is belong the first quadrant"},
        {"replace-layer '" + good + "' --layer x", "en", 2, "", "usage: vemo-cli replace-layer"},
        {"replace-layer '" + good + "' --layer 4", "en", 1, "", "the file has 3 layers"},
        {"replace-layer '" + good + "' --layer 2", "en", 0, "", ""},
        {"info --layers '" + good + "'", "en", 0, "     2          1         2      1      1        8        0        0", ""},
    };
    for (const Case& c : cases) {
        // Each command runs in process with the case's language. A failed check prints the
        // arguments with the stream concerned.
        const CToolRun r = RunTool(dir, c.args, c.lang);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << "\n" << r.err;
    }
    // The second move-to-origin ends with 0 and the first-quadrant message, yet writes no
    // again.cli.
    EXPECT_FALSE(std::filesystem::exists(dir.File("again.cli")));
}
