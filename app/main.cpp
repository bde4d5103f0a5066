// The player's entry: reads the command line, checks the screen's colour depth,
// makes the main window and the splash window in their fixed order and runs
// the message loop. With no argument it plays the gift it is part of; with
// one, the gift file named.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/about.h"
#include "app/aboutjig.h"
#include "app/application.h"
#include "app/main_form.h"
#include "app/mouseact.h"
#include "app/order.h"
#include "app/overlay.h"
#include "app/quickhlp.h"
#include "app/scale.h"
#include "app/signals.h"
#include "app/solve.h"
#include "app/splash.h"
#include "game/gift_lock.h"
#include "game/jigsaw.h"

namespace {

// The usage, beside the version (the project's, as zodu-tool prints it).
constexpr const char* Usage =
    "Usage: zodu [GIFT]\n"
    "       zodu --help | --version\n"
    "Plays a jigsaw gift: without GIFT the gift this player is part of, with it\n"
    "the gift file named.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "  --             ends the options: a GIFT whose name starts with \"-\" follows\n";

// What the command line asks for; Gift is empty when none is named.
struct TCommandLine {
  enum { Play, Help, Version, Wrong } What = Play;
  std::string Gift;
  std::string Fault;
};

TCommandLine ReadCommandLine(int argc, char** argv) {
  TCommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      return {TCommandLine::Help, {}, {}};
    } else if (options && arg == "--version") {
      return {TCommandLine::Version, {}, {}};
    } else if (options && arg.starts_with('-')) {
      return {TCommandLine::Wrong, {}, "unknown option " + std::string(arg)};
    } else if (!line.Gift.empty()) {
      return {TCommandLine::Wrong, {}, "one gift at a time, not also " + std::string(arg)};
    } else if (arg.empty()) {
      return {TCommandLine::Wrong, {}, "the gift's name is empty"};
    } else {
      line.Gift = arg;
    }
  }
  return line;
}

// Qt's X11 and Wayland platforms end the program with an abort when there is
// no display to connect to; the player says so in a line of its own first.
// Other platforms (offscreen for the tests) need no display.
std::optional<std::string> MissingDisplay() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
  // A list of platforms ("wayland;xcb") is tried in order, each name perhaps
  // followed by ":options"; one that needs no display is enough.
  const char* platforms = std::getenv("QT_QPA_PLATFORM");
  std::string_view rest = platforms ? platforms : "";
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    std::string_view name = rest.substr(0, end);
    name = name.substr(0, name.find(':'));
    if (!name.empty() && name != "xcb" && !name.starts_with("wayland")) return std::nullopt;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return "no display to show the jigsaw on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

// The gift is the running program itself unless one is named.
std::string GiftFileName(const std::string& named, char** argv) {
  if (!named.empty()) return std::filesystem::absolute(named).string();
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv[0]).string() : self.string();
}

// The desktop fonts the windows were laid out with, mapped to free fonts of
// the same metrics (Arial and Times New Roman come with fontconfig's aliases).
void SubstituteFonts() {
  QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "DejaVu Serif"});
}

bool CheckColorDepth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  int depth = screen ? screen->depth() : 24;
  if (depth >= 15) return true;
  QString text = QString("This program needs HiColor mode (64K colors) or better and so is unable "
                         "to continue while your Windows desktop is set to %1 colors. Would you "
                         "like to change your settings now?")
                     .arg(static_cast<long long>(std::llround(std::pow(2.0, depth))));
  QMessageBox::warning(nullptr, "Warning", text, QMessageBox::Ok | QMessageBox::Cancel);
  return false;
}

} // namespace

int main(int argc, char** argv) {
  // The sound library would take the termination signals for itself; the
  // program ends on them through its own handlers instead.
  ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  // The help and the version need no display, and neither takes a gift's lock.
  const TCommandLine line = ReadCommandLine(argc, argv);
  switch (line.What) {
  case TCommandLine::Help:
    std::fputs(Usage, stdout);
    return 0;
  case TCommandLine::Version:
    std::printf("zodu %s\n", ZODU_VERSION);
    return 0;
  case TCommandLine::Wrong:
    std::fprintf(stderr, "zodu: %s\n%s", line.Fault.c_str(), Usage);
    return 2;
  case TCommandLine::Play:
    break;
  }
  if (const auto missing = MissingDisplay()) {
    std::fprintf(stderr, "zodu: %s\n", missing->c_str());
    return 1;
  }
  const std::string gift = GiftFileName(line.Gift, argv);
  // One player per gift, held until the end, so two windows never write over
  // each other's saved game.
  const TGiftLock lock(gift);
  // The picture decodes while the toolkit starts and the window is made.
  if (lock.Held()) TJigsaw::DecodePictureEarly(gift);
  // The command line is read above: the toolkit takes none of it as its own
  // options, so a gift named "-style" is still a gift.
  int toolkitArgc = 1;
  // Faults of the program reach the one last-resort handler of the application.
  TApplication app(toolkitArgc, argv);
  QApplication::setApplicationName("Pemberloft Zodu");
  SubstituteFonts();
  if (!lock.Held()) {
    QMessageBox::information(nullptr, "Information", GiftInUseMessage);
    return 0;
  }
  if (!CheckColorDepth()) return 0;

  QPointer<TMainForm> mainForm = new TMainForm(gift);
  mainForm->setAttribute(Qt::WA_DeleteOnClose);
  EndOnTerminationSignals(mainForm, [mainForm] {
    if (mainForm) mainForm->EndOnSignal();
  });
  auto game = [mainForm]() -> TJigsaw* { return mainForm ? mainForm->PlayingJigsaw() : nullptr; };
  QtHost& host = mainForm->GetHost();
  new TMouseDlg(host, mainForm);
  mainForm->SetOverlay(new TOverlayForm(mainForm->GetHost(), mainForm, game));
  mainForm->SetSolveDlg(new TSolveDlg(host, mainForm, game));
  new TPieceSizeDlg(host, mainForm, mainForm->Session().PieceSizeChooser());
  new TOrderDlg(host, mainForm);
  new TAboutBox(host, mainForm);
  auto* splash = new TSplashForm(mainForm->GetHost(), mainForm);
  mainForm->SetSplash(splash);
  new TQuickHelpDlg(host, mainForm);
  mainForm->SetAboutJigsaw(new TAboutJigDlg(mainForm->GetHost(), mainForm, game));
  splash->show();
  mainForm->show();
  splash->raise();
  const int code = app.exec();
  // Ended by a signal, the window was never closed: its destruction deletes
  // the music file.
  delete mainForm;
  return code;
}
