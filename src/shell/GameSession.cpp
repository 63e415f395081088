/*
 * Brings one game up and runs it: RunGame checks the resources, opens the display and enters its
 * Run callback, where the long-lived objects are built before the main loop starts. The database
 * and map tree are therefore read only once the display has started. The exit code is 1 when
 * start-up fails, else what Run returns.
 */
#include "shell/GameSession.h"

#include <iostream>

#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/KivrelDraw.h"
#include "input/MultiInput.h"
#include "platform/FileLookup.h"
#include "platform/MessageBox.h"
#include "shell/GameMain.h"
#include "shell/RuntimeData.h"
#include "shell/SystemDefaults.h"

namespace vsk {

namespace {
constexpr int kVirtualKeyF12 = 123;
}

void CreateLongLivedObjects(TGameRuntime& rt) {
  auto* draw = dynamic_cast<TKivrelDraw*>(&rt.Display);
  // Keys and clock come from the concrete display; with another frame host, Input and the F12 hook
  // stay as the caller left them.
  if (draw && !rt.Input) rt.Input = std::make_unique<TMultiInput>(draw->KeySource(), draw->Clock());
  if (rt.Input) rt.UpdateInput = [&rt] { rt.Input->Update(); };
  if (draw) rt.ResetKeyHeld = [draw] { return draw->KeyHeld(kVirtualKeyF12); };

  rt.MapTree = std::make_unique<TLcfMapTree>();
  std::filesystem::path treeFile = FindEntryNoCase(rt.Facts.GameFolder, "VSK_RT.lmt");
  if (treeFile.empty()) treeFile = rt.Facts.GameFolder / "VSK_RT.lmt";
  rt.MapTree->LoadFromFile(treeFile);
  rt.Map = std::make_unique<TLcfMap>(0);
  rt.DataBase = std::make_unique<TLcfDataBase>();
  rt.DataBase->LoadFromFile(rt.Facts.GameFolder);
  rt.SystemDefaults = std::make_unique<TDataBaseSystemDefaults>(rt.DataBase->system);
  rt.System.SetDefaults(rt.SystemDefaults.get());
  rt.TerrainExists = [&rt](int32_t id) { return rt.DataBase->terrains.Find(id) != nullptr; };

  TSystemServices& svc = rt.System.Services();
  svc.Resolve = [&rt](const std::string& folder, const std::string& name) -> std::optional<std::filesystem::path> {
    // Folders other than these two, such as "FaceSet", are searched with the picture extensions.
    const TExtensionList& ext = folder == "Sound" ? kSoundExtensions : folder == "Music" ? kMusicExtensions
                                                                                          : kPictureExtensions;
    const TResourceFile f = rt.Resources->FindResourceFile(name, folder, ext);
    if (!f.Found()) {
      rt.Resources->ReportMissing(folder, name);
      return std::nullopt;
    }
    return f.path;
  };
  svc.ResetTiming = [&rt] { rt.Display.ResetTiming(); };
  // Comes after the defaults and services are set, because Clear reloads graphic, face and system
  // sounds through them.
  rt.System.Clear();
}

int RunGame(const TCommandLine& cl, const TGameFacts& facts) {
  TRuntimeDataOptions ro;
  ro.gameFolder = facts.GameFolder;
  ro.rtpOverride = cl.rtp;
  ro.noRtp = cl.noRtp;
  auto resources = std::make_unique<TRuntimeData>(ro);
  if (!resources->CanStart()) {
    // Without the package and without the full-package flag the game cannot
    // find its pictures and sounds: say so before any window opens.
    ShowMessageBox(Message(kMsgRtpCaption), Message(kMsgRtpMissing), !cl.headless);
    return 1;
  }

  TDisplayOptions opt;
  opt.Headless = cl.headless;
  opt.Frames = cl.frames;
  for (const auto& s : cl.screenshots) opt.Screenshots.push_back({s.frame, s.file});
  opt.InputScript = cl.input;
  opt.FullScreen = !facts.StartWindowed;
  opt.Zoom = true;
  opt.Title = facts.GameTitle;
  std::unique_ptr<TKivrelDraw> draw;
  // Only creating and starting the display is guarded; exceptions from Run below go to the caller.
  try {
    draw = CreateKivrelDraw(opt);
    draw->Start();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }

  // Declared after draw, so it is destroyed first and its Display reference stays valid until
  // then.
  TGameRuntime rt(cl, facts, *draw);
  rt.Resources = std::move(resources);
  bool created = false;
  return draw->Run([&] {
    // If Run calls this again, the loaded objects are kept and only the main loop restarts, which
    // resets the game itself.
    if (!created) {
      CreateLongLivedObjects(rt);
      created = true;
    }
    KivrelDrawMain(rt);
  });
}

}  // namespace vsk
