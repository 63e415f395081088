// Writes the small seed inputs of the fuzz targets (fuzz/corpus/FORMAT/).
// Run by hand when a format changes:
//   cmake --build build --target fuzz_seeds && build/fuzz_seeds fuzz/corpus
// The demo game's own files make further seeds: copy the small ones.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sndfile.h>

#include "PartyFuzzWorld.h"
#include "audio/MidiWriter.h"
#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/ImageFile.h"
#include "graphics/ImageFixtures.h"
#include "graphics/KivrelPng.h"
#include "graphics/KivrelXyz.h"
#include "platform/TextCodec.h"
#include "field/LGD_Map.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "script/LGD_Scripter.h"
#include "shell/LGD_System.h"
#include "SaveGame.h"

namespace fs = std::filesystem;
using namespace vsk;

// Corpus directory from the first argument. Put builds each output path from it, so main sets it
// before writing anything.
static fs::path root;

// Writes one seed as root/format/name, creating the directory when needed. An existing file of
// that name is truncated, so a second run replaces the seeds and does not add to them.
static void Put(const std::string& format, const std::string& name, const std::vector<uint8_t>& bytes) {
  fs::create_directories(root / format);
  std::ofstream(root / format / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Inputs that once hung or broke a target, kept beside the corpus.
static void PutRegression(const std::string& format, const std::string& name, const std::vector<uint8_t>& bytes) {
  const fs::path dir = root.parent_path() / "regressions" / format;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads raw bytes, whitespace included. A file that cannot be opened gives an empty vector.
static std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds a 12 by 9 test image whose row bytes all lie in 0 to 4, so at 8 bits each pixel indexes
// one of the five palette entries set below. For example x = 2, y = 1 gives (14 + 13) % 5 = 2. At
// 24 bits the same bytes serve as colour components.
static TKivrelBitmap SmallBitmap(int bits) {
  TKivrelBitmap b;
  b.SetFormat(bits, 12, 9);
  for (int y = 0; y < 9; ++y)
    for (size_t x = 0; x < b.RowBytes(); ++x) b.ScanLine(y)[x] = uint8_t((x * 7 + size_t(y) * 13) % 5);
  for (int i = 0; i < 5; ++i) b.Palette[size_t(i)] = {uint8_t(i * 50), uint8_t(200 - i * 30), uint8_t(i * 20), 0};
  return b;
}

static std::vector<uint8_t> SmallBmp() {
  // 4 by 2, 8 bits, 2 palette entries, rows bottom-up padded to 4 bytes.
  std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,  // file header
                            40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // info header
                            0, 0, 0, 0, 255, 255, 255, 0,                      // palette
                            0, 1, 0, 1, 1, 0, 1, 0};
  // The size field is filled in once the list is complete: 14 + 40 + 8 + 8 = 70 bytes, which fits
  // its low byte. The pixel offset of 62 is the sum of the first three parts.
  b[2] = uint8_t(b.size());
  return b;
}

// Encodes a tenth of a second of mono tone (2205 samples at 22050 Hz) through libsndfile and
// returns the encoded file's bytes. The library writes to tmp, which is read back and deleted. The
// result is empty when the library cannot open a file of this format.
static std::vector<uint8_t> SoundFile(int format, const fs::path& tmp) {
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = format;
  SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
  if (!f) return {};
  std::vector<short> tone(2205);
  // A step of 0.2 radians per sample is about 700 Hz, and the peak of 8000 stays well inside 16
  // bits.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = short(8000 * std::sin(double(i) * 0.2));
  sf_write_short(f, tone.data(), sf_count_t(tone.size()));
  // Closing completes the header and flushes the data, so it has to come before the file is read
  // back.
  sf_close(f);
  auto bytes = ReadAll(tmp);
  fs::remove(tmp);
  return bytes;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR\n");
    return 2;
  }
  root = argv[1];

  TLcfDataBase db;
  Put("database", "default.ldb", db.SaveToBytes());

  TLcfMap map(1);
  map.width = 6;
  map.height = 4;
  map.lowerLayer.Resize(6, 4);
  map.upperLayer.Resize(6, 4);
  map.lowerLayer.SetTile(2, 1, 4051);
  map.upperLayer.SetTile(3, 2, 10005);
  Put("map", "small.lmu", map.SaveFile());
  // Small maps marked for generation, one per mode (the rooms' one with
  // wide passages and an event to keep on floor); the demo's Hollow makes a
  // further seed.
  for (int32_t mode = 0; mode < 4; ++mode) {
    TLcfMap gen(1);
    gen.width = 24;
    gen.height = 18;
    gen.generatorEnabled = 1;
    gen.generatorMode = mode;
    gen.generatorWidePassages = mode == 1 ? 1 : 0;
    gen.generatorRoomWidth = 5;
    gen.generatorRoomHeight = 3;
    const uint16_t lower[6] = {5100, 5101, 5102, 5103, 5104, 5105};
    std::copy(std::begin(lower), std::end(lower), std::begin(gen.generatorTiles));
    for (int i = 6; i < 18; ++i) gen.generatorTiles[i] = uint16_t(10000 + i);
    if (mode == 1) {
      TLcfEventItem* e = gen.events.Get(1);
      e->x = 7;
      e->y = 5;
    }
    Put("mapgen", "mode" + std::to_string(mode) + ".lmu", gen.SaveFile());
  }

  TLcfMapTree tree;
  Put("maptree", "default.lmt", tree.SaveFile());

  TLcfEventScriptList script;
  script.Append({10110, 0, "Hello", {}});
  script.Append({12010, 1, "", {0, 3, 3, 0}});
  script.Append({10, 0, "", {}});
  Put("script", "three_lines.bin", script.Encode());

  TLcfgSystem system;
  system.SetSwitch(7, 1);
  system.SetVariable(3, -42);
  system.faceName = "Face";
  Put("system", "small.bin", system.SaveToBytes());

  // Field save sections, after the target's first byte that picks one.
  auto section = [](uint8_t which, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), which);
    return bytes;
  };
  {
    TLcfgScreen screen(NoPictures());
    screen.SetTone(50, 120, 80, 100, 30);
    screen.SetFlash(31, 0, 0, 20, 12, 1);
    screen.SetWeather(1, 2);
    Put("fieldsave", "screen.bin", section(0, screen.SaveToBytes()));
    TLcfgPicture slots([](const std::string&, const std::string&, TKivrelSheet& sheet) { sheet.SetSize(4, 4); });
    TPictureShow show;
    show.Name = "A";
    show.X = 40;
    show.Y = 30;
    slots.Slot(1)->Show(show);
    show.CellColumns = show.CellRows = 2;
    show.Cell = 3;
    show.UseTransparentColor = true;
    slots.Slot(2)->Show(show);
    TPictureMove move;
    move.X = 80;
    move.Frames = 10;
    slots.Slot(1)->MoveTo(move);
    Put("fieldsave", "pictures.bin", section(1, slots.SaveToBytes()));
    TLcfgMap map(NoPictures());
    map.DisplayX = 320;
    Put("fieldsave", "map.bin", section(2, map.SaveToBytes()));
  }
  {
    // The party's sections: 0 the actors, 1 the party.
    fuzz::TPartyFuzzWorld w;
    w.party->GainItem(1, 3);
    w.party->GainItem(4, 2);
    w.party->GainGold(1234);
    w.party->SetTimer(0, 30);
    w.party->StartTimer(0, true, false);
    w.actors->Lookup(1).RaiseLevel(4, false);
    w.actors->Lookup(1).Equip(esWeapon, 1);
    w.actors->Lookup(2).Equip(esArmor, 3);
    w.actors->Lookup(2).SetName("Named");
    auto section = [](uint8_t which, std::vector<uint8_t> bytes) {
      bytes.insert(bytes.begin(), which);
      return bytes;
    };
    Put("partysave", "actors.bin", section(0, w.actors->SaveToBytes()));
    Put("partysave", "party.bin", section(1, w.party->SaveToBytes()));
  }

  for (int bits : {8, 24}) {
    TMemoryStream s;
    WritePng(SmallBitmap(bits), s);
    Put("png", "small" + std::to_string(bits) + ".png", s.Bytes());
    Put("image", "small" + std::to_string(bits) + ".png", s.Bytes());
  }
  {
    // The other kinds: interlaced true colour with alpha at 16 bits, grey at
    // 2 bits with a key colour, interlaced 4-bit palette.
    test::TPngKind rgba{7, 5, 6, 16, true, {}, {}};
    for (size_t i = 0; i < 7 * 5 * 4; ++i) rgba.samples.push_back(uint16_t(i * 2311));
    Put("png", "rgba16_interlaced.png", test::BuildPngKind(rgba));
    test::TPngKind grey{9, 3, 0, 2, false, {}, {{"tRNS", {0, 1}}}};
    for (size_t i = 0; i < 9 * 3; ++i) grey.samples.push_back(uint16_t(i % 4));
    Put("png", "grey2_trns.png", test::BuildPngKind(grey));
    test::TPngKind pal{10, 10, 3, 4, true, {}, {{"PLTE", test::TestPalette(12)}}};
    for (size_t i = 0; i < 100; ++i) pal.samples.push_back(uint16_t(i % 14));
    Put("png", "pal4_interlaced.png", test::BuildPngKind(pal));
    Put("image", "rgba16_interlaced.png", test::BuildPngKind(rgba));
  }
  {
    TMemoryStream s;
    WriteXyz(SmallBitmap(8), s);
    Put("xyz", "small.xyz", s.Bytes());
    Put("image", "small.xyz", s.Bytes());
  }
  Put("bmp", "small.bmp", SmallBmp());
  Put("image", "small.bmp", SmallBmp());

  for (bool running : {false, true}) {
    TMidiTrackWriter t(running);
    t.Tempo(0, 500000);
    t.Program(0, 0, 5);
    t.Controller(0, 0, 111, 0);
    t.NoteOn(0, 0, 60, 100);
    t.NoteOn(0, 0, 64, 100);
    t.NoteOff(96, 0, 60);
    t.NoteOff(0, 0, 64);
    t.SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
    t.EndOfTrack(0);
    Put("midi", running ? "running_status.mid" : "plain.mid", BuildMidiFile(0, 96, {t}));
  }

  const fs::path tmp = fs::temp_directory_path() / "vsk_seed.tmp";
  Put("wave", "pcm16.wav", SoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, tmp));
  Put("wave", "pcm8.wav", SoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, tmp));
  Put("wave", "msadpcm.wav", SoundFile(SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, tmp));
  Put("mp3", "tone.mp3", SoundFile(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, tmp));
  Put("ogg", "tone.ogg", SoundFile(SF_FORMAT_OGG | SF_FORMAT_VORBIS, tmp));
  {
    // The main interpreter with two frames: a message with a choice and a
    // loop waiting below, the keys it waits for, a wait of frames.
    TScriptHost host;
    TLcfgScripter main(host);
    TLcfEventScriptList bottom, top;
    bottom.Append(TLcfEventScriptLine{12210, 0, "", {}});
    bottom.Append(TLcfEventScriptLine{10220, 1, "", {0, 1, 0, 1, 0, 1}});
    bottom.Append(TLcfEventScriptLine{11410, 1, "", {1}});
    bottom.Append(TLcfEventScriptLine{22210, 0, "", {}});
    bottom.Append(TLcfEventScriptLine{});
    top.Append(TLcfEventScriptLine{10110, 0, "Hello \\C[2]\\V[1]\\!", {}});
    top.Append(TLcfEventScriptLine{10140, 0, "", {2}});
    top.Append(TLcfEventScriptLine{20140, 0, "Yes", {0}});
    top.Append(TLcfEventScriptLine{20140, 0, "No", {1}});
    top.Append(TLcfEventScriptLine{10, 0, "", {}});
    top.Append(TLcfEventScriptLine{});
    main.Push(bottom, 3).Index = 2;
    main.Push(top).SetBranch(0, 1);
    main.WaitFrames = 2;
    main.KeyVariable = 300;
    main.Key.Decision = 1;
    Put("interpreter", "two_frames.bin", main.SaveToBytes());
    TLcfgScripter empty(host);
    Put("interpreter", "empty.bin", empty.SaveToBytes());
    // A loop that sets every switch and every variable there can be, over
    // and over: it once held one frame for seconds.
    TLcfgScripter ranges(host);
    TLcfEventScriptList loop;
    loop.Append(TLcfEventScriptLine{12210, 0, "", {}});
    loop.Append(TLcfEventScriptLine{10210, 1, "", {1, -100000, 100000, 2}});
    loop.Append(TLcfEventScriptLine{10220, 1, "", {1, -100000, 100000, 1, 0, 1}});
    loop.Append(TLcfEventScriptLine{22210, 0, "", {}});
    loop.Append(TLcfEventScriptLine{});
    ranges.Push(loop);
    PutRegression("interpreter", "huge_ranges.bin", ranges.SaveToBytes());
  }
  // Whole save files of the small game the save target loads into: a new
  // game, and one that has moved on in most sections.
  {
    vsk::fuzz::TSmallGame game(vsk::fuzz::WriteSmallGame());
    game.save->Now = [] { return 45000.5; };
    Put("save", "newgame.lsd", game.save->EncodeState());
    TLcfgSaveData& d = *game.save;
    game.rt->System.SetSwitch(2, true);
    game.rt->System.SetVariable(4, 99);
    d.PartyInfo.GainGold(120);
    d.Party.SetPosition(1, 6, 7);
    d.Screen.SetWeather(3, 1);
    d.Screen.PlayMapAnimation(1, 1, false);
    d.Teleports.AddTarget(1, 2, 2, false, 0);
    d.Boat.SetPosition(1, 10, 10);
    Put("save", "played.lsd", d.EncodeState());
    // --check and --dump on the small game: each of its files (first byte:
    // which) as it stands, and the played save as slot 1.
    const char* const names[] = {"VSK_RT.ldb", "VSK_RT.lmt", "Map0001.lmu", "", "VSK_RT.ini"};
    for (uint8_t file = 0; file < 5; ++file) {
      std::vector<uint8_t> bytes = file == 3 ? d.EncodeState() : ReadAll(game.folder / names[file]);
      bytes.insert(bytes.begin(), file);
      Put("check", "file" + std::to_string(file) + ".bin", bytes);
    }
  }
  // Game text in the pages the player detects (first byte: the share that
  // is the author's own text), and ini values naming pages iconv knows.
  {
    const std::pair<int, const char*> texts[] = {
        {932, "\xe5\x8b\x87\xe8\x80\x85\xe3\x81\xaf\xe6\xa3\xae\xe3\x81\xb8\xe8\xa1\x8c\xe3\x81\x8f\xef\xbd\xb1"},
        {1252, "Die M\xc3\xbchle am Flu\xc3\x9f, gr\xc3\xbc\xc3\x9f" "e"},
        {950, "\xe5\x8b\x87\xe8\x80\x85\xe5\x89\x8d\xe5\xbe\x80\xe6\xa3\xae\xe6\x9e\x97"},
        {949, "\xec\x9a\xa9\xec\x82\xac\xeb\x8a\x94 \xec\x88\xb2\xec\x9c\xbc\xeb\xa1\x9c"},
        {1251, "\xd0\x93\xd0\xb5\xd1\x80\xd0\xbe\xd0\xb9 \xd0\xb8\xd0\xb4\xd1\x91\xd1\x82"},
    };
    for (const auto& [page, utf8] : texts) {
      const std::string text = TTextCodec(page).FromUtf8(utf8);
      std::vector<uint8_t> bytes{128};
      bytes.insert(bytes.end(), text.begin(), text.end());
      bytes.push_back('\n');
      bytes.insert(bytes.end(), text.begin(), text.end());
      Put("codepage", "cp" + std::to_string(page) + ".txt", bytes);
    }
    for (const char* name : {"Shift_JIS", "cp1250", "ISO-8859-5", "UTF-16", "ISO-2022-JP", "UTF-7"}) {
      std::vector<uint8_t> bytes{0};
      bytes.insert(bytes.end(), name, name + std::strlen(name));
      for (const char* line : {"\nA\x82\xa0\x83\x5c", "\x1b$B\x30\x21\x1b(B"})
        bytes.insert(bytes.end(), line, line + std::strlen(line));
      Put("codepage", std::string("ini_") + name + ".txt", bytes);
    }
  }
  return 0;
}
