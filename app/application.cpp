#include "app/application.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    EndOnFault(e.what());
  } catch (...) {
    EndOnFault("an exception of no known type");
  }
}

void EndOnFault(const char* details) {
  std::fprintf(stderr, "zodu: a fault of the program's own: %s\n", details);
  std::fflush(stderr);
  // Once only: a fault while the box is up ends at once.
  static bool told = false;
  if (!told) {
    told = true;
    QMessageBox::critical(nullptr, "Error", FaultOfOwnText);
  }
  // Nothing more runs: no close, no save, no destructor that could touch the game.
  std::_Exit(70);
}
