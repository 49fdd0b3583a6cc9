// The view's keys whatever the user touched last (a toolbar button, the
// menu, a dialog), the picture when the view's size changes without input,
// and the standard keys Ctrl+O, Ctrl+Q and F11.
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <functional>

#include "platform/input.h"
#include "tests/app/desktop_test_registry.h"
#include "tests/app/desktop_test_support.h"

namespace krovane::test {

namespace {

// 1, 2 or 3 for the fixed view the rotation shows, 0 for none of them.
int Facing(const ViewState& state) {
  const double* m = state.rotation;
  if (m[0] == 1.0 && m[5] == 1.0 && m[10] == 1.0) return 1;
  if (m[2] == 1.0 && m[8] == -1.0) return 2;
  if (m[6] == 1.0) return 3;
  return 0;
}

// Chooses the command from the menu with the given title by clicking
// through the X server, as a user does.
bool ChooseFromMenu(CMainFrame& frame, const char* title, Command command) {
  QMenuBar* bar = frame.menuBar();
  QAction* menuAction = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == title) menuAction = a;
  if (menuAction == nullptr || !ClickAt(bar, bar->actionGeometry(menuAction))) return false;
  QMenu* menu = menuAction->menu();
  if (!QTest::qWaitForWindowExposed(menu)) return false;
  return ClickAt(menu, menu->actionGeometry(frame.Action(command)));
}

}  // namespace

class FocusTest : public QObject {
  Q_OBJECT

 private slots:
  // After each thing the user may touch, through the X server as a user
  // does, the view's keys still turn the object to its fixed views, C still
  // resets pan and zoom, and any key still stops the turning. The window
  // keeps the keyboard all along (the program gives the frame back the
  // focus after its dialogs; there is no window manager under Xvfb).
  void viewKeysAfterToolbarMenuAndDialogs() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    QVERIFY(program.Focus());
    if (!PressKeys("2")) QSKIP("xdotool is not installed (scripts/deps installs it)");
    QCOMPARE(Facing(program.View().State()), 2);
    CMainFrame& frame = program.Frame();
    QToolBar* bar = frame.ToolBar();
    auto clickButton = [&](Command command) {
      return ClickAt(bar, bar->actionGeometry(frame.Action(command)));
    };
    auto expectDialog = [&](bool* seen) {
      program.Watcher().Expect([seen](QWidget* d) {
        *seen = true;
        Later([d] { QTest::keyClick(d, Qt::Key_Escape); });
      });
    };

