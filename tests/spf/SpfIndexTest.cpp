// Layer blocks that share bytes: index entries naming one block, or blocks
// that run into each other, are refused as damaged by the core (LocateLayer,
// FindLayer, LoadLayer) and so by verify, info, dump and render; a hostile
// file of many entries on one large block costs what its size costs.
#include "io/MemoryStream.h"
#include "platform/ScriptedPlatform.h"
#include "spf/SpfDataDoc.h"
#include "spf/SpfFormat.h"
#include "spf/SpfRecords.h"
#include "spf/SpfWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file written as the export writes it: layer k holds k + 1 hatch records
// of two points (tagged) or k + 1 vectors (fixed).
Bytes WellFormed(bool tagged, std::uint16_t layers, int recordsPerLayer = 0)
{
    CSpfDataDoc doc;
    doc.m_taggedLayout = tagged ? 1 : 0;
    doc.m_version = tagged ? 10 : 7;
    doc.m_nLayerCount = layers;
    doc.m_thickness = 0.1f;
    doc.m_unitX = doc.m_unitY = 0.5f;
    CMemoryStream file;
    EXPECT_TRUE(doc.WriteHeader(file));
    CSpfWriter writer(file, tagged, doc.m_countOffset);
    EXPECT_TRUE(writer.BeginIndex(layers));
    for (int k = 0; k < layers; ++k) {
        EXPECT_TRUE(writer.BeginLayer(0.1f));
        for (int r = 0; r < (recordsPerLayer ? recordsPerLayer : k + 1); ++r) {
            const C2DPoint points[2] = {{10.0f + r % 50, 5.0f + k}, {30.0f + r % 50, 5.0f + k}};
            if (tagged)
                EXPECT_TRUE(WriteRecord(file, SPF_RECORD_HATCH, points, 2));
            else
                EXPECT_TRUE(C2DLine(points[0].m_x, points[0].m_y, points[1].m_x, points[1].m_y).WriteWords(file, 0.5f, 0));
        }
        EXPECT_TRUE(writer.EndLayer());
    }
    EXPECT_TRUE(writer.Finish());
    return file.Bytes();
}

std::int64_t IndexEntryAt(const Bytes& file, std::uint32_t k)
{
    CMemoryStream stream(file);
    CSpfDataDoc doc;
    EXPECT_TRUE(doc.ReadHeader(stream));
    return doc.m_taggedLayout == 1 ? doc.m_indexStart + 4 * (k - 1) : SPF_FIXED_INDEX_START + 4 * (k - 1);
}

std::uint32_t Entry(const Bytes& file, std::uint32_t k)
{
    const std::int64_t at = IndexEntryAt(file, k);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(file[static_cast<std::size_t>(at) + i]) << (8 * i);
    return v;
}

