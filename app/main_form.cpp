#include "app/main_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/aboutjig.h"
#include "app/board_widget.h"
#include "app/color_dialog.h"
#include "app/congrats.h"
#include "app/elided_label.h"
#include "app/glyphs.h"
#include "app/overlay.h"
#include "app/scale.h"
#include "app/solve.h"
#include "app/splash.h"
#include "app/tray_bar.h"
#include "app/tray_description.h"
#include "app/zoom.h"
#include "audio/sounds.h"
#include "game/options.h"
#include "game/session.h"
#include "host/forms.h"
#include "util/error.h"
#include "util/jiginfo.h"
#include "util/maker.h"

TMainForm::TMainForm(const std::string& giftFile) : FGiftFile(giftFile) {
  // The control table is filled first because FormCreate and the builders it calls read captions,
  // fonts and sizes from it.
  DefineAllControls(FHost.Ctl());
  FHost.SetDialogParent(this);
  FormCreate();
}

TMainForm::~TMainForm() {
  FormDestroy();
}

void TMainForm::FormCreate() {
  const ControlState& form = FHost.Ctl().Get("MainForm");
  setWindowTitle(QString::fromStdString(form.Caption));
  setFont(ToQFont(form.Font));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(central);

  BuildMenus();
  BuildSpeedBar();
  layout->addWidget(FSpeedBar);
  PaintBox1 = new TBoardWidget(FHost, central);
  layout->addWidget(PaintBox1, 1);
  BoxBar = new TTrayBar(FHost, central, PaintBox1, [this] { return PlayingJigsaw(); });
  BoxBar->OnButtonClick = [this](int number) { FSession->TrayButtonClick(number); };
  BoxBar->OnButtonRightPress = [this](int number, int x, int y) {
    RunGuarded([&] { FSession->TrayButtonRightPress(number, {x, y}); });
  };
  BoxBar->OnResized = [this] { RunGuarded([this] { FSession->TrayBarResized(); }); };
  layout->addWidget(BoxBar);
  BuildStatusLine();
  layout->addWidget(StatusLine);
  FHost.SetBoard(PaintBox1);
  FHost.SetStatusWidget(StatusLine);

  PaintBox1->OnResize = [this] { FormResize(); };
  PaintBox1->OnPaint = [this](const gfx::Rect& area) { PaintBox1Paint(area); };
  PaintBox1->OnMouseDown = [this](QMouseEvent* e) { PaintBox1MouseDown(e); };
  PaintBox1->OnMouseMove = [this](QMouseEvent* e) { PaintBox1MouseMove(e); };
  PaintBox1->OnMouseUp = [this](QMouseEvent* e) { PaintBox1MouseUp(e); };
  BuildPopups();

  // A resumed game asks for its saved board size: the window grows or shrinks
  // by the difference, as far as the screen allows, and the board then takes
  // the size the window really got.
  // The window is resized once the engine's work is done, never inside it.
  FHost.Bind(PaintBox1, "PaintBox1", [this](const ControlState& s) {
    if (!FSession || !FSession->IsPlaying() ||
        (s.Width == PaintBox1->width() && s.Height == PaintBox1->height()))
      return;
    QTimer::singleShot(0, this, [this] {
      const ControlState& box = FHost.Ctl().Get("PaintBox1");
      QSize wanted =
          size() + QSize(box.Width - PaintBox1->width(), box.Height - PaintBox1->height());
      QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
      if (!screen) {
        resize(wanted.expandedTo(minimumSizeHint()));
        QTimer::singleShot(0, this, &TMainForm::FormResize);
        return;
      }
      // The whole window, its frame included, stays on the screen it opened on.
      const QRect area = screen->availableGeometry();
      const QSize frame = frameGeometry().size() - size();
      wanted = wanted.boundedTo(area.size() - frame).expandedTo(minimumSizeHint());
      resize(wanted);
      const QSize outer = wanted + frame;
      QPoint at = frameGeometry().topLeft();
      at.setX(
          std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
      at.setY(
          std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
      move(at);
      QTimer::singleShot(0, this, &TMainForm::FormResize);
    });
  });
  FHost.Bind(this, "MainForm", [this](const ControlState& s) {
    // The form colour is the board's background: repaint what shows it.
    if (PaintBox1) PaintBox1->update();
    (void)s;
  });

  LoadSounds();
  UseInstalledSoundFont();
  // The player's end-of-tune notice comes from the audio thread; it is queued
  // to this window and handled on the user-interface thread.
  MediaPlayer1 = std::make_unique<TMusicPlayer>([this](std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
  });
  MediaPlayer1->OnNotify = [this](TMediaNotify notify) {
    MediaPlayer1Notify(FHost, *MediaPlayer1, notify);
  };
  FHost.SetSoundPlayer([this](int slot) { PlaySoundSlot(slot, SoundSlots); });
  FHost.SetMusicPlayer([this](MusicCall call) { MusicCall1(call); });
  FHost.SetCloseMainWindow([this] { close(); });
  // The windows the completion opens, each made for one showing.
  FHost.SetModalForm("CongratsDlg", [this] { return ShowCongratsDlg(FHost, this); });
  FHost.SetModalForm("ZoomForm", [this] { return ShowZoomForm(this, FSession->Game()); });
  BindColorDialog(FHost, this);
  FHost.SetPlayWindows({this});

  Timer1.setInterval(1000);
  connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);

  FSession = std::make_unique<TSession>(FHost, FGiftFile);
  BindSessionWindows();

  resize(form.Width, form.Height);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(form.Width / 2, form.Height / 2));
}

