// A file named on the command line opens by its content, whatever its name.
#include "gui/GuiSupport.h"
#include "platform/Texts.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(OpenByContent, CommentFirstCliFileUnderAnyNameOpensAsCli)
{
    CTempDir dir;
    CFrameFixture f;
    const std::string plain = dir.File("plain.cli");
    WriteSquareCli(plain, 2, 0.0f, 0.0f, 10.0f, 10.0f);
    std::ifstream in(plain, std::ios::binary);
    // Copies the plain CLI file's bytes exactly, so that only the prefix added below differs from
    // a file the loader already accepts.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = dir.File("from-another-writer.dat");
    // A comment line ending in CRLF goes before the CLI bytes, under a name with no CLI extension.
    std::ofstream(path, std::ios::binary) << "// Some Slicer 4.2 CLI export //\r\n" << bytes;

    ASSERT_TRUE(f.m_frame->OpenFromCommandLine(path));
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::Cli);
    EXPECT_TRUE(f.m_doc.m_cli.m_bOpen);
    // The two layers written above must survive the added prefix.
    EXPECT_EQ(f.m_doc.m_cli.m_data.m_nLayers, 2);
}

TEST(OpenByContent, AFileOfNoKnownKindIsReported)
{
    CTempDir dir;
    CFrameFixture f;
    const std::string path = dir.File("part.cli");
    std::ofstream(path) << "solid part\nendsolid\n";
    // The .cli name alone does not make this text openable.
    EXPECT_FALSE(f.m_frame->OpenFromCommandLine(path));
    ASSERT_FALSE(f.m_platform.m_messages.empty());
    // The message is the translated text followed by the path on its own line.
    EXPECT_EQ(f.m_platform.m_messages.back().text, Tr(61451) + "\n" + path);
    // A failed open leaves no kind selected.
    EXPECT_EQ(f.m_doc.m_nFileKind, FileKind::None);
}
