// qrltool: builds and inspects the engine's game data.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/CodedPicture.h"
#include "platform/TextCodec.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/ImageFiles.h"
#include "tools/gamedata/Pack.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"
#include "tools/gamedata/Utf8Text.h"
#include "tools/gamedata/VideoEncoder.h"
#include "tools/gamedata/ViriEncoder.h"
#include "tools/qrltool/RemoveOnInterrupt.h"
#include "tools/qrltool/Texts.h"

namespace qrl {
namespace {

using gamedata::Error;

// A mistake in the command line itself, as opposed to bad input or a failed read or write, which
// throw Error. The separate type lets main answer with status 2 and a pointer to the help instead
// of status 1.
struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The match is exact, so "Script" in another letter case is refused.
IndexLayout ParseLayout(const std::string& s) {
  if (s == "script") return IndexLayout::Script;
  if (s == "resource") return IndexLayout::Resource;
  throw Usage("--layout must be script or resource, not \"" + s + "\"");
}

// A command's arguments: "--name value" pairs and flags, anywhere among the positionals.
struct Options {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> flags;

  // Finds only names that the command listed as flags; ParseOptions keeps those apart from options
  // that take a value.
  bool flag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
  }
  // Null when the option was not given, which lets callers tell "absent" from a given value equal
  // to the default. The pointer refers into `values`, so it holds only as long as this Options
  // does.
  const std::string* value(const std::string& name) const {
    const std::string* last = nullptr;  // an option given twice: the last one counts
    for (const auto& [n, v] : values)
      if (n == name) last = &v;
    return last;
  }
};

// Sorts a command's arguments by the names it accepts: `valued` options take the following
// argument, `flags` stand alone. Any other argument longer than two characters that starts with
// "--" is an error; the rest are positionals in their order, including "--" itself and words with
// a single dash.
Options ParseOptions(const std::vector<std::string>& argv, const std::vector<std::string>& valued,
                     const std::vector<std::string>& flags) {
  Options o;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
      if (i + 1 >= argv.size()) throw Usage(a + " needs a value");
      // The next argument is taken whatever it looks like, which is what lets `--level -6` work.
      // It also means that `--loop --music` makes "--music" the value of --loop, which Number then
      // refuses.
      o.values.emplace_back(a, argv[++i]);
    } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
      o.flags.push_back(a);
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      throw Usage("unknown option " + a);
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

// A whole decimal number in [lo, hi].
long Number(const std::string& text, long lo, long hi, const std::string& what) {
  long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end pointer must be compared
  // too: "12x" parses as 12 but stops short of the end. Empty text, leading spaces, a plus sign
  // and a value too large for long fail as well.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
    throw Usage(what + " must be a number from " + std::to_string(lo) + " to " +
                std::to_string(hi));
  return v;
}

// The range applies only to a value the user gave. The fallback is returned unchecked and may lie
// outside it, as Pack's 0 does with a range starting at 1.
long NumberOption(const Options& o, const std::string& name, long fallback, long lo, long hi) {
  const std::string* v = o.value(name);
  return v ? Number(*v, lo, hi, name) : fallback;
}

// No `--layout` stays nullopt, because the commands treat it differently: OpenArchive goes by the
// archive's name, Script assumes the script layout, and Pack refuses to run.
std::optional<IndexLayout> Layout(const Options& o) {
  const std::string* v = o.value("--layout");
  return v ? std::optional(ParseLayout(*v)) : std::nullopt;
}

// Demands the exact number of positionals; `what` names them for the message.
void Expect(const Options& o, size_t count, const char* what) {
  if (o.positional.size() != count) throw Usage(std::string("expected ") + what);
}

// An explicit layout wins over the one derived from the name. The existence test comes first so
// that a mistyped path is not reported as a malformed index.
TArchiveIndex OpenArchive(const std::string& path, std::optional<IndexLayout> layout) {
  if (!files::Exists(path)) throw Error(path + ": no such file");
  auto index = ReadArchiveIndex(path, layout.value_or(LayoutForArchiveName(path)));
  if (!index) throw Error(path + ": not an archive of this layout (truncated or malformed index)");
  return std::move(*index);
}

// Names are UTF-8 on the command line but looked up as CP932, upper-cased after the conversion so
// that any letter case finds the entry. A missing entry and one whose data cannot be read are
// separate errors.
Bytes ReadNamed(const TArchiveIndex& index, const std::string& utf8Name) {
  const std::string name = Utf8ToCp932(utf8Name);
  const int k = index.find(UpperCp932(name));
  if (k < 0) throw Error(index.path + ": no entry named \"" + utf8Name + "\"");
  auto bytes = index.read(k);
  if (!bytes)
    throw Error(index.path + ": entry \"" + utf8Name + "\" lies beyond the end of the file");
  return std::move(*bytes);
}

// Guards the temporary file of a write to `out`: interrupted, a command leaves the old file as
// it was and nothing beside it.
RemoveOnInterrupt TemporaryOf(const std::string& out) {
  // The guard can be neither copied nor moved; returning it as an unnamed value builds it directly
  // in the caller's variable. Callers must give it a name, since an unnamed one would be destroyed
  // at the end of the statement, before the write.
  return RemoveOnInterrupt(files::TempNameFor(out, ::getpid()));
}

// Writes a command's output file.
void WriteOutput(const std::string& path, const Bytes& bytes) {
  // Has to be set before the write and stay in scope until it returns. The interrupt handler knows
  // a single path, so no other guard may be standing when this is called.
  const RemoveOnInterrupt temporary = TemporaryOf(path);
  gamedata::WriteFile(path, bytes);
}

int List(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--layout"}, {});
  Expect(o, 1, "ARCHIVE");
  const TArchiveIndex index = OpenArchive(o.positional[0], Layout(o));
  for (int k = 0; k < index.count; ++k) {
    const auto i = static_cast<size_t>(k);
    // Names are converted to UTF-8, the form in which the other commands take NAME.
    std::cout << Cp932ToUtf8(index.names[i]) << ' ' << index.offsets[i] << ' ' << index.sizes[i]
              << '\n';
  }
  return 0;
}

int Extract(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--layout"}, {});
  Expect(o, 3, "ARCHIVE NAME OUT");
  const TArchiveIndex index = OpenArchive(o.positional[0], Layout(o));
  // The entry is read in full before WriteOutput is entered, so a wrong name throws without
  // touching the output file.
  WriteOutput(o.positional[2], ReadNamed(index, o.positional[1]));
  return 0;
}

int Script(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--layout"}, {});
  Expect(o, 2, "ARCHIVE NAME");
  // Unlike the other readers, this falls back to the script layout whatever the archive is called.
  const TArchiveIndex index = OpenArchive(o.positional[0], Layout(o).value_or(IndexLayout::Script));
  std::cout << gamedata::DecodeScript(ReadNamed(index, o.positional[1]));
  return 0;
}

// Decodes as the engine does for this archive, so what shows here is what the game draws.
int Picture(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--layout"}, {});
  Expect(o, 3, "ARCHIVE NAME OUT.png");
  const std::string& archive = o.positional[0];
  // The kind of picture follows from the archive's name, so an archive that holds none is refused
  // before its index is read.
  if (PictureKindOfArchive(archive) == CodedPicture::Kind::Missing)
    throw Error(archive + ": " + gamedata::PictureRuleOf(archive));
  const TArchiveIndex index = OpenArchive(archive, Layout(o));
  const std::string& name = o.positional[1];
  // Decoding finishes before the output's guard is set, so a picture that fails to decode never
  // reaches the write.
  const Bitmap picture = gamedata::DecodeAsEngine(archive, ReadNamed(index, name),
                                                  archive + ": entry \"" + name + "\"");
  const RemoveOnInterrupt temporary = TemporaryOf(o.positional[2]);
  gamedata::WritePng(o.positional[2], picture);
  return 0;
}

int Pack(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--layout", "--name-width"}, {});
  const std::optional<IndexLayout> layout = Layout(o);
  // Pack does not guess a layout from the name of OUT, as the reading commands do with an existing
  // archive.
  if (!layout) throw Usage("pack needs --layout script|resource");
  // 0 stands for "not given" and cannot be typed, as the accepted range begins at 1.
  const int nameWidth = static_cast<int>(NumberOption(o, "--name-width", 0, 1, 0x10000));
  if (o.positional.size() < 2) throw Usage("expected OUT FILE...");
  const std::vector<std::string> inputs(o.positional.begin() + 1, o.positional.end());
  const RemoveOnInterrupt temporary = TemporaryOf(o.positional[0]);
  gamedata::PackFiles(o.positional[0], inputs, *layout, nameWidth);
  return 0;
}

int EncodePictureFile(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {}, {});
  Expect(o, 2, "IN.png OUT");
  WriteOutput(o.positional[1], gamedata::EncodePicture(gamedata::ReadPng(o.positional[0])));
  return 0;
}