void SetEntry(Bytes& file, std::uint32_t k, std::uint32_t v)
{
    const std::int64_t at = IndexEntryAt(file, k);
    for (int i = 0; i < 4; ++i)
        file[static_cast<std::size_t>(at) + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string Verdicts(const Bytes& file)
{
    CMemoryStream stream(file);
    CSpfDataDoc doc;
    EXPECT_TRUE(doc.ReadHeader(stream));
    std::string out;
    for (std::uint32_t k = 1; k <= doc.m_nLayerCount; ++k) {
        std::int64_t offset = 0, bytes = 0;
        const SpfLayerEntry e = doc.FindLayer(stream, k, offset, bytes);
        out += e == SpfLayerEntry::Located ? 'L' : e == SpfLayerEntry::Overlapping ? 'O' : 'M';
        // LocateLayer and LoadLayer say the same.
        EXPECT_EQ(doc.LocateLayer(stream, k, offset, bytes), e == SpfLayerEntry::Located) << k;
        doc.ClearPlanes();
        EXPECT_EQ(doc.LoadLayer(stream, k), e == SpfLayerEntry::Located) << k;
    }
    return out;
}

} // namespace

TEST(SpfIndex, OverlappingBlocksAreRefusedWellFormedOnesRead)
{
    CScriptedPlatform platform;
    struct Case {
        const char* name;
        bool tagged;
        std::function<void(Bytes&)> damage;
        const char* verdicts;   // per layer: L located, O overlapping, M missing
    };
    const Case cases[] = {
        {"tagged, well formed", true, [](Bytes&) {}, "LLLL"},
        {"fixed, well formed", false, [](Bytes&) {}, "LLLL"},
        {"tagged, two entries name one block", true, [](Bytes& b) { SetEntry(b, 3, Entry(b, 2)); }, "LOOL"},
        {"tagged, every entry names the first block", true,
         [](Bytes& b) {
             for (std::uint32_t k = 2; k <= 4; ++k)
                 SetEntry(b, k, Entry(b, 1));
         },
         "OOOO"},
        {"tagged, an entry points into the records of the block before", true,
         [](Bytes& b) { SetEntry(b, 3, Entry(b, 2) + 6 + 10); }, "LOOL"},
        {"tagged, an entry points at the end word of the block before", true,
         [](Bytes& b) { SetEntry(b, 3, Entry(b, 3) - 2); }, "LOOL"},
        {"tagged, blocks listed out of file order stay apart", true,
         [](Bytes& b) {
             const std::uint32_t one = Entry(b, 1), four = Entry(b, 4);
             SetEntry(b, 1, four);
             SetEntry(b, 4, one);
         },
         "LLLL"},
        {"tagged, an entry into the index is missing, not overlapping", true,
         [](Bytes& b) { SetEntry(b, 2, static_cast<std::uint32_t>(IndexEntryAt(b, 1))); }, "LMLL"},
        {"fixed, two entries name one block", false, [](Bytes& b) { SetEntry(b, 3, Entry(b, 2)); }, "LOOL"},
        {"fixed, an entry points back into an earlier block", false,
         [](Bytes& b) { SetEntry(b, 3, Entry(b, 1) + 4); }, "OOOL"},
        {"fixed, entries in falling order make the last block cover the others", false,
         [](Bytes& b) {
             const std::uint32_t one = Entry(b, 1), four = Entry(b, 4);
             SetEntry(b, 1, four);
             SetEntry(b, 4, one);
         },
         "OOOO"},
    };
    for (const Case& c : cases) {
        Bytes file = WellFormed(c.tagged, 4);
        c.damage(file);
        EXPECT_EQ(Verdicts(file), c.verdicts) << c.name;
    }
}

TEST(SpfIndex, ACutLastBlockIsStillLocatedAndReadAsFarAsItGoes)
{
    CScriptedPlatform platform;
    const Bytes good = WellFormed(true, 3);
    const Bytes cut(good.begin(), good.end() - 9);   // the file end word, the block end word and some points
    EXPECT_EQ(Verdicts(cut), "LLL");
    CMemoryStream stream(cut);
    CSpfDataDoc doc;
    ASSERT_TRUE(doc.ReadHeader(stream));
    std::int64_t offset = 0, bytes = 0;
    ASSERT_TRUE(doc.LocateLayer(stream, 3, offset, bytes));
    std::vector<SpfRecord> records;
    EXPECT_EQ(ReadTaggedBlock(stream, offset, records), SpfBlockStatus::Truncated);
}

namespace {

std::string Tool() { return std::string(VEMO_BINARY_DIR) + "/vemo-cli"; }

struct CRun {
    int code = -1;
    std::string out;
    std::uintmax_t outBytes = 0;
};

// Runs vemo-cli in dir; standard output goes to a file whose size is kept.
CRun RunTool(const std::string& args, const CTempDir& dir)
{
    const std::string outFile = dir.File("stdout.txt");
    const std::string errFile = dir.File("stderr.txt");
    const std::string command = "cd '" + dir.Path().string() + "' && VEMO_LANG=en '" + Tool() + "' " + args + " > '" +
                                outFile + "' 2> '" + errFile + "' < /dev/null";
    CRun r;
    const int status = std::system(command.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.outBytes = std::filesystem::file_size(outFile);
    std::ifstream err(errFile);
    r.out.assign(std::istreambuf_iterator<char>(err), {});
    if (r.outBytes < 100000) {
        std::ifstream out(outFile);
        r.out.append(std::istreambuf_iterator<char>(out), {});
    }
    return r;
}

} // namespace

TEST(SpfIndex, ToolRefusesEntriesSharingOneLargeBlock)
{
    // Built with the test programs: a missing program is a failure, not a skip.
    ASSERT_TRUE(std::filesystem::exists(Tool())) << "vemo-cli is not built: " << Tool();
    CScriptedPlatform platform;
    // 400 entries on one block of 10 000 records (about 140 KB): read once
    // per entry, dump would print 400 copies of it.
    Bytes file = WellFormed(true, 400, 10000 / 400);
    const Bytes big = WellFormed(true, 1, 10000);
    {
        // The one large block, then every entry on it.
        const std::uint32_t blockAt = Entry(big, 1);
        Bytes hostile(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(Entry(file, 1)));
        const std::uint32_t start = static_cast<std::uint32_t>(hostile.size());
        hostile.insert(hostile.end(), big.begin() + blockAt, big.end());
        for (std::uint32_t k = 1; k <= 400; ++k)
            SetEntry(hostile, k, start);
        file = hostile;
    }
    CTempDir dir;
    {
        std::ofstream(dir.File("shared.spf"), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"verify shared.spf", "overlaps another layer's block"},
        {"info --layers shared.spf", "overlaps another layer's block"},
        {"dump shared.spf", "overlaps another layer's block"},
        {"dump shared.spf --json", "overlaps another layer's block"},
        {"render shared.spf --layer 7 -o shared.png", "no such layer"},
    };
    for (const Case& c : cases) {
        const CRun r = RunTool(c.args, dir);
        EXPECT_EQ(r.code, 1) << c.args << "\n" << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out.substr(0, 2000);
        // What is printed stays in proportion to the file, not to the
        // entries times the block.
        EXPECT_LT(r.outBytes, 4 * file.size()) << c.args;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("shared.png")));
}
