/*
 * Ties the busy cursor, if asked for, and the progress text to one object's scope.
 */
#include "pieces/work_report.h"

TLongWork::TLongWork(TWorkReport& report, bool hourglass, TStatusLine status)
    : FReport(report), FHourglass(hourglass), FStatus(status) {
  if (FHourglass) FReport.ShowBusy(true);
}

TLongWork::~TLongWork() {
  if (FHourglass) FReport.ShowBusy(false);
  if (FStatus == ClearStatusLine) FReport.ClearProgress();
}