QMenu* TMainForm::AddMenu(QMenu* parent, const QString& caption) {
  QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
  connect(menu, &QMenu::aboutToHide, this, [this] { FHost.NoteMenuClosed(); });
  return menu;
}

// The name serves twice: it ties the action to its control state and is the key RunCommand looks
// up. The signal used is triggered, which Qt sends for a user's choice but not for setChecked, so
// updating a mark from the table never runs the command again.
QAction* TMainForm::AddItem(QMenu* menu, const std::string& name, bool checkable) {
  QAction* action = menu->addAction(QString());
  action->setCheckable(checkable);
  FHost.BindAction(name, action);
  connect(action, &QAction::triggered, this, [this, name] { RunCommand(name); });
  return action;
}

void TMainForm::BuildMenus() {
  QMenu* file = AddMenu(nullptr, "&File");
  AddItem(file, "FileExitItem");

  QMenu* view = AddMenu(nullptr, "&View");
  AddItem(view, "Toolbar", true);
  AddItem(view, "Statusbar", true);
  view->addSeparator();
  AddItem(view, "Zoompicture")->setShortcut(Qt::Key_F2);

  QMenu* tools = AddMenu(nullptr, "&Tools");
  for (const char* item : {"ArrangeAtEdge", "ArrangeInGrid", "Disarrange", "PieceSize"})
    AddItem(tools, item);
  tools->addSeparator();
  AddItem(tools, "Restart1");

  QMenu* options = AddMenu(nullptr, "&Options");
  AddItem(options, "Picture", true);
  AddItem(options, "Ghostpicture", true);
  AddItem(options, "Sound", true);
  AddItem(options, "Music", true);
  options->addSeparator();
  QMenu* outlines = AddMenu(options, "&Outlines");
  FHost.Bind(this, "Outlines", [outlines](const ControlState& s) {
    outlines->setTitle(QString::fromStdString(s.Caption));
    outlines->menuAction()->setStatusTip(QString::fromStdString(LongHint(s.Hint)));
  });
  AddRadioItems(outlines, {OutlineItems, OutlineItems + std::size(OutlineItems)});
  AddItem(options, "Shadows", true);
  options->addSeparator();
  AddItem(options, "SortByShape", true);
  AddItem(options, "SortByColor", true);
  options->addSeparator();
  AddItem(options, "ShowTimer", true);
  AddItem(options, "ShowNum", true);
  options->addSeparator();
  AddItem(options, "Rotation", true);
  options->addSeparator();
  QMenu* advanced = AddMenu(options, "Advanced");
  AddItem(advanced, "BackgroundColor");
  AddItem(advanced, "RightMouseButton");

  QMenu* cheat = AddMenu(nullptr, "&Cheat");
  AddItem(cheat, "AllowCheating", true);
  cheat->addSeparator();
  for (const char* item : {"Hint1", "RightWayUp1", "Solve2"})
    AddItem(cheat, item);

  QMenu* help = AddMenu(nullptr, "&Help");
  AddItem(help, "HelpQuickItem");
  help->addSeparator();
  for (const char* item : {"HelpOrderItem", "HelpAboutJigItem", "HelpAboutItem"})
    AddItem(help, item);
}

