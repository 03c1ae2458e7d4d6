// The debug window: lines from other threads, colours by kind, Pause and Clear,
// Save As with its settings file, placement beside the owner, the trace.
#include "debug_window.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <thread>
#include <unistd.h>

// init gives each test a fresh temporary folder and owner widget; windows made with new take
// owner_ as first argument, and cleanup drops the owner before the folder.
class DebugWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesFromAnotherThreadArriveNewestFirstInTheirColours();
    void pauseDropsLinesAndClearReleasesIt();
    void saveAsWritesTheLinesAndRemembersThePath();
    void savePathComesFromTheSettingsFile();
    void showsAtTheOwnersRightEdge();
    void opensOnScreenBesideAnOwnerAtTheRightEdge();
    void menuButtonOffersSaveAndSaveAs();
    void traceCopiesEveryLineToStandardError();

private:
    // A file in the test's temporary folder, where each window's settings file is placed too.
    QString path(const char* name) const { return dir_->filePath(QLatin1String(name)); }
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QWidget> owner_;
};

void DebugWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    owner_ = std::make_unique<QWidget>();
}

void DebugWindowTest::cleanup() {
    owner_.reset();
    dir_.reset();
}

// The lines are added on a thread that has ended before any check; QTRY_COMPARE then runs events
// until they show, newest first, Matched blue, Failed red and Good black.
void DebugWindowTest::linesFromAnotherThreadArriveNewestFirstInTheirColours() {
    auto* window = new DebugWindow(owner_.get(), path("setup.obj"));
    std::thread link([window] {
        window->addLine("C041001", LineKind::Good);
        window->addLine("no reply", LineKind::Failed);
        window->addLine("CONNECT", LineKind::Matched);
    });
    link.join();
    QTRY_COMPARE(window->lines(), (QStringList{"CONNECT", "no reply", "C041001"}));
    QCOMPARE(window->lineColour(0), QColor(0, 0, 0xFF));
    QCOMPARE(window->lineColour(1), QColor(0xFF, 0, 0));
    QCOMPARE(window->lineColour(2), QColor(0, 0, 0));
}

void DebugWindowTest::pauseDropsLinesAndClearReleasesIt() {
    auto* window = new DebugWindow(owner_.get(), path("setup.obj"));
    auto* pause = window->findChild<QPushButton*>(QStringLiteral("debugPause"));
    window->addLine("kept", LineKind::Good);
    // Once paused, a new line is not kept even after events run; Clear both empties the list and
    // unchecks Pause, so the next line shows again.
    pause->click();
    QVERIFY(window->paused());
    window->addLine("dropped", LineKind::Good);
    QTRY_COMPARE(window->lines(), QStringList{"kept"});
    window->findChild<QPushButton*>(QStringLiteral("debugClear"))->click();
    QTRY_VERIFY(!pause->isChecked());
    QTRY_VERIFY(window->lines().isEmpty());
    window->addLine("after clear", LineKind::Good);
    QTRY_COMPARE(window->lines(), QStringList{"after clear"});
}