// Turns ReadWav's nullopt into an error that names the file.
gamedata::PcmSound ReadWavFile(const std::string& path) {
  auto sound = gamedata::ReadWav(gamedata::ReadFile(path));
  if (!sound) throw Error(path + ": not a WAV file of 8- or 16-bit PCM, mono or stereo");
  return std::move(*sound);
}

int EncodeSound(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--loop", "--segment"}, {"--music"});
  if (o.positional.size() != 2) throw Usage("expected IN.wav OUT");
  const bool music = o.flag("--music");
  // Refused rather than ignored, since an effect has no loop start or segment length to apply them
  // to.
  if (!music && (o.value("--loop") || o.value("--segment")))
    throw Usage("--loop and --segment need --music");
  const gamedata::PcmSound sound = ReadWavFile(o.positional[0]);
  std::optional<Bytes> out;
  if (music) {
    const auto loop = static_cast<uint32_t>(NumberOption(o, "--loop", 0, 0, 0x7FFFFFFF));
    // 0, given or by default, leaves the segment length to EncodeViriMusic.
    const auto segment = static_cast<uint32_t>(NumberOption(o, "--segment", 0, 0, 0x7FFFFFFF));
    // Frames count from 0, so a sound of 44100 frames accepts 0 to 44099. A sound with no frames
    // fails here even with the default of 0.
    if (loop >= sound.frames()) throw Usage("--loop must lie inside the sound");
    out = gamedata::EncodeViriMusic(sound, loop, segment);
  } else {
    out = gamedata::EncodeViriEffect(sound);
  }
  if (!out) throw Error(o.positional[0] + ": the sound cannot be stored in this format");
  WriteOutput(o.positional[1], *out);
  return 0;
}

