// TOrderForm: the order form without its window. It keeps the form's fields,
// boxes and texts in the "OrderDlg." controls, totals the price of the
// editions ticked, checks the fields before printing with the form's own
// questions, and prints through the shell's printing; it never prints a form
// that failed its checks and never thanks for an order that was not printed.
#pragma once
#include <functional>
#include <string>

class Host;

inline constexpr int ShippingPrice = 4;
inline constexpr const char* ThanksText = "Thank you for ordering!  We greatly value your support.";

class TOrderForm {
public:
  explicit TOrderForm(Host& host);

  // The hints of the memo, the buttons and the boxes.
  void FormCreate();
  // The product texts, an empty product code, the featured edition, the
  // total, and the name field first.
  void FormShow();
  // Edition boxes 1 and 2 change the total; box 3 and the shipping box
  // cannot be unticked.
  void EditionBoxClick(int box);
  void ShippingBoxClick();
  void MoreBtnClick();
  // Print: the checks, then printForm (which raises ZoduError when nothing
  // could be printed), the order sound whatever the Sound option, and the
  // thanks. True when the form was printed and closes; false when it stays
  // open (a check failed or printing failed, which is reported).
  bool PrintClick(const std::function<void()>& printForm);

  int Total() const { return FTotal; }
  // The control a failed check wants the user at, and whether its text is
  // to be selected; read by the shell after each call.
  const std::string& ActiveControl() const { return FActiveControl; }
  bool SelectAllText() const { return FSelectAll; }

private:
  void RecomputeTotal();
  bool Validate();
  bool Fail(const std::string& control, bool selectAll = false);
  const std::string& Text(const std::string& field) const;

  Host& FHost;
  int FTotal = 0;
  std::string FActiveControl;
  bool FSelectAll = false;
};
