// The Qt shell on the offscreen platform: widgets follow the control registry,
// commands flip it, hints reach the status line, and the welcome and farewell
// windows show the gift's texts.
#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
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
#include <functional>
#include <fstream>
#include <map>
#include <memory>

#include "app/aboutjig.h"
#include "app/congrats.h"
#include "app/form_colors.h"
#include "app/main_form.h"
#include "app/overlay.h"
#include "app/qt_host.h"
#include "app/splash.h"
#include "app/zoom.h"
#include "game/jigsaw.h"
#include "host/forms.h"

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

// The picture windows and the result dialogs.
namespace {

// The sample jigsaw (a 600 x 400 picture) being played behind a bare Qt host.
struct PlayedSample {
  QtHost Host;
  std::unique_ptr<TJigsaw> Jigsaw;
  PlayedSample() {
    DefineAllControls(Host.Ctl());
    Jigsaw = std::make_unique<TJigsaw>(Host, ZODU_SAMPLE);
    Jigsaw->LoadZodu();
    Jigsaw->StartJigsaw(false);
  }
  ~PlayedSample() {
    Jigsaw.reset();
    std::error_code ignored;
    if (!Host.MusicFile.empty()) std::filesystem::remove(Host.MusicFile, ignored);
  }
};

// Runs act on the modal window of type T once it is open; one still open
// after three seconds is closed, so that a window that does not close fails
// the test instead of hanging it.
template <class T> struct WhileModal {
  explicit WhileModal(std::function<void(T*)> act) {
    QTimer::singleShot(50, &FGuard, [this, act] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<T*>(w); form && form->isVisible()) {
          Form = form;
          act(form);
          return;
        }
    });
    QTimer::singleShot(3000, &FGuard, [this] {
      if (Form && Form->isVisible()) {
        StillOpen = true;
        Form->done(QDialog::Rejected);
      }
    });
  }
  QPointer<T> Form;
  bool StillOpen = false;

private:
  QObject FGuard;
};

