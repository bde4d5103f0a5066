#include "game/session.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <utility>

#include "game/commands.h"
#include "game/dialogs.h"
#include "game/limits.h"
#include "host/forms.h"

namespace {

const std::string Splash = "SplashForm.";

// What the farewell says where no jigsaw was played.
constexpr const char* InvitationWithoutJigsaw =
    "This free jigsaw gift was created by Pemberloft .  Click on our web site below and download "
    "the free demo to see what else the latest version can do!  Or order the full-version now!";

void SetSplashButtonsEnabled(Controls& c, bool enabled) {
  for (const char* name : {"OkBtn", "OrderBtn", "WebBtn"})
    c.SetEnabled(Splash + name, enabled);
}

// The speed buttons run the commands of the menu items they stand for.
const std::map<std::string, std::string>& SpeedButtonItems() {
  static const std::map<std::string, std::string> items = {{"SpeedPicture", "Picture"},
                                                           {"SpeedSize", "PieceSize"},
                                                           {"SpeedSound", "Sound"},
                                                           {"SpeedMusic", "Music"},
                                                           {"SpeedHelp", "HelpQuickItem"}};
  return items;
}

// The window commands, each with the item names that run it.
struct TWindowItem {
  std::vector<std::string> Names;
  std::function<void(TSession&)> Run;
};

} // namespace

TSession::TSession(Host& host, std::string giftFile)
    : FHost(host), FGiftFile(std::move(giftFile)),
      FGame(std::make_unique<TJigsaw>(host, FGiftFile)), FPieceSize(host) {}

TSession::~TSession() = default;

void TSession::OpenGift() {
  // The welcome window's buttons wait until the board is ready; a gift that
  // cannot be played gives them back.
  SetSplashButtonsEnabled(FHost.Ctl(), false);
  try {
    FGame->LoadZodu();
  } catch (...) {
    SetSplashButtonsEnabled(FHost.Ctl(), true);
    throw;
  }
  FGiftRead = true;
}

bool TSession::StartJigsaw(bool mayResume) {
  // The window forwards its paints to the jigsaw being started, so that the
  // start's synchronous paint shows; a start that fails ends that.
  FPlaying = true;
  try {
    const bool resumed = FGame->StartJigsaw(mayResume);
    ShowPictureWindowIfChecked();
    return resumed;
  } catch (...) {
    FPlaying = false;
    throw;
  }
}

void TSession::ShowPictureWindowIfChecked() {
  if (FHost.Ctl().Checked("Picture")) FHost.Ctl().SetVisible("OverlayForm", true);
}

void TSession::Tick() {
  if (!FEnding && FPlaying) FGame->TimerTick();
}