QToolButton* TMainForm::AddSpeedButton(const std::string& name, TGlyph glyph, bool toggle) {
  auto* button = new QToolButton(FSpeedBar);
  button->setIcon(ToolbarGlyph(glyph));
  button->setIconSize(QSize(ToolbarGlyphSize, ToolbarGlyphSize));
  button->setCheckable(toggle);
  button->setAutoRaise(true);
  FHost.Bind(button, name, [button](const ControlState& s) {
    button->setGeometry(s.Left, s.Top, s.Width, s.Height);
    button->setToolTip(QString::fromStdString(ShortHint(s.Hint)));
    button->setStatusTip(QString::fromStdString(LongHint(s.Hint)));
    button->setEnabled(s.Enabled);
    if (button->isCheckable()) button->setChecked(s.Down);
  });
  connect(button, &QToolButton::clicked, this, [this, name] { RunCommand(name); });
  return button;
}

void TMainForm::BuildSpeedBar() {
  FSpeedBar = new QFrame(this);
  FSpeedBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
  FSpeedBar->setFixedHeight(FHost.Ctl().Get("SpeedBar").Height);
  FHost.Bind(FSpeedBar, "SpeedBar",
             [this](const ControlState& s) { FSpeedBar->setVisible(s.Visible); });
  AddSpeedButton("SpeedPicture", TGlyph::Picture, false);
  AddSpeedButton("SpeedSize", TGlyph::PieceSize, false);
  AddSpeedButton("SpeedEdge", TGlyph::ArrangeAtEdge, false);
  AddSpeedButton("SpeedGrid", TGlyph::ArrangeInGrid, false);
  AddSpeedButton("SpeedSound", TGlyph::Sound, true);
  AddSpeedButton("SpeedMusic", TGlyph::Music, true);
  AddSpeedButton("SpeedHelp", TGlyph::Help, false);
}

void TMainForm::BuildStatusLine() {
  StatusLine = new QFrame(this);
  StatusLine->setFrameStyle(QFrame::Panel | QFrame::Raised);
  StatusLine->setLineWidth(2);
  const ControlState& design = FHost.Ctl().Get("StatusLine");
  StatusLine->setFixedHeight(design.Height);
  auto* row = new QHBoxLayout(StatusLine);
  row->setContentsMargins(4, 2, 2, 2);
  row->setSpacing(2);
  // A hint longer than the line is cut, never widening the window.
  FStatusCaption = new TElidedLabel(StatusLine);
  const QFont font = ToQFont(design.Font);
  FStatusCaption->setFont(font);
  row->addWidget(FStatusCaption, 1);
  FHost.Bind(StatusLine, "StatusLine", [this](const ControlState& s) {
    FStatusCaption->setText(QString::fromStdString(s.Caption));
    StatusLine->setVisible(s.Visible);
  });
  // The panels keep their whole texts while the caption shrinks, and the
  // window's minimum keeps room for them; in a window narrower still they
  // shrink, elided, side by side.
  for (const char* name : {"SolvedStatus", "TimerStatus"}) {
    auto* panel = new TElidedLabel(StatusLine);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFont(font);
    row->addWidget(panel);
    FHost.Bind(panel, name, [panel](const ControlState& s) {
      // The text's width as this font draws it, and at least the engine's
      // measure; the lowered bevel and a little air come on top.
      panel->WantWholeText(s.Width, 3);
      panel->setText(QString::fromStdString(s.Caption));
      panel->setAlignment(s.Alignment == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignCenter);
      panel->setVisible(s.Visible);
    });
  }
}

