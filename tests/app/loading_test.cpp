// Objects by drop and by the Load New Object command; the document and the
// recent-file list that drops leave behind.
#include <sys/stat.h>

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>

#include "platform/input.h"
#include "tests/app/desktop_test_registry.h"
#include "tests/app/desktop_test_support.h"

namespace krovane::test {

namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const ModelPolygon* FirstPolygon(Program& program) {
  return program.App().Viewer().model.polygons.get();
}

}  // namespace

class LoadingTest : public QObject {
  Q_OBJECT

 private slots:
  // One file dropped on the view: the object, the document's title, the
  // recent-file list, and the profile written at exit.
  void dropOneFile() {
    Program program({});
    QVERIFY(program.WaitShown());
    program.Drop({SamplePath()});
    QCOMPARE(program.App().Viewer().model.pointCount, 7200u);
    QCOMPARE(program.View().State().showArrow, false);
    QCOMPARE(program.App().Document().Title(), QString("knot.lwo"));
    QCOMPARE(program.App().RecentFiles().Entries(), QStringList({SamplePath()}));
    QVERIFY(program.Watcher().boxes.empty());
    QVERIFY(program.Redraw());
    QVERIFY(CountNonBackground(program.GrabView(), Qt::black) > 5000);

    program.App().ExitInstance();
    QVERIFY(
        ReadText(program.ProfileFile())
            .startsWith(QString("[Recent File List]\nFile1=%1\n\n[Window]\n").arg(SamplePath())));
  }

  // Several files dropped on the frame: the first is the object, every one
  // becomes the document in turn, so the last names it; all enter the list,
  // newest first, and push the oldest entries of the profile out.
  void dropSeveralFiles() {
    QTemporaryDir dir;
    const QString notes = WriteFile(dir, "notes.txt", "not an object");
    const QString cone = DataFile("lwo/j3d_redcone.lwo");
    Program program({}, false, "[Recent File List]\nFile1=/p1.lwo\nFile2=/p2.lwo\n");
    QCOMPARE(program.App().RecentFiles().Entries(), QStringList({"/p1.lwo", "/p2.lwo"}));
    QVERIFY(program.WaitShown());
    program.Drop({SamplePath(), cone, notes}, /*onView=*/false);
    QCOMPARE(program.App().Viewer().model.pointCount, 7200u);
    QCOMPARE(program.App().Document().Title(), QString("notes.txt"));
    QCOMPARE(program.App().RecentFiles().Entries(),
             QStringList({notes, cone, SamplePath(), "/p1.lwo"}));
    QVERIFY(program.Watcher().boxes.empty());
  }

  // A dropped file that is not a LightWave object: the reader says so, the
  // previous object is gone, the view shows the background only, and the
  // file is the document all the same.
  void dropRefusedFile() {
    const QString image = DataFile("sgi/kde_gimp_rle.rgb");
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    program.Drop({image});
    QCOMPARE(program.Watcher().boxes.size(), size_t(1));
    QCOMPARE(program.Watcher().boxes[0].text, QString("Try a LightWave Object File"));
    QVERIFY(!program.App().Viewer().model.points);
    QCOMPARE(program.App().Document().Title(), QString("kde_gimp_rle.rgb"));
    QVERIFY(program.Redraw());
    QCOMPARE(CountNonBackground(program.GrabView(), Qt::black), 0);
  }

  // Before any object was loaded a refused drop keeps the arrow switched on
  // (the reader has set the extents to its seeds, which move it out of
  // sight), and the file is the document.
  void dropRefusedKeepsArrow() {
    Program program({});
    QVERIFY(program.WaitShown());
    program.Drop({DataFile("sgi/kde_gimp_rle.rgb")});
    QCOMPARE(program.Watcher().boxes.size(), size_t(1));
    QCOMPARE(program.View().State().showArrow, true);
    QCOMPARE(program.App().Document().Title(), QString("kde_gimp_rle.rgb"));
  }

  // A dropped folder or FIFO is neither read nor opened as the document: each
  // gets its message, and object, document and list stay as they were (a
  // FIFO with no writer used to block the program for good).
  void dropFolderOrFifo() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.lwo");
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    const ModelPolygon* before = FirstPolygon(program);
    for (const QString& path : {dir.path(), fifo}) {
      program.Watcher().boxes.clear();
      program.Drop({path});
      QCOMPARE(program.Watcher().boxes.size(), size_t(2));
      QVERIFY(program.Watcher().boxes[0].text.startsWith("Cannot open the file"));
      QCOMPARE(program.Watcher().boxes[1].text, QString("Failed to open document."));
      QCOMPARE(FirstPolygon(program), before);
      QCOMPARE(program.App().Document().Title(), QString("Untitled"));
      QVERIFY(program.App().RecentFiles().Entries().isEmpty());
    }
  }

  // Load New Object: the file chooser with the two filters, for existing
  // files only; a chosen file is loaded and enters the recent-file list, a
  // cancelled chooser changes nothing.
  void loadNewObject() {
    Program program({SamplePath().toStdString()});
    QVERIFY(program.WaitShown());
    const ModelPolygon* before = FirstPolygon(program);
    const QString title = program.App().Document().Title();

    QStringList filters;
    program.Watcher().Expect([&filters](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
      filters = dialog->nameFilters();
      Later([dialog] { dialog->reject(); });
    });
    QVERIFY(program.Frame().OnCmdMsg(Command::kLoadNewObject));
    QCOMPARE(filters, QStringList({"LightWave3D Obj (*.lwo)", "All Files (*)"}));
    QCOMPARE(FirstPolygon(program), before);  // nothing released, nothing read
    QCOMPARE(program.App().Document().Title(), title);

    const QString cone = DataFile("lwo/j3d_redcone.lwo");
    program.Watcher().Expect([cone](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog != nullptr);
      dialog->selectFile(cone);
      Later([dialog] { QMetaObject::invokeMethod(dialog, "accept"); });
    });
    QVERIFY(program.Frame().OnCmdMsg(Command::kLoadNewObject));
    QCOMPARE(program.Watcher().handlersLeft(), 0);
    QVERIFY(program.App().Viewer().model.pointCount > 0 &&
            program.App().Viewer().model.pointCount < 7200u);
    QCOMPARE(program.App().Document().Title(), title);  // the command opens no document
    QCOMPARE(program.App().RecentFiles().Entries(), QStringList({cone}));
    QVERIFY(program.Watcher().boxes.empty());
  }
};

KROVANE_DESKTOP_TEST(LoadingTest, "loading");

}  // namespace krovane::test

#include "loading_test.moc"
