/*
 * Turns the words of a script line into closures kept under a dialog's name, and runs them when
 * the host reports that dialog shown. Words are checked and values parsed while queuing, so a bad
 * line is refused at once and leaves nothing queued. The steps act on the piece size chooser or on
 * the host's control states. A step queued after its dialog has opened waits for the next opening.
 */
#include "tool/play_dialogs.h"

#include <algorithm>
#include <array>
#include <optional>

#include "board/boxes.h"
#include "host/headless_host.h"
#include "tool/arguments.h"
#include "util/colors.h"

namespace {

// A style by its number or by its button's name.
std::optional<int> StyleNumber(const std::string& text) {
  // The order is the numbering: "Squares" at index 2 gives style 3.
  const std::array<const char*, 6> names = {"Classic", "Blip",    "Squares",
                                            "Stars",   "Bubbles", "Mixture"};
  for (size_t k = 0; k < names.size(); ++k)
    if (text == names[k]) return static_cast<int>(k) + 1;
  return WholeNumber(text, 1, 6);
}

} // namespace

TScriptedDialogs::TScriptedDialogs(HeadlessHost& host, TPieceSizeChooser& pieceSize)
    : FHost(host), FPieceSize(pieceSize) {
  // The handler keeps this object's address, so the object must stay in place and alive for as
  // long as the host can show a dialog.
  FHost.OnShowModal = [this](const std::string& form) { Opened(form); };
}

bool TScriptedDialogs::Queue(const std::vector<std::string>& w) {
  // Tested before the word count, since a description may have many words or none.
  if (w.size() >= 2 && w[0] == "TrayDescriptionDlg" && w[1] == "Text") return QueueText(w);
  if (w.size() < 2 || w.size() > 3) return false;
  const std::string& form = w[0];
  const std::string& field = w[1];
  const std::string value = w.size() == 3 ? w[2] : "";
  // Stays empty for an unknown form or field, and for Apply with a value; the check after the
  // branches then refuses the line.
  std::function<void()> step;
  if (form == "PieceSizeDlg") {
    if (field == "Apply" && value.empty()) {
      step = [this] { FPieceSize.ApplyClick(); };
    } else if (field == "Style") {
      const std::optional<int> style = StyleNumber(value);
      if (!style) return false;
      step = [this, s = *style] { FPieceSize.StyleClick(s); };
    } else if (field == "Scale" || field == "Oddness") {
      // A bar stops at its ends, whatever the script asks.
      const std::optional<int> n = WholeNumber(value, -9999, 9999);
      if (!n) return false;
      if (field == "Scale")
        step = [this, p = *n] { FPieceSize.SetScalePosition(p); };
      else
        step = [this, p = *n] { FPieceSize.SetOddnessPosition(p); };
    }
  } else if (form == "MouseDlg" && field == "MouseAction") {
    const std::optional<int> n = value == "Default"       ? 0
                                 : value == "Alternative" ? 1
                                                          : WholeNumber(value, 0, 1);
    if (!n) return false;
    step = [this, index = *n] {
      FHost.Ctl().Change("MouseDlg.MouseAction", [&](ControlState& s) { s.Tag = index; });
    };
  } else if (form == "ColorDialog1" && field == "Color") {
    const std::optional<uint32_t> color = StringToColor(value);
    // A colour with anything in its top byte is refused; only values up to 0x00FFFFFF pass.
    if (!color || (*color & 0xFF000000u) != 0) return false;
    step = [this, c = *color] {
      FHost.Ctl().Change("ColorDialog1", [&](ControlState& s) { s.Color = c; });
    };
  }
  if (!step) return false;
  FSteps[form].push_back(std::move(step));
  return true;
}

bool TScriptedDialogs::QueueText(const std::vector<std::string>& w) {
  // The words after the field, one space between each; none clears the text.
  std::string text;
  for (size_t k = 2; k < w.size(); ++k)
    text += (k > 2 ? " " : "") + w[k];
  // The input box takes no more than a description holds.
  if (text.size() > static_cast<size_t>(TBox::DescriptionCapacity)) return false;
  FSteps["TrayDescriptionDlg"].push_back(
      [this, text] { FHost.Ctl().SetCaption("TrayDescriptionDlg", text); });
  return true;
}

void TScriptedDialogs::Opened(const std::string& form) {
  auto it = FSteps.find(form);
  if (it == FSteps.end()) return;
  // The steps leave the map before they run, so each runs for one opening only, and the map may
  // change meanwhile without disturbing this loop.
  const std::vector<std::function<void()>> steps = std::move(it->second);
  FSteps.erase(it);
  for (const auto& step : steps)
    step();
}
