// Text that reaches a validated edit by paste or drop meets the same rules as
// typed text, and reaches the setter as typing does.
#include "input_rejected.h"
#include "validated_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

namespace {

// Unknown names such as "plain" give default Rules, which in the identity row drop spaces and
// dashes. "phone" allows digits and a plus.
ValidatedEdit::Rules rulesNamed(const QString& name) {
    ValidatedEdit::Rules rules;
    if (name == QLatin1String("digits")) rules.digitsOnly = true;
    if (name == QLatin1String("phone")) rules.digitsOnly = rules.plusAllowed = true;
    if (name == QLatin1String("words")) rules.spacesAllowed = true;
    return rules;
}

}  // namespace

class ValidatedEditGuiTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { inputRejected::lower(); }
    void pasteAndDropKeepOnlyWhatTypingTakes_data();
    void pasteAndDropKeepOnlyWhatTypingTakes();
    void readOnlyTakesNoPasteOrPlus();
    void refusedTextGoesBackOnEnterAsOnLeaving();
};

// Traces: digits-only keeps "0.02 l/s" as "002"; phone rules move the plus in "07700 900+111" to
// the front; words rules keep the space but drop the tab and '#'.
void ValidatedEditGuiTest::pasteAndDropKeepOnlyWhatTypingTakes_data() {
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits only") << "digits" << "0.02 l/s" << "002";
    QTest::newRow("plus goes to the front") << "phone" << "07700 900+111" << "+07700900111";
    QTest::newRow("identity: no spaces or dashes") << "plain" << "NW-00 33" << "NW0033";
    QTest::newRow("location: spaces kept") << "words" << "Mill Lane\t#4" << "Mill Lane4";
}

void ValidatedEditGuiTest::pasteAndDropKeepOnlyWhatTypingTakes() {
    QFETCH(QString, rules);
    QFETCH(QString, given);
    QFETCH(QString, shown);
    // Each row runs twice, first as a drop and then as a paste, with a fresh edit each time.
    for (const bool drop : {true, false}) {
        ValidatedEdit edit(1101);
        QStringList seen;
        // The setter accepts everything, so no refusal interferes, and it records every text it is
        // given.
        edit.bind(QString(), rulesNamed(rules), [&seen](const std::string& text) {
            seen << QString::fromStdString(text);
            return true;
        });
        edit.show();
        edit.setFocus();
        if (drop) {
            QMimeData data;
            data.setText(given);
            // A drop reaches the widget that accepted the drag's entry.
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent event(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit, &event);
        } else {
            // Ctrl+V reads the system clipboard, so the text is placed there first.
            QApplication::clipboard()->setText(given);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(edit.text(), shown);
        // The message names which pass failed.
        QVERIFY2(!seen.isEmpty() && seen.last() == shown, drop ? "drop" : "paste");
    }
}

// Phone rules would allow the plus, so the unchanged "0123" shows that read-only blocks both
// pasting and typing.
void ValidatedEditGuiTest::readOnlyTakesNoPasteOrPlus() {
    ValidatedEdit edit(1101);
    edit.bind(QStringLiteral("0123"), rulesNamed(QStringLiteral("phone")), [](const std::string&) { return true; });
    edit.setReadOnly(true);
    edit.show();
    edit.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("999"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&edit, QStringLiteral("+5"));
    QCOMPARE(edit.text(), QStringLiteral("0123"));
}

// A setter that refuses a text raises the refusal; Enter and leaving the edit
// both put the last accepted text back and hand it to the setter.
void ValidatedEditGuiTest::refusedTextGoesBackOnEnterAsOnLeaving() {
    // Runs once leaving the edit with Enter and once by moving focus to the other edit.
    for (const bool enter : {true, false}) {
        QWidget window;
        ValidatedEdit edit(1101, &window);
        QLineEdit elsewhere(&window);
        elsewhere.move(0, 40);
        QStringList seen;
        // Any text that is not six characters is refused.
        edit.bind(QStringLiteral("NW0010"), ValidatedEdit::Rules{}, [&seen](const std::string& text) {
            seen << QString::fromStdString(text);
            return text.size() == 6;
        });
        window.show();
        window.activateWindow();
        // Focus changes, and the focus-out that leaving relies on, happen only in the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit.setFocus();
        // End followed by 9 gives "NW00109", seven characters, which is refused.
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClicks(&edit, QStringLiteral("9"));
        QVERIFY(inputRejected::isRaised());
        if (enter)
            QTest::keyClick(&edit, Qt::Key_Return);
        else
            elsewhere.setFocus();
        QCOMPARE(edit.text(), QStringLiteral("NW0010"));
        // The setter must have been called again with the restored text.
        QCOMPARE(seen.last(), QStringLiteral("NW0010"));
        QVERIFY(!inputRejected::isRaised());
    }
}

QTEST_MAIN(ValidatedEditGuiTest)
#include "validated_edit_gui_test.moc"
