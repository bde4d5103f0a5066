#include "host/host.h"

#include "util/colors.h"

uint32_t Host::SystemColor(int index) { return DefaultSystemColor(index); }

void SetStatusText(Host& host, const std::string& text) {
  host.Ctl().SetCaption("StatusLine", text);
  host.UpdateNow("StatusLine");
}

namespace {
int LastPercent = 1;
}

void ShowProgress(Host& host, int done, int total, const std::string& prefix) {
  if (total == 0) return;
  int percent = done * 100 / total;
  if (percent == LastPercent) return;
  if (percent % 5 == 0) SetStatusText(host, prefix + std::to_string(percent) + "%");
  LastPercent = percent;
}

void ClearStatus(Host& host) { host.Ctl().SetCaption("StatusLine", ""); }

void ResetProgress() { LastPercent = 1; }
