// The CLI writer's outputs: a moved copy and a file with one layer replaced
// carry every record of the file (hatches and ids too) and never destroy
// what they should not.
#include "cli/Cli.h"
#include "cli/CliCommandReader.h"
#include "io/ErrorText.h"
#include "io/FileStream.h"
#include "platform/Language.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Texts.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"
#include "CliBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every record of a file as stored: code, id, direction and the values in file units.
struct CRecord {
    // Record code as read, so the long and short forms compare as different.
    int code;
    std::uint32_t id;
    // Direction for polylines only; Records stores 0 for hatches.
    std::uint32_t dir;
    std::vector<float> values;
    bool operator==(const CRecord&) const = default;
};
// A layer's start code keeps the form it was written in, and its height in file units.
struct CLayerRecords {
    int code;
    float z;
    std::vector<CRecord> records;
    bool operator==(const CLayerRecords&) const = default;
};

// Lets gtest print a mismatching layer list record by record instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const CLayerRecords& l)
{
    os << "\n  layer " << l.code << " z " << l.z;
    for (const CRecord& r : l.records) {
        os << "\n    " << r.code << " id " << r.id << " dir " << r.dir << ":";
        for (float v : r.values)
            os << " " << v;
    }
    return os;
}

// Reads a file with the library's command reader alone, not through CCli loading. A failed open or
// header gives an empty list; a code that is neither layer start nor record, a record before any
// layer or an unreadable record head ends the list.
std::vector<CLayerRecords> Records(const std::string& path)
{
    std::vector<CLayerRecords> layers;
    CCliDataDoc doc;
    CFileStream file;
    if (!file.Open(path, CFileStream::Mode::Read) || !doc.ReadHeader(file, CCliDataDoc::HeaderUse::Full))
        return layers;
    CCliCommandReader reader(file, doc.IsText());
    for (;;) {
        const int code = reader.ReadCode();
        float z = 0;
        if (IsCliLayerStart(code) && reader.ReadZ(code, z)) {
            layers.push_back({code, z, {}});
            continue;
        }
        CCliRecordHead head;
        if (!IsCliRecord(code) || layers.empty() || !reader.ReadRecordHead(code, head))
            break;
        // Hatches carry no direction here, so a comparison never depends on one.
        CRecord r{code, head.id, IsCliPolyline(code) ? head.dir : 0u, {}};
        reader.ReadPoints(code, head.count, [&](float x, float y) {
            r.values.push_back(x);
            r.values.push_back(y);
        });
        layers.back().records.push_back(r);
    }
    return layers;
}

// Records with chosen ids, in both forms.
CCliBytes& PolyLongId(CCliBytes& b, std::uint32_t id, std::uint32_t dir, std::initializer_list<float> values)
{
    // Id, direction and count are written as 32-bit words; the count is pairs of values, so eight
    // values give 4 points.
    b.U16(130).I32(static_cast<std::int32_t>(id)).I32(static_cast<std::int32_t>(dir)).I32(static_cast<std::int32_t>(values.size() / 2));
    for (float v : values)
        b.F32(v);
    return b;
}
CCliBytes& HatchLongId(CCliBytes& b, std::uint32_t id, std::initializer_list<float> values)
{
    // Each hatch is two points, four values: {-4, -4, 4, -4, -4, 0, 4, 0} gives a count of 2.
    b.U16(132).I32(static_cast<std::int32_t>(id)).I32(static_cast<std::int32_t>(values.size() / 4));
    for (float v : values)
        b.F32(v);
    return b;
}
CCliBytes& PolyShortId(CCliBytes& b, std::uint16_t id, std::uint16_t dir, std::initializer_list<std::uint16_t> values)
{
    // The short form keeps everything in 16-bit words, with values in raw file units.
    b.U16(129).U16(id).U16(dir).U16(static_cast<std::uint16_t>(values.size() / 2));
    for (std::uint16_t v : values)
        b.U16(v);
    return b;
}
CCliBytes& HatchShortId(CCliBytes& b, std::uint16_t id, std::initializer_list<std::uint16_t> values)
{
    b.U16(131).U16(id).U16(static_cast<std::uint16_t>(values.size() / 4));
    for (std::uint16_t v : values)
        b.U16(v);
    return b;
}