void DebugWindowTest::saveAsWritesTheLinesAndRemembersThePath() {
    auto* window = new DebugWindow(owner_.get(), path("setup.obj"));
    {
        // The settings file already holds two lines, so saveAs must replace them rather than add
        // to them.
        QFile settings(path("setup.obj"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("old stamp\r\nold path\r\n");
    }
    window->addLine("first", LineKind::Good);
    window->addLine("second", LineKind::Failed);
    QVERIFY(window->saveAs(path("traffic.txt")));
    QCOMPARE(window->savePath(), path("traffic.txt"));
    QFile saved(path("traffic.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("second\r\nfirst\r\n"));
    QFile settings(path("setup.obj"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // Split on '\n', each line keeps its '\r': the first must be a stamp of the form dd:dd
    // dd/dd/dd, the second the saved path, and no .tmp file may be left.
    const QList<QByteArray> lines = settings.readAll().split('\n');
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d\\d\\r$"))
                .match(QString::fromLatin1(lines.value(0)))
                .hasMatch());
    QCOMPARE(lines.value(1), path("traffic.txt").toUtf8() + "\r");
    QVERIFY(!QFile::exists(path("setup.obj.tmp")));
}

void DebugWindowTest::savePathComesFromTheSettingsFile() {
    {
        QFile settings(path("setup.obj"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The second line of the settings file gives the save path; with no settings file the path
        // is debug.txt.
        settings.write(("12:00 01/02/03\r\n" + path("last.txt") + "\r\n").toUtf8());
    }
    DebugWindow remembered(owner_.get(), path("setup.obj"));
    QCOMPARE(remembered.savePath(), path("last.txt"));
    DebugWindow fresh(owner_.get(), path("missing.obj"));
    QCOMPARE(fresh.savePath(), QStringLiteral("debug.txt"));
}

void DebugWindowTest::showsAtTheOwnersRightEdge() {
    owner_->setGeometry(20, 80, 200, 200);
    owner_->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
    auto* window = new DebugWindow(owner_.get(), path("setup.obj"));
    const QSize size = window->size();
    window->showBeside(owner_.get());
    // The window goes one pixel past the right edge of the owner's frame, level with its top, at
    // the size it had before.
    QCOMPARE(window->pos(), QPoint(owner_->frameGeometry().right() + 1, owner_->frameGeometry().top()));
    QCOMPARE(window->size(), size);
    window->close();
    QVERIFY(!window->isVisible());
    window->showBeside(owner_.get());
    QVERIFY2(window->isVisible(), "closing only hides the window");
}

void DebugWindowTest::opensOnScreenBesideAnOwnerAtTheRightEdge() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner starts 250 pixels left of the available area's right edge and is 240 wide, leaving
    // about 10 pixels at its right; the window must still lie wholly within the area.
    owner_->setGeometry(screen.right() - 250, screen.top() + 40, 240, 200);
    owner_->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
    auto* window = new DebugWindow(owner_.get(), path("setup.obj"));
    window->showBeside(owner_.get());
    QVERIFY2(screen.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(window->frameGeometry().x()).arg(window->frameGeometry().y()).arg(window->frameGeometry().width()).arg(window->frameGeometry().height()).arg(screen.width()).arg(screen.height())));
}

void DebugWindowTest::menuButtonOffersSaveAndSaveAs() {
    DebugWindow window(owner_.get(), path("setup.obj"));
    auto* button = window.findChild<QToolButton*>(QStringLiteral("menuButton"));
    QVERIFY(button != nullptr);
    QVERIFY(button->menu() != nullptr);
    QStringList items;
    // Action texts keep their & mnemonics, so the comparison includes them.
    for (const QAction* action : button->menu()->actions()) items << action->text();
    QCOMPARE(items, (QStringList{QStringLiteral("&Save"), QStringLiteral("Save&As")}));
}

void DebugWindowTest::traceCopiesEveryLineToStandardError() {
    const QString tracePath = path("trace.txt");
    // Standard error is flushed, its descriptor kept with dup and the stream reopened onto a file;
    // flushing again before dup2 puts buffered text into the file before the old descriptor comes
    // back.
    std::fflush(stderr);
    const int savedError = dup(fileno(stderr));
    QVERIFY(std::freopen(tracePath.toLocal8Bit().constData(), "w", stderr));
    // Set before the first window is built and removed before the second, so only the first
    // traces; its line added while paused is still traced, and each ends with '\n' alone.
    qputenv(DebugWindow::TraceVariable, "1");
    {
        DebugWindow traced(owner_.get(), path("setup.obj"));
        traced.addLine("C041A02", LineKind::Good);
        traced.findChild<QPushButton*>(QStringLiteral("debugPause"))->click();
        traced.addLine("while paused", LineKind::Failed);
    }
    qunsetenv(DebugWindow::TraceVariable);
    {
        DebugWindow quiet(owner_.get(), path("setup.obj"));
        quiet.addLine("not traced", LineKind::Good);
    }
    std::fflush(stderr);
    dup2(savedError, fileno(stderr));
    close(savedError);
    QFile trace(tracePath);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    QCOMPARE(trace.readAll(), QByteArray("C041A02\nwhile paused\n"));
}

QTEST_MAIN(DebugWindowTest)
#include "debug_window_test.moc"
