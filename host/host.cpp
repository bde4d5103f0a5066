/*
 * Looks after the gift's music file on disk and writes the status line, setting the caption before
 * asking for the repaint.
 */
#include "host/host.h"

#include <filesystem>
#include <system_error>

#include "util/colors.h"

Host::~Host() {
  SetMusicFile("");
}

void Host::SetMusicFile(const std::string& path) {
  // Setting the same path again must not delete the file still in use.
  if (path == FMusicFile) return;
  std::error_code ignored;
  if (!FMusicFile.empty()) std::filesystem::remove(FMusicFile, ignored);
  FMusicFile = path;
}

uint32_t Host::SystemColor(int index) {
  return DefaultSystemColor(index);
}

void SetStatusText(Host& host, const std::string& text) {
  host.Ctl().SetCaption("StatusLine", text);
  host.UpdateNow("StatusLine");
}

void ShowProgress(Host& host, int done, int total, const std::string& prefix) {
  if (total == 0) return;
  int percent = done * 100 / total;
  // FLastPercent starts at 1, so a first 0% differs from it and is shown.
  if (percent == host.FLastPercent) return;
  if (percent % 5 == 0) SetStatusText(host, prefix + std::to_string(percent) + "%");
  host.FLastPercent = percent;
}

void ClearStatus(Host& host) {
  host.Ctl().SetCaption("StatusLine", "");
}
