// TApplication: the player's Qt application with the one last-resort handler.
// An error that reaches the event loop and is no user-facing one (a broken
// internal check, anything the handlers of the windows do not take) is a
// fault of the program: it is told in one box, its details go to stderr, and
// the program ends at once, without a save that could write a broken game
// over the player's saved one.
#pragma once
#include <QApplication>

// What the box says of a fault of the program's own.
inline constexpr const char* FaultOfOwnText =
    "Pemberloft Zodu met a fault of its own and must end.  Your saved game is kept as it was "
    "before this game.  The details were written to the error output, for a bug report.";

class TApplication : public QApplication {
public:
  TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

// The last resort: the box, the details on stderr and the end (status 70).
[[noreturn]] void EndOnFault(const char* details);
