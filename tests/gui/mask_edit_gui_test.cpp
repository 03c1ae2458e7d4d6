/*
 * Drives CTimeEdit, CExTimeEdit, CSmallTimeEdit and CDateEdit with real key events. showWithText
 * sets the text through SetTime, shows and focuses the edit, then places the caret, so every test
 * types from a known place. The tests check overwriting typing, refused digits, Backspace, blocked
 * clipboard, Delete and Insert keys, and read-only editing and look. The read-only look depends on
 * installReadOnlyLook, applied to the application once in initTestCase. GetTime is checked on its
 * own without any typing.
 */
#include "date_edit.h"
#include "ex_time_edit.h"
#include "read_only_look.h"
#include "small_time_edit.h"
#include "time_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

// Real key events reach the masked edits the way a user's keys do.
class MaskEditGuiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installReadOnlyLook(*qApp); }
    void typingOverwritesAndStepsOverColon();
    void hourStopsAt23();
    void backspaceBlanksInTimeEditAndRestoresInExtended();
    void pasteCutDeleteAndInsertChangeNothing();
    void smallTimeLastDigitStays();
    void readOnlyEditsTakeNoTyping();
    void readOnlyEditsLookReadOnly();
    void getTimeReadsTimeOfDay_data();
    void getTimeReadsTimeOfDay();

private:
    template <typename Edit>
    static void checkReadOnly(const QString& text);
    template <typename Edit>
    static void showWithText(Edit& edit, const QString& text, int caret);
};

template <typename Edit>
void MaskEditGuiTest::showWithText(Edit& edit, const QString& text, int caret) {
    edit.SetTime(text);
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(caret);
}

void MaskEditGuiTest::typingOverwritesAndStepsOverColon() {
    CTimeEdit edit;
    showWithText(edit, QStringLiteral("12:30"), 0);
    QTest::keyClicks(&edit, QStringLiteral("09"));
    QCOMPARE(edit.text(), QStringLiteral("09:30"));
    // After "09" the caret is at 3, having stepped over the colon.
    QCOMPARE(edit.cursorPosition(), 3);
    QTest::keyClicks(&edit, QStringLiteral("45"));
    QCOMPARE(edit.text(), QStringLiteral("09:45"));
}

void MaskEditGuiTest::hourStopsAt23() {
    CTimeEdit edit;
    showWithText(edit, QStringLiteral("12:30"), 0);
    QTest::keyClicks(&edit, QStringLiteral("24"));
    // The 2 overwrites the 1, but a 4 after a leading 2 would make hour 24, so it is refused and
    // the caret stays at 1.
    QCOMPARE(edit.text(), QStringLiteral("22:30"));
    QCOMPARE(edit.cursorPosition(), 1);
}

void MaskEditGuiTest::backspaceBlanksInTimeEditAndRestoresInExtended() {
    CTimeEdit time;
    showWithText(time, QStringLiteral("12:30"), 5);
    QTest::keyClick(&time, Qt::Key_Backspace);
    // Backspace at the end blanks the last digit to a space instead of removing it.
    QCOMPARE(time.text(), QStringLiteral("12:3 "));

    CExTimeEdit extended;
    showWithText(extended, QStringLiteral("01:02:03"), 0);
    QTest::keyClicks(&extended, QStringLiteral("2"));
    // A leading 2 gives hour 21. Backspace in the extended edit then brings back the 0 that was
    // there before rather than a blank.
    QCOMPARE(extended.GetText(), QStringLiteral("21:02:03"));
    QTest::keyClick(&extended, Qt::Key_Backspace);
    QCOMPARE(extended.GetText(), QStringLiteral("01:02:03"));
}

void MaskEditGuiTest::pasteCutDeleteAndInsertChangeNothing() {
    QApplication::clipboard()->setText(QStringLiteral("99:99"));
    CTimeEdit edit;
    showWithText(edit, QStringLiteral("12:30"), 0);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Insert);
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    // Paste, cut, Delete, Insert and Shift+Insert all leave the selected text as it was.
    QCOMPARE(edit.text(), QStringLiteral("12:30"));
}

void MaskEditGuiTest::smallTimeLastDigitStays() {
    CSmallTimeEdit edit;
    showWithText(edit, QStringLiteral("01:30"), 0);
    QTest::keyClicks(&edit, QStringLiteral("4159"));
    // The digits 4, 1 and 5 overwrite in turn, but the last place keeps its 0 when the 9 is typed.
    // Hour 41 is accepted here, unlike in CTimeEdit.
    QCOMPARE(edit.GetText(), QStringLiteral("41:50"));
}

template <typename Edit>
void MaskEditGuiTest::checkReadOnly(const QString& text) {
    Edit edit;
    showWithText(edit, text, 0);
    edit.setReadOnly(true);
    // A zero count of textEdited shows that no key was taken as an edit, not just that the text
    // ended up the same.
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    QTest::keyClicks(&edit, QStringLiteral("1234"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edited.count(), 0);
}

// A view-only dialog shows a duration the user must not be able to type over.
void MaskEditGuiTest::readOnlyEditsTakeNoTyping() {
    checkReadOnly<CTimeEdit>(QStringLiteral("12:30"));
    checkReadOnly<CExTimeEdit>(QStringLiteral("01:02:03"));
    checkReadOnly<CSmallTimeEdit>(QStringLiteral("01:30"));
    checkReadOnly<CDateEdit>(QStringLiteral("07/03"));
}

// The ground inside the frame: the window colour when read-only, the edit
// colour otherwise, also after switching while shown.
void MaskEditGuiTest::readOnlyEditsLookReadOnly() {
    CTimeEdit edit;
    edit.resize(80, 24);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The empty edit is sampled 6 px inside its right edge at half height, a pixel of ground
    // inside the frame.
    auto ground = [&edit] { return edit.grab().toImage().pixelColor(edit.width() - 6, edit.height() / 2); };
    const QColor editable = ground();
    QCOMPARE(editable, edit.palette().color(QPalette::Base));
    edit.setReadOnly(true);
    QCOMPARE(ground(), edit.palette().color(QPalette::Window));
    edit.setReadOnly(false);
    QCOMPARE(ground(), editable);
}

void MaskEditGuiTest::getTimeReadsTimeOfDay_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("morning") << QStringLiteral("09:45") << QTime(9, 45);
    QTest::newRow("last minute") << QStringLiteral("23:59") << QTime(23, 59);
    // A blank or half-typed time gives an invalid QTime rather than a time near it.
    QTest::newRow("blank") << QStringLiteral("  :  ") << QTime();
    QTest::newRow("half typed") << QStringLiteral("1 :30") << QTime();
}

void MaskEditGuiTest::getTimeReadsTimeOfDay() {
    QFETCH(QString, shown);
    QFETCH(QTime, expected);
    CTimeEdit edit;
    edit.SetTime(shown);
    QCOMPARE(edit.GetTime(), expected);
}

QTEST_MAIN(MaskEditGuiTest)
#include "mask_edit_gui_test.moc"
