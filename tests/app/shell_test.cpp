// The Qt shell on the offscreen platform: widgets follow the control registry,
// commands flip it, hints reach the status line, and the welcome and farewell
// windows show the gift's texts.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "app/aboutjig.h"
#include "app/congrats.h"
#include "app/elided_label.h"
#include "app/form_colors.h"
#include "app/main_form.h"
#include "app/overlay.h"
#include "app/qt_host.h"
#include "app/splash.h"
#include "app/zoom.h"
#include "game/jigsaw.h"
#include "host/forms.h"
// The remaining windows: piece size, about, quick help, mouse action, colour, order form.
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/about.h"
#include "app/glyphs.h"
#include "app/mouseact.h"
#include "app/order.h"
#include "app/quickhlp.h"
#include "app/scale.h"
#include "game/dialogs.h"
#include "util/jiginfo.h"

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
  ~PlayedSample() { Jigsaw.reset(); }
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

// The remaining windows' tests: modal windows answered in turn.
namespace {

// Does each step on the next modal window of its type, in order, as the
// windows open (nested ones too). A window left waiting for five seconds is
// closed and counted, so that a missing step fails a test instead of hanging it.
class ModalSteps : public QObject {
public:
  ModalSteps() {
    connect(&FTimer, &QTimer::timeout, this, &ModalSteps::Poll);
    FTimer.start(20);
    FSince.start();
  }
  template <class T> ModalSteps& Then(std::function<void(T*)> act) {
    FSteps.emplace_back([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                        [act](QWidget* w) { act(qobject_cast<T*>(w)); });
    return *this;
  }
  bool AllDone() const { return FSteps.empty() && Closed == 0; }
  int Closed = 0;

private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (!FSteps.empty() && FSteps.front().first(modal)) {
      // Run once this poll is over, so that a window the step opens (which
      // runs its own event loop) is polled for the next step.
      auto act = FSteps.front().second;
      FSteps.pop_front();
      FSince.restart();
      QTimer::singleShot(0, modal, [act, modal] { act(modal); });
      return;
    }
    if (FSince.elapsed() > 5000) {
      ++Closed;
      if (auto* d = qobject_cast<QDialog*>(modal)) d->done(QDialog::Rejected);
    }
  }