std::vector<std::uint8_t> Concat(std::initializer_list<const CCliBytes*> parts)
{
    std::vector<std::uint8_t> all;
    for (const CCliBytes* p : parts)
        all.insert(all.end(), p->m_bytes.begin(), p->m_bytes.end());
    return all;
}

// The bytes after the header's end.
std::vector<std::uint8_t> LayerBytes(const std::string& path)
{
    const std::vector<std::uint8_t> all = ReadAll(path);
    const std::string text(all.begin(), all.end());
    const std::size_t end = text.find("$$HEADEREND");
    if (end == std::string::npos)
        return {};
    // 11 is the length of "$$HEADEREND"; without that marker the result is empty and any
    // comparison with real layers fails.
    return std::vector<std::uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(end + 11), all.end());
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    // Only the permission bits (07777 drops the file type), or 0 when stat fails.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(CliOutput, MovedCopyKeepsHatchesIdsAndTheFormOfEachLayer)
{
    CScriptedPlatform platform;
    CTempDir dir;
    // Units of 1 and three layers: a long one, a short one and one holding only hatches.
    CCliBytes source = CCliBytes::Binary("1", 3);
    source.LayerLong(1);
    PolyLongId(source, 5, 1, {-5, -5, 5, -5, 5, 5, -5, 5});
    HatchLongId(source, 7, {-4, -4, 4, -4, -4, 0, 4, 0});
    source.LayerShort(2);
    PolyShortId(source, 3, 1, {0, 0, 10, 0, 10, 10, 0, 10});
    HatchShortId(source, 9, {1, 1, 9, 1});
    source.LayerLong(3);   // hatches only
    HatchLongId(source, 11, {-5, -5, 5, 5});
    const std::string path = source.Save(dir);

    CCli cli;
    ASSERT_TRUE(cli.Load(path));
    // The minimum comes from the -5 corners of layer 1's polyline and layer 3's hatch, with z from
    // layer 1's height 1.
    ASSERT_EQ(cli.m_data.m_box.m_ptMin, C3DPoint(-5, -5, 1));
    const std::string target = dir.File("moved.cli");
    ASSERT_TRUE(cli.SaveAtOrigin(target));
    // No message at all for a copy that succeeds.
    EXPECT_TRUE(platform.m_messages.empty());

    // Everything moved by (+5, +5, -1); each layer in the form it was read in.
    const std::vector<CLayerRecords> expected = {
        {CLI_LAYER_LONG, 0, {{CLI_POLYLINE_LONG, 5, 1, {0, 0, 10, 0, 10, 10, 0, 10}},
                              {CLI_HATCHES_LONG, 7, 0, {1, 1, 9, 1, 1, 5, 9, 5}}}},
        {CLI_LAYER_SHORT, 1, {{CLI_POLYLINE_SHORT, 3, 1, {5, 5, 15, 5, 15, 15, 5, 15}},
                               {CLI_HATCHES_SHORT, 9, 0, {6, 6, 14, 6}}}},
        {CLI_LAYER_LONG, 2, {{CLI_HATCHES_LONG, 11, 0, {0, 0, 10, 10}}}},
    };
    EXPECT_EQ(Records(target), expected);
    // Only the source and the copy remain, with no other file left beside them.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"moved.cli", "part.cli"}));
}

