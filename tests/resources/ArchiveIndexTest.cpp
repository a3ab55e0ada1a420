// Archive indexes: both layouts, which archive a name is taken from, the disc folder fallback
// and hostile indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "tests/resources/Fixtures.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

using gamedata::ArchiveEntry;

// Stores v lowest byte first and grows the buffer when the four bytes do not fit, so a header can
// be built from an empty buffer. Added bytes are zero, and a buffer that is already long enough
// keeps its size.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The whole file is one 4-byte count and one 64-byte record, with no data area after it. This
// works because the stored offset counts from the start of the file: 0x10 + 0x20 ends at byte 48,
// still inside the name field, which covers bytes 4 to 59.
TEST(ArchiveIndex, ScriptLayoutRecordGivesOffsetAndSize) {
  // One record: a name ending in NUL within its 56 bytes, offset 0x10, size 0x20. The data
  // lies in the name field's padding, which is filled with a pattern.
  Bytes file(4 + 64);
  PutU32(file, 0, 1);
  // Each filler byte equals its own file offset, so a read from the wrong place gives wrong
  // values. The pattern starts at 10 because the name and its NUL take bytes 4 to 9.
  for (size_t i = 10; i < 60; ++i) file[i] = static_cast<uint8_t>(i);
  // Six bytes, so that the NUL is copied too; without it the name would run on into the pattern.
  std::memcpy(&file[4], "Start", 6);
  PutU32(file, 4 + 56, 0x10);
  PutU32(file, 4 + 60, 0x20);
  TempDir dir;
  PutFile(dir.path(), "a.qrl", file);
  const auto index = ReadArchiveIndex(dir.file("a.qrl"), IndexLayout::Script);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->count, 1);
  // Names are folded to upper case when the index is read, which is why the lookup below can ask
  // for "start".
  EXPECT_EQ(index->names[0], "START");
  const auto entry = ReadEntry(*index, "start");
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry, Bytes(file.begin() + 16, file.begin() + 48));
}

// The width of 7 handed to the writer just holds "Ev_02b" and its NUL. It has to come back from
// the index header, since the script layout's 56-byte names would misplace the records.
TEST(ArchiveIndex, ResourceLayoutUsesItsNameWidth) {
  TempDir dir;
  PutFile(dir.path(), "r.qrl",
          gamedata::WriteArchive(IndexLayout::Resource,
                                 {{"bg01", Text("one")}, {"Ev_02b", Text("two")}}, 7));
  const auto index = ReadArchiveIndex(dir.file("r.qrl"), IndexLayout::Resource);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->nameWidth, 7);
  EXPECT_EQ(index->names, (std::vector<std::string>{"BG01", "EV_02B"}));
  EXPECT_EQ(ReadEntry(*index, "ev_02B"), Text("two"));
  EXPECT_EQ(ReadEntry(*index, "BG01"), Text("one"));
  // "BG0" is only the beginning of a stored name; a lookup has to match the whole name.
  EXPECT_FALSE(ReadEntry(*index, "BG0"));
}

// Both names fold to "PIC", so the index holds a duplicate, and the earlier record must answer
// whatever spelling is asked for.
TEST(ArchiveIndex, FirstEntryOfANameWinsInAnyLetterCase) {
  TempDir dir;
  PutFile(dir.path(), "r.qrl",
          gamedata::WriteArchive(IndexLayout::Resource,
                                 {{"Pic", Text("first")}, {"PIC", Text("second")}}));
  const auto index = ReadArchiveIndex(dir.file("r.qrl"), IndexLayout::Resource);
  ASSERT_TRUE(index);
  for (const char* name : {"pic", "PIC", "Pic", "pIc"})
    EXPECT_EQ(ReadEntry(*index, name), Text("first")) << name;
}

TEST(ArchiveIndex, LayoutFollowsTheFileName) {
  EXPECT_EQ(LayoutForArchiveName("zv_data.qrl"), IndexLayout::Script);
  EXPECT_EQ(LayoutForArchiveName("/x/ZV_DATA2.QRL"), IndexLayout::Script);
  EXPECT_EQ(LayoutForArchiveName("zv_gra.qrl"), IndexLayout::Resource);
  // Only the last part of the path counts: a folder called zv_data does not make the archive
  // inside it a script archive.
  EXPECT_EQ(LayoutForArchiveName("zv_data/zv_bgm.qrl"), IndexLayout::Resource);
}

