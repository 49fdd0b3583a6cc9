// Start-up: with and without an object, with one that is refused or cannot
// be opened, the splash flags, the splash screen itself, the frame.
#include <QtCore/QScopeGuard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <future>
#include <string>

#include "app/splash_window.h"
#include "platform/input.h"
#include "tests/app/desktop_test_registry.h"
#include "tests/app/desktop_test_support.h"
#include "view/load_object.h"
#include "view/render_settings.h"

namespace krovane::test {

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // No arguments: the frame, centred, the arrow, the splash for a second.
  void withoutObject() {
    Program program({}, /*keepSplash=*/true);
    QVERIFY(program.started());
    CSplashWindow* splash = CSplashWindow::Current();
    QVERIFY(splash != nullptr);
    QCOMPARE(splash->size(), QSize(520, 317));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY((splash->geometry().center() - work.center()).manhattanLength() <= 1);

    QCOMPARE(program.App().CommandLinePath(), std::string());
    CMainFrame& frame = program.Frame();
    QCOMPARE(frame.windowTitle(), QString("Krovane for LW"));
    QCOMPARE(frame.size(), QSize(320, 320));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(frame.pos(), QPoint(screen.width() / 2 - 160, screen.height() / 2 - 160));
    QCOMPARE(program.View().State().showArrow, true);
    QCOMPARE(program.App().Document().Title(), QString("Untitled"));
    QVERIFY(program.Watcher().boxes.empty());  // ref.rgb was found beside the program

    QVERIFY(program.WaitShown());
    const int swaps = program.Window().SwapCount();
    QTRY_VERIFY_WITH_TIMEOUT(CSplashWindow::Current() == nullptr, 3000);  // closes by itself
    QTRY_VERIFY(program.Window().SwapCount() > swaps);  // what it covered is drawn again

    // The arrow outline, lit grey, on black.
    const QImage view = program.GrabView();
    QVERIFY(CountNonBackground(view, Qt::black) > 50);
    QCOMPARE(view.pixelColor(2, 2), QColor(Qt::black));
  }

