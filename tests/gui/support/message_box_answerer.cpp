/*
 * Answers expected message boxes by polling every 10 ms for a visible QMessageBox that is the
 * active modal widget, taking the front of the answer queue, running its optional whileOpen action
 * and clicking the chosen button. Every failure path goes through fail, which clears the queue,
 * stops the timer and fails the test with QTest::qFail, so later looks do nothing. The waiting
 * clock restarts when answers are added to an empty queue and just before each click, so the time
 * limit counts per box, not per test.
 */
#include "message_box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QtTest>

namespace {

constexpr int LookEveryMs = 10;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// An empty buttonText means a standard button. Otherwise texts are compared with '&' mnemonics
// removed, so "&Save" matches "Save". Null when no button matches, which look turns into a
// failure.
QAbstractButton* buttonFor(QMessageBox& box, const MessageBoxAnswerer::Answer& answer) {
    if (answer.buttonText.isEmpty()) return box.button(answer.button);
    for (QAbstractButton* button : box.buttons())
        if (button->text().remove(QLatin1Char('&')) == answer.buttonText) return button;
    return nullptr;
}

}  // namespace

// A modal that is not a message box is described by its objectName, since it has no box text.
QString openModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return QString();
    const auto* box = qobject_cast<QMessageBox*>(modal);
    return modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : modal->objectName());
}

QString MessageBoxAnswerer::Answer::describe() const {
    if (!buttonText.isEmpty()) return QLatin1Char('"') + buttonText + QLatin1Char('"');
    // For QMessageBox::Ok (0x400) this gives "standard button 0x400".
    return QStringLiteral("standard button 0x") + QString::number(int(button), 16);
}

MessageBoxAnswerer::MessageBoxAnswerer(std::initializer_list<Answer> answers, int timeLimitMs)
    : answers_(answers), timeLimitMs_(timeLimitMs), waitingSinceMs_(nowMs()) {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswerer::look);
    timer_.start(LookEveryMs);
}

// A failed answerer already reported and cleared its queue, so answers left at destruction are
// reported only when nothing failed before.
MessageBoxAnswerer::~MessageBoxAnswerer() {
    if (!failed_ && !answers_.empty()) fail(QStringLiteral("no message box came for the answer %1").arg(answers_.front().describe()));
}

void MessageBoxAnswerer::add(std::initializer_list<Answer> answers) {
    // Time spent with an empty queue, when no box was expected, must not count against the first
    // new answer.
    if (answers_.empty()) waitingSinceMs_ = nowMs();
    answers_.insert(answers_.end(), answers);
}

bool MessageBoxAnswerer::waitAllAnswered() {
    // The answerer's own time limit ends the wait first, failing the test.
    return QTest::qWaitFor([this] { return answers_.empty() || failed_; }, timeLimitMs_ + 1000) && !failed_;
}

void MessageBoxAnswerer::look() {
    if (failed_ || answering_) return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        if (!answers_.empty() && nowMs() - waitingSinceMs_ > timeLimitMs_)
            fail(QStringLiteral("no message box came within %1 ms for the answer %2")
                     .arg(timeLimitMs_)
                     .arg(answers_.front().describe()));
        return;
    }
    asked_ << box->text();
    if (answers_.empty()) {
        // The unexpected box is closed before failing, so its event loop cannot hang the test.
        box->done(QMessageBox::Cancel);
        return fail(QStringLiteral("a message box came that the test did not expect: \"%1\"").arg(box->text()));
    }
    // The answer is popped before the click, so a box the click opens in its own loop meets the
    // next answer.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    QAbstractButton* button = buttonFor(*box, answer);
    if (!button) {
        box->done(QMessageBox::Cancel);
        return fail(QStringLiteral("the box \"%1\" has no button %2").arg(box->text(), answer.describe()));
    }
    answering_ = true;
    if (answer.beforeClick) answer.beforeClick(*box);
    answering_ = false;
    // The click may open the next box in a loop of its own, and it must be answered.
    waitingSinceMs_ = nowMs();
    button->click();
}

void MessageBoxAnswerer::fail(const QString& why) {
    failed_ = true;
    answers_.clear();
    timer_.stop();
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
}
