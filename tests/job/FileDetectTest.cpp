/*
 * Tests how input files are classified as CLI, SSL or SPF, and that text ahead of the real content
 * still classifies and loads like a file without it: a byte order mark, blank lines or // comment
 * lines. DetectSliceKind judges a text head alone. DetectFileKind opens a path and also reports
 * whether it could be read. The CLI and SSL loaders and the command-line tool are then run on
 * commented files, to show that the later reading steps accept what detection accepts.
 */
#include "cli/Cli.h"
#include "cli/CliBytes.h"
#include "job/FileDetect.h"
#include "platform/ScriptedPlatform.h"
#include "spf/CreateSample.h"
#include "ssl/Ssl.h"
#include "support/Codes.h"
#include "support/TempDir.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {
// A writer comment line ending in a newline, placed ahead of the header; it is only text to be
// skipped.
const char* const kWriterComment = "// Some Slicer 4.2 CLI export //\n";

void SaveText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A binary part of two square layers, preceded by text.
std::string SaveBinaryPart(const CTempDir& dir, const std::string& name, const char* before)
{
    // The header states two layers and two are written, so the paired files differ only in the
    // text put in front.
    CCliBytes b = CCliBytes::Binary("0.1", 2);
    // Inserted at the very start of the bytes built so far, ahead of the header; the layers
    // appended next follow it.
    b.m_bytes.insert(b.m_bytes.begin(), before, before + std::strlen(before));
    b.LayerLong(1).Square(1, 0, 0, 100).LayerLong(2).Square(1, 0, 0, 100);
    return b.Save(dir, name);
}
} // namespace

