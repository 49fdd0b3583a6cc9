// The user's files: walking the objects of a folder with Page Down and Page
// Up, Open Recent, pictures of the view (Save Picture, Copy Picture), Export,
// and the window's place kept for the next run.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/input.h"
#include "platform/png_file.h"
#include "tests/app/desktop_test_registry.h"
#include "tests/app/desktop_test_support.h"
#include "tests/support/gltf_check.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/run_krovane.h"

namespace krovane::test {

namespace {

// An object of `corners` points in one face (so the point count tells which
// file was loaded).
QByteArray Polygon(int corners) {
  std::vector<Vec3f> points;
  LwobPolygon polygon;
  for (int i = 0; i < corners; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
    points.push_back({std::cos(a), std::sin(a), 0.0f});
    polygon.indices.push_back(static_cast<std::uint16_t>(i));
  }
  // Both windings, so one side faces the viewer whatever the culling.
  LwobPolygon reversed = polygon;
  std::reverse(reversed.indices.begin(), reversed.indices.end());
  const Bytes bytes = LwobBuilder()
                          .SurfaceNames({"Face"})
                          .Points(points)
                          .Polygons({polygon, reversed})
                          .Surface("Face", {Colr(200, 120, 40), Diff(200)})
                          .Build();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

QStringList RecentMenuTexts(CMainFrame& frame) {
  emit frame.RecentMenu()->aboutToShow();
  QStringList texts;
  for (QAction* a : frame.RecentMenu()->actions()) texts << a->text();
  return texts;
}

QImage ReadPicture(const QString& path) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  if (!ReadPng(QFile::encodeName(path).toStdString(), width, height, rgba).empty()) return {};
  return QImage(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888)
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  // Page Down and Page Up walk the objects of the current object's folder in
  // natural order (other files left out), wrapping at both ends; each is
  // loaded as a drop is: the document and the recent-file list follow.
  void walkFolder() {
    QTemporaryDir dir;
    const QString first = WriteFile(dir, "Obj1.LWO", Polygon(3));
    const QString second = WriteFile(dir, "obj2.lwo", Polygon(4));
    const QString third = WriteFile(dir, "obj10.lwo", Polygon(5));
    WriteFile(dir, "obj3.txt", "not an object");
    Program program({first.toStdString()});
    QVERIFY(program.WaitShown());
    QVERIFY(program.Focus());
    const std::uint32_t& points = program.App().Viewer().model.pointCount;
    QCOMPARE(points, 3u);
    if (!PressKeys("Next")) QSKIP("xdotool is not installed (scripts/deps installs it)");
    QTRY_COMPARE(points, 4u);
    QCOMPARE(program.App().Document().Title(), QString("obj2.lwo"));
    QVERIFY(PressKeys("Next"));
    QTRY_COMPARE(points, 5u);
    QVERIFY(PressKeys("Next"));
    QTRY_COMPARE(points, 3u);  // round to the first
    QVERIFY(PressKeys("Prior"));
    QTRY_COMPARE(points, 5u);  // and back to the last
    QCOMPARE(program.App().RecentFiles().Entries(), QStringList({third, first, second}));
    QVERIFY(program.Redraw());
    QVERIFY(CountNonBackground(program.GrabView(), Qt::black) > 100);
    QVERIFY(program.Watcher().boxes.empty());
  }

  // Before any object there is no folder to walk; a refused object still
  // counts as the place to walk on from.
  void walkWithoutOrPastObjects() {
    QTemporaryDir dir;
    const QString bad = WriteFile(dir, "a1.lwo", "FORM");
    const QString good = WriteFile(dir, "a2.lwo", Polygon(4));
    {
      Program program({});
      QVERIFY(program.WaitShown());
      program.Frame().Action(Command::kNextObject)->trigger();
      QCOMPARE(program.View().State().showArrow, true);
      QVERIFY(program.Watcher().boxes.empty());
    }
    Program program({good.toStdString()});
    QVERIFY(program.WaitShown());
    program.Frame().Action(Command::kNextObject)->trigger();
    QCOMPARE(program.Watcher().boxes.size(), size_t(1));  // the reader's refusal
    QCOMPARE(program.Frame().CurrentObjectPath(), bad.toStdString());
    program.Frame().Action(Command::kNextObject)->trigger();
    QCOMPARE(program.App().Viewer().model.pointCount, 4u);
  }

  // Open Recent lists the profile's files, newest first, and loads the one
  // chosen; one that has gone gets its notice and leaves the list. Objects
  // opened through the file chooser enter the list.
  void openRecent() {
    QTemporaryDir dir;
    const QString square = WriteFile(dir, "square & co.lwo", Polygon(4));
    const QString gone = dir.filePath("gone.lwo");
    const QString profile = QString("[Recent File List]\nFile1=%1\nFile2=%2\n").arg(gone, square);
    Program program({}, false, profile.toUtf8().constData());
    QVERIFY(program.WaitShown());
    CMainFrame& frame = program.Frame();
    QCOMPARE(RecentMenuTexts(frame),
             QStringList({"&1 " + gone, "&2 " + QString(square).replace("&", "&&")}));

    frame.RecentMenu()->actions()[1]->trigger();
    QCOMPARE(program.App().Viewer().model.pointCount, 4u);
    QCOMPARE(program.App().Document().Title(), QString("square & co.lwo"));
    QCOMPARE(program.App().RecentFiles().Entries(), QStringList({square, gone}));

    RecentMenuTexts(frame);
    frame.RecentMenu()->actions()[1]->trigger();
    QCOMPARE(program.Watcher().boxes.size(), size_t(1));
    QVERIFY(program.Watcher().boxes[0].text.startsWith("Cannot open the file"));
    QCOMPARE(program.App().Viewer().model.pointCount, 4u);
    QCOMPARE(program.App().RecentFiles().Entries(), QStringList({square}));

    ScriptedChooser chooser;
    frame.SetFileChooser(&chooser);
    chooser.answers.push_back(SamplePath().toStdString());
    frame.Action(Command::kLoadNewObject)->trigger();
    QCOMPARE(program.App().Viewer().model.pointCount, 7200u);
    QCOMPARE(RecentMenuTexts(frame),
             QStringList({"&1 " + SamplePath(), "&2 " + QString(square).replace("&", "&&")}));

    program.App().RecentFiles() = RecentFileList();
    QCOMPARE(RecentMenuTexts(frame), QStringList({"(empty)"}));
    QVERIFY(!frame.RecentMenu()->actions()[0]->isEnabled());
  }

  // Save Picture writes what krovane --render draws for the same object,
  // size and view, pixel for pixel; Copy Picture puts the same picture on
  // the clipboard. A cancelled chooser writes nothing; a folder that does
  // not exist gets a notice.
  void savePicture() {
    QTemporaryDir dir;
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    CMainFrame& frame = program.Frame();
    ScriptedChooser chooser;
    frame.SetFileChooser(&chooser);
    const int width = program.Window().ClientWidth(), height = program.Window().ClientHeight();
    const QString size = QString("%1x%2").arg(width).arg(height);

    struct Case {
      const char* name;
      std::function<void(CCubeView&)> set;
      std::vector<std::string> renderOptions;
    };
    const Case cases[] = {
        {"side view", [](CCubeView& v) { v.OnKeyDown(ViewKey::kSideView); }, {"--view", "2"}},
        {"turned, with the environment map",
         [width, height](CCubeView& v) {
           v.OnKeyDown(ViewKey::kFrontView);  // the start's rotation
           v.OnEnvironmentMap();
           v.OnLButtonDown(PointerState::kLeftButton, width / 2, height / 2);
           v.OnMouseMove(PointerState::kLeftButton, width / 2 + 30, height / 2 - 20);
           v.OnKeyDown(ViewKey::kOther);  // stops the turning where it stands
         },
         {"--envmap", "--turn", "30,-20"}},
    };
    for (const Case& c : cases) {
      qInfo("%s", c.name);
      c.set(program.View());
      const QString saved = dir.filePath(QString(c.name) + ".png");
      chooser.answers.push_back(QFile::encodeName(saved).toStdString());
      frame.Action(Command::kSavePicture)->trigger();
      QCOMPARE(chooser.asked.back().mode, FileChoice::Mode::kSave);
      QCOMPARE(chooser.asked.back().start,
               QString(SamplePath()).replace(".lwo", ".png").toStdString());

      const QString rendered = dir.filePath(QString(c.name) + " render.png");
      std::vector<std::string> args = {QFile::encodeName(rendered).toStdString(), "--size",
                                       size.toStdString()};
      args.insert(args.end(), c.renderOptions.begin(), c.renderOptions.end());
      args.push_back(SamplePath().toStdString());
      args.insert(args.begin(), "--render");
      const ProgramResult result = RunKrovane(args, dir.path().toStdString());
      QVERIFY2(result.status == 0, result.err.c_str());

      const QImage mine = ReadPicture(saved), theirs = ReadPicture(rendered);
      QCOMPARE(mine.size(), QSize(width, height));
      QVERIFY(CountNonBackground(mine, Qt::black) > 1000);
      if (mine != theirs) {
        SaveForInspection(mine, "save_picture_window.png");
        SaveForInspection(theirs, "save_picture_render.png");
        QFAIL(qPrintable(QString("the saved picture differs from --render: ") + c.name));
      }

      frame.Action(Command::kCopyPicture)->trigger();
      QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), mine);
    }

