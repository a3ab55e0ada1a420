/*
 * Holds the usage text that Run in main.cpp prints to standard output for `--help`, `-h` and
 * `help`, with exit status 0. Nothing is computed here and nothing ties the text to the parser:
 * main.cpp checks the command names, option names, ranges and defaults itself, so a change there
 * has to be repeated here by hand. A usage mistake does not print this text; main then only points
 * to `--help` on standard error and returns 2.
 */
#pragma once
// qrltool's fixed texts.

namespace qrl::texts {

// A raw string, so line breaks and indentation reach the terminal exactly as they stand here, and
// quotes need no escaping. The text must not contain a closing parenthesis directly followed by a
// double quote, since that pair ends the literal. It starts right after the opening parenthesis
// and ends with its own newline, because Run adds neither. Limits quoted here mirror checks in
// main.cpp: -60..0 for `--level` is the range in Level, and the five frame rates are those
// EncodeVideoFile accepts. "Half a second" for `--segment` is what EncodeViriMusic picks when
// EncodeSound passes it 0.
inline constexpr const char* kHelp = R"(usage: qrltool COMMAND ...

  list [--layout script|resource] ARCHIVE
      One line per entry in index order: name, offset and size in decimal.
      The layout defaults as the engine decides it: "zv_data*.qrl" files use the
      script layout, every other archive the resource layout.
  extract [--layout script|resource] ARCHIVE NAME OUT
      Writes the entry NAME (any letter case) as it is stored.
  script ARCHIVE NAME
      Prints the script NAME of a script archive as UTF-8 text, one line per line.
  picture [--layout script|resource] ARCHIVE NAME OUT.png
      Decodes the picture NAME as the engine does and writes it as PNG: the
      entries of zv_gra.qrl, zv_gra2.qrl and zv_gra3.qrl in the engine's own
      format, those of zv_gjp.qrl as JPEG. Other archives hold no pictures.
  pack --layout script|resource [--name-width W] OUT FILE...
      Builds the archive OUT of the files, in the order given. An entry's name is
      its file's base name without the extension, as written (the engine finds
      names in any letter case); two files of the same name are an error.
      --layout script:   a .txt file is UTF-8 script text, stored as CP932 lines,
                         each ending in NUL, every byte negated; other files are
                         stored as they are (already encoded scripts). A script
                         larger than the engine's script buffer (262144 bytes
                         stored) is an error.
      --layout resource: a .png file is encoded in the engine's picture format;
                         .jpg and every other file is stored as it is. Into a
                         picture archive goes only what the engine draws from it:
                         pictures of its own format into zv_gra.qrl, zv_gra2.qrl
                         and zv_gra3.qrl, JPEG into zv_gjp.qrl.
      --name-width W:    the name field of the resource layout (default: the
                         longest name and its NUL, at least 32). The script
                         layout's field is always 56 bytes with the NUL.
  encode-picture IN.png OUT
      Encodes a PNG in the engine's picture format (the smallest combination of
      its LZ, RLE and delta stages).

  encode-sound [--music [--loop FRAME] [--segment N]] IN.wav OUT
      Encodes a WAV file (8- or 16-bit PCM, mono or stereo) in the engine's
      "VIRI" sound format: an effect by default; with --music streamed music
      that plays once and then loops from frame FRAME (default 0), in segments
      of N frames (default half a second).
  encode-ogg IN.wav OUT.ogg
      Encodes a WAV file as Ogg Vorbis (the format of voices).
  encode-video OUT.mpg [--fps N] [--size WxH] [--tone HZ|0] [--level DB] COLOUR...
      Writes an MPEG-1 video for the "movie " command: one picture per COLOUR
      (#RRGGBB, or #RRGGBBxN for N pictures of it) at N pictures a second (24,
      25, 30, 50 or 60; default 25), WxH pixels (default 160x120), with a sine
      tone of HZ (default 440; 0 for no sound).
  synth-voice [--syllables N] [--level DB] OUT.wav
      Writes a short voice-like phrase of N syllables (default 4) as a WAV file.
  synth-tone [--hz HZ] [--ms MS] [--stereo] [--level DB] OUT.wav
      Writes a sine tone (default 440 Hz for 500 ms, mono) as a WAV file.
  --level DB sets the sound's RMS level in dB below full scale (-60..0), so that
  sounds made at one level play equally loud.

Exit status: 0 on success, 1 on bad input or a failed read or write, 2 on bad usage.
)";

}  // namespace qrl::texts
