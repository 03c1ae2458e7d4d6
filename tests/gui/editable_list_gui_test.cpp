/*
 * Drives EditableList with QTest mouse clicks and key presses inside a shown, active window. init
 * builds a fresh 200 × 260 window before each test, with the list at 170 × 240 and both columns 77
 * px wide, and cleanup deletes it again. Each test fills rows, picks editors with SetModes, then
 * opens and ends edits. It checks which editor class opens over a cell, where it sits, where the
 * cursor moves, and what editEnded reports. editEnded carries the row, the column, the text and a
 * flag that is true after Escape.
 */
#include "editable_list.h"
#include "number_cell_edit.h"
#include "time_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <QtTest>

// Clicks and keys reach the in-place editing list the way a user's do.
class EditableListGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickOpensEditorOfModeOverTheCell_data();
    void clickOpensEditorOfModeOverTheCell();
    void enterCommitsNumberWithItsTypingRules();
    void escapeReportsWithoutText();
    void typingIntoTimeCell();
    void valveListStartsAtCellEntry();
    void clickingAnotherCellEndsTheOpenEdit();
    void arrowsWrapInTenRows();
    void dateModeCursorReachesMissingRowWhereEnterOpensNothing();
    void narrowColumnOpensNothing();
    void listDestroyedWithOpenEditorReportsNothing();

private:
    void fill(int rows, const QStringList& first, const QStringList& second);
    void clickCell(int row, int column);
    static void flushDeletes();

    QWidget* m_window = nullptr;
    EditableList* m_list = nullptr;
};

void EditableListGuiTest::init() {
    m_window = new QWidget;
    m_window->resize(200, 260);
    m_list = new EditableList(m_window);
    m_list->setGeometry(5, 5, 170, 240);
    m_list->setColumnWidth(0, 77);
    m_list->setColumnWidth(1, 77);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Time (hh:mm)"), QStringLiteral("Pressure (m)")});
    m_window->show();
    m_window->activateWindow();
    // Key clicks and the hasFocus checks depend on the window being active, so each test waits for
    // that here.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void EditableListGuiTest::cleanup() {
    delete m_window;
    m_window = nullptr;
}

void EditableListGuiTest::fill(int rows, const QStringList& first, const QStringList& second) {
    m_list->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // QStringList::value returns an empty string past the end of the list, so rows beyond the
        // given texts are filled blank.
        m_list->setCellText(row, 0, first.value(row));
        m_list->setCellText(row, 1, second.value(row));
    }
}

void EditableListGuiTest::clickCell(int row, int column) {
    const QRect cell = m_list->visualRect(m_list->model()->index(row, column));
    // Item views take mouse events on their viewport, so the click goes to the centre of the
    // cell's visual rect in viewport coordinates.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Sends pending DeferredDelete events, so objects handed to deleteLater are destroyed now and a
// test can check that they are gone.
void EditableListGuiTest::flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void EditableListGuiTest::clickOpensEditorOfModeOverTheCell_data() {
    QTest::addColumn<int>("firstMode");
    QTest::addColumn<int>("secondMode");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("editorId");
    QTest::addColumn<QString>("className");
    // With first mode 0, column 0 opens a CTimeEdit and column 1 opens a QComboBox. First mode 1
    // gives a NumberCellEdit in column 0, and second mode 1 gives one in column 1. Mode 2 gives a
    // QDateEdit in either column.
    QTest::newRow("time") << 0 << 0 << 0 << "1707" << "CTimeEdit";
    QTest::newRow("flow number") << 1 << 0 << 0 << "1707" << "NumberCellEdit";
    QTest::newRow("summer date") << 2 << 2 << 0 << "1706" << "QDateEdit";
    QTest::newRow("valve") << 0 << 0 << 1 << "1705" << "QComboBox";
    QTest::newRow("pressure number") << 0 << 1 << 1 << "1707" << "NumberCellEdit";
    QTest::newRow("summer end date") << 2 << 2 << 1 << "1706" << "QDateEdit";
}

void EditableListGuiTest::clickOpensEditorOfModeOverTheCell() {
    QFETCH(int, firstMode);
    QFETCH(int, secondMode);
    QFETCH(int, column);
    QFETCH(QString, editorId);
    QFETCH(QString, className);
    fill(4, {"06:00", "07:30", "12:00", "  :  "}, {"Low", "High", "Vent", ""});
    m_list->SetModes(firstMode, secondMode, 0);
    clickCell(2, column);

    QWidget* editor = m_list->activeEditor();
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->objectName(), editorId);
    QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), className);
    QVERIFY(editor->hasFocus());
    QCOMPARE(m_list->cursor().row(), 2);
    QCOMPARE(m_list->cursor().column(), column);
    QCOMPARE(m_list->currentRow(), 2);

    const QRect cell = m_list->visualRect(m_list->model()->index(2, column));
    const bool picker = className == QLatin1String("QDateEdit");
    // The editor covers the cell's top-left corner and is 74 px wide, which is the 77 px column
    // less 3. A date picker is 10 px wider, so 84 px, and 8 px taller than the cell.
    const QRect expected(cell.left(), cell.top(), 77 - 3 + (picker ? 10 : 0),
                         cell.height() + (picker ? 8 : 0));
    QCOMPARE(editor->geometry(), expected);
}

