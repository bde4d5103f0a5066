/*
 * Runs the order form on the host's named controls, which hold what the customer enters; the
 * object itself keeps just the total, the control to go to and whether to select its text. Showing
 * the form or clicking an edition box refreshes the total, and printing relies on that stored
 * total when it checks the form. A failed check or failed printing returns false, so the shell can
 * leave the form open.
 */
#include "game/order.h"

#include <algorithm>
#include <cctype>

#include "host/host.h"
#include "util/error.h"
#include "util/maker.h"

namespace {

// Put before a control's name to reach it through the host; FActiveControl holds names without it.
const std::string P = "OrderDlg.";

const std::string MoreHint = "Press \"More...\" for details\non how to order by phone,\n"
                             "Internet or outside the U.S.|";

std::string Lower(std::string text) {
  // The characters pass through unsigned char because tolower is undefined for negative values
  // other than EOF, which bytes above 127 can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

} // namespace

TOrderForm::TOrderForm(Host& host) : FHost(host) {}

const std::string& TOrderForm::Text(const std::string& field) const {
  return FHost.Ctl().Get(P + field).Caption;
}

void TOrderForm::FormCreate() {
  Controls& c = FHost.Ctl();
  auto hint = [&](const std::string& name, const std::string& text) {
    c.Change(P + name, [&](ControlState& s) { s.Hint = text; });
  };
  hint("Memo1", MoreHint);
  hint("MoreBtn", MoreHint);
  hint("CheckBoxSH", "Shipping and handling\nis $4, good worldwide|");
  for (int k = 0; k < 3; ++k)
    hint("EditionBox" + std::to_string(k + 1), std::string(maker::EditionContents[k]) + "|");
}

void TOrderForm::FormShow() {
  Controls& c = FHost.Ctl();
  c.SetCaption(P + "ProductShad", "Pemberloft Order");
  c.SetCaption(P + "Product", "Pemberloft Order");
  c.SetCaption(P + "Version", maker::ProductVersion);
  c.SetCaption(P + "ProdCode", "");
  c.SetCaption(P + "Edition", maker::FeaturedEdition);
  c.SetCaption(P + "EditionShad", maker::FeaturedEdition);
  RecomputeTotal();
  FActiveControl = "Name";
  FSelectAll = false;
}

// Counts from zero over the boxes as they stand, so repeated clicks cannot make the sum drift.
// With just the shipping box ticked the total is 4.
void TOrderForm::RecomputeTotal() {
  const Controls& c = FHost.Ctl();
  FTotal = 0;
  for (int k = 0; k < 3; ++k)
    if (c.Checked(P + "EditionBox" + std::to_string(k + 1))) FTotal += maker::EditionPrices[k];
  if (c.Checked(P + "CheckBoxSH")) FTotal += ShippingPrice;
  FHost.Ctl().SetCaption(P + "TotalText",
                         "Please enclose $" + std::to_string(FTotal) + " payable to \"Quillonby\"");
}

// Box 3 is ticked again before the sum is made, so a click on it cannot take its price out of the
// total.
void TOrderForm::EditionBoxClick(int box) {
  // The featured edition is always ordered.
  if (box == 3) FHost.Ctl().SetChecked(P + "EditionBox3", true);
  RecomputeTotal();
}

void TOrderForm::ShippingBoxClick() {
  FHost.Ctl().SetChecked(P + "CheckBoxSH", true);
}

void TOrderForm::MoreBtnClick() {
  FHost.Message(MessageKind::Information,
                std::string("Visit ") + maker::WebSiteAddress +
                    " for the latest details of how to order online or by telephone.",
                MessageButtons::Ok);
}

// Returns false every time, so a check can record where the user should go and leave Validate in
// one statement.
bool TOrderForm::Fail(const std::string& control, bool selectAll) {
  FActiveControl = control;
  FSelectAll = selectAll;
  return false;
}

// Stops at the first failure, so the user sees one problem at a time: required fields in form
// order, then the product, then the optional questions. In those, Yes means the user wants to go
// back and fill in the field, while any other answer lets the order go on.
bool TOrderForm::Validate() {
  const struct {
    const char* Field;
    const char* Message;
  } required[] = {
      {"Name", "Please enter your full name."},    {"Address", "Please enter your street address."},
      {"City", "Please enter your city or town."}, {"Zip", "Please enter your zip or postal code."},
      {"Country", "Please enter your country."},
  };
  for (const auto& r : required)
    if (Text(r.Field).empty()) {
      FHost.Message(MessageKind::Information, r.Message, MessageButtons::Ok);
      return Fail(r.Field);
    }
  // Shipping alone makes 4, which still counts as nothing ordered; a total of 5 passes.
  if (FTotal <= ShippingPrice) {
    FHost.Message(MessageKind::Information, "But you haven't selected a product!",
                  MessageButtons::Ok);
    return Fail("EditionBox3");
  }
  auto ask = [&](const std::string& question) {
    return FHost.Message(MessageKind::Confirmation, question, MessageButtons::YesNo) == Answer::Yes;
  };
  if (Text("Email").empty() &&
      ask("If you have an email address we can notify you of any new versions and jigsaw sets. "
          "We will not pass on your address to any 3rd party. Would you like to enter your email "
          "address?"))
    return Fail("Email");
  const std::string& source = Text("Source");
  if (source.empty() && ask("It would be very useful for us to know where you obtained this "
                            "software.  Would you like to tell us?"))
    return Fail("Source");
  // The search ignores case, so "The Internet" matches, while the question quotes the text as
  // typed. An empty source never matches and is not asked about twice.
  if (Lower(source).find("internet") != std::string::npos &&
      ask("\"" + source +
          "\" is not very useful!  I don't suppose you remember the particular site where you "
          "found it, do you?"))
    return Fail("Source", true);
  return true;
}

bool TOrderForm::PrintClick(const std::function<void()>& printForm) {
  // Clears the mark an earlier failed check may have left, since only the last check in Validate
  // sets it again.
  FSelectAll = false;
  if (!Validate()) return false;
  FHost.SetScreenCursor(CursorKind::Hourglass);
  try {
    printForm();
  } catch (const ZoduError& e) {
    // Nothing went to paper: no thanks, and the filled-in form stays open.
    FHost.SetScreenCursor(CursorKind::Default);
    FHost.Message(MessageKind::Error, e.what(), MessageButtons::Ok);
    return false;
  } catch (...) {
    // Other exceptions go on to the caller, but the hourglass must not outlive the call.
    FHost.SetScreenCursor(CursorKind::Default);
    throw;
  }
  FHost.PlaySoundSlot(2);
  FHost.SetScreenCursor(CursorKind::Default);
  FHost.Message(MessageKind::Information, ThanksText, MessageButtons::Ok);
  return true;
}