// Every media archive file feeds its own index.
TEST(ArchiveIndex, EveryMediaArchiveHasItsIndex) {
  TestEngine t;
  Archives& a = t.e.archives;
  const std::vector<std::pair<std::string, TArchiveIndex*>> table = {
      {"zv_gra.qrl", &a.PictureArchiveIndexes[0]},  {"zv_gra2.qrl", &a.PictureArchiveIndexes[1]},
      {"zv_gra3.qrl", &a.PictureArchiveIndexes[2]}, {"zv_gjp.qrl", &a.JpegPictureIndex},
      {"zv_wav1.qrl", &a.WavArchiveIndexes[0]},     {"zv_wav5.qrl", &a.WavArchiveIndexes[4]},
      {"zv_se0.qrl", &a.SeArchiveIndexes[0]},       {"zv_se2.qrl", &a.SeArchiveIndexes[2]},
      {"zv_ogg1.qrl", &a.OggVoiceIndexes[0]},       {"zv_ogg3.qrl", &a.OggVoiceIndexes[2]},
      {"zv_bgm.qrl", &a.BgmArchiveIndex},           {"zv_anim.qrl", &a.AnimArchiveIndex},
      {"zv_anim2.qrl", &a.AnimArchive2Index},
  };
  // The entry's name and its data are both the archive's file name, so two indexes filled from
  // each other's files would fail the lookups below.
  for (const auto& [file, index] : table) {
    PutArchive(t.platform.gameFolder, file, IndexLayout::Resource, {{file, Text(file)}});
  }
  a.LoadArchiveIndexes();
  for (const auto& [file, index] : table) {
    EXPECT_EQ(ReadEntry(*index, file), Text(file)) << file;
    EXPECT_EQ(index->count, 1) << file;
  }
  // No file was written for this element, so it stays at an empty path and a zero count, although
  // its neighbours were loaded.
  EXPECT_EQ(a.WavArchiveIndexes[1].path, "");
  EXPECT_EQ(a.WavArchiveIndexes[1].count, 0);
}

// On a file system that tells letter case apart, opening the lower-case name directly would miss
// these files. Both loaders are called because the script index and the media indexes are filled
// separately.
TEST(ArchiveIndex, ArchiveFileNamesIgnoreLetterCase) {
  TestEngine t;
  PutArchive(t.platform.gameFolder, "ZV_GRA.QRL", IndexLayout::Resource, {{"P", Text("x")}});
  PutArchive(t.platform.gameFolder, "Zv_Data.Qrl", IndexLayout::Script, {{"main", Text("x")}});
  t.e.archives.LoadDataArchiveIndex();
  t.e.archives.LoadArchiveIndexes();
  EXPECT_EQ(t.e.archives.PictureArchiveIndexes[0].count, 1);
  EXPECT_EQ(t.e.archives.ScriptArchiveIndex.count, 1);
}

