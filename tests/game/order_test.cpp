// The order form's logic on the headless host: the total of each choice of
// boxes, every check with its message and the field it sends the user to, the
// questions' answers, and the print with its sound and thanks.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/order.h"
#include "host/headless_host.h"
#include "util/error.h"

namespace {

// The order form's controls carry this prefix in the host's names; those of the main window, such
// as Sound, do not.
const std::string P = "OrderDlg.";

// Creates and shows the form before each test, so the totals and texts are already filled in. Host
// is declared ahead of Form because the form is built on it.
class OrderTest : public ::testing::Test {
protected:
  OrderTest() : Form(Host) {
    Form.FormCreate();
    Form.FormShow();
  }

  // A form filled as far as the checks that do not ask.
  void Fill() {
    // Email and Source are left alone, so a print after this still leads to the questions unless a
    // test sets them.
    for (auto [field, text] :
         {std::pair{"Name", "Ada Byron"}, std::pair{"Address", "1 St James's Sq"},
          std::pair{"City", "London"}, std::pair{"Zip", "SW1Y 4JH"}})
      Set(field, text);
  }
  void Set(const std::string& field, const std::string& text) {
    Host.Ctl().SetCaption(P + field, text);
  }
  // The mark is changed before the handler runs, as with a real check box. The handler works from
  // the marks and may set one back.
  void Tick(int box, bool on) {
    Host.Ctl().SetChecked(P + "EditionBox" + std::to_string(box), on);
    Form.EditionBoxClick(box);
  }

  // Print with a printer that records each printing.
  bool Print() {
    // Returns whether the order went through, while Printed tells whether the printer was reached
    // at all.
    return Form.PrintClick([this] { ++Printed; });
  }