void TMainForm::RunCommand(const std::string& name) {
  RunGuarded([&] { FSession->Run(name); });
  // The widget shows what the registry says, whatever the click did to it.
  FHost.Refresh(name);
}

void TMainForm::RunGuarded(const std::function<void()>& action, const std::string& doing) {
  try {
    action();
  } catch (const ZoduError& e) {
    ReportError(e, doing);
  } catch (const std::bad_alloc& e) {
    ReportError(e, doing);
  }
}

void TMainForm::ReportError(const std::exception& error, const std::string& doing) {
  FHost.Message(MessageKind::Error, ErrorText(error, doing), MessageButtons::Ok);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Qt sends a show event each time the window is shown again, for instance after being minimised.
  // Without this flag the gift would be loaded again and the sound slots added twice.
  if (FShown) return;
  FShown = true;
  // Read the gift once the window is on the screen, so an error box has it behind.
  QTimer::singleShot(0, this, &TMainForm::FormShow);
}

void TMainForm::FormShow() {
  // The piece size dialog's Help button has no page of its own.
  FHost.Ctl().SetVisible("PieceSizeDlg.HelpBtn", false);
  for (int i = 1; i <= 5; ++i)
    SoundSlots.push_back(std::to_string(i));
  bool opened = false;
  RunGuarded(
      [&] {
        FSession->OpenGift();
        opened = true;
      },
      "open this jigsaw");
  // No jigsaw in this run: the timer never starts, the game commands stay off.
  if (!opened) {
    if (FSplash) FSplash->close();
    return;
  }
  // The jigsaw starts as soon as the windows are shown; the clock's timer
  // runs from now on, the welcome window's wait included.
  Timer1.start();
  QTimer::singleShot(0, this,
                     [this] { RunGuarded([this] { FSession->Start(); }, "start this jigsaw"); });
}

void TMainForm::FormResize() {
  const int width = PaintBox1->width(), height = PaintBox1->height();
  gfx::Bitmap& screen = FHost.Screen();
  if (screen.Width() != width || screen.Height() != height) {
    screen.SetSize(width, height);
    // Until a jigsaw is started, the surface shows the form's colour.
    uint32_t pixel = ToQColor(FHost, FHost.Ctl().Get("MainForm").Color).rgb() & 0xFFFFFF;
    std::fill(screen.Bits(), screen.Bits() + screen.Width() * screen.Height(), pixel);
  }
  RunGuarded([&] { FSession->Resize(width, height); });
}

void TMainForm::PaintBox1Paint(const gfx::Rect& area) {
  // A paint cannot open a box safely; the error is shown once the paint is over.
  auto later = [this](const std::exception& e) {
    QTimer::singleShot(0, this, [this, text = ErrorText(e, "draw the board")] {
      FHost.Message(MessageKind::Error, text, MessageButtons::Ok);
    });
  };
  try {
    FSession->Paint(area);
  } catch (const ZoduError& e) {
    later(e);
  } catch (const std::bad_alloc& e) {
    later(e);
  }
}

