// TOrderDlg: the order form's window around the engine's TOrderForm, which it
// owns: the name and address fields, the edition boxes with the total, the
// postal address, Print (the form's own image on the printer, fitted to the
// page), Setup... (the printer dialog) and More.... Every control is bound to
// the "OrderDlg." entries. Made once at start and shown modally as the
// host's "OrderDlg", from the Help menu and the welcome window alike. On a
// screen too small for the form, the window fits the screen and the form
// scrolls inside it, following the keyboard focus.
#pragma once
#include <QDialog>
#include <QPrinter>
#include <QSize>
#include <map>
#include <string>

#include "game/order.h"

class QtHost;
class QScrollArea;
class QShowEvent;

// A form's window on a screen: its client size, and whether the form scrolls.
struct FormFit {
  QSize Size;
  bool Scrolls = false;
};

// The designed form where it fits the screen's available area with the
// window's frame around it; else a window as large as that area allows
// (never smaller than four scroll bars a side), with room for each scroll
// bar the form then needs.
FormFit FitFormToScreen(QSize designed, QSize available, QSize frame, int scrollBar);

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
  // Sizes the window to the screen it is on, and puts it back on that screen
  // (centred) where it no longer fits where it is.
  void FitToScreen();
  // What the window manager adds around the window: this window's own frame
  // once it has one, else its owner's, else none.
  QSize FrameSize() const;

  QtHost& FHost;
  // The form's controls at their designed places, inside the window's scroller.
  QWidget* FSheet;
  QScrollArea* FScroller;
  TOrderForm FForm;
  QPrinter FPrinter;
  std::map<std::string, QWidget*> FFocusable;
};
