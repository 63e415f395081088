/*
 * Runs one game from start to exit and builds the objects it needs. RunGame checks the resources,
 * opens the display and hands it a routine that on first entry calls CreateLongLivedObjects and
 * then goes on to the main routine or the map viewer. CreateLongLivedObjects loads the data files,
 * connects sound and input through hooks, and installs the scenes. The runtime owns nearly
 * everything built here, while the hooks hold plain pointers or references to it, so objects are
 * made before the hooks that use them.
 */
#include "game/GameSession.h"

#include <iostream>

#include "audio/AudioCantrel.h"
#include "audio/MovieSound.h"
#include "common/Messages.h"
#include "common/Translate.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LS_Field.h"
#include "field/MapViewer.h"
#include "game/BattleSetup.h"
#include "game/GameInterpreters.h"
#include "game/MenuScenes.h"
#include "game/PlayerComfort.h"
#include "game/SaveData.h"
#include "graphics/GR_CharSet.h"
#include "graphics/KivrelDraw.h"
#include "graphics/KivrelSheet.h"
#include "graphics/MoviePlayer.h"
#include "input/MultiInput.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Title.h"
#include "shell/BuiltinFallbacks.h"
#include "shell/GameMain.h"
#include "shell/GameMovie.h"
#include "shell/RuntimeData.h"
#include "shell/SystemDefaults.h"