void TSession::Start(bool mayResume) {
  if (FEnding || FStartDone || !FGiftRead) return;
  FStartDone = true;
  Controls& c = FHost.Ctl();
  FHost.SetScreenCursor(CursorKind::Hourglass);
  SetSplashButtonsEnabled(c, false);

  bool resumed = false;
  std::exception_ptr failure;
  try {
    resumed = StartJigsaw(mayResume);
  } catch (...) {
    failure = std::current_exception();
  }
  // The welcome window's buttons come back even when the start failed; the
  // error is raised after that, with the window put away.
  try {
    SetSplashButtonsEnabled(c, true);
    if (resumed) {
      c.Change(Splash + "SaveResumeBox", [](ControlState& s) {
        s.Caption = "Resume game...";
        s.Visible = true;
      });
      // The shorter "&Play..." beside the box.
      c.Change(Splash + "OkBtn", [](ControlState& s) { s.Height = s.Height * 4 / 6; });
    }
    if (FPlaying && !failure) {
      FHost.ShowModal("SplashForm");
      if (FEnding) return;
      // Unticking "Resume game..." throws the resumed game away for a new one.
      if (resumed && !c.Checked(Splash + "SaveResumeBox")) {
        FGame->StartNewGame();
        ShowPictureWindowIfChecked();
      }
    }
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  FHost.SetScreenCursor(CursorKind::Default);
  if (failure) {
    c.SetVisible(Splash + "SplashForm", false);
    FPlaying = FGame->HasStartedGame();
    std::rethrow_exception(failure);
  }
  FHost.Music(MusicCall::Start);
}

void TSession::Restart() {
  const Answer answer = FHost.Message(MessageKind::Confirmation,
                                      "This will restart the jigsaw from scratch. Are you sure?",
                                      MessageButtons::YesNoCancel);
  if (answer != Answer::Yes) return;
  FGame.reset();
  FGame = std::make_unique<TJigsaw>(FHost, FGiftFile);
  try {
    FGame->StartNewGame();
  } catch (...) {
    FPlaying = false;
    throw;
  }
  ShowPictureWindowIfChecked();
}

void TSession::Close() {
  if (FEnding) return;
  // An auto-solve stops before the farewell: nothing moves after the save.
  FGame->StopSolving();
  FHost.Music(MusicCall::StopAtClose);
  Controls& c = FHost.Ctl();
  // The farewell is a new window with the designed texts and a Close button.
  DefineSplashControls(c);
  c.Change(Splash + "OkBtn", [](ControlState& s) {
    s.Caption = "&Close";
    s.Height = s.Height * 4 / 6;
  });
  // Without a jigsaw started whole there is no game to save, so no box
  // offers it, and an older saved game stays as it is.
  const bool started = FGame->HasStartedGame();
  c.Change(Splash + "SaveResumeBox", [started](ControlState& s) {
    s.Caption = "Save game...";
    s.Visible = started;
  });
  FGame->SetClosingTexts();
  if (!started) c.SetCaption(Splash + "ZoduLab", InvitationWithoutJigsaw);
  struct TEndPlay {
    bool& Playing;
    ~TEndPlay() { Playing = false; }
  } endPlay{FPlaying};
  FHost.ShowModal("FarewellForm");
  if (started && c.Checked(Splash + "SaveResumeBox")) FGame->SaveGame();
}

void TSession::EndOnSignal() {
  if (FEnding) return;
  FEnding = true;
  FPlaying = false;
  // An auto-solve serving messages would go on after the event loops end.
  FGame->StopSolving();
  // As a close with "Save game..." ticked, the default, would save; the
  // engine saves only a jigsaw that started whole.
  FGame->SaveGame();
}

// ---- Commands ----

void TSession::FlipCheck(const std::string& item) {
  FHost.Ctl().SetChecked(item, !FHost.Ctl().Checked(item));
}

namespace {

const std::vector<TWindowItem>& WindowItems() {
  static const std::vector<TWindowItem> items = {
      {{"Sound"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         const bool on = !c.Checked("Sound");
         c.SetChecked("Sound", on);
         c.SetDown("SpeedSound", on);
         s.Game().SetSound(on);
       }},
      {{"Music"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         const bool on = !c.Checked("Music");
         c.SetChecked("Music", on);
         c.SetDown("SpeedMusic", on);
         s.GetHost().Music(on ? MusicCall::Play : MusicCall::Stop);
       }},
      {{"FileExitItem"}, [](TSession& s) { s.GetHost().CloseMainWindow(); }},
      {{"Picture"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         c.SetChecked("Picture", !c.Checked("Picture"));
         if (s.IsPlaying()) c.SetVisible("OverlayForm", c.Checked("Picture"));
       }},
      {{"Zoompicture"},
       [](TSession& s) {
         if (s.IsPlaying()) s.GetHost().ShowModal("ZoomForm");
       }},
      {{"HelpAboutJigItem"}, [](TSession& s) { s.GetHost().ShowModal("AboutJigDlg"); }},
      {{"PieceSize", "PieceSize1", "PieceSize2"},
       [](TSession& s) {
         if (s.IsPlaying()) s.PieceSizeChooser().Run(s.Game());
       }},
      {{"HelpQuickItem"}, [](TSession& s) { s.GetHost().ShowModal("QuickHelpDlg"); }},
      {{"HelpOrderItem"}, [](TSession& s) { s.GetHost().ShowModal("OrderDlg"); }},
      {{"HelpAboutItem"}, [](TSession& s) { ShowAboutBox(s.GetHost()); }},
      {{"BackgroundColor"}, [](TSession& s) { BackgroundColorClick(s.Game()); }},
      {{"Toolbar"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         c.SetChecked("Toolbar", !c.Checked("Toolbar"));
         c.SetVisible("SpeedBar", c.Checked("Toolbar"));
       }},
      {{"Statusbar"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         c.SetChecked("Statusbar", !c.Checked("Statusbar"));
         c.SetVisible("StatusLine", c.Checked("Statusbar"));
       }},
      {{"AllowCheating"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         c.SetChecked("AllowCheating", !c.Checked("AllowCheating"));
         s.Game().SetCheating(c.Checked("AllowCheating"), true);
       }},
      {{"ShowTimer"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         c.SetChecked("ShowTimer", !c.Checked("ShowTimer"));
         if (s.Game().IsPlaying()) c.SetVisible("TimerStatus", c.Checked("ShowTimer"));
       }},
      {{"ShowNum"},
       [](TSession& s) {
         Controls& c = s.GetHost().Ctl();
         c.SetChecked("ShowNum", !c.Checked("ShowNum"));
         if (s.Game().IsPlaying()) c.SetVisible("SolvedStatus", c.Checked("ShowNum"));
       }},
  };
  return items;
}

// ---- The tray commands, on the current tray (the board for none) ----

// The sort marks arrange the pieces a tray takes, as the arranging commands do.
void ArrangeFlags(const Controls& c, bool& byShape, bool& byColor) {
  byShape = c.Checked("SortByShape");
  byColor = c.Checked("SortByColor");
}

// The tray a tray item works on; nullptr for the board or out of play.
const std::string TrayLimitText = "No more trays can be made: a jigsaw keeps at most " +
                                  std::to_string(MaxTrayCount - 1) + " trays beside the board.";

TBox* TrayOfCommand(TSession& s) {
  if (!s.IsPlaying()) return nullptr;
  TBox* tray = s.Game().CurrentTray();
  return tray != nullptr && tray->FNumber != 0 ? tray : nullptr;
}

void NewTray(TSession& s) {
  if (!s.IsPlaying()) return;
  // A save holds no more: a tray beyond would make the game unreadable.
  if (s.Game().TrayCount() >= MaxTrayCount) {
    s.GetHost().Message(MessageKind::Information, TrayLimitText, MessageButtons::Ok);
    return;
  }
  TJigsaw& g = s.Game();
  // A band selection, lifted (Ctrl+T) or put back by the popup's press,
  // goes into the new tray, which opens where it lies.
  TPieceList pieces = g.DragState() == dsSelected ? g.Moving() : g.PopupSelection();
  gfx::Point at = g.ClickPos();
  g.EndSelection();
  if (!pieces.empty()) {
    gfx::Rect lies;
    TMove::UnionPieceRects(pieces, lies);
    at = {lies.Left, lies.Top};
  }
  bool byShape = false, byColor = false;
  ArrangeFlags(s.GetHost().Ctl(), byShape, byColor);
  g.SetCurrentTray(g.NewTray(at, pieces, byShape, byColor));
}

void DescribeTray(TSession& s) {
  TBox* tray = TrayOfCommand(s);
  if (tray == nullptr) return;
  Controls& c = s.GetHost().Ctl();
  c.SetCaption("TrayDescriptionDlg", tray->FDescription);
  if (s.GetHost().ShowModal("TrayDescriptionDlg") != Answer::Ok) return;
  s.Game().SetTrayDescription(*tray, c.Get("TrayDescriptionDlg").Caption);
}

// The colour items of both tray popups, in the order Custom, Matching,
// Contrasting, Default; the chosen one is checked in both.
const std::vector<std::vector<std::string>>& TrayColorItems() {
  static const std::vector<std::vector<std::string>> items = {{"Custom2", "Custom3"},
                                                              {"Matching2", "Matching3"},
                                                              {"Contrasting2", "Contrasting3"},
                                                              {"Default2", "Default3"}};
  return items;
}

void ColorTray(TSession& s, size_t choice) {
  TBox* tray = TrayOfCommand(s);
  if (tray == nullptr) return;
  TJigsaw& g = s.Game();
  Controls& c = s.GetHost().Ctl();
  uint32_t color = TBox::NewTrayColor;
  if (choice == 0) {
    c.Change("ColorDialog1", [&](ControlState& st) { st.Color = tray->FColor; });
    if (s.GetHost().ShowModal("ColorDialog1") != Answer::Ok) return;
    color = c.Get("ColorDialog1").Color;
  } else if (choice == 1) {
    color = g.MatchingTrayColor(*tray);
  } else if (choice == 2) {
    color = g.ContrastingTrayColor(*tray);
  }
  g.SetTrayColor(*tray, color);
  for (size_t k = 0; k < TrayColorItems().size(); ++k)
    for (const std::string& item : TrayColorItems()[k])
      c.SetChecked(item, k == choice);
}

void DeleteTray(TSession& s) {
  TBox* tray = TrayOfCommand(s);
  if (tray == nullptr) return;
  TJigsaw& g = s.Game();
  g.EndSelection();
  if (tray->PieceCount() > 0 &&
      s.GetHost().Message(MessageKind::Confirmation,
                          "Delete " + tray->Caption() + " and drop its pieces onto the board?",
                          MessageButtons::YesNo) != Answer::Yes)
    return;
  g.SetCurrentTray(g.Board());
  g.DeleteTray(*tray);
}

// The tray bar's scroll buttons move its first visible button by one.
void ScrollTrayBar(TSession& s, int by) {
  if (!s.IsPlaying()) return;
  s.Game().ScrollTrayBar(by);
}

const std::vector<TWindowItem>& TrayItems() {
  static const std::vector<TWindowItem> items = [] {
    std::vector<TWindowItem> t = {
        {{"NewTray"}, NewTray},
        {{"TraySelectAll"},
         [](TSession& s) {
           if (TBox* tray = TrayOfCommand(s)) s.Game().SelectAllInTray(*tray);
         }},
        {{"TrayToBack"},
         [](TSession& s) {
           if (TBox* tray = TrayOfCommand(s)) s.Game().SendTrayToBack(*tray);
         }},
        {{"TrayDrop"},
         [](TSession& s) {
           TBox* tray = TrayOfCommand(s);
           if (tray == nullptr) return;
           s.Game().EndSelection();
           s.Game().DropTrayPieces(*tray);
           // The emptied tray goes to the bar, as its hint says.
           if (tray->FOpen) s.Game().ToggleMinimised(*tray);
         }},
        {{"TrayGrab"},
         [](TSession& s) {
           TBox* tray = TrayOfCommand(s);
           if (tray == nullptr) return;
           bool byShape = false, byColor = false;
           ArrangeFlags(s.GetHost().Ctl(), byShape, byColor);
           s.Game().EndSelection();
           s.Game().GrabLoosePieces(*tray, byShape, byColor);
         }},
        {{"TrayRename", "TrayRename1"}, DescribeTray},
        {{"TrayDelete", "TrayDelete1"}, DeleteTray},
        {{"SpeedBoxLeft", "SpeedBoxUp"}, [](TSession& s) { ScrollTrayBar(s, -1); }},
        {{"SpeedBoxRight", "SpeedBoxDown"}, [](TSession& s) { ScrollTrayBar(s, 1); }},
    };
    for (size_t k = 0; k < TrayColorItems().size(); ++k)
      t.push_back({TrayColorItems()[k], [k](TSession& s) { ColorTray(s, k); }});
    return t;
  }();
  return items;
}

const TWindowItem* WindowItemOf(const std::string& item) {
  for (const auto* list : {&WindowItems(), &TrayItems()})
    for (const TWindowItem& w : *list)
      for (const std::string& name : w.Names)
        if (name == item) return &w;
  return nullptr;
}

// The item a name stands for: a speed button's menu item, or the name itself.
std::string ItemOf(const std::string& name) {
  const auto it = SpeedButtonItems().find(name);
  return it == SpeedButtonItems().end() ? name : it->second;
}

} // namespace

bool TSession::RunWindowCommand(const std::string& item) {
  if (item == "Restart1") {
    Restart();
    return true;
  }
  if (item == "RightMouseButton") {
    FRightMouseAction = RightMouseButtonClick(FHost, FRightMouseAction);
    return true;
  }
  const TWindowItem* command = WindowItemOf(ItemOf(item));
  if (!command) return false;
  command->Run(*this);
  return true;
}

bool TSession::Run(const std::string& item) {
  if (FEnding) return false;
  const Controls& c = FHost.Ctl();
  if (c.Has(item) && !c.Get(item).Enabled) return false;
  if (HasBoardCommand(item)) return RunBoardCommand(*FGame, item);
  return RunWindowCommand(item);
}

bool TSession::HasCommand(const std::string& item) {
  return HasBoardCommand(item) || item == "Restart1" || item == "RightMouseButton" ||
         WindowItemOf(ItemOf(item)) != nullptr;
}

bool TSession::IsItem(const std::string& name) {
  // The hidden ghost picture has no action.
  static const std::vector<std::string> withoutCommand = {"Ghostpicture"};
  return HasCommand(name) ||
         std::find(withoutCommand.begin(), withoutCommand.end(), name) != withoutCommand.end();
}

std::vector<std::string> TSession::CommandNames() {
  std::vector<std::string> names = BoardCommandNames();
  names.push_back("Restart1");
  names.push_back("RightMouseButton");
  for (const auto* list : {&WindowItems(), &TrayItems()})
    for (const TWindowItem& w : *list)
      names.insert(names.end(), w.Names.begin(), w.Names.end());
  for (const auto& [button, item] : SpeedButtonItems())
    names.push_back(button);
  return names;
}

// ---- Board events ----

void TSession::MouseDown(TMouseButton button, uint8_t buttonsHeld, int x, int y) {
  if (FPlaying) FGame->BoardMouseDown(button, buttonsHeld, x, y, FRightMouseAction);
}

void TSession::MouseMove(int x, int y, uint8_t shift) {
  if (FPlaying) {
    FGame->MouseMove(x, y);
    if (shift != FLastShift) FGame->ShowModifierHint(shift, FRightMouseAction);
  }
  FLastShift = shift;
}

void TSession::MouseUp(TMouseButton button, int x, int y) {
  if (FPlaying && button == mbLeft) FGame->MouseUp(x, y);
}

void TSession::ModifiersChanged(uint8_t shift) {
  // A key that changes no modifier (the Return that closed the welcome
  // window) leaves the status line as it is.
  if (shift == FLastShift) return;
  FLastShift = shift;
  if (FPlaying) FGame->ShowModifierHint(shift, FRightMouseAction);
}

void TSession::TrayButtonClick(int number) {
  if (FPlaying) FGame->TrayButtonClick(number);
}

void TSession::TrayButtonRightPress(int number, gfx::Point screen) {
  if (FPlaying) FGame->TrayButtonMouseDown(number, mbRight, screen);
}

void TSession::TrayBarResized() {
  if (FPlaying) FGame->LayoutTrayBar(FGame->IsPlaying());
}

void TSession::Paint(const gfx::Rect& area) {
  if (FPlaying) FGame->PaintBoardArea(area);
}

void TSession::Resize(int width, int height) {
  FHost.Ctl().Change("PaintBox1", [&](ControlState& s) {
    s.Width = width;
    s.Height = height;
  });
  if (FPlaying) FGame->ResizeBoard(width, height, FGame->IsPlaying());
}
