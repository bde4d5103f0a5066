// The player's entry: checks the screen's colour depth, makes the main window
// and the splash window in their fixed order and runs the message loop. With
// no argument it plays the gift it is part of; with one, the gift file named.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/about.h"
#include "app/aboutjig.h"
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

// The gift is the running program itself unless one is named.
std::string GiftFileName(int argc, char** argv) {
  if (argc > 1) return std::filesystem::absolute(argv[1]).string();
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
  const std::string gift = GiftFileName(argc, argv);
  // One player per gift, held until the end, so two windows never write over
  // each other's saved game.
  const TGiftLock lock(gift);
  // The picture decodes while the toolkit starts and the window is made.
  if (lock.Held()) TJigsaw::DecodePictureEarly(gift);
  QApplication app(argc, argv);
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
