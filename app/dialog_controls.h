// The small dialogs' controls bound to the control registry: each takes its
// place, size, caption, font and visibility from its entry and follows every
// change. A designed font colour is applied only when the entry's colour
// itself changes, so the system colours AdjustFormColors gave survive later
// caption changes.
#pragma once
#include <string>

class QtHost;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// Auto: measured to its text at its place; Fixed: the designed size; Wrapped:
// the designed size, the text broken into lines.
enum class LabelSizing { Auto, Fixed, Wrapped };

// The form itself: fixed client size, caption and (when named) font.
void BindDialogForm(QtHost& host, QDialog* form, const std::string& name);
QLabel* BindLabel(QtHost& host, QWidget* form, QWidget* parent, const std::string& name,
                  LabelSizing sizing);
QGroupBox* BindGroupBox(QtHost& host, QWidget* form, QWidget* parent, const std::string& name);
// A default OK button that accepts the form.
QPushButton* BindOkButton(QtHost& host, QDialog* form, QWidget* parent, const std::string& name);
// A push button with a standard glyph; what a click does is the caller's.
QPushButton* BindButton(QtHost& host, QWidget* form, QWidget* parent, const std::string& name,
                        int standardGlyph);
// Places a control of no text of its own (panel, picture) at its designed place.
void BindPlace(QtHost& host, QWidget* form, QWidget* control, const std::string& name);
// The entry's hint on a control: the short part its tool tip, the long part
// its status-line text.
void BindHint(QtHost& host, QWidget* form, QWidget* control, const std::string& name);
// The long hints of the form's controls go to the main window's status line,
// as the main window's own do.
void ShowHintsOnStatusLine(QtHost& host, QWidget* form);
void CenterOnScreen(QWidget* form);