    chooser.answers.push_back("");  // cancelled
    frame.Action(Command::kSavePicture)->trigger();
    chooser.answers.push_back(QFile::encodeName(dir.filePath("no/such/folder.png")).toStdString());
    frame.Action(Command::kSavePicture)->trigger();
    QCOMPARE(program.Watcher().boxes.size(), size_t(1));
    QVERIFY(program.Watcher().boxes[0].text.startsWith("Cannot save the picture as "));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);
  }

  // Export writes the object as glTF, .glb or .gltf by the name's
  // extension, with what the view draws; a name of another kind, or no
  // object, gets a notice and nothing is written.
  void exportObject() {
    QTemporaryDir dir;
    {
      Program program({SamplePath().toStdString()});
      QVERIFY(program.WaitShown());
      CMainFrame& frame = program.Frame();
      ScriptedChooser chooser;
      frame.SetFileChooser(&chooser);
      for (const char* name : {"knot.glb", "knot.gltf"}) {
        const std::string path = QFile::encodeName(dir.filePath(name)).toStdString();
        chooser.answers.push_back(path);
        frame.Action(Command::kExport)->trigger();
        tinygltf::Model model;
        QCOMPARE(QString::fromStdString(LoadGltf(path, model)), QString());
        QVERIFY(FileCounts(model) == DrawnCounts(program.App().Viewer().model));
      }
      QCOMPARE(chooser.asked[0].mode, FileChoice::Mode::kSave);
      QCOMPARE(chooser.asked[0].filters,
               (std::vector<std::string>{"glTF Binary (*.glb)", "glTF (*.gltf)"}));
      QCOMPARE(chooser.asked[0].start, QString(SamplePath()).replace(".lwo", ".glb").toStdString());
      chooser.answers.push_back(QFile::encodeName(dir.filePath("knot.obj")).toStdString());
      frame.Action(Command::kExport)->trigger();
      QCOMPARE(program.Watcher().boxes.size(), size_t(1));
      QVERIFY(program.Watcher().boxes[0].text.startsWith("Export writes .glb or .gltf files"));
    }
    Program program({});
    QVERIFY(program.WaitShown());
    ScriptedChooser chooser;
    program.Frame().SetFileChooser(&chooser);
    chooser.answers.push_back(QFile::encodeName(dir.filePath("arrow.glb")).toStdString());
    program.Frame().Action(Command::kExport)->trigger();
    QCOMPARE(program.Watcher().boxes.size(), size_t(1));
    QCOMPARE(program.Watcher().boxes[0].text, QString("The object has no polygons to export."));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"knot.glb", "knot.gltf"}));
  }

  // Size, position and toolbar (side, shown or hidden) come back in the
  // next run from the profile; full screen does not, the window it left does.
  void placementKept() {
    QByteArray profile;
    const QRect where(130, 90, 480, 360);
    {
      Program program({});
      QVERIFY(program.WaitShown());
      CMainFrame& frame = program.Frame();
      frame.setGeometry(where);
      frame.addToolBar(Qt::LeftToolBarArea, frame.ToolBar());
      QTRY_COMPARE(frame.geometry(), where);
      frame.Action(Command::kFullScreen)->trigger();
      QVERIFY(frame.isFullScreen());
      program.App().ExitInstance();
      QFile file(program.ProfileFile());
      QVERIFY(file.open(QIODevice::ReadOnly));
      profile = file.readAll();
    }
    QVERIFY(profile.contains("[Window]\nGeometry="));
    {
      Program program({}, false, profile.constData());
      QVERIFY(program.WaitShown());
      CMainFrame& frame = program.Frame();
      QVERIFY(!frame.isFullScreen());
      QTRY_COMPARE(frame.geometry(), where);
      QCOMPARE(frame.toolBarArea(frame.ToolBar()), Qt::LeftToolBarArea);
      QVERIFY(frame.ToolBar()->isVisible());
      frame.Action(Command::kToolbar)->trigger();
      program.App().ExitInstance();
      QFile file(program.ProfileFile());
      QVERIFY(file.open(QIODevice::ReadOnly));
      profile = file.readAll();
    }
    {
      Program program({}, false, profile.constData());
      QVERIFY(program.WaitShown());
      QVERIFY(!program.Frame().ToolBar()->isVisible());
      QVERIFY(!program.Frame().Action(Command::kToolbar)->isChecked());
    }
    // A profile whose values are not ours: the frame starts as it always has.
    Program program({}, false, "[Window]\nGeometry=%%%\nState=AAAA\n");
    QVERIFY(program.WaitShown());
    QCOMPARE(program.Frame().size(), QSize(kFrameSize, kFrameSize));
  }
};

KROVANE_DESKTOP_TEST(FilesTest, "files");

}  // namespace krovane::test

#include "files_test.moc"
