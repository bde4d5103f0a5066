// The control registry: a control is known only once defined, every read and
// write of an unknown name is refused (so a misspelt name cannot pass), and a
// change is reported to OnChange once, with the new state, only when
// something differs.
#include "host/controls.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "util/error.h"

namespace {

// One report as the handler received it. The defaulted equality compares name and state together,
// so a whole list of reports can be checked in one expectation, including its length and order.
struct Change {
  std::string Name;
  ControlState State;
  friend bool operator==(const Change&, const Change&) = default;
};

// A registry of two controls whose changes are listed.
class ControlsTest : public ::testing::Test {
protected:
  // Both controls are defined before the handler is attached, so Changes starts empty whatever
  // Define does. That Define stays silent is tested later, with the handler in place.
  ControlsTest() {
    ControlState music;
    music.Checked = true;
    music.Caption = "&Music";
    C.Define("Music", music);
    C.Define("StatusLine", Placed(0, 410, 603, 28));
    C.OnChange = [this](const std::string& name, const ControlState& state) {
      Changes.push_back({name, state});
    };
  }
  Controls C;
  std::vector<Change> Changes;
};

TEST_F(ControlsTest, DefineRegistersTheDesignedStateWithoutReportingIt) {
  EXPECT_TRUE(C.Has("Music"));
  EXPECT_FALSE(C.Has("music")) << "names are exact";
  EXPECT_FALSE(C.Has("Sound"));
  EXPECT_TRUE(C.Checked("Music"));
  EXPECT_EQ(C.Get("Music").Caption, "&Music");
  EXPECT_EQ(C.Get("StatusLine"), Placed(0, 410, 603, 28));

  // From here on definitions run with the fixture's handler attached, which gives the final check
  // on Changes its meaning.
  ControlState sound;
  sound.Enabled = false;
  C.Define("Sound", sound);
  C.Define("Music", ControlState{}); // defined again: the design replaces the state
  EXPECT_TRUE(C.Has("Sound"));
  EXPECT_FALSE(C.Get("Sound").Enabled);
  EXPECT_FALSE(C.Checked("Music"));
  EXPECT_TRUE(Changes.empty()) << "defining is no change";
}

TEST_F(ControlsTest, EveryUseOfAnUnknownNameIsRefusedAndDefinesNothing) {
  // Each call is wrapped in a function so that it runs inside the try below, one at a time, and
  // not while the table is built.
  const std::pair<const char*, std::function<void()>> uses[] = {
      {"Get", [&] { C.Get("Musik"); }},
      {"Checked", [&] { C.Checked("Musik"); }},
      {"Set", [&] { C.Set("Musik", ControlState{}); }},
      {"Change", [&] { C.Change("Musik", [](ControlState& s) { s.Tag = 1; }); }},
      {"SetChecked", [&] { C.SetChecked("Musik", true); }},
      {"SetEnabled", [&] { C.SetEnabled("Musik", false); }},
      {"SetVisible", [&] { C.SetVisible("Musik", false); }},
      {"SetDown", [&] { C.SetDown("Musik", true); }},
      {"SetCaption", [&] { C.SetCaption("Musik", "x"); }},
  };
  for (const auto& [what, use] : uses) {
    try {
      use();
      // Reached only if the call did not throw. It records a failure without leaving the loop, so
      // the remaining uses are still tried.
      ADD_FAILURE() << what << " took an unknown name";
    } catch (const ZoduError& e) {
      EXPECT_EQ(std::string(e.what()), "Unknown control: Musik") << what;
    }
  }
  // Set and Change were among the refused calls, so this shows that they did not add the name
  // before throwing.
  EXPECT_FALSE(C.Has("Musik"));
  EXPECT_TRUE(Changes.empty());
}

TEST_F(ControlsTest, EachSetterChangesItsFieldAloneAndReportsOnlyADifference) {
  // Apply goes through the registry, while Expect makes the same edit on a plain state. Each value
  // must differ from what Music starts with, or no report would come: Checked is set to false
  // because the fixture defined it as true.
  const struct {
    const char* Field;
    std::function<void(Controls&)> Apply;
    std::function<void(ControlState&)> Expect;
  } cases[] = {
      {"Checked", [](Controls& c) { c.SetChecked("Music", false); },
       [](ControlState& s) { s.Checked = false; }},
      {"Enabled", [](Controls& c) { c.SetEnabled("Music", false); },
       [](ControlState& s) { s.Enabled = false; }},
      {"Visible", [](Controls& c) { c.SetVisible("Music", false); },
       [](ControlState& s) { s.Visible = false; }},
      {"Down", [](Controls& c) { c.SetDown("Music", true); },
       [](ControlState& s) { s.Down = true; }},
      {"Caption", [](Controls& c) { c.SetCaption("Music", "M&usic"); },
       [](ControlState& s) { s.Caption = "M&usic"; }},
      {"Tag by Change", [](Controls& c) { c.Change("Music", [](ControlState& s) { s.Tag = 3; }); },
       [](ControlState& s) { s.Tag = 3; }},
  };
  for (const auto& c : cases) {
    // Every case works on its own copy with its own list, so C keeps the starting state and no
    // case sees the edits of an earlier one.
    Controls registry = C;
    std::vector<Change> changes;
    registry.OnChange = [&](const std::string& name, const ControlState& state) {
      changes.push_back({name, state});
    };
    ControlState expected = C.Get("Music");
    c.Expect(expected);
    c.Apply(registry);
    // Comparing the whole state, not just the edited field, is what proves that the setter left
    // the others alone.
    EXPECT_EQ(registry.Get("Music"), expected) << c.Field;
    EXPECT_EQ(changes, (std::vector<Change>{{"Music", expected}})) << c.Field;
    c.Apply(registry);
    EXPECT_EQ(changes.size(), 1u) << c.Field << ": the same value again is no change";
    EXPECT_EQ(registry.Get("StatusLine"), C.Get("StatusLine")) << c.Field;
  }
}

TEST_F(ControlsTest, SetReplacesTheWholeStateAndTheReportSeesItStored) {
  // This is a copy, so the edits below reach the registry only through Set.
  ControlState status = C.Get("StatusLine");
  status.Caption = "Solved 3 of 99";
  status.Font.Style = fsBold;
  // The shell reads the registry in its handler: the new state is already there.
  C.OnChange = [&](const std::string& name, const ControlState& state) {
    EXPECT_EQ(C.Get(name), state);
    Changes.push_back({name, state});
  };
  C.Set("StatusLine", status);
  // The state now equals the stored one, so this second call must add nothing: two calls, one
  // entry in Changes.
  C.Set("StatusLine", status);
  EXPECT_EQ(C.Get("StatusLine").Caption, "Solved 3 of 99");
  EXPECT_EQ(Changes, (std::vector<Change>{{"StatusLine", status}}));

  C.OnChange = nullptr; // no listener: changes are still kept
  C.SetCaption("StatusLine", "");
  EXPECT_EQ(C.Get("StatusLine").Caption, "");
}

} // namespace