void EditableListGuiTest::enterCommitsNumberWithItsTypingRules() {
    fill(10, {"1.0", "2.0"}, {"30.0", "31.0"});
    m_list->SetModes(1, 1, 0);
    QSignalSpy ended(m_list, &EditableList::editEnded);
    clickCell(1, 1);
    auto* edit = qobject_cast<NumberCellEdit*>(m_list->activeEditor());
    QVERIFY(edit != nullptr);
    // The editor opens with the cell's text selected, so the first key typed replaces it.
    QCOMPARE(edit->selectedText(), QStringLiteral("31.0"));
    // The letter and the second decimal point are refused, so "12.5x.3" ends up as "12.53".
    QTest::keyClicks(edit, QStringLiteral("12.5x.3"));
    QCOMPARE(edit->text(), QStringLiteral("12.53"));
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0), (QVariantList{1, 1, QStringLiteral("12.53"), false}));
    QVERIFY(m_list->hasFocus());
    QVERIFY(m_list->activeEditor() == nullptr);
    // activeEditor is cleared at once, but the editor itself is only deleted once deferred deletes
    // are processed.
    flushDeletes();
    QVERIFY(m_list->findChildren<NumberCellEdit*>().isEmpty());
}

void EditableListGuiTest::escapeReportsWithoutText() {
    fill(10, {"1.0", "2.0"}, {"30.0", "31.0"});
    m_list->SetModes(1, 1, 0);
    QSignalSpy ended(m_list, &EditableList::editEnded);
    clickCell(0, 0);
    QTest::keyClicks(m_list->activeEditor(), QStringLiteral("99"));
    QTest::keyClick(m_list->activeEditor(), Qt::Key_Escape);
    QCOMPARE(ended.count(), 1);
    // Escape reports a null text with the flag set, and the cell keeps its old text "1.0" even
    // though "99" was typed.
    QCOMPARE(ended.at(0), (QVariantList{0, 0, QString(), true}));
    QCOMPARE(m_list->cellText(0, 0), QStringLiteral("1.0"));
}

void EditableListGuiTest::typingIntoTimeCell() {
    fill(10, {"06:00", "  :  "}, {"Low", "High"});
    m_list->SetModes(0, 0, 0);
    QSignalSpy ended(m_list, &EditableList::editEnded);
    clickCell(1, 0);
    auto* edit = qobject_cast<CTimeEdit*>(m_list->activeEditor());
    QVERIFY(edit != nullptr);
    // Hours 0 and 7 are taken and the colon is skipped. The 9 is refused for the tens of minutes,
    // so the 5 takes that place and the last place stays blank.
    QTest::keyClicks(edit, QStringLiteral("0795"));
    QCOMPARE(edit->text(), QStringLiteral("07:5 "));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0), (QVariantList{1, 0, QStringLiteral("07:5 "), false}));
}

void EditableListGuiTest::valveListStartsAtCellEntry() {
    fill(10, {"06:00", "07:00", "08:00"}, {"Low", "High", "VENT"});
    m_list->SetModes(0, 0, 0);
    QSignalSpy ended(m_list, &EditableList::editEnded);
    clickCell(1, 1);
    auto* list = qobject_cast<QComboBox*>(m_list->activeEditor());
    QVERIFY(list != nullptr);
    // The list starts at index 1 because the cell holds "High". Down then Return commits "Vent".
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->currentIndex(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0), (QVariantList{1, 1, QStringLiteral("Vent"), false}));

    // The cell holds "VENT", which does not select the entry "Vent", so the list shows a blank
    // entry instead.
    clickCell(2, 1);
    list = qobject_cast<QComboBox*>(m_list->activeEditor());
    QVERIFY(list != nullptr);
    QCOMPARE(list->currentText(), QStringLiteral(" "));
}

void EditableListGuiTest::clickingAnotherCellEndsTheOpenEdit() {
    fill(10, {"1.0", "2.0", "3.0"}, {"30.0", "31.0", "32.0"});
    m_list->SetModes(1, 1, 0);
    QSignalSpy ended(m_list, &EditableList::editEnded);
    clickCell(0, 1);
    QTest::keyClicks(m_list->activeEditor(), QStringLiteral("45"));
    // Clicking another cell commits the open edit with what was typed, "45", which replaced the
    // selected "30.0". It also opens a new editor over row 2, showing that cell's "3.0".
    clickCell(2, 0);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0), (QVariantList{0, 1, QStringLiteral("45"), false}));
    auto* second = qobject_cast<NumberCellEdit*>(m_list->activeEditor());
    QVERIFY(second != nullptr);
    QCOMPARE(second->text(), QStringLiteral("3.0"));
}