// Which archive a name is taken from when several hold it.
TEST(ArchiveIndex, LookupOrder) {
  // Expected order, first match wins: zv_data2 before zv_data for scripts; zv_gjp, zv_gra3,
  // zv_gra2, then zv_gra for pictures.
  TestEngine t;
  const std::string& game = t.platform.gameFolder;
  const Bitmap jpegPicture = Gradient(16, 8);
  // The width is the number of the archive the picture is put in, so the loaded width tells which
  // archive answered. The JPEG is 16 wide to stand apart from 1, 2 and 3.
  auto picture = [](int w) { return gamedata::EncodePicture(Gradient(w, 1)); };
  PutArchive(game, "zv_data.qrl", IndexLayout::Script,
             {{"both", gamedata::EncodeScript("one")}, {"only1", gamedata::EncodeScript("one")}});
  PutArchive(game, "zv_data2.qrl", IndexLayout::Script, {{"BOTH", gamedata::EncodeScript("two")}});
  PutArchive(game, "zv_gjp.qrl", IndexLayout::Resource,
             {{"jp", gamedata::EncodeJpeg(jpegPicture)}});
  PutArchive(game, "zv_gra.qrl", IndexLayout::Resource,
             {{"jp", picture(1)}, {"g13", picture(1)}, {"g12", picture(1)}, {"g1", picture(1)}});
  PutArchive(game, "zv_gra2.qrl", IndexLayout::Resource,
             {{"g12", picture(2)}, {"g23", picture(2)}});
  PutArchive(game, "zv_gra3.qrl", IndexLayout::Resource,
             {{"G13", picture(3)}, {"g23", picture(3)}});
  Archives& a = t.e.archives;
  a.LoadDataArchiveIndex();
  a.LoadArchiveIndexes();

  // With 2 as the second argument the text is read back from AuxScriptText. The second load then
  // shows that a name absent from zv_data2 is still found in zv_data.
  ASSERT_TRUE(a.LoadScript("Both", 2));
  EXPECT_STREQ(a.AuxScriptText.text.data(), "two");
  ASSERT_TRUE(a.LoadScript("only1", 2));
  EXPECT_STREQ(a.AuxScriptText.text.data(), "one");

  const struct {
    const char* name;
    int width;  // of the picture that must be loaded
  } pictures[] = {{"jp", 16}, {"g13", 3}, {"g12", 2}, {"g23", 3}, {"G1", 1}};
  for (const auto& p : pictures) {
    Bitmap b;
    ASSERT_TRUE(a.LoadPicture(p.name, b)) << p.name;
    EXPECT_EQ(b.width(), p.width) << p.name;
    EXPECT_TRUE(a.PictureExists(p.name)) << p.name;
  }
  // A failed load must leave the caller's bitmap as it was, both size and pixels.
  Bitmap kept(5, 5);
  kept.fill({1, 2, 3});
  EXPECT_FALSE(a.LoadPicture("nothing", kept));
  EXPECT_FALSE(a.PictureExists("nothing"));
  EXPECT_EQ(kept.width(), 5);
  EXPECT_EQ(kept.pixel(4, 4), (Bgr{1, 2, 3}));
}