namespace {

// Packs keys and buttons into one bit set: Ctrl with the left button held gives ssCtrl | ssLeft,
// and nothing held gives 0.
uint8_t ShiftOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  uint8_t shift = 0;
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

TMouseButton ButtonOf(Qt::MouseButton button) {
  return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

} // namespace

void TMainForm::PaintBox1MouseDown(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const uint8_t held = ShiftOf(Qt::NoModifier, event->buttons());
  RunGuarded([&] { FSession->MouseDown(ButtonOf(event->button()), held, p.x(), p.y()); });
}

void TMainForm::PaintBox1MouseMove(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const uint8_t shift = ShiftOf(event->modifiers(), event->buttons());
  RunGuarded([&] { FSession->MouseMove(p.x(), p.y(), shift); });
}

void TMainForm::PaintBox1MouseUp(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  RunGuarded([&] { FSession->MouseUp(ButtonOf(event->button()), p.x(), p.y()); });
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  QMainWindow::keyPressEvent(event);
  FSession->ModifiersChanged(
      ShiftOf(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons()));
}

void TMainForm::keyReleaseEvent(QKeyEvent* event) {
  QMainWindow::keyReleaseEvent(event);
  FSession->ModifiersChanged(
      ShiftOf(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons()));
}

QMenu* TMainForm::AddPopup(const std::string& name, const std::vector<std::string>& items) {
  auto* popup = new QMenu(this);
  for (const std::string& item : items) {
    if (item == "-") {
      popup->addSeparator();
      continue;
    }
    AddItem(popup, item);
  }
  FHost.BindPopup(name, popup);
  // The entries' hints go to the status line while they are highlighted, as the menus' do.
  connect(popup, &QMenu::hovered, this,
          [this](QAction* action) { FHost.ShowTip(action->statusTip().toStdString()); });
  connect(popup, &QMenu::aboutToHide, this, [this] {
    FHost.ShowTip("");
    FHost.NoteMenuClosed();
  });
  return popup;
}

void TMainForm::BuildPopups() {
  QMenu* play = AddPopup("PopupPlay", {"ArrangeAtEdge2", "ArrangeInGrid2", "PieceSize1"});
  // Ctrl+T makes a tray also with the popup closed: the window holds the entry too.
  QAction* newTray = AddItem(play, "NewTray");
  newTray->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  addAction(newTray);
  play->addSeparator();
  AddItem(play, "Hint2");
  AddItem(play, "Solve1");
  BindTrayDescriptionDialog(FHost, this);
  // The tray bar's scroll buttons run their items as the tray entries do.
  BoxBar->OnScrollClick = [this](const std::string& item) { RunCommand(item); };
  QMenu* piece = AddPopup("PopupPiece", {"RotateRight", "RotateLeft", "Unlock", "SendToBack", "-",
                                         "ShowNeighbor", "FetchNeighbor", "RightWayUp2"});
  // The two turns carry their icons, as the image list gives them.
  QList<QAction*> actions = piece->actions();
  actions[0]->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  actions[1]->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  // The tray popups.
  QMenu* tray = AddPopup("PopupTray", {"ArrangeAtEdgeT", "ArrangeInGridT", "DisarrangeTray",
                                       "PieceSize2", "-", "TraySelectAll", "TrayToBack", "-",
                                       "TrayDrop", "TrayGrab", "-", "TrayRename"});
  AddTrayColorMenu(tray, "TrayColor", {"Custom2", "Matching2", "Contrasting2", "Default2"});
  tray->addSeparator();
  AddItem(tray, "TrayDelete");
  QMenu* icon = AddPopup("PopupTrayIcon", {"TrayRename1"});
  AddTrayColorMenu(icon, "TrayColor1", {"Custom3", "Matching3", "Contrasting3", "Default3"});
  icon->addSeparator();
  AddItem(icon, "TrayDelete1");
}

void TMainForm::AddRadioItems(QMenu* menu, const std::vector<std::string>& items) {
  // Drawn as radio items; the registry keeps the marks, so after a click every
  // item of the group shows its own again (one with no command changes none).
  auto* group = new QActionGroup(menu);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const std::string& item : items)
    group->addAction(AddItem(menu, item, true));
  connect(group, &QActionGroup::triggered, this, [this, items] {
    for (const std::string& item : items)
      FHost.Refresh(item);
  });
}