TEST(CliOutput, ReplacedLayerLeavesEveryOtherLayerAsStored)
{
    // Units of 0.01 mm: a value taken through millimetres and back would not
    // always come back as the same word; the copy never takes that way.
    CCliBytes l1, l2, l3;
    // Direction 0x10001 and hatch id 70000 need more than 16 bits and must come back as written.
    l1.LayerLong(0.25f);
    PolyLongId(l1, 5, 0x10001, {0.5f, 0.25f, 1000.125f, 0.25f, 1000.125f, 333.3f});
    HatchLongId(l1, 70000, {0.5f, 1, 2.75f, 1});
    l2.LayerShort(50);
    // The hatch precedes the polyline, so the copy must keep the records' order.
    HatchShortId(l2, 9, {12345, 33, 54321, 33});   // a hatch record before the first polyline
    PolyShortId(l2, 3, 0, {12345, 678, 54321, 678, 54321, 9999});
    l3.LayerLong(0.75f);
    HatchLongId(l3, 11, {1, 2, 3, 4});

    struct Case {
        int n;
        std::vector<const CCliBytes*> layers;
    } cases[] = {{1, {&l2, &l2, &l3}}, {2, {&l1, &l1, &l3}}, {3, {&l1, &l2, &l2}}};
    for (const Case& c : cases) {
        // Fresh platform and folder per case, so files and messages from one case never reach the
        // next.
        CScriptedPlatform platform;
        CTempDir dir;
        CCliBytes file = CCliBytes::Binary("0.01", 3);
        file.m_bytes.insert(file.m_bytes.end(), l1.m_bytes.begin(), l1.m_bytes.end());
        file.m_bytes.insert(file.m_bytes.end(), l2.m_bytes.begin(), l2.m_bytes.end());
        file.m_bytes.insert(file.m_bytes.end(), l3.m_bytes.begin(), l3.m_bytes.end());
        const std::string path = file.Save(dir);
        {
            CCli cli;
            ASSERT_TRUE(cli.Load(path));
            ASSERT_TRUE(cli.m_data.OpenLayerFile());
            ASSERT_TRUE(cli.m_data.ReplaceLayer(c.n)) << c.n;
        }
        std::vector<std::uint8_t> expected;
        for (const CCliBytes* l : c.layers)
            expected.insert(expected.end(), l->m_bytes.begin(), l->m_bytes.end());
        // Byte for byte: no record, id or value of an untouched layer may change.
        EXPECT_EQ(LayerBytes(path), expected) << c.n;
        // Nothing but the part file remains after the rewrite.
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"part.cli"}));
    }
}

TEST(CliOutput, ReplacedLayerOfATextFileComesOutInTheLongBinaryForm)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string path = CCliBytes()
                                 .Text("$$HEADERSTART\n$$ASCII\n$$UNITS/0.005\n$$LAYERS/2\n$$HEADEREND\n"
                                       "$$GEOMETRYSTART\n$$LAYER/20.0\n$$POLYLINE/4,1,3,10.5,20.25,30,40,50,60\n"
                                       "$$HATCHES/6,1,1,2,3,4\n$$LAYER/40.0\n$$POLYLINE/1,0,3,1,1,2,2,3,1\n"
                                       "$$GEOMETRYEND\n")
                                 .Save(dir);
    {
        CCli cli;
        ASSERT_TRUE(cli.Load(path));
        ASSERT_TRUE(cli.m_data.OpenLayerFile());
        ASSERT_TRUE(cli.m_data.ReplaceLayer(2));
    }
    // Expected: layer 2 replaced by layer 1 in the long binary form, its height 20 still in file
    // units and its values as the text gave them.
    CCliBytes layer;
    layer.LayerLong(20);
    PolyLongId(layer, 4, 1, {10.5f, 20.25f, 30, 40, 50, 60});
    HatchLongId(layer, 6, {1, 2, 3, 4});
    EXPECT_EQ(LayerBytes(path), Concat({&layer, &layer}));
    CCli again;
    ASSERT_TRUE(again.Load(path));
    // The header no longer declares text, and the layer count is still 2.
    EXPECT_FALSE(again.m_data.IsText());
    EXPECT_EQ(again.m_data.m_nLayers, 2);
}