// The install disc's folder stands in for media archives missing from the game folder, as far
// as the game definition allows.
TEST(ArchiveIndex, DiscFolderFallback) {
  // One case: an archive that exists only in the disc folder, and whether it may be used. Exactly
  // one of single and array is set; element matters only with array, whose type admits arrays of
  // three indexes.
  struct Row {
    const char* file;
    TArchiveIndex Archives::*single;  // or
    TArchiveIndex (Archives::*array)[3];
    int element;
    // Values left out of a row are zero. For numbered archives the value is how many may come from
    // the disc: zv_gra2 is refused with 1 and accepted with 2.
    int config[8];  // LayoutValues[100 + i]; [1] GRA, [2] GJP, [4] WAV, [5] OGG, [6] SE, [7] ANIM
    // Copied to CdFolderIsDisc. The voice rows depend on it: zv_ogg1 with the same count of 3 is
    // refused at 0 and accepted at 1.
    int isDisc;
    bool expectDisc;
  };
  // The zv_bgm row has all values zero and still expects the disc, so that archive needs no
  // permission from the definition.
  const Row rows[] = {
      {"zv_gra.qrl", nullptr, &Archives::PictureArchiveIndexes, 0, {0, 1}, 0, true},
      {"zv_gra.qrl", nullptr, &Archives::PictureArchiveIndexes, 0, {0, 0}, 0, false},
      {"zv_gra2.qrl", nullptr, &Archives::PictureArchiveIndexes, 1, {0, 1}, 0, false},
      {"zv_gra2.qrl", nullptr, &Archives::PictureArchiveIndexes, 1, {0, 2}, 0, true},
      {"zv_gra3.qrl", nullptr, &Archives::PictureArchiveIndexes, 2, {0, 3}, 0, true},
      {"zv_gjp.qrl", &Archives::JpegPictureIndex, nullptr, 0, {0, 0, 0}, 0, false},
      {"zv_gjp.qrl", &Archives::JpegPictureIndex, nullptr, 0, {0, 0, 1}, 0, true},
      {"zv_se0.qrl", nullptr, &Archives::SeArchiveIndexes, 0, {0, 0, 0, 0, 0, 0, 1}, 0, true},
      {"zv_se1.qrl", nullptr, &Archives::SeArchiveIndexes, 1, {0, 0, 0, 0, 0, 0, 1}, 0, false},
      {"zv_ogg1.qrl", nullptr, &Archives::OggVoiceIndexes, 0, {0, 0, 0, 0, 0, 3}, 0, false},
      {"zv_ogg1.qrl", nullptr, &Archives::OggVoiceIndexes, 0, {0, 0, 0, 0, 0, 3}, 1, true},
      {"zv_ogg3.qrl", nullptr, &Archives::OggVoiceIndexes, 2, {0, 0, 0, 0, 0, 2}, 1, false},
      {"zv_bgm.qrl", &Archives::BgmArchiveIndex, nullptr, 0, {}, 0, true},
      {"zv_anim.qrl", &Archives::AnimArchiveIndex, nullptr, 0, {0, 0, 0, 0, 0, 0, 0, 1}, 0, true},
      {"zv_anim2.qrl",
       &Archives::AnimArchive2Index,
       nullptr,
       0,
       {0, 0, 0, 0, 0, 0, 0, 1},
       0,
       false},
      {"zv_anim2.qrl", &Archives::AnimArchive2Index, nullptr, 0, {0, 0, 0, 0, 0, 0, 0, 2}, 0, true},
  };
  for (const Row& row : rows) {
    for (const bool trailingSlash : {false, true}) {
      // A new engine for each run, so that no index or setting carries over from the row before.
      TestEngine t;
      const std::string disc = t.dir.file("disc");
      std::filesystem::create_directories(disc);
      PutArchive(disc, row.file, IndexLayout::Resource, {{"E", Text("disc")}});
      for (int i = 0; i < 8; ++i) t.e.config.LayoutValues[100 + i] = row.config[i];
      t.e.settings.CdFolder = trailingSlash ? disc + "/" : disc;
      t.e.settings.CdFolderIsDisc = static_cast<uint8_t>(row.isDisc);
      // The layout values and the disc folder must be set before this call, because it settles
      // which file each index is read from.
      t.e.archives.LoadArchiveIndexes();
      const TArchiveIndex& index =
          row.single ? t.e.archives.*row.single : (t.e.archives.*row.array)[row.element];
      const std::string what = std::string(row.file) + (trailingSlash ? " with /" : " without /");
      if (row.expectDisc) {
        // The expected path is joined from the folder without a slash in both runs, so a trailing
        // slash in the setting must not end up doubled.
        EXPECT_EQ(index.path, files::Join(disc, row.file)) << what;
        EXPECT_EQ(ReadEntry(index, "e"), Text("disc")) << what;
      } else {
        EXPECT_EQ(index.path, "") << what;
        EXPECT_EQ(index.count, 0) << what;
      }
    }
  }
}

TEST(ArchiveIndex, GameFolderBeatsDiscAndScriptsNeverComeFromDisc) {
  TestEngine t;
  const std::string disc = t.dir.file("disc");
  std::filesystem::create_directories(disc);
  PutArchive(disc, "zv_bgm.qrl", IndexLayout::Resource, {{"E", Text("disc")}});
  PutArchive(t.platform.gameFolder, "zv_bgm.qrl", IndexLayout::Resource, {{"E", Text("game")}});
  PutArchive(disc, "zv_data.qrl", IndexLayout::Script, {{"main", Text("x")}});
  t.e.settings.CdFolder = disc;
  // Allows all three picture archives from the disc, to show that such permission does not extend
  // to the script archive there.
  t.e.config.LayoutValues[101] = 3;
  t.e.archives.LoadDataArchiveIndex();
  t.e.archives.LoadArchiveIndexes();
  EXPECT_EQ(ReadEntry(t.e.archives.BgmArchiveIndex, "E"), Text("game"));
  EXPECT_EQ(t.e.archives.ScriptArchiveIndex.path, "");
  EXPECT_FALSE(t.e.script.LoadScript("main", 1));
}