  // An object on the command line is loaded during start-up and shown in the
  // window; a screenshot of the whole frame shows menu, toolbar and object.
  void withObject() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.started());
    QCOMPARE(program.App().CommandLinePath(), SamplePath().toStdString());
    QCOMPARE(program.View().State().showArrow, false);
    QCOMPARE(program.App().Viewer().model.pointCount, 7200u);
    QVERIFY(program.WaitShown());

    const QImage shot = program.GrabFrame();
    SaveForInspection(shot, "startup_with_object.png");
    QCOMPARE(shot.size(), QSize(320, 320));
    // Menu bar and toolbar are drawn in the frame's light colours ...
    const QPoint viewAt = program.Frame().ViewWidget()->mapTo(&program.Frame(), QPoint(0, 0));
    QVERIFY(viewAt.y() > 20);
    QVERIFY(shot.pixelColor(300, 5).lightness() > 150);
    // ... and the view holds the knot's three colours on black.
    const QImage view = shot.copy(QRect(viewAt, program.Frame().ViewWidget()->size()));
    int red = 0, yellow = 0, blue = 0;
    for (int y = 0; y < view.height(); ++y) {
      for (int x = 0; x < view.width(); ++x) {
        const QColor c = view.pixelColor(x, y);
        if (c.red() > 120 && c.green() < 70 && c.blue() < 70) ++red;
        if (c.red() > 120 && c.green() > 90 && c.blue() < 60) ++yellow;
        if (c.blue() > 120 && c.red() < c.blue() - 40) ++blue;
      }
    }
    QVERIFY2(red > 300 && yellow > 300 && blue > 300,
             qPrintable(QString("red %1 yellow %2 blue %3").arg(red).arg(yellow).arg(blue)));
    QCOMPARE(view.pixelColor(2, 2), QColor(Qt::black));
  }

  // A file the reader refuses: its message comes during the view's set-up,
  // before the splash opens; the view then shows the background only.
  void refusedObject() {
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "notes.lwo", QByteArray("FORM\0\0\0\4ILBM", 12));
    Program program({path.toStdString()});
    QVERIFY(program.started());
    QCOMPARE(program.Watcher().boxes.size(), size_t(1));
    const SeenBox& box = program.Watcher().boxes.front();
    QCOMPARE(box.text, QString("Try a LightWave Object File"));
    QCOMPARE(box.caption, QString("Krovane"));  // no caption of its own
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QVERIFY(!box.splashWasShown);
    QCOMPARE(program.View().State().showArrow, false);
    QCOMPARE(program.View().State().boundingRadius, 0.3);  // not framed
    QVERIFY(program.WaitShown());
    QCOMPARE(CountNonBackground(program.GrabView(), Qt::black), 0);
  }

  // The object read ahead on another thread while Qt starts leaves the
  // program as reading it at set-up does: loaded, refused, or not opened,
  // with the same messages in the same order.
  void readAheadObject() {
    QTemporaryDir dir;
    const std::string refused =
        WriteFile(dir, "notes.lwo", QByteArray("FORM\0\0\0\4ILBM", 12)).toStdString();
    for (const std::string& path :
         {SamplePath().toStdString(), refused, dir.filePath("missing.lwo").toStdString()}) {
      struct Outcome {
        std::uint32_t points;
        bool arrow;
        double radius;
        QStringList texts;
      };
      auto start = [&](bool ahead) {
        std::future<PreparedObject> reading;
        if (ahead)
          reading = std::async(std::launch::async, ReadObjectFile, path, kStartupThreshold);
        Program program({path}, false, nullptr, ahead ? &reading : nullptr);
        Outcome o{program.App().Viewer().model.pointCount,
                  program.View().State().showArrow,
                  program.View().State().boundingRadius,
                  {}};
        for (const SeenBox& box : program.Watcher().boxes)
          o.texts.push_back(box.caption + box.text);
        return o;
      };
      const Outcome plain = start(false);
      const Outcome ahead = start(true);
      QCOMPARE(ahead.points, plain.points);
      QCOMPARE(ahead.arrow, plain.arrow);
      QCOMPARE(ahead.radius, plain.radius);
      QCOMPARE(ahead.texts, plain.texts);
    }
  }

  // A path that names no file (here a splash flag, which stays in the text):
  // the view says so, reads nothing and keeps the arrow; no splash.
  void flagsAndMissingFiles() {
    for (const char* flag : {"-Embedding", "/Automation"}) {
      Program program({flag}, /*keepSplash=*/true);
      QVERIFY(program.started());
      QCOMPARE(program.App().CommandLinePath(), std::string(flag));
      QVERIFY(CSplashWindow::Current() == nullptr);
      QCOMPARE(program.Watcher().boxes.size(), size_t(1));
      QVERIFY(program.Watcher().boxes[0].text.startsWith("Cannot open the file"));
      QVERIFY(program.Watcher().boxes[0].text.contains(flag));
      QCOMPARE(program.View().State().showArrow, true);
    }
  }

  // A key pressed while the splash is up closes it and still reaches the
  // view (key 2 turns the model to its side view); so does a mouse press,
  // and a key of the accelerator table (F6 still sends its command).
  void splashClosesOnPress() {
    // Only the presses may close the splash here, however slow the machine.
    CSplashWindow::SetTimerPeriod(60000);
    const auto restore = qScopeGuard([] { CSplashWindow::SetTimerPeriod(kSplashTimerMs); });
    {
      Program program({SamplePath().toStdString()}, /*keepSplash=*/true);
      QVERIFY(program.WaitShown());
      QVERIFY(CSplashWindow::Current() != nullptr);
      QTest::keyClick(&program.Window(), Qt::Key_2);
      QVERIFY(CSplashWindow::Current() == nullptr);
      QCOMPARE(program.View().State().rotation[2], 1.0);  // side view
      QCOMPARE(program.View().State().rotation[8], -1.0);
    }
    {
      Program program({}, /*keepSplash=*/true);
      QVERIFY(program.WaitShown());
      CSplashWindow* splash = CSplashWindow::Current();
      QVERIFY(splash != nullptr);
      CSplashWindow::OpenSplash(&program.Frame());  // one is up: nothing happens
      QCOMPARE(CSplashWindow::Current(), splash);
      QTest::mousePress(&program.Window(), Qt::LeftButton, {}, QPoint(37, 41));
      QVERIFY(CSplashWindow::Current() == nullptr);
      QCOMPARE(program.View().State().lastMouseX, 37);
      QCOMPARE(program.View().State().lastMouseY, 41);
      QTest::mouseRelease(&program.Window(), Qt::LeftButton, {}, QPoint(37, 41));
    }
    {
      Program program({SamplePath().toStdString()}, /*keepSplash=*/true);
      QVERIFY(program.WaitShown());
      QVERIFY(program.Focus());
      QVERIFY(CSplashWindow::Current() != nullptr);
      QSignalSpy nextPane(program.Frame().Action(Command::kNextPane), &QAction::triggered);
      QTest::keyClick(&program.Window(), Qt::Key_F6);
      QVERIFY(CSplashWindow::Current() == nullptr);
      QCOMPARE(nextPane.count(), 1);
    }
  }

  // Menus, toolbar and accelerators as the user finds them.
  void menusAndToolbar() {
    Program program({});
    CMainFrame& frame = program.Frame();
    QStringList menus;
    for (QAction* a : frame.menuBar()->actions()) {
      QStringList items;
      for (QAction* item : a->menu()->actions())
        items << (item->isSeparator() ? QString("-") : item->text());
      menus << a->text() + ": " + items.join(", ");
    }
    QCOMPARE(menus, QStringList({"&File: &Spin\tCtrl+S, &New\tCtrl+N, Open &Recent, Next &Object, "
                                 "Pre&vious Object, -, Save &Picture..., &Export..., -, E&xit",
                                 "&Edit: &Copy Picture",
                                 "&View: &Toolbar, &Options, &Environment map, &Full Screen",
                                 "&Help: &About Krovane..."}));
    QToolBar* bar = frame.ToolBar();
    QStringList tips;
    for (QAction* a : bar->actions()) tips << a->toolTip();
    QCOMPARE(tips, QStringList({"Toggle Spin", " Load Object", " Options", "About",
                                " Environment mapping"}));
    QCOMPARE(bar->iconSize(), QSize(16, 15));
    QVERIFY(bar->isMovable() && bar->isFloatable());
    QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
    QCOMPARE(frame.toolBarArea(bar), Qt::TopToolBarArea);
    QCOMPARE(frame.Action(Command::kLoadNewObject)->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+N"), QKeySequence("Ctrl+O")}));
    const struct {
      Command command;
      const char* keys;
    } shortcuts[] = {
        {Command::kSpin, "Ctrl+S"},        {Command::kExit, "Ctrl+Q"},
        {Command::kNextObject, "PgDown"},  {Command::kPreviousObject, "PgUp"},
        {Command::kCopyPicture, "Ctrl+C"}, {Command::kFullScreen, "F11"},
    };
    for (const auto& s : shortcuts)
      QCOMPARE(frame.Action(s.command)->shortcut(), QKeySequence(s.keys));
    QCOMPARE(frame.Action(Command::kNextPane)->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(frame.Action(Command::kPreviousPane)->shortcut(),
             QKeySequence(Qt::SHIFT | Qt::Key_F6));
  }
};

KROVANE_DESKTOP_TEST(StartupTest, "startup");

}  // namespace krovane::test

#include "startup_test.moc"