int EncodeOgg(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {}, {});
  if (o.positional.size() != 2) throw Usage("expected IN.wav OUT.ogg");
  // Quality is not an option of this command; the default declared with EncodeOggVorbis applies.
  auto out = gamedata::EncodeOggVorbis(ReadWavFile(o.positional[0]));
  if (!out) throw Error(o.positional[0] + ": the Vorbis encoder refused the sound");
  WriteOutput(o.positional[1], *out);
  return 0;
}

// "#RRGGBB" or "#RRGGBBxN": N pictures of one colour.
void AddColour(const std::string& text, std::vector<Bgr>& frames) {
  // Without an 'x' this is npos, and the substr below then yields the whole text. For "#FF8000x3"
  // it is 7: the colour is "#FF8000" and the count 3.
  const size_t x = text.find('x');
  const std::string colour = text.substr(0, x);
  if (colour.size() != 7 || colour[0] != '#' ||
      colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    throw Usage("a colour is #RRGGBB or #RRGGBBxN, not \"" + text + "\"");
  const long count = x == std::string::npos ? 1 : Number(text.substr(x + 1), 1, 100000, "N");
  // Cannot fail after the check above. "#FF8000" gives 0xFF8000, whose lowest byte is the blue
  // one, so the shifts by 0, 8 and 16 fill Bgr with 0x00, 0x80 and 0xFF.
  const unsigned long rgb = std::strtoul(colour.c_str() + 1, nullptr, 16);
  const Bgr c{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
              static_cast<uint8_t>(rgb >> 16)};
  frames.insert(frames.end(), static_cast<size_t>(count), c);
}

// "--level DB": an RMS level in dB below full scale.
double Level(const Options& o) {
  // Whole decibels only. The fallback of 0 would mean full scale, so callers first test whether
  // the option was given and otherwise keep their own loudness.
  return static_cast<double>(NumberOption(o, "--level", 0, -60, 0));
}

int EncodeVideoFile(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--fps", "--size", "--tone", "--level"}, {});
  if (o.positional.size() < 2) throw Usage("expected OUT.mpg COLOUR...");
  gamedata::VideoSpec spec;
  spec.fps = static_cast<int>(NumberOption(o, "--fps", 25, 1, 60));
  // The range check above only bounds the number; values such as 29 pass it and are stopped here.
  if (spec.fps != 24 && spec.fps != 25 && spec.fps != 30 && spec.fps != 50 && spec.fps != 60)
    throw Usage("--fps must be 24, 25, 30, 50 or 60");
  if (const std::string* size = o.value("--size")) {
    // Splits at the first 'x': "320x240" gives 320 and 240. A missing side, or a second 'x', fails
    // in Number.
    const size_t x = size->find('x');
    if (x == std::string::npos) throw Usage("--size is WxH");
    spec.width = static_cast<int>(Number(size->substr(0, x), 16, 4096, "W"));
    spec.height = static_cast<int>(Number(size->substr(x + 1), 16, 4096, "H"));
  }
  spec.toneHz = static_cast<double>(NumberOption(o, "--tone", 440, 0, 20000));
  // Without `--level` the amplitude stays as VideoSpec sets it.
  if (o.value("--level")) spec.toneAmplitude = gamedata::SineAmplitudeForLevel(Level(o));
  for (size_t i = 1; i < o.positional.size(); ++i) AddColour(o.positional[i], spec.frames);
  // Encoded beside the output and then written over it whole, as every output is: a failed or
  // interrupted encode leaves the old file as it was, and a read-only one is never replaced.
  const std::string& out = o.positional[0];
  gamedata::CheckOutput(out);
  std::optional<Bytes> video;
  {
    const std::string encoding = files::TempNameFor(out + ".mpg", ::getpid());
    // The encoder opens its file by name: it gets one made new for it, never what stood there.
    if (!files::CreateTempFile(encoding))
      throw Error(encoding + ": cannot make the temporary file: " + std::strerror(errno));
    // Set only once CreateTempFile has succeeded, so an interrupt never removes a file this
    // command did not make. The enclosing block ends this guard before WriteOutput sets its own,
    // which matters because both share the handler's one path buffer.
    const RemoveOnInterrupt temporary(encoding);
    // A failed encode or read just leaves `video` empty, so the temporary file is still unlinked
    // before the error is thrown below.
    if (gamedata::EncodeVideo(encoding, spec)) video = files::ReadAll(encoding, files::kAnySize);
    ::unlink(encoding.c_str());
  }
  if (!video) throw Error(out + ": the video could not be encoded or written");
  WriteOutput(out, *video);
  return 0;
}

int SynthVoice(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--syllables", "--level"}, {});
  if (o.positional.size() != 1) throw Usage("expected OUT.wav");
  const int syllables = static_cast<int>(NumberOption(o, "--syllables", 4, 1, 100));
  gamedata::PcmSound voice = gamedata::SynthesizeVoice(44100, syllables);
  if (o.value("--level")) gamedata::SetLevel(voice, Level(o));
  WriteOutput(o.positional[0], gamedata::WriteWav(voice));
  return 0;
}

int SynthTone(const std::vector<std::string>& argv) {
  const Options o = ParseOptions(argv, {"--hz", "--ms", "--level"}, {"--stereo"});
  if (o.positional.size() != 1) throw Usage("expected OUT.wav");
  const long hz = NumberOption(o, "--hz", 440, 1, 20000);
  const long ms = NumberOption(o, "--ms", 500, 1, 600000);
  const uint16_t channels = o.flag("--stereo") ? 2 : 1;
  // Rounded down to whole frames: 500 ms gives 22050, and 1 ms gives 44.
  const auto frames = static_cast<uint32_t>(44100 * ms / 1000);
  const int16_t amplitude = o.value("--level") ? gamedata::SineAmplitudeForLevel(Level(o)) : 8000;
  WriteOutput(o.positional[0], gamedata::WriteWav(gamedata::SynthesizeTone(
                                   channels, 44100, frames, static_cast<double>(hz), amplitude)));
  return 0;
}

// Picks the command by its exact name and hands it the remaining arguments. Each command returns 0
// on success and reports failure by throwing, so main alone decides the other exit statuses.
int Run(int argc, char** argv) {
  if (argc < 2) throw Usage("no command given");
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << texts::kHelp;
    return 0;
  }
  // argc is at least 2 here, so with no further arguments the range is empty and the command
  // itself reports what it expected.
  const std::vector<std::string> rest(argv + 2, argv + argc);
  if (command == "list") return List(rest);
  if (command == "extract") return Extract(rest);
  if (command == "script") return Script(rest);
  if (command == "picture") return Picture(rest);
  if (command == "pack") return Pack(rest);
  if (command == "encode-picture") return EncodePictureFile(rest);
  if (command == "encode-sound") return EncodeSound(rest);
  if (command == "encode-ogg") return EncodeOgg(rest);
  if (command == "encode-video") return EncodeVideoFile(rest);
  if (command == "synth-voice") return SynthVoice(rest);
  if (command == "synth-tone") return SynthTone(rest);
  throw Usage("unknown command \"" + command + "\"");
}

}  // namespace
}  // namespace qrl

// Usage derives from std::runtime_error, so its handler must come before the one for
// std::exception, which would otherwise take it and return 1 instead of 2. Messages go to standard
// error, leaving standard output to listings, scripts and the help.
int main(int argc, char** argv) {
  try {
    return qrl::Run(argc, argv);
  } catch (const qrl::Usage& e) {
    std::cerr << "qrltool: " << qrl::gamedata::EscapeNonUtf8(e.what())
              << "\n(see qrltool --help)\n";
    return 2;
  } catch (const std::exception& e) {
    // A name in another encoding is shown as its bytes, never sent to the terminal raw.
    std::cerr << "qrltool: " << qrl::gamedata::EscapeNonUtf8(e.what()) << '\n';
    return 1;
  }
}