TEST(FileDetect, TellsTheKindByTheFirstText)
{
    struct Case {
        const char* name;
        std::string head;
        FileKind kind;
    };
    // A comment counts only as a whole line starting with // and ending in a line end, optionally
    // after a byte order mark, CRLF blank lines or leading spaces. A single slash, a comment
    // without a line end, a first word longer than the SSL keyword, and empty input all give None.
    const Case cases[] = {
        {"plain CLI", "$$HEADERSTART\n$$BINARY", FileKind::Cli},
        {"writer comment", std::string(kWriterComment) + "$$HEADERSTART", FileKind::Cli},
        {"byte order mark", "\xEF\xBB\xBF$$HEADERSTART", FileKind::Cli},
        {"mark, blank lines, two comments", "\xEF\xBB\xBF\r\n\r\n// one\r\n  // two //\n\n$$HEADERSTART", FileKind::Cli},
        {"plain SSL", "Slice\tV0\nSLICES()", FileKind::Ssl},
        {"comment before SSL", "// exported\nSlice V0", FileKind::Ssl},
        {"mark before SSL", "\xEF\xBB\xBFSlice V0", FileKind::Ssl},
        {"single slash", "/ $$HEADERSTART", FileKind::None},
        {"comment without line end", "// $$HEADERSTART", FileKind::None},
        {"longer first token", "Slicer V0", FileKind::None},
        {"empty", "", FileKind::None},
        {"other text", "solid part\n", FileKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectSliceKind(c.head), c.kind) << c.name;
}

TEST(FileDetect, FilesOfEveryKindAndUnreadableOnes)
{
    CTempDir dir;
    CScriptedPlatform platform;
    const std::string cli = SaveBinaryPart(dir, "a.cli", kWriterComment);
    const std::string ssl = dir.File("a.ssl");
    // A one-layer SSL file behind a comment line written by another tool.
    SaveText(ssl, "// by another writer\nSlice V0 SLICES() FILE(x)\nZ 0 0.01\n0 0\n1 0\n1 1\nC\nEND");
    CCreateSample sample;
    // A three-layer sample with one blank layer, written by CCreateSample, so SPF detection is
    // checked against a file made by that writer.
    sample.m_nLayers = 3;
    sample.m_nBlankLayers = 1;
    const std::string spf = dir.File("a.spf");
    ASSERT_TRUE(sample.CreateSampleFile(spf));
    const std::string other = dir.File("a.txt");
    SaveText(other, "nothing to see");

    EXPECT_EQ(DetectFileKind(cli).kind, FileKind::Cli);
    EXPECT_EQ(DetectFileKind(ssl).kind, FileKind::Ssl);
    EXPECT_EQ(DetectFileKind(spf).kind, FileKind::Spf);
    EXPECT_EQ(DetectFileKind(other).kind, FileKind::None);
    // A readable file of unknown kind is None but not unreadable; a missing file sets unreadable.
    EXPECT_FALSE(DetectFileKind(other).unreadable);
    EXPECT_TRUE(DetectFileKind(dir.File("missing.cli")).unreadable);
}

TEST(FileDetect, CommentFirstFilesReadLikeTheirPlainTwins)
{
    CTempDir dir;
    CScriptedPlatform platform;
    // Binary and ASCII CLI files, each with and without a writer's comment line.
    const std::string plain = SaveBinaryPart(dir, "plain.cli", "");
    const std::string commented = SaveBinaryPart(dir, "commented.cli", kWriterComment);
    const std::string ascii = "$$HEADERSTART\n$$ASCII\n$$UNITS/1\n$$LAYERS/1\n$$HEADEREND\n"
                              "$$LAYER/0.5\n$$POLYLINE/1,1,4,0,0,10,0,10,10,0,10\n";
    SaveText(dir.File("plain-ascii.cli"), ascii);
    SaveText(dir.File("commented-ascii.cli"), std::string("\xEF\xBB\xBF") + kWriterComment + ascii);

    // Each pair is loaded side by side and compared on layer count, box and the first layer's loop
    // count, so the leading comment must not shift what the reader sees.
    for (const auto& [a, b] : {std::pair{plain, commented},
                               std::pair{dir.File("plain-ascii.cli"), dir.File("commented-ascii.cli")}}) {
        CCli first, second;
        ASSERT_TRUE(first.Load(a)) << a;
        ASSERT_TRUE(second.Load(b)) << b;
        EXPECT_EQ(second.m_data.m_nLayers, first.m_data.m_nLayers);
        EXPECT_GT(first.m_data.m_nLayers, 0);
        EXPECT_EQ(second.m_data.m_box.m_ptMax.m_x, first.m_data.m_box.m_ptMax.m_x);
        ASSERT_TRUE(first.m_data.OpenLayerFile());
        ASSERT_TRUE(second.m_data.OpenLayerFile());
        PromptState prompt = PROMPT_ASK;
        // Both reads share one prompt state, starting at PROMPT_ASK, and must return the same
        // status.
        EXPECT_EQ(second.m_data.ReadNextLayer(prompt), first.m_data.ReadNextLayer(prompt));
        ASSERT_EQ(second.m_data.m_layers.size(), 1u);
        EXPECT_EQ(second.m_data.m_layers[0]->m_loops.size(), first.m_data.m_layers[0]->m_loops.size());
    }

    // An SSL file behind a byte order mark and comment lines measures and reads.
    const std::string ssl = dir.File("part.ssl");
    // CRLF comment lines after a byte order mark; the two Z blocks give the two layers counted
    // below.
    SaveText(ssl, "\xEF\xBB\xBF// exported by a writer\r\n// second line\r\nSlice V0 SLICES() FILE(x)\n"
                  "Z 0 0.01\n0 0\n1 0\n1 1\n0 1\nC\nZ 0.01 0.01\n0 0\n1 0\n1 1\n0 1\nC\nEND");
    CSsl holder;
    // The file name is set on the data as well as passed to Open.
    holder.m_data.m_strFileName = ssl;
    ASSERT_TRUE(holder.Open(ssl));
    EXPECT_EQ(holder.m_data.m_nLayerCount, 2);
    ASSERT_TRUE(holder.m_data.OpenReading());
    PromptState prompt = PROMPT_ASK;
    EXPECT_EQ(holder.m_data.ReadNextLayer(prompt), SslRead::Read);
    EXPECT_EQ(holder.m_data.ReadNextLayer(prompt), SslRead::Read);
    // No recorded message means neither the mark nor the comments raised a warning or question.
    EXPECT_TRUE(platform.m_messages.empty());
}

TEST(FileDetect, TheToolOpensCommentFirstFiles)
{
    // Fails rather than skips when the tool has not been built.
    ASSERT_TRUE(ToolBuilt()) << "vemo-cli is not built";
    CTempDir dir;
    SaveBinaryPart(dir, "part.cli", kWriterComment);
    const CToolRun info = RunTool(dir, "info part.cli");
    EXPECT_EQ(info.code, 0) << info.err;
    // The info command reports the layers it counted beside the header's stated count; both must
    // be 2.
    EXPECT_NE(info.out.find("2 counted, 2 stated"), std::string::npos) << info.out;
    const CToolRun run = RunTool(dir, "export part.cli -o part.spf --quiet");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(DetectFileKind(dir.File("part.spf")).kind, FileKind::Spf);
}
