// The termination signals a desktop session sends (SIGTERM at logout, SIGHUP
// when the terminal goes, SIGINT from Ctrl+C) delivered to the user-interface
// thread as an ordinary event, so the game can be kept before the program ends.
#pragma once
#include <functional>

class QObject;

// From now on each of the three signals runs end on the event loop of owner's
// thread, once; a second signal while it runs is ignored.
void EndOnTerminationSignals(QObject* owner, std::function<void()> end);
