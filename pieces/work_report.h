// TWorkReport and TLongWork: what the piece and board layers tell the window
// while a long step runs, its progress on the status line and the busy cursor.
// The game implements the report over the Host; these layers only call it,
// and TLongWork is the one guard of every long step. Nothing here knows a
// window or a control.
#pragma once
#include <string>

class TWorkReport {
public:
  virtual ~TWorkReport() = default;
  // done of total parts of a long step, shown after prefix.
  virtual void Progress(int done, int total, const std::string& prefix) = 0;
  // The progress leaves the status line.
  virtual void ClearProgress() = 0;
  // The hourglass while busy, the default cursor again when not.
  virtual void ShowBusy(bool busy) = 0;
};

// The hourglass for the guard's duration, when asked for; the default cursor
// comes back, and the progress is cleared unless it is kept, also when the
// step fails.
class TLongWork {
public:
  enum TStatusLine { ClearStatusLine, KeepStatusLine };
  explicit TLongWork(TWorkReport& report, bool hourglass = true,
                     TStatusLine status = ClearStatusLine);
  ~TLongWork();
  TLongWork(const TLongWork&) = delete;
  TLongWork& operator=(const TLongWork&) = delete;

private:
  TWorkReport& FReport;
  bool FHourglass;
  TStatusLine FStatus;
};
