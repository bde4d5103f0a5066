// The player's entry: checks the screen's colour depth, makes the main window
// and the splash window in their fixed order and runs the message loop. With
// no argument it plays the gift it is part of; with one, the gift file named.
#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <cmath>
#include <filesystem>

#include "app/main_form.h"
#include "app/splash.h"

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
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pemberloft Zodu");
  SubstituteFonts();
  if (!CheckColorDepth()) return 0;

  auto* mainForm = new TMainForm(GiftFileName(argc, argv));
  mainForm->setAttribute(Qt::WA_DeleteOnClose);
  auto* splash = new TSplashForm(mainForm->GetHost(), mainForm);
  mainForm->SetSplash(splash);
  splash->show();
  mainForm->show();
  splash->raise();
  return app.exec();
}