// The same file reached as itself, through "./", through "../" and its own folder, through a hard
// link and through a symbolic link must each be refused.
TEST(CliOutput, MovedCopyRefusesTheSourceHoweverItIsNamed)
{
    CTempDir dir;
    const std::string path = CCliBytes::Binary("1", 1).LayerLong(1).Square(1, -5, -5, 10).Save(dir);
    fs::create_hard_link(path, dir.File("hard.cli"));
    fs::create_symlink(path, dir.File("soft.cli"));
    const std::vector<std::uint8_t> before = ReadAll(path);
    // English so the message can be compared word for word; ResetLanguage restores it after the
    // loop.
    SetLanguage(Language::English);
    for (const std::string& target :
         {path, dir.File("./part.cli"), dir.File("../" + dir.Path().filename().string() + "/part.cli"),
          dir.File("hard.cli"), dir.File("soft.cli")}) {
        CScriptedPlatform platform;
        CCli cli;
        ASSERT_TRUE(cli.Load(path));
        EXPECT_FALSE(cli.SaveAtOrigin(target)) << target;
        ASSERT_EQ(platform.m_messages.size(), 1u);
        EXPECT_EQ(platform.m_messages[0].text, "Open file error\n" + target + ": the same file as the input " + path +
                                                   "; choose another output file");
        // Refused before anything changed.
        EXPECT_EQ(cli.m_data.m_box.m_ptMin, C3DPoint(-5, -5, 1));
        EXPECT_EQ(ReadAll(path), before);
        // No file added or removed, the links included.
        EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"hard.cli", "part.cli", "soft.cli"}));
    }
    ResetLanguage();
}

TEST(CliOutput, MovedCopyNeverReplacesADevice)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string path = CCliBytes::Binary("1", 1).LayerLong(1).Square(1, -5, -5, 10).Save(dir);
    struct stat before {};
    // The device's inode is taken before the save to show later that the same node is still there.
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    CCli cli;
    ASSERT_TRUE(cli.Load(path));
    EXPECT_FALSE(cli.SaveAtOrigin("/dev/null"));
    ASSERT_EQ(platform.m_messages.size(), 1u);
    // The message names the device after the line break.
    EXPECT_NE(platform.m_messages[0].text.find("\n/dev/null: "), std::string::npos) << platform.m_messages[0].text;
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // Still a character device with the same inode: it was neither replaced nor renamed over.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(CliOutput, ReplacingThroughALinkKeepsTheLinkAndThePermissions)
{
    CScriptedPlatform platform;
    CTempDir dir;
    fs::create_directory(dir.File("real"));
    const std::string real = CCliBytes::Binary("1", 2)
                                 .LayerLong(1).Square(1, 0, 0, 1)
                                 .LayerLong(2).Square(1, 0, 0, 2)
                                 .Save(dir, "real/part.cli");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = dir.File("link.cli");
    // A relative link target, resolved from the folder holding the link.
    fs::create_symlink("real/part.cli", link);
    {
        CCli cli;
        ASSERT_TRUE(cli.Load(link));
        ASSERT_TRUE(cli.m_data.OpenLayerFile());
        ASSERT_TRUE(cli.m_data.ReplaceLayer(2));
    }
    // The link stays a link, and the real file keeps mode 0640.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ModeOf(real), 0640u);
    const std::vector<CLayerRecords> layers = Records(real);
    ASSERT_EQ(layers.size(), 2u);
    // Layer 2 now reads the same as layer 1.
    EXPECT_EQ(layers[0], layers[1]);
    // Nothing is left beside the real file.
    EXPECT_EQ(FolderNames(dir.File("real")), (std::vector<std::string>{"part.cli"}));
}

TEST(CliOutput, AFullDiskLeavesTheTargetWholeAndNamesTheCause)
{
    CScriptedPlatform platform;
    CTempDir dir;
    const std::string path = CCliBytes::Binary("1", 1).LayerLong(1).Square(1, -5, -5, 10).Save(dir);
    CFullDisk disk;
    const std::string target = disk.File("moved.cli");
    CCliBytes().Text("an older copy").Save(dir, "old.cli");
    // An older copy already sits at the target before the disk fills.
    fs::copy_file(dir.File("old.cli"), target);
    disk.Fill();
    // Taken after the disk is full, so any file the failed save left would show.
    const std::vector<std::string> names = FolderNames(disk.Path());
    CCli cli;
    ASSERT_TRUE(cli.Load(path));
    EXPECT_FALSE(cli.SaveAtOrigin(target));
    ASSERT_FALSE(platform.m_messages.empty());
    // The last message pairs the file error text with the cause the full disk reports.
    EXPECT_EQ(platform.m_messages.back().text, Tr(5004) + "\n" + FileErrorText(target, disk.Error()));
    // The old target is left whole, byte for byte.
    EXPECT_EQ(ReadAll(target), ReadAll(dir.File("old.cli")));
    EXPECT_EQ(FolderNames(disk.Path()), names);
}
