// The registry of named control states: the single truth for every menu item,
// speed button, label, memo and panel that the engine reads or sets. The Qt
// shell binds real widgets to it through OnChange; the headless host is just
// the registry. Unknown names are an error, so a misspelt name cannot pass.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct FontSpec {
  std::string Name;   // face name as the gift gives it ("MS Sans Serif")
  int Height = 0;     // Windows convention: negative = character height in pixels
  int Pitch = 0;      // 0 default, 1 variable, 2 fixed
  int Style = 0;      // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  uint32_t Color = 0; // Windows colour value; system colours have the high bit set
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum FontStyleBits { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TextAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

struct ControlState {
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  bool Down = false;
  std::string Caption; // label or button caption, memo text, form caption
  std::string Hint;    // "short|long"
  int Tag = 0;
  uint32_t Color = 0; // Windows colour value
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Alignment = taLeftJustify;
  FontSpec Font;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

// A state with a place and a size, every other field at its design default.
inline ControlState Placed(int left, int top, int width = 0, int height = 0) {
  ControlState s;
  s.Left = left;
  s.Top = top;
  s.Width = width;
  s.Height = height;
  return s;
}

class Controls {
public:
  // Registers a control with its designed state; no change is reported.
  void Define(const std::string& name, const ControlState& state);
  bool Has(const std::string& name) const;
  const ControlState& Get(const std::string& name) const;
  // Replaces the whole state and reports the change when anything differs.
  void Set(const std::string& name, const ControlState& state);

  template <typename F> void Change(const std::string& name, F&& change) {
    ControlState state = Get(name);
    change(state);
    Set(name, state);
  }

  bool Checked(const std::string& name) const { return Get(name).Checked; }
  void SetChecked(const std::string& name, bool on) {
    Change(name, [&](auto& s) { s.Checked = on; });
  }
  void SetEnabled(const std::string& name, bool on) {
    Change(name, [&](auto& s) { s.Enabled = on; });
  }
  void SetVisible(const std::string& name, bool on) {
    Change(name, [&](auto& s) { s.Visible = on; });
  }
  void SetDown(const std::string& name, bool on) {
    Change(name, [&](auto& s) { s.Down = on; });
  }
  void SetCaption(const std::string& name, const std::string& text) {
    Change(name, [&](auto& s) { s.Caption = text; });
  }

  // Called after every change with the control's new state.
  std::function<void(const std::string& name, const ControlState& state)> OnChange;

private:
  std::map<std::string, ControlState> FStates;
};