TEST(ArchiveIndex, UnsetDiscFolderIsNeverSearched) {
  TestEngine t;
  // "NULL" is the value when no disc folder was ever stored; a folder of that name is ignored.
  const std::string null = files::Join(t.platform.gameFolder, "NULL");
  std::filesystem::create_directories(null);
  // The archive is valid and zv_bgm needs no permission from the definition, so a zero layout
  // value cannot be what keeps the path empty.
  PutArchive(null, "zv_bgm.qrl", IndexLayout::Resource, {{"E", Text("x")}});
  t.e.settings.CdFolder = "NULL";
  t.e.archives.LoadArchiveIndexes();
  EXPECT_EQ(t.e.archives.BgmArchiveIndex.path, "");
}

// Hostile indexes: each behaves as an archive without the entry, never a crash or overrun.
TEST(ArchiveIndex, HostileIndexesBehaveAsMissing) {
  const Bytes picture = gamedata::EncodePicture(Gradient(2, 2));
  // The count written in the header and the records really present are separate arguments, so a
  // header can promise more than the file holds. A record is the name field plus 8 bytes for
  // offset and size.
  auto resource = [&](uint32_t count, uint32_t width, size_t records) {
    Bytes b;
    PutU32(b, 0, count);
    PutU32(b, 4, width);
    b.resize(8 + records * (width + 8));
    return b;
  };
  // With a width of 8 the name lies at 8, the offset at 16, the size at 20 and the picture at 24,
  // so 24 is the one correct offset. The zeros after "P" end the name.
  auto withEntry = [&](uint32_t offset, uint32_t size) {
    Bytes b = resource(1, 8, 1);
    std::memcpy(&b[8], "P", 1);
    PutU32(b, 16, offset);
    PutU32(b, 20, size);
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
  };
  Bytes noNul = withEntry(24, static_cast<uint32_t>(picture.size()));
  std::memcpy(&noNul[8], "PPPPPPPP", 8);  // the name fills its field without a NUL
  // Several cases aim at 32-bit sums. A width of 0xFFF8 makes records of 0x10000 bytes, and
  // 0x10000 of them come to 2^32, which wraps to 0 and would seem to fit. Likewise 0xFFFFFFF0 +
  // 0x20 wraps to 0x10, inside the file. In the last case the index is sound and only the picture
  // data is a byte short, so decoding has to refuse it.
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty file", {}},
      {"count cut short", {1, 0, 0}},
      {"width missing", {1, 0, 0, 0, 8}},
      {"records cut short", resource(2, 8, 1)},
      {"huge count", resource(0xFFFFFFFF, 8, 1)},
      {"huge width", resource(1, 0xFFFFFFFF, 0)},
      {"count times width past 32 bits", resource(0x10000, 0xFFF8, 0)},
      {"name without NUL", noNul},
      {"offset past the end", withEntry(1000, 4)},
      {"size past the end", withEntry(24, 1000)},
      {"offset plus size wraps", withEntry(0xFFFFFFF0, 0x20)},
      {"picture cut short", withEntry(24, static_cast<uint32_t>(picture.size() - 1))},
  };
  // The same entry, well formed, loads: the cases above fail for their fault alone.
  {
    TestEngine t;
    PutFile(t.platform.gameFolder, "zv_gra.qrl",
            withEntry(24, static_cast<uint32_t>(picture.size())));
    t.e.archives.LoadArchiveIndexes();
    Bitmap b;
    ASSERT_TRUE(t.e.archives.LoadPicture("P", b));
  }
  for (const auto& c : cases) {
    TestEngine t;
    PutFile(t.platform.gameFolder, "zv_gra.qrl", c.file);
    t.e.archives.LoadArchiveIndexes();
    // Its 3 by 1 size and single colour differ from the 2 by 2 picture in the archive, so even a
    // partly finished load would show in the checks below.
    Bitmap b(3, 1);
    b.fill({7, 7, 7});
    EXPECT_FALSE(t.e.archives.LoadPicture("P", b)) << c.what;
    // This name matters for the case without a NUL: a field filled to its last byte must not be
    // found under its eight letters either.
    EXPECT_FALSE(t.e.archives.LoadPicture("PPPPPPPP", b)) << c.what;
    EXPECT_EQ(b.width(), 3) << c.what;
    EXPECT_EQ(b.pixel(2, 0), (Bgr{7, 7, 7})) << c.what;
  }
}

}  // namespace
}  // namespace qrl::test
