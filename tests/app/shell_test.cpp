// The Qt shell on the offscreen platform: widgets follow the control registry,
// commands flip it, hints reach the status line, and the welcome and farewell
// windows show the gift's texts.
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/form_colors.h"
#include "app/main_form.h"
#include "app/splash.h"

namespace {

QAction* ActionNamed(QWidget* form, const QString& text) {
  for (QAction* a : form->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

// Closes the next modal dialog as soon as its event loop runs.
void CloseNextDialog(int done) {
  QTimer::singleShot(50, [done] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(done);
  });
}

} // namespace

class ShellTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { std::filesystem::current_path(std::filesystem::temp_directory_path()); }

  void BlackTextsTakeTheSchemesColours() {
    QPalette saved = QApplication::palette();
    QPalette scheme = saved;
    scheme.setColor(QPalette::WindowText, QColor(0, 0, 128));
    scheme.setColor(QPalette::ButtonText, QColor(0, 96, 0));
    QApplication::setPalette(scheme);
    QWidget form;
    auto blackText = [](QWidget* w, QPalette::ColorRole role) {
      QPalette p = w->palette();
      p.setColor(role, Qt::black);
      w->setPalette(p);
      return w;
    };
    QWidget* plain = blackText(new QLabel("plain", &form), QPalette::WindowText);
    QWidget* box = blackText(new QCheckBox("box", &form), QPalette::WindowText);
    QWidget* red = new QLabel("red", &form);
    QPalette p = red->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    red->setPalette(p);
    AdjustFormColors(&form);
    QCOMPARE(plain->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(box->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(red->palette().color(QPalette::WindowText), QColor(Qt::red));
    QApplication::setPalette(saved);
  }

  void MenuItemsFollowTheRegistry() {
    TMainForm form(ZODU_SAMPLE);
    QAction* sound = ActionNamed(&form, "&Sound");
    QVERIFY(sound);
    QVERIFY(sound->isChecked());
    QCOMPARE(sound->statusTip(), QString("Turn sound effects on"));
    form.GetHost().Ctl().SetChecked("Sound", false);
    QVERIFY(!sound->isChecked());
    QAction* zoom = ActionNamed(&form, "&Zoom picture");
    QVERIFY(zoom && !zoom->isEnabled());
    QVERIFY(!ActionNamed(&form, "About this &Jigsaw...")->isVisible());
  }

  void CommandsFlipChecksAndLayout() {
    TMainForm form(ZODU_SAMPLE);
    Controls& c = form.GetHost().Ctl();
    ActionNamed(&form, "Sort by S&hape")->trigger();
    QVERIFY(!c.Checked("SortByShape"));
    ActionNamed(&form, "&Toolbar")->trigger();
    QVERIFY(!c.Checked("Toolbar"));
    QVERIFY(!c.Get("SpeedBar").Visible);
    ActionNamed(&form, "&Wood")->trigger();
    QCOMPARE(c.Get("Outlines").Tag, 3);
    QVERIFY(c.Checked("OutlinesWood"));
    QVERIFY(!c.Checked("OutlinesCard"));
  }

  void HintsGoToTheStatusLine() {
    TMainForm form(ZODU_SAMPLE);
    QStatusTipEvent tip("Show the toolbar");
    QApplication::sendEvent(&form, &tip);
    QCOMPARE(QString::fromStdString(form.GetHost().Ctl().Get("StatusLine").Caption),
             QString("Show the toolbar"));
  }

  void WelcomeWindowShowsTheGiftsText() {
    auto form = std::make_unique<TMainForm>(ZODU_SAMPLE);
    auto* splash = new TSplashForm(form->GetHost(), form.get());
    form->SetSplash(splash);
    splash->show();
    form->show(); // once on the screen, the window reads the gift
    auto* memo = splash->findChild<QTextEdit*>();
    QVERIFY(memo);
    QTRY_VERIFY(memo->toPlainText().startsWith("Welcome to your jigsaw gift!"));
    QVERIFY(memo->isVisible());
    const ControlState& lab = form->GetHost().Ctl().Get("SplashForm.ZoduLab");
    QVERIFY(QString::fromStdString(lab.Caption).startsWith("This free jigsaw gift was created by Pemberloft v4."));
    CloseNextDialog(QDialog::Rejected);
    form->close();
  }

  void FarewellBeforeAJigsawLeavesTheVersionOut() {
    std::string damaged = (std::filesystem::temp_directory_path() / "zodu-shell-damaged").string();
    std::ofstream(damaged, std::ios::binary) << std::string(5000, '\0');
    auto form = std::make_unique<TMainForm>(damaged);
    CloseNextDialog(QDialog::Accepted); // the error box
    form->show();
    QTest::qWait(200);
    std::string invitation;
    QTimer::singleShot(30, [&] {
      invitation = form->GetHost().Ctl().Get("SplashForm.ZoduLab").Caption;
    });
    CloseNextDialog(QDialog::Rejected); // the farewell window
    form->close();
    QCOMPARE(QString::fromStdString(invitation),
             QString("This free jigsaw gift was created by Pemberloft .  Click on our web site "
                     "below and download the free demo to see what else the latest version can "
                     "do!  Or order the full-version now!"));
    std::filesystem::remove(damaged);
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
