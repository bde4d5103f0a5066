// TOrderDlg: the order form's window around the engine's TOrderForm, which it
// owns: the name and address fields, the edition boxes with the total, the
// postal address, Print (the form's own image on the printer, fitted to the
// page), Setup... (the printer dialog) and More.... Every control is bound to
// the "OrderDlg." entries. Made once at start and shown modally as the
// host's "OrderDlg", from the Help menu and the welcome window alike.
#pragma once
#include <QDialog>
#include <QPrinter>
#include <map>
#include <string>

#include "game/order.h"

class QtHost;
class QShowEvent;

// Printing with neither a printer nor a file chosen in Setup....
inline constexpr const char* NoPrinterText =
    "No printer is installed, so the order form cannot be printed.  Press \"Setup...\" to "
    "print it to a file instead.";

class TOrderDlg : public QDialog {
  Q_OBJECT
public:
  TOrderDlg(QtHost& host, QWidget* owner);

  // The printer Print prints on: the system's default one until Setup...
  // chooses another or a file.
  QPrinter& Printer() { return FPrinter; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BindControls();
  void BindFields();
  void BindBoxes();
  void BindButtons();
  void OKBtnClick();
  void BitBtn2Click();
  // The form's image, on white, fitted to the page; ZoduError when nothing
  // can be printed.
  void PrintForm();
  void FocusActiveControl();

  QtHost& FHost;
  TOrderForm FForm;
  QPrinter FPrinter;
  std::map<std::string, QWidget*> FFocusable;
};