  HeadlessHost Host;
  TOrderForm Form;
  int Printed = 0;
};

TEST_F(OrderTest, TheTotalFollowsTheEditionsAndTheFixedBoxesStayTicked) {
  EXPECT_EQ(Form.Total(), 43);
  EXPECT_EQ(Host.Ctl().Get(P + "TotalText").Caption, "Please enclose $43 payable to \"Quillonby\"");
  const struct {
    bool One, Two;
    // The starting 43 is 39 for the featured edition and 4 for shipping. Box 1 adds 25 and box 2
    // adds 29, so both give 43 + 25 + 29 = 97. The last row unticks both and brings the total back
    // to 43 for the checks that follow.
    int Total;
  } choices[] = {{true, false, 68}, {false, true, 72}, {true, true, 97}, {false, false, 43}};
  for (const auto& c : choices) {
    Tick(1, c.One);
    Tick(2, c.Two);
    EXPECT_EQ(Form.Total(), c.Total) << c.One << c.Two;
    EXPECT_EQ(Host.Ctl().Get(P + "TotalText").Caption,
              "Please enclose $" + std::to_string(c.Total) + " payable to \"Quillonby\"");
  }
  // The offered edition and the shipping cannot be unticked.
  Tick(3, false);
  EXPECT_TRUE(Host.Ctl().Checked(P + "EditionBox3"));
  EXPECT_EQ(Form.Total(), 43);
  Host.Ctl().SetChecked(P + "CheckBoxSH", false);
  Form.ShippingBoxClick();
  EXPECT_TRUE(Host.Ctl().Checked(P + "CheckBoxSH"));
  EXPECT_EQ(Form.Total(), 43);
}

TEST_F(OrderTest, ShowingFillsTheProductTextsAndStartsAtTheName) {
  // A leftover code, put there to prove that showing the form again clears it.
  Host.Ctl().SetCaption(P + "ProdCode", "X-17");
  Form.FormShow();
  const Controls& c = Host.Ctl();
  EXPECT_EQ(c.Get(P + "Product").Caption, "Pemberloft Order");
  EXPECT_EQ(c.Get(P + "ProductShad").Caption, "Pemberloft Order");
  EXPECT_EQ(c.Get(P + "Version").Caption, "v2.21");
  EXPECT_EQ(c.Get(P + "ProdCode").Caption, "");
  EXPECT_EQ(c.Get(P + "Edition").Caption, c.Get(P + "EditionShad").Caption);
  EXPECT_NE(c.Get(P + "Edition").Caption.find('\n'), std::string::npos) << "two lines";
  EXPECT_EQ(Form.ActiveControl(), "Name");
  EXPECT_EQ(
      c.Get(P + "MoreBtn").Hint,
      "Press \"More...\" for details\non how to order by phone,\nInternet or outside the U.S.|");
  EXPECT_EQ(c.Get(P + "CheckBoxSH").Hint, "Shipping and handling\nis $4, good worldwide|");
}

TEST_F(OrderTest, EachMissingFieldIsAskedForInTurn) {
  const struct {
    const char* Field;
    const char* Message;
  } fields[] = {
      {"Name", "Please enter your full name."},    {"Address", "Please enter your street address."},
      {"City", "Please enter your city or town."}, {"Zip", "Please enter your zip or postal code."},
      {"Country", "Please enter your country."},
  };
  // Country starts as "USA", which passes; emptied, it is asked for.
  Set("Country", "");
  // Each round fills the field just asked for, so the next print gets one check further. One
  // message per round means that the first missing field ends the checks.
  for (const auto& f : fields) {
    Host.Messages.clear();
    EXPECT_FALSE(Print());
    EXPECT_EQ(Host.Messages, std::vector<std::string>{f.Message});
    EXPECT_EQ(Form.ActiveControl(), f.Field);
    Set(f.Field, "x");
  }
  EXPECT_EQ(Printed, 0);
}

TEST_F(OrderTest, NoProductIsRefused) {
  Fill();
  // Only a form whose featured box was unticked behind its back totals 4.
  Host.Ctl().SetChecked(P + "EditionBox3", false);
  // Box 1 is clicked to have the total worked out again; a click on box 3 would tick it back.
  // Without its 39 just the shipping of 4 is left.
  Form.EditionBoxClick(1);
  ASSERT_EQ(Form.Total(), 4);
  EXPECT_FALSE(Print());
  EXPECT_EQ(Host.Messages, std::vector<std::string>{"But you haven't selected a product!"});
  EXPECT_EQ(Form.ActiveControl(), "EditionBox3");
  EXPECT_EQ(Printed, 0);
}

TEST_F(OrderTest, TheQuestionsSendTheUserBackOnYesAndLetThePrintGoOnNo) {
  const std::string email =
      "If you have an email address we can notify you of any new versions and jigsaw sets. We "
      "will not pass on your address to any 3rd party. Would you like to enter your email address?";
  const std::string source = "It would be very useful for us to know where you obtained this "
                             "software.  Would you like to tell us?";
  // The question quotes the user's own words unchanged, so the expected text is built from the
  // same input.
  auto notUseful = [](const std::string& text) {
    return "\"" + text +
           "\" is not very useful!  I don't suppose you remember the particular site where you "
           "found it, do you?";
  };
  // The email question comes before the one about the source, and each is asked only when its
  // field calls for it. Yes stops the print and moves to that field; No goes on. A source that
  // mentions the Internet, in capitals or not, is queried, while a site's name passes. Active
  // matters only in the rows that do not print.
  const struct {
    const char* Email;
    const char* Source;
    std::vector<Answer> Answers;
    std::vector<std::string> Asked;
    bool Prints;
    const char* Active;
    bool SelectAll;
  } cases[] = {
      {"", "a friend", {Answer::Yes}, {email}, false, "Email", false},
      {"", "a friend", {Answer::No}, {email}, true, "", false},
      {"ada@example.org", "", {Answer::Yes}, {source}, false, "Source", false},
      {"", "", {Answer::No, Answer::No}, {email, source}, true, "", false},
      {"ada@example.org",
       "The INTERNET, I think",
       {Answer::Yes},
       {notUseful("The INTERNET, I think")},
       false,
       "Source",
       true},
      {"ada@example.org", "Internet", {Answer::No}, {notUseful("Internet")}, true, "", false},
      {"ada@example.org", "www.example.org", {}, {}, true, "", false},
  };
  for (const auto& c : cases) {
    Fill();
    Set("Email", c.Email);
    Set("Source", c.Source);
    // The same form serves all the rows, so the messages, answers and print count are set anew for
    // each one.
    Host.Messages.clear();
    Host.Answers = {c.Answers.begin(), c.Answers.end()};
    Printed = 0;
    const bool printed = Print();
    EXPECT_EQ(printed, c.Prints) << c.Email << " / " << c.Source;
    EXPECT_EQ(Printed, c.Prints ? 1 : 0);
    std::vector<std::string> asked = c.Asked;
    if (c.Prints) asked.push_back(ThanksText);
    EXPECT_EQ(Host.Messages, asked) << c.Email << " / " << c.Source;
    if (!c.Prints) {
      EXPECT_EQ(Form.ActiveControl(), c.Active);
      // The whole text is selected just when the field already holds the unhelpful answer, ready
      // to be typed over; an empty field has nothing to select.
      EXPECT_EQ(Form.SelectAllText(), c.SelectAll);
    }
  }
}

TEST_F(OrderTest, PrintingPlaysTheOrderSoundEvenWithSoundOffAndThanks) {
  Host.Ctl().SetChecked("Sound", false);
  Fill();
  Set("Email", "ada@example.org");
  Set("Source", "a magazine");
  std::vector<CursorKind> duringPrint;
  // The cursor is noted from inside the printing itself, the one moment when the hourglass can be
  // seen, as it is back to the default once PrintClick returns.
  EXPECT_TRUE(Form.PrintClick([&] { duringPrint.push_back(Host.ScreenCursor); }));
  EXPECT_EQ(duringPrint, std::vector<CursorKind>{CursorKind::Hourglass});
  EXPECT_EQ(Host.Sounds, std::vector<int>{2});
  EXPECT_EQ(Host.Messages, std::vector<std::string>{ThanksText});
  EXPECT_EQ(Host.ScreenCursor, CursorKind::Default);
}

TEST_F(OrderTest, AFailedPrintIsReportedWithoutThanksAndTheFormStaysOpen) {
  Fill();
  Set("Email", "ada@example.org");
  Set("Source", "a magazine");
  // The error does not leave PrintClick: its text becomes the message, the result is false, and
  // the cursor is restored on this path as well.
  EXPECT_FALSE(Form.PrintClick([] { throw ZoduError("No printer is installed."); }));
  EXPECT_EQ(Host.Messages, std::vector<std::string>{"No printer is installed."});
  EXPECT_TRUE(Host.Sounds.empty());
  EXPECT_EQ(Host.ScreenCursor, CursorKind::Default);
  EXPECT_EQ(Host.Ctl().Get(P + "Name").Caption, "Ada Byron") << "nothing typed is lost";
}

TEST_F(OrderTest, MoreNamesTheWebSite) {
  Form.MoreBtnClick();
  // An ASSERT, because the next line reads the first message and needs it to exist.
  ASSERT_EQ(Host.Messages.size(), 1u);
  EXPECT_EQ(Host.Messages[0], "Visit www.pemberloft.example for the latest details of how to order "
                              "online or by telephone.");
}

} // namespace
