// The player's last resort: an error that is no user-facing one, thrown from
// an event handler, is told in one box, its details go to stderr, and the
// program ends at once with status 70, running nothing more (a save at the
// close, a destructor). A child process runs the application; this program
// checks how it ended and what it wrote.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "util/error.h"

namespace {

[[noreturn]] void RunFaultyApplication() {
  int argc = 1;
  char name[] = "last_resort";
  char* argv[] = {name, nullptr};
  TApplication app(argc, argv);
  // The box is answered as a user would, once it is up.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  closer.start(50);
  QTimer::singleShot(0, [] { throw InternalError("Internal check failed: probe"); });
  app.exec();
  // Reached only when the fault did not end the program.
  std::puts("went on after the fault");
  std::fflush(stdout);
  _exit(0);
}

} // namespace

int main() {
  int out[2];
  if (::pipe(out) != 0) return 2;
  const pid_t child = ::fork();
  if (child < 0) return 2;
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(out[0]);
    RunFaultyApplication();
  }
  ::close(out[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, static_cast<size_t>(n));
  int status = 0;
  ::waitpid(child, &status, 0);
  const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 70;
  const bool told =
      printed.find("zodu: a fault of the program's own: Internal check failed: probe") !=
      std::string::npos;
  const bool stopped = printed.find("went on after the fault") == std::string::npos;
  if (ended && told && stopped) return 0;
  std::fprintf(stderr, "FAIL: status %d, output:\n%s\n", status, printed.c_str());
  return 1;
}