void EditableListGuiTest::arrowsWrapInTenRows() {
    fill(10, {}, {});
    m_list->SetModes(0, 0, 0);
    // Column first, then row: this puts the cursor on the last of the ten rows, so Down wraps it
    // to row 0 and Up wraps it back to row 9.
    m_list->SelectCell(0, 9);
    QTest::keyClick(m_list, Qt::Key_Down);
    QCOMPARE(m_list->cursor().row(), 0);
    QCOMPARE(m_list->currentRow(), 0);
    QTest::keyClick(m_list, Qt::Key_Up);
    QCOMPARE(m_list->cursor().row(), 9);
    QTest::keyClick(m_list, Qt::Key_Right);
    QCOMPARE(m_list->cursor().column(), 1);
    QTest::keyClick(m_list, Qt::Key_Left);
    QCOMPARE(m_list->cursor().column(), 0);
    QVERIFY(m_list->activeEditor() == nullptr);
    // Arrow keys only move the cursor; Return opens the editor of the cell under it.
    QTest::keyClick(m_list, Qt::Key_Return);
    QVERIFY(qobject_cast<CTimeEdit*>(m_list->activeEditor()) != nullptr);
}

void EditableListGuiTest::dateModeCursorReachesMissingRowWhereEnterOpensNothing() {
    fill(4, {"01/04/24", "   /   /"}, {"30/09/24", "   /   /"});
    m_list->SetModes(2, 2, 0);
    QSignalSpy ended(m_list, &EditableList::editEnded);
    m_list->SelectCell(0, 3);
    QTest::keyClick(m_list, Qt::Key_Down);
    // In date mode the cursor steps from row 3 to row 4, one past the four filled rows. Enter
    // opens nothing there, and the next Down wraps to row 0.
    QCOMPARE(m_list->cursor().row(), 4);
    QTest::keyClick(m_list, Qt::Key_Return);
    QVERIFY(m_list->activeEditor() == nullptr);
    QTest::keyClick(m_list, Qt::Key_Down);
    QCOMPARE(m_list->cursor().row(), 0);
    QTest::keyClick(m_list, Qt::Key_Return);
    auto* picker = qobject_cast<QDateEdit*>(m_list->activeEditor());
    QVERIFY(picker != nullptr);
    // The cell text "01/04/24" is read as day/month/year.
    QCOMPARE(picker->date(), QDate(2024, 4, 1));
    // Moving focus back to the list ends the picker's edit and reports the unchanged text.
    m_list->setFocus();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0), (QVariantList{0, 0, QStringLiteral("01/04/24"), false}));

    clickCell(1, 1);
    picker = qobject_cast<QDateEdit*>(m_list->activeEditor());
    QVERIFY(picker != nullptr);
    // A blank date cell opens the picker at today's date.
    QCOMPARE(picker->date(), QDate::currentDate());
    // The key goes to whichever widget holds focus rather than to the picker itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(ended.count(), 2);
    QCOMPARE(ended.at(1), (QVariantList{1, 1, QString(), true}));

    clickCell(1, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ended.count(), 3);
    // Return on a blank cell commits today's date written as dd/MM/yy.
    QCOMPARE(ended.at(2), (QVariantList{1, 0, QDate::currentDate().toString("dd/MM/yy"), false}));
}

void EditableListGuiTest::narrowColumnOpensNothing() {
    fill(10, {"1.0"}, {"2.0"});
    m_list->SetModes(1, 1, 0);
    // A column 9 px wide opens no editor, either by click or through OpenEditor; at 10 px
    // OpenEditor succeeds.
    m_list->setColumnWidth(1, 9);
    clickCell(0, 1);
    QVERIFY(m_list->activeEditor() == nullptr);
    QVERIFY(!m_list->OpenEditor(1, 0));
    m_list->setColumnWidth(1, 10);
    QVERIFY(m_list->OpenEditor(1, 0));
}

void EditableListGuiTest::listDestroyedWithOpenEditorReportsNothing() {
    fill(10, {"1.0"}, {"2.0"});
    m_list->SetModes(1, 1, 0);
    int reports = 0;
    // The lambda's context is the window, which outlives the list, so any report sent while the
    // list is being destroyed would still be counted.
    connect(m_list, &EditableList::editEnded, m_window, [&reports] { ++reports; });
    clickCell(0, 0);
    QVERIFY(m_list->activeEditor() != nullptr);
    delete m_list;
    QCOMPARE(reports, 0);
}

QTEST_MAIN(EditableListGuiTest)
#include "editable_list_gui_test.moc"