// The widget's pixels as the game object's bitmaps hold them (0x00RRGGBB).
gfx::Bitmap Grabbed(QWidget* widget) {
  QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  gfx::Bitmap bitmap(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      bitmap.SetPixel(x, y, image.pixel(x, y) & 0xFFFFFFu);
  return bitmap;
}

QLabel* LabelText(QWidget* form, const QString& start) {
  for (QLabel* label : form->findChildren<QLabel*>())
    if (label->text().startsWith(start)) return label;
  return nullptr;
}

// The application's palette for the life of a test.
struct Scheme {
  explicit Scheme(const std::function<void(QPalette&)>& change) : FSaved(QApplication::palette()) {
    QPalette p = FSaved;
    change(p);
    QApplication::setPalette(p);
  }
  ~Scheme() { QApplication::setPalette(FSaved); }

private:
  QPalette FSaved;
};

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

  // ==== The picture windows and the result dialogs ====
  void PictureWindowSnapsToThePicturesShape() {
    PlayedSample sample;
    Controls& c = sample.Host.Ctl();
    TOverlayForm overlay(sample.Host, nullptr, [&] { return sample.Jigsaw.get(); });
    c.SetVisible("OverlayForm", true);
    QVERIFY(overlay.isVisible());
    // The new layout gave the window the picture's shape at its width.
    QCOMPARE(overlay.size(), QSize(160, 106));

    const struct {
      QSize Dragged, Snapped;
    } drags[] = {
        {{600, 120}, {180, 120}}, // very wide: the dragged height
        {{700, 101}, {151, 101}}, // very wide, the width rounded down
        {{100, 400}, {100, 66}},  // very tall: the dragged width
        {{90, 60}, {90, 60}},     // the picture's shape already
    };
    for (const auto& drag : drags) {
      overlay.resize(drag.Dragged);
      QTRY_COMPARE(overlay.size(), drag.Snapped);
      QCOMPARE(QSize(c.Get("OverlayForm").Width, c.Get("OverlayForm").Height), drag.Snapped);
    }

    // The whole client area is the picture, exactly as the game object draws it.
    gfx::Bitmap expected(overlay.width(), overlay.height());
    sample.Jigsaw->DrawPicture(expected);
    QVERIFY(Grabbed(&overlay) == expected);
  }

  void PictureWindowBeforeAJigsawOnlyKeepsItsSize() {
    QtHost host;
    DefineAllControls(host.Ctl());
    TOverlayForm overlay(host, nullptr, [] { return static_cast<TJigsaw*>(nullptr); });
    host.Ctl().SetVisible("OverlayForm", true);
    overlay.resize(600, 120);
    QTRY_COMPARE(overlay.size(), QSize(600, 120));
    QCOMPARE(host.Ctl().Get("OverlayForm").Width, 600);
    QCOMPARE(host.Ctl().Get("OverlayForm").Height, 120);
    // Nothing to paint: the window's own colour, not stale pixels.
    QImage shown = overlay.grab().toImage();
    QCOMPARE(shown.pixelColor(300, 60), overlay.palette().color(QPalette::Window));
  }

  void PictureWindowClosesToHiddenAndComesBackAsItWas() {
    QtHost host;
    DefineAllControls(host.Ctl());
    TOverlayForm overlay(host, nullptr, [] { return static_cast<TJigsaw*>(nullptr); });
    int closed = 0;
    overlay.OnClosed = [&] { ++closed; };
    host.Ctl().SetVisible("OverlayForm", true);
    QCOMPARE(overlay.frameGeometry().topLeft(), QPoint(16, 200));
    QCOMPARE(overlay.size(), QSize(160, 95));
    QCOMPARE(overlay.windowTitle(), QString("Picture"));
    overlay.move(300, 50);
    overlay.resize(210, 130);
    QTRY_COMPARE(overlay.size(), QSize(210, 130));
    const QRect last = overlay.geometry();

    QVERIFY(overlay.close());
    QCOMPARE(closed, 1);
    QVERIFY(!overlay.isVisible());
    QVERIFY(!host.Ctl().Get("OverlayForm").Visible);
    host.Ctl().SetVisible("OverlayForm", true);
    QVERIFY(overlay.isVisible());
    QCOMPARE(overlay.geometry(), last);
    QCOMPARE(closed, 1);
  }

  void ZoomWindowCoversTheScreenUntilAKeyOrClick() {
    PlayedSample sample;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
      const char* Name;
      std::function<void(QWidget*)> Send;
    } closers[] = {
        {"Shift alone", [](QWidget* w) { QTest::keyPress(w, Qt::Key_Shift); }},
        {"Ctrl alone", [](QWidget* w) { QTest::keyPress(w, Qt::Key_Control); }},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"a letter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Z); }},
        {"a left click",
         [](QWidget* w) {
           QTest::mouseClick(w, Qt::LeftButton, {}, {5, 5});
         }},
        {"a right click in the middle",
         [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center()); }},
    };
    for (const auto& closer : closers) {
      QRect covered;
      bool sameAsDrawn = false;
      WhileModal<TZoomForm> zoom([&](TZoomForm* form) {
        covered = form->geometry();
        gfx::Bitmap expected(form->width(), form->height());
        sample.Jigsaw->DrawZoomPicture(expected);
        sameAsDrawn = Grabbed(form) == expected;
        closer.Send(form);
      });
      QCOMPARE(ShowZoomForm(nullptr, *sample.Jigsaw), Answer::Ok);
      QVERIFY2(!zoom.StillOpen, closer.Name);
      QVERIFY2(zoom.Form.isNull(), closer.Name); // freed once closed
      QCOMPARE(covered, screen);
      QVERIFY(sameAsDrawn);
    }
  }

  void CongratulationsShowTheResultText() {
    Scheme scheme([](QPalette& p) { p.setColor(QPalette::WindowText, QColor(0, 96, 0)); });
    QtHost host;
    DefineAllControls(host.Ctl());
    const QString result = "You solved all 99 pieces in 61 minutes and 5 seconds, with 3 cheats";
    host.Ctl().SetCaption("CongratsDlg.JigStatus", result.toStdString());
    QString title, shown;
    QRect place;
    QColor colour;
    QSize client;
    WhileModal<TCongratsDlg> congrats([&](TCongratsDlg* form) {
      title = form->windowTitle();
      client = form->size();
      if (QLabel* status = LabelText(form, "You solved")) {
        shown = status->text();
        place = status->geometry();
        colour = status->palette().color(QPalette::WindowText);
      }
      QTest::mouseClick(form->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QCOMPARE(ShowCongratsDlg(host, nullptr), Answer::Ok);
    QVERIFY(!congrats.StillOpen);
    QVERIFY(congrats.Form.isNull());
    QCOMPARE(title, QString("You solved it!"));
    QCOMPARE(client, QSize(371, 266));
    QCOMPARE(shown, result);
    QCOMPARE(place, QRect(140, 108, 209, 97));
    QCOMPARE(colour, QColor(0, 96, 0)); // laid out in black: the scheme's text colour
  }

  void AboutThisJigsawShowsTheJigsawsTexts() {
    Scheme scheme([](QPalette& p) { p.setColor(QPalette::WindowText, QColor(0, 96, 0)); });
    PlayedSample sample;
    TAboutJigDlg about(sample.Host, nullptr, [&] { return sample.Jigsaw.get(); });
    std::map<QString, QString> shown;
    std::map<QString, QColor> colours;
    QString memo;
    auto read = [&](TAboutJigDlg* form) {
      for (const char* start : {"Title:", "A Cup of Coffee", "Pemberloft Games", "You have solved"})
        if (QLabel* label = LabelText(form, start)) {
          shown[start] = label->text();
          colours[start] = label->palette().color(QPalette::WindowText);
        }
      memo = form->findChild<QTextEdit*>()->toPlainText();
      form->accept();
    };
    for (int opening = 0; opening < 2; ++opening) {
      shown.clear();
      // Each opening fills the window anew.
      sample.Host.Ctl().SetCaption("AboutJigDlg.TitleName", "stale");
      WhileModal<TAboutJigDlg> open(read);
      about.exec();
      QVERIFY(!open.StillOpen);
      QCOMPARE(shown["Title:"], QString("Title:"));
      QCOMPARE(shown["A Cup of Coffee"], QString("A Cup of Coffee"));
      QCOMPARE(shown["Pemberloft Games"], QString("Pemberloft Games"));
      QVERIFY(shown["You have solved"].startsWith(
          QString("You have solved 0 out of %1 pieces").arg(sample.Jigsaw->PieceTotal())));
      QVERIFY(memo.startsWith("A Cup of Coffee\n\nA red espresso cup"));
      // Laid out in black, filled after the scheme's colours were given: still the scheme's.
      for (const auto& [start, colour] : colours) QCOMPARE(colour, QColor(0, 96, 0));
      QCOMPARE(colours.size(), size_t(4));
    }
  }

  void AboutThisJigsawMemoTakesTheSchemesTextOnAColouredWindow() {
    const struct {
      QColor Window, Text, Memo;
    } schemes[] = {
        {Qt::white, QColor(0, 96, 0), QColor(0, 0, 128)},                   // navy as laid out
        {QColor(40, 40, 40), QColor(230, 230, 200), QColor(230, 230, 200)}, // dark scheme
        {QColor(255, 255, 254), QColor(0, 96, 0), QColor(0, 96, 0)},        // nearly white
    };
    for (const auto& s : schemes) {
      Scheme scheme([&](QPalette& p) {
        p.setColor(QPalette::Base, s.Window);
        p.setColor(QPalette::Text, s.Text);
      });
      QtHost host;
      DefineAllControls(host.Ctl());
      TAboutJigDlg about(host, nullptr, [] { return static_cast<TJigsaw*>(nullptr); });
      QColor memo;
      WhileModal<TAboutJigDlg> open([&](TAboutJigDlg* form) {
        memo = form->findChild<QTextEdit*>()->palette().color(QPalette::Text);
        form->accept();
      });
      about.exec();
      QCOMPARE(memo, s.Memo);
    }
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
