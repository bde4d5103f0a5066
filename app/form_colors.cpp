#include "app/form_colors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

void Recolor(QWidget* w, QPalette::ColorRole role, QPalette::ColorRole systemRole) {
  QPalette p = w->palette();
  if (p.color(role) != QColor(Qt::black)) return;
  p.setColor(role, QApplication::palette().color(systemRole));
  w->setPalette(p);
}

} // namespace

void AdjustFormColors(QWidget* form) {
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // A label that sizes itself is measured anew with its current font.
      if (label->sizePolicy().horizontalPolicy() == QSizePolicy::Preferred && !label->wordWrap())
        label->adjustSize();
      Recolor(w, QPalette::WindowText, QPalette::WindowText);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
               qobject_cast<QGroupBox*>(w)) {
      Recolor(w, QPalette::WindowText, QPalette::WindowText);
    } else if (qobject_cast<QAbstractButton*>(w)) {
      Recolor(w, QPalette::ButtonText, QPalette::ButtonText);
    } else if (qobject_cast<QFrame*>(w) && !qobject_cast<QLineEdit*>(w)) {
      Recolor(w, QPalette::WindowText, QPalette::ButtonText);
    }
  }
}