namespace vsk {

namespace {
constexpr int kVirtualKeyF9 = 120;
constexpr int kVirtualKeyF10 = 121;
constexpr int kVirtualKeyF12 = 123;
}

void InstallField(TGameRuntime& rt) {
  auto data = std::make_unique<TLcfgSaveData>(
      rt, [&rt](TLcfgSaveData& d) { return CreateGameInterpreters(rt, d); });
  auto field = std::make_unique<TLcfFieldScene>(rt);
  data->ConnectFieldScene(*field);
  if (auto* interpreters = dynamic_cast<TGameInterpreters*>(data->Interpreters.get()))
    interpreters->ConnectFieldScene(*field);
  ConnectMessageWindow(rt, *data, *field);
  // These pointers are taken before the objects move into the runtime. The moves change the owner
  // but not the address, so the hooks below can keep them.
  TLcfFieldScene* scene = field.get();
  TLcfgSaveData* save = data.get();
  // Fetched anew after ConnectMessageWindow, so that its links survive when the set is written
  // back with the debug key added.
  TFieldSceneLinks links = scene->Links();
  if (auto* draw = dynamic_cast<TKivrelDraw*>(&rt.Display))
    links.DebugKeyHeld = [draw] { return draw->KeyHeld(kVirtualKeyF9); };
  scene->SetLinks(std::move(links));
  rt.Scenes[kSceneField] = std::move(field);
  auto debug = std::make_unique<TLcfDebugScene>(rt);
  if (auto* interpreters = dynamic_cast<TGameInterpreters*>(data->Interpreters.get()))
    debug->RefreshPages = [interpreters] { interpreters->World.RefreshPages(); };
  rt.Scenes[kSceneDebug] = std::move(debug);
  rt.SaveData = std::move(data);
  rt.StartNewGame = [save] { save->StartNewGame(); };
  auto saveScene = std::make_unique<TLcfSaveFileScene>(rt, *save);
  TLcfSaveFileScene* saveScreen = saveScene.get();
  rt.Scenes[kSceneSaveFile] = std::move(saveScene);
  rt.OpenSaveScreen = [saveScreen](bool saving, bool fromMenu) { saveScreen->Open(saving, fromMenu); };
  rt.OpenLoadScreen = [saveScreen](bool fromMap) { saveScreen->OpenLoad(fromMap); };
  rt.SaveSlotHasGame = [save](int slot) { return save->SlotHasGame(slot); };
  // Must follow the registration of the save file scene: the menu looks that scene up here and
  // leaves its ClearSaveReturn hook unset if it finds none.
  InstallMenuScenes(rt, *save);
}

void InstallMovies(TGameRuntime& rt, TKivrelDraw& draw) {
  // Movies get sound only when the display's player takes it and the audio object already exists,
  // so sound has to be created before this call.
  if (auto* player = dynamic_cast<TBoardMoviePlayer*>(draw.MoviePlayer()); player && rt.Audio) {
    TMovieSound& sound = rt.Audio->MovieSound();
    player->SetAudio({[&sound] { sound.Begin(); }, [&sound](const int16_t* s, size_t n) { sound.Queue(s, n); },
                      [&sound] { sound.End(); }});
  }
  // Set even when the movie sound could not be connected. The resources are checked at each call,
  // and without them the movie is skipped.
  rt.PlayMovie = [&rt, &draw](const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (rt.Resources) PlayGameMovie(*rt.Resources, draw, name, x, y, w, h);
  };
}

void CreateLongLivedObjects(TGameRuntime& rt) {
  auto* draw = dynamic_cast<TKivrelDraw*>(&rt.Display);
  // An audio object that is already there is kept, so running this again after a data file failed
  // does not build a second one.
  if (draw && !rt.Audio) {
    TAudioOptions ao;
    ao.headless = rt.Options.headless;
    // Sound follows the display's clock. The cast keeps the low 32 bits, so the count starts again
    // from 0 after 4294967296 ms, about 49.7 days.
    ao.clockMs = [draw] { return uint32_t(draw->Clock().NowMs()); };
    ao.soundFont = rt.Options.soundfont;
    // The command line's soundfont wins; the settings file is read only when none was given, and
    // the path stays empty if neither names one.
    if (ao.soundFont.empty()) {
      TSettingsStore settings;
      settings.LoadFromFile(SettingsFilePath());
      ao.soundFont = settings.Get("Audio", "SoundFont", "");
    }
    ao.audioOut = rt.Options.audioOut;
    rt.Audio = std::make_unique<TAudioCantrel>(ao);
    // Nobody hears a headless run without a wave file: it need not wait
    // for the soundfont nor synthesise its music.
    rt.Audio->InitMidi(rt.Options.headless && rt.Options.audioOut.empty());
    rt.Audio->InitWave();
    draw->OnFrame = [&rt] { rt.Audio->Update(); };
  }
  if (draw && !rt.Input) rt.Input = std::make_unique<TMultiInput>(draw->KeySource(), draw->Clock());
  if (rt.Input) rt.UpdateInput = [&rt] { rt.Input->Update(); };
  if (draw) rt.ResetKeyHeld = [draw] { return draw->KeyHeld(kVirtualKeyF12); };
  if (draw) rt.AbortEventKeyHeld = [draw] { return draw->KeyHeld(kVirtualKeyF10); };
  if (draw) InstallMovies(rt, *draw);

  rt.MapTree = std::make_unique<TLcfMapTree>();
  std::filesystem::path treeFile = FindEntryNoCase(rt.Facts.GameFolder, "VSK_RT.lmt");
  // With no match in any letter case the plain name is used, so that the load fails on a path that
  // names the missing file.
  if (treeFile.empty()) treeFile = rt.Facts.GameFolder / "VSK_RT.lmt";
  rt.MapTree->LoadFromFile(treeFile);
  // Map 0 only fills the place of the current map, so that rt.Map is not null before a real one is
  // loaded.
  rt.Map = std::make_unique<TLcfMap>(0);
  rt.DataBase = std::make_unique<TLcfDataBase>();
  rt.DataBase->LoadFromFile(rt.Facts.GameFolder);
  // Built after the load, when the system record holds the game's own values.
  rt.SystemDefaults = std::make_unique<TDataBaseSystemDefaults>(rt.DataBase->system);
  rt.System.SetDefaults(rt.SystemDefaults.get());
  rt.TerrainExists = [&rt](int32_t id) { return rt.DataBase->terrains.Find(id) != nullptr; };

  TSystemServices& svc = rt.System.Services();
  // Reads rt.Resources at each call without a null check, so the resources must be in the runtime
  // before anything is resolved; RunGame sees to that.
  svc.Resolve = [&rt](const std::string& folder, const std::string& name) {
    return ResolveGameResource(*rt.Resources, folder, name);
  };
  InstallBuiltinSounds(rt);
  svc.ResetTiming = [&rt] { rt.Display.ResetTiming(); };
  // Without a sound object the hooks in this block stay unset, so callers have to test them before
  // use.
  if (TAudioCantrel* audio = rt.Audio.get()) {
    svc.StartMusic = [audio](const std::filesystem::path& f, const TLcfMusic& m) { audio->StartMusic(f.string(), m); };
    svc.AdjustMusic = [audio](const TLcfMusic& m) { audio->ApplyMusicLevels(m); };
    svc.StopMusic = [audio] { audio->StopMusic(); };
    svc.FadeOutMusic = [audio](int32_t ms) { audio->FadeOutMusic(ms); };
    svc.PlaySound = [audio](const std::filesystem::path& f, const TLcfSound& s) { audio->PlaySound(f.string(), s); };
    // Holds its own copy of svc.Resolve as it is now; replacing svc.Resolve later does not change
    // how this hook finds files. A sound that is off or cannot be found is passed over.
    svc.CacheSound = [audio, resolve = svc.Resolve](const TLcfSound& s) {
      if (s.IsOff()) return;
      if (auto f = resolve("Sound", s.name)) audio->CacheSound(f->string());
    };
    svc.ReleaseSound = [audio, resolve = svc.Resolve](const TLcfSound& s) {
      if (s.IsOff()) return;
      if (auto f = resolve("Sound", s.name)) audio->ReleaseSound(f->string());
    };
    svc.StopAllSounds = [audio] { audio->StopAllSounds(); };
    svc.MusicPlaying = [audio] { return audio->IsPlaying(); };
    svc.MusicHasLooped = [audio] { return audio->HasLooped(); };
    svc.MusicPosition = [audio] { return int32_t(audio->Position()); };
    rt.StopAllAudio = [audio] {
      audio->StopMusic();
      audio->StopAllSounds();
    };
  }
  InstallTitleScenes(rt);
  InstallBuiltinSystemGraphic(rt);
  InstallFaceSheet(rt);
  InstallField(rt);
  // Must come after InstallField, which puts the save data into the runtime; without it
  // InstallBattle returns and registers no scene.
  InstallBattle(rt);
  if (draw) {
    rt.RequestQuit = [draw] { draw->Close(); };
    // The caption waits for the code page, which the database decides.
    // The player's own word for a game without a title; the original's
    // "Sin título" in French and Spanish.
    std::string caption = Tr("Untitled");
    if (rt.Facts.GameTitle) caption = rt.TextCodec->ToUtf8(*rt.Facts.GameTitle);
    draw->SetTitle(caption);
  }
  // Left until last, when the database, the scenes and the hooks are all in place.
  rt.SaveData->InitializeState();
}

int RunGame(const TCommandLine& cl, const TGameFacts& facts) {
  auto resources = std::make_unique<TRuntimeData>(RuntimeDataOptionsFor(cl, facts.GameFolder));
  if (!resources->CanStart()) {
    // Without the package and without the full-package flag the game cannot
    // find its pictures and sounds: say so before any window opens.
    ShowMessageBox(Message(kMsgRtpCaption), Message(kMsgRtpMissing), !cl.headless);
    std::cerr << NoPackageHint(SettingsFilePath()) << "\n";
    return 1;
  }

  TDisplayOptions opt;
  opt.Headless = cl.headless;
  opt.Frames = cl.frames;
  for (const auto& s : cl.screenshots) opt.Screenshots.push_back({s.frame, s.file});
  opt.InputScript = cl.input;
  const TPlayerSettings settings = LoadPlayerSettings();
  opt.FullScreen = StartsFullScreen(cl, settings);
  opt.Zoom = true;
  std::unique_ptr<TKivrelDraw> draw;
  try {
    draw = CreateKivrelDraw(opt);
    draw->SetWindowScale(settings.WindowScale);
    draw->SetScaling(settings.Scaling);
    draw->Start();
  } catch (const EVskError& e) {
    // No window to show a box in: the message, then where it came from.
    std::cerr << e.what() << "\n";
    if (!e.Context().empty()) std::cerr << e.Context() << "\n";
    return 1;
  }

  // Declared after draw, and comfort after rt, so on return they are destroyed in reverse order:
  // comfort, then the runtime, then the display they both use.
  TGameRuntime rt(cl, facts, *draw);
  rt.Resources = std::move(resources);
  std::unique_ptr<TPlayerComfort> comfort;
  const int status = draw->Run([&] {
    // comfort also marks that setup is complete. If Run enters the routine again, the objects are
    // kept; if setup threw before this was assigned, the next entry tries it again.
    if (!comfort) {
      CreateLongLivedObjects(rt);
      comfort = std::make_unique<TPlayerComfort>(rt, *draw, settings);
      comfort->Install();
    }
    if (cl.viewMap > 0) {
      RunMapViewer(rt, cl.viewMap);
      return;
    }
    KivrelDrawMain(rt);
  });
  // Closing: both display buffers go black before the sound is released.
  draw->Board().Clear();
  draw->Present();
  draw->Present();
  // Comes after the last Present because the OnFrame hook uses rt.Audio without a check, so no
  // further frame may run from here on.
  rt.Audio.reset();
  return status;
}

}  // namespace vsk