  QTimer FTimer;
  QElapsedTimer FSince;
  std::deque<std::pair<std::function<bool(QWidget*)>, std::function<void(QWidget*)>>> FSteps;
};

template <class T> T* ChildWithText(QWidget* form, const QString& text) {
  for (T* w : form->findChildren<T*>())
    if (w->text() == text) return w;
  return nullptr;
}

QLineEdit* EditAt(QWidget* form, const ControlState& s) {
  for (QLineEdit* edit : form->findChildren<QLineEdit*>())
    if (edit->geometry().topLeft() == QPoint(s.Left, s.Top)) return edit;
  return nullptr;
}

// A program's standard output, or "" when it cannot run.
QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ShellTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    namespace fs = std::filesystem;
    fs::current_path(fs::temp_directory_path());
    // The windows close with "Save game..." ticked: their games go to folders
    // of the test's own, and no game of an earlier run is resumed.
    const fs::path own = fs::temp_directory_path() / "zodu-shell-tests";
    fs::remove_all(own);
    fs::create_directories(own / "run");
    fs::permissions(own / "run", fs::perms::owner_all);
    ::setenv("XDG_DATA_HOME", (own / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (own / "run").c_str(), 1);
    fs::remove(fs::path(ZODU_SAMPLE + std::string(".sav")));
  }
  void cleanupTestCase() { std::filesystem::remove(ZODU_SAMPLE + std::string(".sav")); }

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
    QAction* wood = ActionNamed(&form, "&Wood");
    wood->trigger();
    QCOMPARE(c.Get("Outlines").Tag, 3);
    QVERIFY(c.Checked("OutlinesWood"));
    QVERIFY(!c.Checked("OutlinesCard"));
    // Radio items, each showing the registry's mark.
    QVERIFY(wood->actionGroup() && wood->actionGroup()->isExclusive());
    QVERIFY(wood->isChecked());
    QVERIFY(!ActionNamed(&form, "&Card")->isChecked());
  }

  void HintsGoToTheStatusLine() {
    TMainForm form(ZODU_SAMPLE);
    QStatusTipEvent tip("Show the toolbar");
    QApplication::sendEvent(&form, &tip);
    QCOMPARE(QString::fromStdString(form.GetHost().Ctl().Get("StatusLine").Caption),
             QString("Show the toolbar"));
  }

  void AnEmptyTipTakesAwayOnlyTheHintItFollows() {
    TMainForm form(ZODU_SAMPLE);
    const Controls& c = form.GetHost().Ctl();
    auto tip = [&](const char* text) {
      QStatusTipEvent event(text);
      QApplication::sendEvent(&form, &event);
    };
    tip("Show the toolbar");
    tip("");
    QCOMPARE(QString::fromStdString(c.Get("StatusLine").Caption), QString());
    // What the engine says stays when the mouse leaves a widget.
    SetStatusText(form.GetHost(), "No sound device is available, so the music cannot play.");
    tip("");
    QCOMPARE(QString::fromStdString(c.Get("StatusLine").Caption),
             QString("No sound device is available, so the music cannot play."));
    // A dialog's hint goes with the dialog.
    TOrderDlg order(form.GetHost(), &form);
    order.show();
    QStatusTipEvent hint("Print the order form");
    QApplication::sendEvent(&order, &hint);
    QCOMPARE(QString::fromStdString(c.Get("StatusLine").Caption), QString("Print the order form"));
    order.hide();
    QCOMPARE(QString::fromStdString(c.Get("StatusLine").Caption), QString());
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
    QVERIFY(QString::fromStdString(lab.Caption)
                .startsWith("This free jigsaw gift was created by Pemberloft v4."));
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
    QTimer::singleShot(
        30, [&] { invitation = form->GetHost().Ctl().Get("SplashForm.ZoduLab").Caption; });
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
      for (const auto& [start, colour] : colours)
        QCOMPARE(colour, QColor(0, 96, 0));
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

  // ==== The remaining windows: piece size, about, quick help, mouse action, colour, order ====
  void PieceSizeDialogPreviewsLiveAppliesAndSpringsBack() {
    PlayedSample sample;
    TPieceSizeChooser chooser(sample.Host);
    TPieceSizeDlg dialog(sample.Host, nullptr, chooser);
    // A cut at new settings tells the picture window, through the host.
    int applied = 0;
    sample.Host.SetPictureChanged([&] { ++applied; });
    QSize client;
    QString title, scaleLabel, refusedLabel;
    bool previewMoved = false, styleOnlyPreviewed = false;
    int refusedTo = 0;
    ModalSteps steps;
    steps.Then<TPieceSizeDlg>([&](TPieceSizeDlg* form) {
      client = form->size();
      title = form->windowTitle();
      const QRect preview(10, 13, PreviewWidth, PreviewHeight);
      const QImage before = form->grab(preview).toImage();
      QScrollBar* scale = form->findChildren<QScrollBar*>().value(0);
      scale->setValue(150); // as a drag of the bar delivers it
      scaleLabel = ChildWithText<QLabel>(form, "150%") ? "150%" : "";
      const QImage moved = form->grab(preview).toImage();
      previewMoved = moved != before;
      for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->toolTip() == "Squares") b->click();
      styleOnlyPreviewed =
          form->grab(preview).toImage() != moved && sample.Jigsaw->Info().CutStyle == 1;
      // 96 cells of the 600 x 400 picture are 5 pixels wide at 10 %: refused.
      scale->setValue(10);
      refusedTo = scale->value();
      refusedLabel = ChildWithText<QLabel>(form, "150%") ? "150%" : "";
      ChildWithText<QToolButton>(form, "Apply")->click();
      ChildWithText<QPushButton>(form, "Cancel")->click();
    });
    const Answer answer = dialog.Chooser().Run(*sample.Jigsaw);
    QVERIFY(steps.AllDone());
    QCOMPARE(answer, Answer::Cancel);
    QCOMPARE(client, QSize(337, 264));
    QCOMPARE(title, QString("Set Piece Size and Shape"));
    QCOMPARE(scaleLabel, QString("150%"));
    QVERIFY(previewMoved);
    QVERIFY(styleOnlyPreviewed);
    QCOMPARE(refusedTo, 150);
    QCOMPARE(refusedLabel, QString("150%"));
    // Apply cut the jigsaw at the chosen settings; Cancel kept it.
    QCOMPARE(applied, 1);
    QCOMPARE(int(sample.Jigsaw->Info().Scale), 150);
    QCOMPARE(sample.Jigsaw->Info().CutStyle, 3);
    QCOMPARE(sample.Jigsaw->Picture().Width(), 900);
  }

  void ToolbarAndStyleGlyphsAreDrawnForEachScale() {
    const TGlyph glyphs[] = {TGlyph::Picture,       TGlyph::PieceSize, TGlyph::ArrangeAtEdge,
                             TGlyph::ArrangeInGrid, TGlyph::Sound,     TGlyph::Music,
                             TGlyph::Help};
    std::vector<QImage> drawn;
    auto check = [&](const QIcon& icon, int side, const QString& name) {
      const QByteArray what = name.toUtf8();
      const QImage one = icon.pixmap(QSize(side, side), 1.0).toImage();
      const QImage two = icon.pixmap(QSize(side, side), 2.0).toImage();
      QCOMPARE(one.size(), QSize(side, side));
      QCOMPARE(two.size(), QSize(2 * side, 2 * side));
      // Drawn anew at 2x, not blown up from 1x.
      QVERIFY2(two.convertToFormat(QImage::Format_ARGB32) !=
                   one.scaled(2 * side, 2 * side).convertToFormat(QImage::Format_ARGB32),
               what.constData());
      QVERIFY2(two.convertToFormat(QImage::Format_ARGB32) !=
                   one.scaled(2 * side, 2 * side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32),
               what.constData());
      int drawnPixels = 0;
      for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
          drawnPixels += qAlpha(one.pixel(x, y)) > 128;
      QVERIFY2(drawnPixels > side * side / 8, what.constData());
      for (const QImage& other : drawn)
        QVERIFY2(other != one, what.constData());
      drawn.push_back(one);
    };
    for (TGlyph glyph : glyphs)
      check(ToolbarGlyph(glyph), ToolbarGlyphSize, QString("toolbar glyph %1").arg(int(glyph)));
    drawn.clear();
    for (int style = 1; style <= 6; ++style)
      check(StyleGlyph(style), StyleGlyphSize, QString("style glyph %1").arg(style));
  }

  void QuickHelpListsTheMouseGesturesAndTheirEffects() {
    Scheme scheme([](QPalette& p) { p.setColor(QPalette::WindowText, QColor(0, 96, 0)); });
    QtHost host;
    DefineAllControls(host.Ctl());
    TQuickHelpDlg help(host, nullptr);
    QSize client;
    QString title;
    QRect gesture, effect;
    Qt::Alignment effectAlignment;
    QColor colour;
    ModalSteps steps;
    steps.Then<TQuickHelpDlg>([&](TQuickHelpDlg* form) {
      client = form->size();
      title = form->windowTitle();
      gesture = ChildWithText<QLabel>(form, "Shift+right mouse")->geometry();
      QLabel* shows = ChildWithText<QLabel>(form, "Show neighbor");
      effect = shows->geometry();
      effectAlignment = shows->alignment();
      colour = shows->palette().color(QPalette::WindowText);
      QTest::keyClick(form, Qt::Key_Escape);
    });
    QCOMPARE(host.ShowModal("QuickHelpDlg"), Answer::Cancel);
    QVERIFY(steps.AllDone());
    QCOMPARE(client, QSize(390, 384));
    QCOMPARE(title, QString("Quick help"));
    QCOMPARE(gesture.topLeft(), QPoint(11, 27 + 3 * 32));
    QCOMPARE(effect.x() + effect.width(), 347);
    QCOMPARE(effect.y(), 27 + 3 * 32);
    QVERIFY(effectAlignment & Qt::AlignRight);
    QCOMPARE(colour, QColor(0, 96, 0)); // laid out in black: the scheme's text colour
  }

  void AboutBoxShowsTheNoticeInTwoLinesBelowTheVersion() {
    QtHost host;
    DefineAllControls(host.Ctl());
    TAboutBox about(host, nullptr);
    for (int opening = 0; opening < 2; ++opening) {
      QSize client;
      QString title, notice;
      QPoint noticeAt;
      ModalSteps steps;
      steps.Then<TAboutBox>([&](TAboutBox* form) {
        client = form->size();
        title = form->windowTitle();
        QLabel* label = LabelText(form, "Copyright");
        notice = label->text();
        noticeAt = label->pos();
        QTest::mouseClick(ChildWithText<QPushButton>(form, "OK"), Qt::LeftButton);
      });
      QCOMPARE(ShowAboutBox(host), Answer::Ok);
      QVERIFY(steps.AllDone());
      QCOMPARE(client, QSize(397, 216));
      QCOMPARE(title, QString("About Pemberloft Zodu"));
      QCOMPARE(notice, QString("Copyright (c) 2026\nPemberloft Games.  All rights reserved."));
      QCOMPARE(noticeAt, QPoint(142, 42 + 15 * 3 / 2));
    }
  }

  void MouseDialogChoosesTheAlternativeRightButton() {
    QtHost host;
    DefineAllControls(host.Ctl());
    TMouseDlg mouse(host, nullptr);
    QSize client;
    bool defaultPreset = false;
    QString reminder;
    ModalSteps steps;
    steps
        .Then<TMouseDlg>([&](TMouseDlg* form) {
          client = form->size();
          defaultPreset = ChildWithText<QRadioButton>(form, "Default")->isChecked();
          QTest::mouseClick(ChildWithText<QRadioButton>(form, "Alternative"), Qt::LeftButton);
          QTest::mouseClick(ChildWithText<QPushButton>(form, "OK"), Qt::LeftButton);
        })
        .Then<QMessageBox>([&](QMessageBox* box) {
          reminder = box->text();
          box->accept();
        });
    QCOMPARE(RightMouseButtonClick(host, 0), 1);
    QVERIFY(steps.AllDone());
    QCOMPARE(client, QSize(294, 134));
    QVERIFY(defaultPreset);
    QCOMPARE(reminder, QString(AlternativeMouseText));
  }

  void OrderFormChecksTheFieldsThenPrintsItselfToPdf() {
    QtHost host;
    DefineAllControls(host.Ctl());
    std::vector<int> played;
    host.SetSoundPlayer([&](int slot) { played.push_back(slot); });
    host.Ctl().SetChecked("Sound", false);
    TOrderDlg order(host, nullptr);
    QTemporaryDir work;
    const QString pdf = work.filePath("order.pdf");
    order.Printer().setOutputFileName(pdf);
    // The whole sheet is the page, so the form's place on it is known.
    order.Printer().setFullPage(true);
    const auto& c = host.Ctl();
    QStringList shown;
    bool nameFocused = false;
    ModalSteps steps;
    auto answer = [&](QMessageBox* box) {
      shown << box->text();
      box->accept();
    };
    steps
        .Then<TOrderDlg>([&](TOrderDlg* form) {
          QCOMPARE(form->size(), QSize(595, 598));
          QCOMPARE(form->windowTitle(), QString("Order Form"));
          QTest::mouseClick(ChildWithText<QPushButton>(form, "Print"), Qt::LeftButton);
        })
        .Then<QMessageBox>(answer)
        .Then<TOrderDlg>([&](TOrderDlg* form) {
          nameFocused = form->focusWidget() == EditAt(form, c.Get("OrderDlg.Name"));
          for (auto [field, text] :
               {std::pair{"Name", "Ada Byron"}, std::pair{"Address", "1 St James's Square"},
                std::pair{"City", "London"}, std::pair{"Zip", "SW1Y 4JH"},
                std::pair{"Email", "ada@example.org"}, std::pair{"Source", "A magazine"}})
            QTest::keyClicks(EditAt(form, c.Get(std::string("OrderDlg.") + field)), text);
          QTest::mouseClick(ChildWithText<QPushButton>(form, "Print"), Qt::LeftButton);
        })
        .Then<QMessageBox>(answer);
    QCOMPARE(host.ShowModal("OrderDlg"), Answer::Ok);
    QVERIFY(steps.AllDone());
    QCOMPARE(shown, QStringList({"Please enter your full name.", ThanksText}));
    QVERIFY(nameFocused);
    QCOMPARE(QString::fromStdString(c.Get("OrderDlg.Name").Caption), QString("Ada Byron"));
    QCOMPARE(played, std::vector<int>{2}); // the order sound, with Sound off
    // The printed page holds the form as filled in, as wide as the sheet.
    QVERIFY(QFile::exists(pdf));
    const QString page = work.filePath("order");
    Output("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, page});
    const QImage printed(page + ".png");
    QVERIFY(!printed.isNull());
    const double fit = printed.width() / 595.0;
    auto darkIn = [&](const ControlState& field) {
      const QRect area(int((field.Left + 3) * fit), int((field.Top + 4) * fit),
                       int((field.Width - 6) * fit), int((field.Height - 8) * fit));
      int dark = 0;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          dark += qGray(printed.pixel(x, y)) < 128;
      return dark;
    };
    QVERIFY2(darkIn(c.Get("OrderDlg.Name")) > 10, "the name typed is printed");
    QVERIFY2(darkIn(c.Get("OrderDlg.Zip")) > 10, "the zip typed is printed");
    QCOMPARE(darkIn(c.Get("OrderDlg.Phone")), 0); // left empty
    // Between the bevel and the buttons, the form's own colour is printed white.
    QCOMPARE(printed.pixelColor(int(481 * fit), int(300 * fit)), QColor(Qt::white));
    // Nothing below the form.
    for (int y = int(600 * fit); y < printed.height(); y += 7)
      QCOMPARE(printed.pixelColor(printed.width() / 2, y), QColor(Qt::white));
  }

  void OrderWindowKeepsTheDesignedSizeWhereItFitsElseScrolls() {
    const QSize form(595, 598);
    const int bar = 16;
    const struct {
      const char* Case;
      QSize Available, Frame, Size;
      bool Scrolls;
    } cases[] = {
        {"a large screen", {1024, 768}, {10, 37}, {595, 598}, false},
        {"exactly the form and its frame", {605, 635}, {10, 37}, {595, 598}, false},
        {"a pixel too low: the vertical bar takes the width",
         {605, 634},
         {10, 37},
         {595, 597},
         true},
        {"1080p at scale 2, a panel and a title bar", {960, 508}, {2, 30}, {611, 478}, true},
        {"too narrow only", {500, 900}, {0, 0}, {500, 614}, true},
        {"too narrow, and the bar makes it too low", {500, 610}, {0, 0}, {500, 610}, true},
        {"too small both ways", {400, 300}, {0, 0}, {400, 300}, true},
        {"no room inside the frame", {30, 20}, {10, 37}, {64, 64}, true},
    };
    for (const auto& c : cases) {
      const FormFit fit = FitFormToScreen(form, c.Available, c.Frame, bar);
      QVERIFY2(fit.Size == c.Size, c.Case);
      QVERIFY2(fit.Scrolls == c.Scrolls, c.Case);
    }
  }

  void OrderFormLargerThanTheScreenScrollsToTheFocusAndPrintsWhole() {
    QtHost host;
    DefineAllControls(host.Ctl());
    Controls& c = host.Ctl();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A form larger than the screen, Print in its far corner.
    c.Change("OrderDlg.OrderDlg", [&](ControlState& s) {
      s.Width = screen.width() + 200;
      s.Height = screen.height() + 300;
    });
    c.Change("OrderDlg.OKBtn", [&](ControlState& s) {
      s.Left = screen.width() + 100;
      s.Top = screen.height() + 250;
    });
    for (auto [field, text] :
         {std::pair{"Address", "1 Sq"}, std::pair{"City", "London"}, std::pair{"Zip", "SW1Y"},
          std::pair{"Email", "ada@example.org"}, std::pair{"Source", "A friend"}})
      c.SetCaption(std::string("OrderDlg.") + field, text);
    host.Ctl().SetChecked("Sound", false);
    host.SetSoundPlayer([](int) {});
    TOrderDlg order(host, nullptr);
    QTemporaryDir work;
    const QString pdf = work.filePath("order.pdf");
    order.Printer().setOutputFileName(pdf);
    order.Printer().setFullPage(true);

    auto inView = [](TOrderDlg* form, QWidget* w) {
      QWidget* view = form->findChild<QScrollArea*>()->viewport();
      return view->rect().contains(QRect(w->mapTo(view, QPoint()), w->size()));
    };
    // The keyboard's window, as the window manager makes it, again after each message.
    auto activate = [](TOrderDlg* form) {
      form->activateWindow();
      return QTest::qWaitForWindowActive(form);
    };
    auto tabTo = [](QWidget* target) {
      for (int k = 0; k < 40 && QApplication::focusWidget() != target; ++k)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      return QApplication::focusWidget() == target;
    };
    QRect frame;
    bool barsShown = false, printHidden = false, printReached = false, nameReached = false;
    QString hinted;
    QStringList said;
    auto answer = [&](QMessageBox* box) {
      said << box->text();
      box->accept();
    };
    ModalSteps steps;
    steps
        .Then<TOrderDlg>([&](TOrderDlg* form) {
          if (!activate(form)) return form->reject();
          frame = form->frameGeometry();
          auto* scroller = form->findChild<QScrollArea*>();
          barsShown = scroller->verticalScrollBar()->isVisible() &&
                      scroller->horizontalScrollBar()->isVisible();
          QPushButton* print = ChildWithText<QPushButton>(form, "Print");
          printHidden = !inView(form, print);
          printReached = tabTo(print) && inView(form, print);
          // Its hint still reaches the status line from inside the scroller.
          QStatusTipEvent hint("Print the order form");
          QApplication::sendEvent(print, &hint);
          hinted = QString::fromStdString(c.Get("StatusLine").Caption);
          QTest::keyClick(print, Qt::Key_Space);
        })
        .Then<QMessageBox>(answer)
        .Then<TOrderDlg>([&](TOrderDlg* form) {
          if (!activate(form)) return form->reject();
          // The check gave the focus back to the empty name, in the top corner.
          QLineEdit* name = EditAt(form, c.Get("OrderDlg.Name"));
          nameReached = form->focusWidget() == name && inView(form, name);
          QTest::keyClicks(name, "Ada Byron");
          QPushButton* print = ChildWithText<QPushButton>(form, "Print");
          if (tabTo(print)) QTest::keyClick(print, Qt::Key_Space);
        })
        .Then<QMessageBox>(answer);
    QCOMPARE(host.ShowModal("OrderDlg"), Answer::Ok);
    QVERIFY(steps.AllDone());
    QVERIFY2(screen.contains(frame), "the window lies on the screen");
    QVERIFY(barsShown);
    QVERIFY(printHidden);
    QVERIFY(printReached);
    QCOMPARE(hinted, QString("Print the order form"));
    QVERIFY(nameReached);
    QCOMPARE(said, QStringList({"Please enter your full name.", ThanksText}));
    // The page holds the whole form, the name and the far corner alike.
    const QString page = work.filePath("order");
    Output("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, page});
    const QImage printed(page + ".png");
    QVERIFY(!printed.isNull());
    const double fit = printed.width() / double(screen.width() + 200);
    auto darkIn = [&](const ControlState& s) {
      int dark = 0;
      for (int y = int((s.Top + 4) * fit); y < int((s.Top + s.Height - 4) * fit); ++y)
        for (int x = int((s.Left + 3) * fit); x < int((s.Left + s.Width - 3) * fit); ++x)
          dark += qGray(printed.pixel(x, y)) < 128;
      return dark;
    };
    QVERIFY2(darkIn(c.Get("OrderDlg.Name")) > 10, "the name typed is printed");
    QVERIFY2(darkIn(c.Get("OrderDlg.OKBtn")) > 10, "the button in the far corner is printed");
  }

  void OrderFormWithoutAPrinterSaysSoAndStaysOpen() {
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("this machine has a printer");
    QtHost host;
    DefineAllControls(host.Ctl());
    std::vector<int> played;
    host.SetSoundPlayer([&](int slot) { played.push_back(slot); });
    for (auto [field, text] :
         {std::pair{"Name", "Ada Byron"}, std::pair{"Address", "1 Sq"}, std::pair{"City", "London"},
          std::pair{"Zip", "SW1Y"}, std::pair{"Email", "ada@example.org"},
          std::pair{"Source", "A friend"}})
      host.Ctl().SetCaption(std::string("OrderDlg.") + field, text);
    TOrderDlg order(host, nullptr);
    QString said;
    bool stillOpen = false;
    ModalSteps steps;
    steps
        .Then<TOrderDlg>([&](TOrderDlg* form) {
          QTest::mouseClick(ChildWithText<QPushButton>(form, "Print"), Qt::LeftButton);
        })
        .Then<QMessageBox>([&](QMessageBox* box) {
          said = box->text();
          box->accept();
        })
        .Then<TOrderDlg>([&](TOrderDlg* form) {
          stillOpen = form->isVisible();
          form->reject();
        });
    QCOMPARE(host.ShowModal("OrderDlg"), Answer::Cancel);
    QVERIFY(steps.AllDone());
    QCOMPARE(said, QString(NoPrinterText));
    QVERIFY(stillOpen);
    QVERIFY(played.empty());
  }

  void EveryRemainingCommandOpensItsWindow() {
    TMainForm form(ZODU_SAMPLE);
    QtHost& host = form.GetHost();
    new TQuickHelpDlg(host, &form);
    new TAboutBox(host, &form);
    new TOrderDlg(host, &form);
    new TMouseDlg(host, &form);
    const struct {
      const char* Item;
      std::function<bool(QWidget*)> IsIt;
    } commands[] = {
        {"&Quick Help!", [](QWidget* w) { return qobject_cast<TQuickHelpDlg*>(w) != nullptr; }},
        {"&Order full-version...",
         [](QWidget* w) { return qobject_cast<TOrderDlg*>(w) != nullptr; }},
        {"&About...", [](QWidget* w) { return qobject_cast<TAboutBox*>(w) != nullptr; }},
        {"Right Mouse Button...",
         [](QWidget* w) { return qobject_cast<TMouseDlg*>(w) != nullptr; }},
        {"&Background Color...",
         [](QWidget* w) { return qobject_cast<QColorDialog*>(w) != nullptr; }},
    };
    for (const auto& command : commands) {
      bool opened = false;
      ModalSteps steps;
      steps.Then<QDialog>([&](QDialog* dialog) {
        opened = command.IsIt(dialog);
        dialog->reject();
      });
      ActionNamed(&form, command.Item)->trigger();
      QVERIFY2(steps.AllDone(), command.Item);
      QVERIFY2(opened, command.Item);
    }
    // The toolbar's help button opens the quick help too.
    bool helped = false;
    ModalSteps steps;
    steps.Then<TQuickHelpDlg>([&](TQuickHelpDlg* dialog) {
      helped = true;
      dialog->reject();
    });
    for (QToolButton* b : form.findChildren<QToolButton*>())
      if (b->toolTip() == "Quick Help") b->click();
    QVERIFY(helped);
  }

  void ALongHintIsCutInsteadOfWideningTheWindow() {
    TMainForm form(ZODU_SAMPLE);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The jigsaw starts as soon as the window shows; its progress is over first.
    QTRY_VERIFY(form.PlayingJigsaw() != nullptr);
    const int width = form.width();
    const std::string hint(400, 'x');
    QStatusTipEvent tip(QString::fromStdString(hint));
    QApplication::sendEvent(&form, &tip);
    QApplication::processEvents();
    QCOMPARE(form.width(), width);
    QVERIFY(form.minimumSizeHint().width() < width);
    QCOMPARE(form.GetHost().Ctl().Get("StatusLine").Caption, hint);
    CloseNextDialog(QDialog::Rejected); // the farewell window
    form.close();
  }

  void StatusPanelsSitSideBySideAtEveryWidth() {
    // A copy of its own, so that the narrow board it saves is nobody else's.
    QTemporaryDir work;
    const QString gift = work.filePath("gift");
    QVERIFY(QFile::copy(ZODU_SAMPLE, gift));
    TMainForm form(gift.toStdString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Controls& c = form.GetHost().Ctl();
    auto* solved = form.findChild<TElidedLabel*>("SolvedStatus");
    auto* timer = form.findChild<TElidedLabel*>("TimerStatus");
    QVERIFY(solved && timer);
    // Both shown once the clock has ticked.
    QTRY_VERIFY(c.Get("SolvedStatus").Visible && c.Get("TimerStatus").Visible &&
                !solved->text().isEmpty() && !timer->text().isEmpty());
    QWidget* line = solved->parentWidget();
    // A long hint on the caption, which gives way first.
    QStatusTipEvent tip(QString(300, 'x'));
    QApplication::sendEvent(&form, &tip);
    auto shownIsWhole = [](TElidedLabel* panel) { return panel->ShownText() == panel->text(); };
    auto shownIsElided = [](TElidedLabel* panel) {
      const QString shown = panel->ShownText();
      return shown.isEmpty() || shown == panel->text() ||
             (shown.endsWith(QChar(0x2026)) && panel->text().startsWith(shown.chopped(1)));
    };
    auto layOut = [&](int width) {
      form.resize(width, 300);
      QTest::qWait(50);
    };
    auto sideBySide = [&](const QByteArray& at) {
      const QRect left = solved->geometry(), right = timer->geometry();
      QVERIFY2(solved->isVisible() && timer->isVisible(), at.constData());
      QVERIFY2(!left.intersects(right) && left.right() < right.left(), at.constData());
      QVERIFY2(line->rect().contains(left.united(right)), at.constData());
      for (TElidedLabel* panel : {solved, timer})
        QVERIFY2(panel->fontMetrics().horizontalAdvance(panel->ShownText()) <=
                     panel->contentsRect().width(),
                 at.constData());
    };

    layOut(603); // the designed width
    sideBySide("603");
    QVERIFY(shownIsWhole(solved) && shownIsWhole(timer));
    // The narrowest window keeps both panels whole.
    layOut(1);
    QCOMPARE(form.width(), form.minimumSizeHint().width());
    sideBySide("the minimum");
    QVERIFY(shownIsWhole(solved) && shownIsWhole(timer));
    // A window manager may make the window narrower still: the panels shrink, elided.
    form.setMinimumSize(1, 1);
    for (int width : {150, 100, 60, 30}) {
      layOut(width);
      QCOMPARE(form.width(), width);
      const QByteArray at = QByteArray::number(width);
      sideBySide(at);
      QVERIFY2(shownIsElided(solved) && shownIsElided(timer), at.constData());
      QVERIFY2(!shownIsWhole(solved) && !shownIsWhole(timer), at.constData());
    }
    CloseNextDialog(QDialog::Rejected); // the farewell window
    form.close();
  }

  void PopupEntriesShowTheirHintsOnTheStatusLine() {
    TMainForm form(ZODU_SAMPLE);
    QAction* entry = nullptr;
    // The board popup's entry, not the Tools menu's item of the same name.
    for (QMenu* menu : form.findChildren<QMenu*>()) {
      if (form.menuBar()->actions().contains(menu->menuAction())) continue;
      for (QAction* a : menu->actions())
        if (a->text() == "&Piece Size...") entry = a;
    }
    QVERIFY(entry);
    entry->hover();
    QCOMPARE(QString::fromStdString(form.GetHost().Ctl().Get("StatusLine").Caption),
             QString("Change the jigsaw piece size"));
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
