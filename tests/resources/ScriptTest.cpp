// LoadScript, the auxiliary line reader, the field readers, and packing authored files the way
// qrltool does, loaded back by the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "tests/resources/Fixtures.h"
#include "tests/support/BmpHeader.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/Pack.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::test {
namespace {

using gamedata::EncodeScript;

struct ScriptEngine : TestEngine {
  explicit ScriptEngine(const std::vector<gamedata::ArchiveEntry>& entries,
                        const std::vector<gamedata::ArchiveEntry>& entries2 = {}) {
    PutArchive(platform.gameFolder, "zv_data.qrl", IndexLayout::Script, entries);
    if (!entries2.empty())
      PutArchive(platform.gameFolder, "zv_data2.qrl", IndexLayout::Script, entries2);
    e.archives.LoadDataArchiveIndex();
  }
};

TEST(LoadScript, MainBufferStartsTheInterpreter) {
  ScriptEngine t({{"main", EncodeScript("first\nsecond")}});
  t.e.archives.ScriptText.position = 99;
  t.e.script.interpreter.FetchNextLine = 0;
  t.e.run.PauseInterpreter();
  t.e.script.vars.S(SysVar::SaveResumePosition) = 5;
  t.e.script.interpreter.InsertedText = "pending";
  ASSERT_TRUE(t.e.script.LoadScript("Main", 1));
  const TScriptBuffer& s = t.e.archives.ScriptText;
  EXPECT_EQ(s.length, 13u);
  EXPECT_EQ(std::string(s.text.data(), 13), std::string("first\0second\0", 13));
  EXPECT_EQ(s.position, 0u);
  EXPECT_EQ(t.e.archives.LoadedScriptName, "Main");  // as passed in
  EXPECT_EQ(t.e.script.interpreter.FetchNextLine, 1);
  EXPECT_TRUE(t.e.run.InterpreterEnabled());
  EXPECT_EQ(t.e.script.vars.S(SysVar::SaveResumePosition), 0);
  EXPECT_EQ(t.e.script.interpreter.InsertedText, "");
}

TEST(LoadScript, AuxiliaryBufferLeavesTheMainScriptAlone) {
  ScriptEngine t({{"main", EncodeScript("story")}, {"_config", EncodeScript("KEY,1")}});
  ASSERT_TRUE(t.e.script.LoadScript("main", 1));
  t.e.archives.ScriptText.position = 3;
  t.e.archives.AuxScriptText.position = 7;
  t.e.run.PauseInterpreter();
  ASSERT_TRUE(t.e.script.LoadScript("_CONFIG", 2));
  EXPECT_STREQ(t.e.archives.AuxScriptText.text.data(), "KEY,1");
  EXPECT_EQ(t.e.archives.AuxScriptText.position, 0u);
  EXPECT_STREQ(t.e.archives.ScriptText.text.data(), "story");
  EXPECT_EQ(t.e.archives.ScriptText.position, 3u);
  EXPECT_EQ(t.e.archives.LoadedScriptName, "main");
  EXPECT_FALSE(t.e.run.InterpreterEnabled());
}

TEST(LoadScript, NegationIsUndone) {
  ScriptEngine t({{"raw", {0x00, 0x01, 0xFF}}});
  ASSERT_TRUE(t.e.script.LoadScript("raw", 2));
  const auto* text = reinterpret_cast<const uint8_t*>(t.e.archives.AuxScriptText.text.data());
  EXPECT_EQ(Bytes(text, text + 3), (Bytes{0x00, 0xFF, 0x01}));
}

TEST(LoadScript, AnEmptyEntryIsAnEmptyScript) {
  ScriptEngine t({{"empty", {}}, {"main", EncodeScript("story")}});
  ASSERT_TRUE(t.e.script.LoadScript("main", 2));
  ASSERT_TRUE(t.e.script.LoadScript("empty", 2));
  EXPECT_EQ(t.e.archives.AuxScriptText.length, 0u);
  EXPECT_EQ(t.e.archives.AuxScriptText.text[0], '\0');
}

// A missing or bad script changes nothing but InsertedText, which is emptied before the lookup.
TEST(LoadScript, MissingOrBadScriptsChangeNothing) {
  const Bytes biggest(TScriptBuffer::kCapacity, 0xBF);  // 'A' negated
  const Bytes tooBig(TScriptBuffer::kCapacity + 1, 0xBF);
  ScriptEngine t({{"main", EncodeScript("story")}, {"big", tooBig}, {"full", biggest}});
  ASSERT_TRUE(t.e.script.LoadScript("main", 1));
  ASSERT_TRUE(t.e.script.LoadScript("main", 2));
  t.e.archives.ScriptText.position = 4;
  t.e.run.PauseInterpreter();
  for (const char* name : {"nothing", "big"}) {
    for (const int mode : {1, 2}) {
      t.e.script.interpreter.InsertedText = "x";
      EXPECT_FALSE(t.e.script.LoadScript(name, mode)) << name;
      EXPECT_EQ(t.e.script.interpreter.InsertedText, "") << name;
      EXPECT_STREQ(t.e.archives.ScriptText.text.data(), "story") << name;
      EXPECT_STREQ(t.e.archives.AuxScriptText.text.data(), "story") << name;
      EXPECT_EQ(t.e.archives.ScriptText.position, 4u) << name;
      EXPECT_EQ(t.e.archives.LoadedScriptName, "main") << name;
      EXPECT_FALSE(t.e.run.InterpreterEnabled()) << name;
    }
  }
  // Exactly the buffer's size still loads, and ends in the spare NUL.
  ASSERT_TRUE(t.e.script.LoadScript("full", 2));
  EXPECT_EQ(t.e.archives.AuxScriptText.length, TScriptBuffer::kCapacity);
  EXPECT_EQ(t.e.archives.AuxScriptText.text[TScriptBuffer::kCapacity - 1], 'A');
  EXPECT_EQ(t.e.archives.AuxScriptText.text[TScriptBuffer::kCapacity], '\0');
}

// A script too big for the buffer is not played cut: the author is told which one it is.
TEST(LoadScript, ATooLargeScriptIsToldByName) {
  const Bytes tooBig(TScriptBuffer::kCapacity + 1, 0xBF);
  ScriptEngine t({{"main", EncodeScript("story")}, {"Huge", tooBig}});
  ASSERT_TRUE(t.e.script.LoadScript("main", 1));
  EXPECT_FALSE(t.e.script.LoadScript("nothing", 1));
  EXPECT_TRUE(t.dialogs.shown.empty()) << "a missing script is no author's mistake";
  for (const int mode : {1, 2}) {
    t.dialogs.shown.clear();
    EXPECT_FALSE(t.e.script.LoadScript("huge", mode));
    ASSERT_EQ(t.dialogs.shown.size(), 1u) << mode;
    const auto& box = t.dialogs.shown[0];
    EXPECT_EQ(box.text, std::string(texts::kScriptTooLarge) + "\nhuge: 262145 " +
                            std::string(texts::kBytes) + " (" + std::string(texts::kUpperLimit) +
                            " 262144)");
    EXPECT_EQ(box.icon, DialogIcon::Error);
    EXPECT_STREQ(t.e.archives.ScriptText.text.data(), "story");  // nothing of it is played
    EXPECT_EQ(t.e.archives.LoadedScriptName, "main");
  }
}

TEST(LoadScript, EntryPastTheFileEndIsMissing) {
  TestEngine t;
  Bytes file = gamedata::WriteArchive(IndexLayout::Script, {{"main", EncodeScript("story")}});
  file.resize(file.size() - 1);  // the entry's last byte is gone
  PutFile(t.platform.gameFolder, "zv_data.qrl", file);
  t.e.archives.LoadDataArchiveIndex();
  EXPECT_EQ(t.e.archives.ScriptArchiveIndex.count, 1);
  EXPECT_FALSE(t.e.script.LoadScript("main", 1));
}

TEST(LoadScript, TruncatedScriptIndexIsEmpty) {
  TestEngine t;
  Bytes file = gamedata::WriteArchive(IndexLayout::Script, {{"a", Text("x")}, {"b", Text("y")}});
  file.resize(4 + 64 + 10);  // the second record is cut
  PutFile(t.platform.gameFolder, "zv_data.qrl", file);
  t.e.archives.LoadDataArchiveIndex();
  EXPECT_EQ(t.e.archives.ScriptArchiveIndex.count, 0);
  EXPECT_FALSE(t.e.script.LoadScript("a", 1));
}

TEST(ReadAuxLine, ReadsLineByLineAndStopsAtTheEnd) {
  ScriptEngine t({{"long", EncodeScript("a much longer line than the next one")},
                  {"data", [] {
                     Bytes b = Text(std::string_view("a\0bc\0\0last", 10));  // no NUL at the end
                     gamedata::Negate(b);
                     return b;
                   }()}});
  ASSERT_TRUE(t.e.script.LoadScript("long", 2));
  ASSERT_TRUE(t.e.script.LoadScript("data", 2));
  uint32_t pos = 0;
  const struct {
    const char* line;
    uint32_t next;
  } steps[] = {{"a", 2}, {"bc", 5}, {"", 6}, {"last", 11}, {"", 11}};
  for (const auto& s : steps) {
    EXPECT_EQ(t.e.archives.ReadAuxLine(pos), s.line);
    EXPECT_EQ(pos, s.next);
  }
}

TEST(TextFields, GetFieldAndGetCommaField) {
  const struct {
    const char* text;
    int n;
    const char* field;
    const char* commaField;
  } cases[] = {
      {"x,y:z", 2, "z", ""},
      {"x,y:z", 1, "y", "y:z"},
      {"x,y", 5, "", ""},
      {"s:l,3", 0, "s", "s:l"},
      {"s:l,3", 2, "3", ""},
      {"a,b,", 2, "", ""},
      {"a,b,", 3, "", ""},
      {"", 0, "", ""},
      {",x", 0, "", ""},
      {"a,b", -1, "", ""},
      // A double-byte character whose second byte is not a separator is never split.
      {"\x83\x41,\x82\xa0", 1, "\x82\xa0", "\x82\xa0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetField(c.text, c.n), c.field) << c.text << " " << c.n;
    EXPECT_EQ(GetCommaField(c.text, c.n), c.commaField) << c.text << " " << c.n;
  }
}

// Files authored as qrltool packs them, read back by the engine.
TEST(Pack, AuthoredFilesLoadInTheEngine) {
  TestEngine t;
  TempDir src;
  const std::string text = "こんにちは、世界。\r\n@bg room,3\n\\\n";
  PutFile(src.path(), "Main.txt", Text(text));
  PutFile(src.path(), "raw.bin", {0x00, 0x01, 0xFF});
  const Bitmap room = Gradient(40, 30);
  gamedata::WritePng(src.file("room.png"), room);
  const Bytes jpeg = gamedata::EncodeJpeg(Gradient(16, 16));
  PutFile(src.path(), "photo.jpg", jpeg);
  const Bytes coded = gamedata::EncodePicture(Gradient(8, 8));
  PutFile(src.path(), "coded.pic", coded);

  const auto archive = [&](const char* name) { return files::Join(t.platform.gameFolder, name); };
  gamedata::PackFiles(archive("zv_data.qrl"), {src.file("Main.txt"), src.file("raw.bin")},
                      IndexLayout::Script);
  gamedata::PackFiles(archive("zv_gra.qrl"), {src.file("room.png"), src.file("coded.pic")},
                      IndexLayout::Resource, 12);
  gamedata::PackFiles(archive("zv_gjp.qrl"), {src.file("photo.jpg")}, IndexLayout::Resource);
  t.e.archives.LoadDataArchiveIndex();
  t.e.archives.LoadArchiveIndexes();

  ASSERT_TRUE(t.e.script.LoadScript("main", 2));
  uint32_t pos = 0;
  EXPECT_EQ(t.e.archives.ReadAuxLine(pos), Utf8ToCp932("こんにちは、世界。"));
  EXPECT_EQ(t.e.archives.ReadAuxLine(pos), "@bg room,3");
  EXPECT_EQ(t.e.archives.ReadAuxLine(pos), "\\");
  EXPECT_EQ(pos, t.e.archives.AuxScriptText.length);
  ASSERT_TRUE(t.e.script.LoadScript("RAW", 2));  // other files are stored as they are
  EXPECT_EQ(t.e.archives.AuxScriptText.text[1], '\xFF');

  EXPECT_EQ(t.e.archives.PictureArchiveIndexes[0].nameWidth, 12);
  Bitmap b;
  ASSERT_TRUE(t.e.archives.LoadPicture("ROOM", b));
  EXPECT_TRUE(SamePixels(b, room));
  EXPECT_EQ(ReadEntry(t.e.archives.PictureArchiveIndexes[0], "coded"), coded);
  EXPECT_EQ(ReadEntry(t.e.archives.JpegPictureIndex, "photo"), jpeg);
  ASSERT_TRUE(t.e.archives.LoadPicture("photo", b));
  EXPECT_EQ(b.width(), 16);
}

TEST(Pack, RefusesWhatTheEngineCouldNotRead) {
  TempDir src;
  PutFile(src.path(), "a.txt", Text("x"));
  PutFile(src.path(), "A.bin", Text("y"));
  PutFile(src.path(), "bad.txt", Text("emoji \xF0\x9F\x98\x80 here"));
  PutFile(src.path(), "bad.png", Text("not a png"));
  const std::string longName(56, 'n');
  PutFile(src.path(), longName + ".txt", Text("x"));
  // 0x40000 bytes stored: the buffer's size; one more line does not fit.
  const std::string line(1023, ';');
  std::string full;
  for (int k = 0; k < 256; ++k) full += line + "\n";
  PutFile(src.path(), "full.txt", Text(full));
  PutFile(src.path(), "big.txt", Text(full + ";\n"));
  const struct {
    const char* what;
    std::vector<std::string> files;
    IndexLayout layout;
    int width;
  } cases[] = {
      {"two files of one entry name",
       {src.file("a.txt"), src.file("A.bin")},
       IndexLayout::Script,
       0},
      {"character without a CP932 form", {src.file("bad.txt")}, IndexLayout::Script, 0},
      {"unreadable PNG", {src.file("bad.png")}, IndexLayout::Resource, 0},
      {"missing file", {src.file("none.txt")}, IndexLayout::Script, 0},
      {"name too long for the script layout",
       {src.file(longName + ".txt")},
       IndexLayout::Script,
       0},
      {"name too long for the name width", {src.file("a.txt")}, IndexLayout::Resource, 1},
      {"script larger than the engine's buffer", {src.file("big.txt")}, IndexLayout::Script, 0},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(gamedata::PackFiles(src.file("out.qrl"), c.files, c.layout, c.width),
                 gamedata::Error)
        << c.what;
    EXPECT_FALSE(files::Exists(src.file("out.qrl"))) << c.what;
  }
  try {
    gamedata::PackFiles(src.file("out.qrl"), {src.file("big.txt")}, IndexLayout::Script);
    ADD_FAILURE() << "a script too large for the engine was packed";
  } catch (const gamedata::Error& e) {
    EXPECT_EQ(std::string(e.what()), src.file("big.txt") +
                                         ": the script takes 262146 bytes stored, more than the "
                                         "262144 bytes (0x40000) of the engine's script buffer");
  }
  gamedata::PackFiles(src.file("out.qrl"), {src.file("full.txt")}, IndexLayout::Script);
  EXPECT_EQ(ReadArchiveIndex(src.file("out.qrl"), IndexLayout::Script)->sizes[0],
            TScriptBuffer::kCapacity);
}

// A picture archive takes only what the engine draws from it: its own format in zv_gra*, JPEG
// in zv_gjp. A BMP's header reads as a picture of 0 x 124 pixels, which draws nothing either.
TEST(Pack, PictureArchivesTakeOnlyWhatTheEngineDraws) {
  TempDir src;
  gamedata::WritePng(src.file("bg.png"), Gradient(16, 12));
  PutFile(src.path(), "bg.jpg", gamedata::EncodeJpeg(Gradient(16, 12)));
  const Bytes bmp = BmpHeader16x16();
  PutFile(src.path(), "bg.bmp", bmp);
  PutFile(src.path(), "bg.pic", gamedata::EncodePicture(Gradient(16, 12)));
  const struct {
    const char* file;
    const char* archive;
    bool taken;
  } cases[] = {
      {"bg.png", "zv_gra.qrl", true},  {"bg.pic", "ZV_GRA3.QRL", true},
      {"bg.jpg", "zv_gjp.qrl", true},  {"bg.jpg", "zv_se0.qrl", true},
      {"bg.jpg", "zv_gra.qrl", false}, {"bg.jpg", "zv_gra2.qrl", false},
      {"bg.bmp", "zv_gra.qrl", false}, {"bg.png", "zv_gjp.qrl", false},
      {"bg.pic", "Zv_Gjp.qrl", false},
  };
  for (const auto& c : cases) {
    const std::string out = src.file(c.archive);
    try {
      gamedata::PackFiles(out, {src.file(c.file)}, IndexLayout::Resource);
      EXPECT_TRUE(c.taken) << c.file << " was packed into " << c.archive;
    } catch (const gamedata::Error& e) {
      EXPECT_FALSE(c.taken) << c.file << " into " << c.archive << ": " << e.what();
      EXPECT_TRUE(std::string(e.what()).starts_with(src.file(c.file) + ": ")) << e.what();
    }
    EXPECT_EQ(files::Exists(out), c.taken) << c.file << " into " << c.archive;
    std::filesystem::remove(out);
  }
}

TEST(ScriptCodec, RoundTrips) {
  const std::string text = "一行目\n\n@cmd a,b:c\n全角ＡＢＣ～\n";
  EXPECT_EQ(gamedata::DecodeScript(EncodeScript(text)), text);
  EXPECT_EQ(gamedata::DecodeScript(EncodeScript("\xEF\xBB\xBFno final newline")),
            "no final newline\n");
}

}  // namespace
}  // namespace qrl::test