void TMainForm::AddTrayColorMenu(QMenu* popup, const std::string& name,
                                 const std::vector<std::string>& items) {
  QMenu* colors = popup->addMenu(QString());
  FHost.Bind(colors, name, [colors](const ControlState& s) {
    colors->setTitle(QString::fromStdString(s.Caption));
    colors->menuAction()->setStatusTip(QString::fromStdString(LongHint(s.Hint)));
  });
  AddRadioItems(colors, items);
  colors->setDefaultAction(colors->actions().front());
  connect(colors, &QMenu::hovered, this,
          [this](QAction* action) { FHost.ShowTip(action->statusTip().toStdString()); });
}

void TMainForm::SetOverlay(TOverlayForm* overlay) {
  FOverlay = overlay;
  // Closing the picture window by its own means clears the menu mark, so the two agree.
  overlay->OnClosed = [this] { FHost.Ctl().SetChecked("Picture", false); };
  UpdatePlayWindows();
}

void TMainForm::SetSolveDlg(TSolveDlg* solve) {
  FSolveDlg = solve;
  UpdatePlayWindows();
}

void TMainForm::UpdatePlayWindows() {
  // The whole list is handed over anew each time. A window not set yet, or already destroyed,
  // appears in it as a null pointer.
  FHost.SetPlayWindows({this, FOverlay.data(), FSolveDlg.data()});
}

void TMainForm::BindSessionWindows() {
  FHost.SetPictureChanged([this] {
    if (FOverlay) FOverlay->PictureChanged();
  });
  // The welcome window, modal and up since the launch, waits for its answer
  // once the board is painted; beside "Resume game..." its Play button is the shorter one.
  FHost.SetModalForm("SplashForm", [this] {
    if (!FSplash) return Answer::Ok;
    if (FHost.Ctl().Get("SplashForm.SaveResumeBox").Visible) FSplash->ShortenOkButton();
    return FSplash->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
  // The farewell is a window of its own, made on the texts the session set.
  FHost.SetModalForm("FarewellForm", [this] {
    delete FSplash;
    auto* farewell = new TSplashForm(FHost, this, TSplashForm::Farewell);
    FSplash = farewell;
    farewell->CenterOnScreen();
    return farewell->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
  FHost.SetModalForm("AboutJigDlg", [this] {
    return FAboutJig && FAboutJig->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
}

void TMainForm::MusicCall1(MusicCall call) {
  switch (call) {
  case MusicCall::Start:
    // The cut's freed working memory goes back to the system before the
    // synthesiser takes its own, so the two never add up in the peak.
    ::malloc_trim(0);
    StartMusic(FHost, *MediaPlayer1);
    break;
  case MusicCall::Play:
    PlayMusic(FHost, *MediaPlayer1);
    break;
  case MusicCall::Stop:
    MediaPlayer1->Stop();
    break;
  case MusicCall::StopAtClose:
    StopMusicAtClose(FHost, *MediaPlayer1);
    break;
  }
}

void TMainForm::Timer1Timer() {
  RunGuarded([this] { FSession->Tick(); });
}

void TMainForm::EndOnSignal() {
  if (FSession->IsEnding()) return;
  try {
    FSession->EndOnSignal();
  } catch (const ZoduError& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  Timer1.stop();
  // Every event loop ends, the modal windows' too; the music file goes with
  // the window's destruction.
  QCoreApplication::exit(0);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!FSession->IsEnding()) FormClose();
  event->accept();
}

void TMainForm::FormClose() {
  RunGuarded([this] { FSession->Close(); }, "save your game");
  delete FSplash;
  Timer1.stop();
}

void TMainForm::FormDestroy() {
  // The music file goes with the host, after the player has let it go.
  FSession.reset();
  MediaPlayer1.reset();
  FreeSounds();
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // The long hint of the item under the mouse goes to the status line.
    auto* tip = static_cast<QStatusTipEvent*>(event);
    FHost.ShowTip(tip->tip().toStdString());
    return true;
  }
  return QMainWindow::event(event);
}