    struct Step {
      const char* what;
      std::function<bool()> use;
    };
    bool options = false, about = false, chooser = false;
    const Step steps[] = {
        {"toolbar button", [&] { return clickButton(Command::kEnvironmentMap); }},
        {"menu item", [&] { return ChooseFromMenu(frame, "&View", Command::kEnvironmentMap); }},
        {"Options dialog",
         [&] {
           expectDialog(&options);
           return clickButton(Command::kOptions) && QTest::qWaitFor([&] { return options; });
         }},
        {"About box",
         [&] {
           expectDialog(&about);
           return ChooseFromMenu(frame, "&Help", Command::kAbout) &&
                  QTest::qWaitFor([&] { return about; });
         }},
        {"file chooser cancelled",
         [&] {
           expectDialog(&chooser);
           return PressKeys("ctrl+n") && QTest::qWaitFor([&] { return chooser; });
         }},
    };
    const char* keys[] = {"1", "3", "2"};
    int k = 0;
    for (const Step& step : steps) {
      qInfo("after the %s", step.what);
      // The object turns by its last step until a key stops it.
      QTest::mousePress(&program.Window(), Qt::LeftButton, {}, QPoint(100, 100));
      QTest::mouseMove(&program.Window(), QPoint(104, 100));
      QTest::mouseRelease(&program.Window(), Qt::LeftButton, {}, QPoint(104, 100));
      QCOMPARE(program.View().State().rotationStepX, 4);
      QVERIFY(step.use());
      QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
      QTRY_VERIFY(QApplication::activeWindow() == &frame);

      QVERIFY(PressKeys("x"));
      QCOMPARE(program.View().State().rotationStepX, 0);
      const char* key = keys[k++ % 3];
      QVERIFY(PressKeys(key));
      QCOMPARE(Facing(program.View().State()), key[0] - '0');
      program.View().State().panX = 0.25;
      QVERIFY(PressKeys("c"));
      QCOMPARE(program.View().State().panX, 0.0);
    }
    QCOMPARE(program.Watcher().handlersLeft(), 0);
    QVERIFY(program.Watcher().boxes.empty());
  }

  // Whatever changes the view's size (the toolbar hidden or shown again
  // from the menu, docked on another side), the view shows a frame of the
  // new size and aspect at once, with no input after the change.
  void sizeChangeRepaints() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    QVERIFY(program.Focus());
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
      QSKIP("xdotool is not installed (scripts/deps installs it)");
    CMainFrame& frame = program.Frame();
    QToolBar* bar = frame.ToolBar();
    struct Change {
      const char* what;
      std::function<void()> make;
    };
    const Change changes[] = {
        {"toolbar hidden", [&] { QVERIFY(ChooseFromMenu(frame, "&View", Command::kToolbar)); }},
        {"toolbar shown", [&] { QVERIFY(ChooseFromMenu(frame, "&View", Command::kToolbar)); }},
        {"toolbar on the left", [&] { frame.addToolBar(Qt::LeftToolBarArea, bar); }},
    };
    for (const Change& change : changes) {
      qInfo("%s", change.what);
      const QSize before = frame.ViewWidget()->size();
      const int swaps = program.Window().SwapCount();
      change.make();
      QTRY_VERIFY(frame.ViewWidget()->size() != before);
      QTRY_VERIFY(program.Window().SwapCount() > swaps);
      QTest::qWait(50);  // the swap reaches the screen
      const QSize size = frame.ViewWidget()->size();
      const ViewState& state = program.View().State();
      QCOMPARE(QSize(state.clientWidth, state.clientHeight), size);
      QCOMPARE(state.aspectRatio, static_cast<float>(double(size.width()) / size.height()));
      // What the screen shows is what the view draws at that size when
      // asked again.
      const QImage shown = program.GrabView();
      QVERIFY(program.Redraw());
      const QImage drawn = program.GrabView();
      QCOMPARE(shown.size(), size);
      if (shown != drawn) {
        SaveForInspection(shown, "size_change_shown.png");
        SaveForInspection(drawn, "size_change_drawn.png");
        QFAIL(qPrintable(QString("the screen shows a stale picture after: ") + change.what));
      }
    }
  }

  // Ctrl+O opens an object as Ctrl+N does, F11 switches full screen on and
  // off with the menu's check mark, Ctrl+Q quits.
  void standardKeys() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    QVERIFY(program.Focus());
    ScriptedChooser chooser;
    program.Frame().SetFileChooser(&chooser);
    if (!PressKeys("ctrl+o")) QSKIP("xdotool is not installed (scripts/deps installs it)");
    QTRY_COMPARE(chooser.asked.size(), size_t(1));
    QCOMPARE(chooser.asked[0].mode, FileChoice::Mode::kOpen);
    QCOMPARE(chooser.asked[0].filters,
             (std::vector<std::string>{"LightWave3D Obj (*.lwo)", "All Files (*)"}));

    QAction* fullScreen = program.Frame().Action(Command::kFullScreen);
    QVERIFY(PressKeys("F11"));
    QTRY_VERIFY(program.Frame().isFullScreen());
    QVERIFY(fullScreen->isChecked());
    QVERIFY(PressKeys("F11"));
    QTRY_VERIFY(!program.Frame().isFullScreen());
    QVERIFY(!fullScreen->isChecked());

    QVERIFY(PressKeys("ctrl+q"));
    QTRY_VERIFY(!program.Frame().isVisible());
    QVERIFY(program.Frame().GetActiveView() == nullptr);
    QVERIFY(program.Watcher().boxes.empty());
  }
};

KROVANE_DESKTOP_TEST(FocusTest, "focus");

}  // namespace krovane::test

#include "focus_test.moc"
