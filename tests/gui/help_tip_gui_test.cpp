// The one help pop-up: what it shows, and that the user's next step closes it
// while still reaching the control it was meant for.
#include "help_tip.h"

#include "string_table.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {
// showFor shows strings::loadString of a control's id: the first id has text, the second has none.
constexpr int IdWithText = 1101;
constexpr int IdWithoutText = 1902;
}  // namespace

class HelpTipGuiTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheTextOfTheNearestControlId();
    void controlWithoutTextShowsNothing();
    void nextStepClosesItAndStillReachesTheControl_data();
    void nextStepClosesItAndStillReachesTheControl();
    void theStepThatShowsItDoesNotCloseIt();
    void f1ShowsTheHelpOfTheFocusedControl();

private:
    void showTip();

    std::unique_ptr<QWidget> m_window;
    QCheckBox* m_box = nullptr;
    QLineEdit* m_edit = nullptr;
    QWidget* m_page = nullptr;
    QLineEdit* m_owner = nullptr;
};

void HelpTipGuiTest::init() {
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_box = new QCheckBox(QStringLiteral("box"), m_window.get());
    m_edit = new QLineEdit(m_window.get());
    m_page = new QWidget(m_window.get());
    // Only the owner gets an id, and it sits inside m_page, so hiding the page hides the owner
    // too.
    m_owner = new QLineEdit(m_page);
    helpTip::setControlId(m_owner, IdWithText);
    layout->addWidget(m_box);
    layout->addWidget(m_edit);
    layout->addWidget(m_page);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void HelpTipGuiTest::cleanup() {
    // The tip is hidden before the window goes, so no tip from one test is left over in the next.
    helpTip::hide();
    m_window.reset();
}

void HelpTipGuiTest::showTip() {
    m_owner->setFocus();
    QVERIFY(helpTip::showFor(m_owner));
    QVERIFY(helpTip::current() != nullptr);
    QTest::qWait(1);  // the pop-up closes on steps after the one that showed it
}

void HelpTipGuiTest::showsTheTextOfTheNearestControlId() {
    // The label has no id of its own, so the tip uses the text of the nearest id above it, the
    // owner's.
    auto* inner = new QLabel(m_owner);
    QVERIFY(helpTip::showFor(inner));
    auto* tip = qobject_cast<QLabel*>(helpTip::current());
    QVERIFY(tip != nullptr);
    QCOMPARE(tip->text().toStdString(), strings::loadString(IdWithText));
    QCOMPARE(tip->palette().color(QPalette::Window), QColor(255, 255, 208));
    // The tip is transparent to input, so a click lands on the control beneath it rather than on
    // the tip.
    QVERIFY(tip->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(tip->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(tip->isVisible());
}

void HelpTipGuiTest::controlWithoutTextShowsNothing() {
    auto* noText = new QLineEdit(m_window.get());
    helpTip::setControlId(noText, IdWithoutText);
    // m_edit has no id at all, while noText has an id without text; neither shows a tip.
    QVERIFY(!helpTip::showFor(m_edit));
    QVERIFY(!helpTip::showFor(noText));
    QVERIFY(helpTip::current() == nullptr);
}

enum class Step { Click, Key, Focus, PageChange, OwnerDeleted };
// Q_DECLARE_METATYPE lets QTest::addColumn hold Step values.
Q_DECLARE_METATYPE(Step)

void HelpTipGuiTest::nextStepClosesItAndStillReachesTheControl_data() {
    QTest::addColumn<Step>("step");
    QTest::newRow("click on another control") << Step::Click;
    QTest::newRow("key press") << Step::Key;
    QTest::newRow("focus change") << Step::Focus;
    QTest::newRow("page change") << Step::PageChange;
    QTest::newRow("owner deleted") << Step::OwnerDeleted;
}

void HelpTipGuiTest::nextStepClosesItAndStillReachesTheControl() {
    QFETCH(Step, step);
    showTip();
    switch (step) {
        case Step::Click:
            // The click lands 4 px from the left edge, on the check box's indicator, and must
            // still check the box while it closes the tip.
            QTest::mouseClick(m_box, Qt::LeftButton, {}, QPoint(4, m_box->height() / 2));
            QVERIFY(m_box->isChecked());
            break;
        case Step::Key:
            QTest::keyClick(m_owner, Qt::Key_7);
            QCOMPARE(m_owner->text(), QStringLiteral("7"));
            break;
        case Step::Focus:
            m_edit->setFocus();
            break;
        case Step::PageChange:
            m_page->hide();
            break;
        case Step::OwnerDeleted:
            delete m_owner;
            break;
    }
    // QTRY_VERIFY polls while events run, since the tip may close only when the step's events are
    // handled.
    QTRY_VERIFY(helpTip::current() == nullptr);
}

void HelpTipGuiTest::theStepThatShowsItDoesNotCloseIt() {
    // A refused entry shows the help while focus moves away from it.
    connect(qApp, &QApplication::focusChanged, m_owner, [this](QWidget* from) {
        if (from == m_owner) helpTip::showFor(m_owner);
    });
    m_owner->setFocus();
    m_edit->setFocus();
    QTest::qWait(20);
    QVERIFY(helpTip::current() != nullptr);
    QTest::keyClick(m_edit, Qt::Key_A);
    QVERIFY(helpTip::current() == nullptr);
}

void HelpTipGuiTest::f1ShowsTheHelpOfTheFocusedControl() {
    new HelpKeyFilter(m_window.get());
    // The mouse cursor is moved off the window, so only focus decides which control F1 is for.
    QCursor::setPos(m_window->mapToGlobal(QPoint(-50, -50)));
    m_owner->setFocus();
    QTest::keyClick(m_owner, Qt::Key_F1);
    auto* tip = qobject_cast<QLabel*>(helpTip::current());
    QVERIFY(tip != nullptr);
    QCOMPARE(tip->text().toStdString(), strings::loadString(IdWithText));
    // F1 shows the tip without typing anything into the focused edit.
    QVERIFY(m_owner->text().isEmpty());
}

QTEST_MAIN(HelpTipGuiTest)
#include "help_tip_gui_test.moc"
