#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <initializer_list>

// The title and text of the message box or dialog open over the windows now,
// or empty when none is: a test that expects no question checks it with this
// and names what came instead.
QString openModal();

// Answers the message boxes a test provokes, in the order given. Each answer
// waits, looking every few milliseconds, for a message box to be the active
// modal window, so a box opened late, or inside another dialog's event loop,
// is still met. The test fails, naming the answer, when its box does not come
// within the time limit, when the box lacks the button, when a box comes with
// no answer left for it (such a box is closed, so nothing hangs), or when the
// answerer ends with answers unused.
class MessageBoxAnswerer : public QObject {
public:
    struct Answer {
        Answer(QMessageBox::StandardButton standard) : button(standard) {}
        // The button whose text (without '&') is `text`.
        Answer(const char* text) : buttonText(QString::fromUtf8(text)) {}
        Answer(QString text) : buttonText(std::move(text)) {}
        // Runs while the box is open, before the click.
        Answer& whileOpen(std::function<void(QMessageBox&)> act) {
            beforeClick = std::move(act);
            return *this;
        }
        QString describe() const;

        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString buttonText;
        std::function<void(QMessageBox&)> beforeClick;
    };

    static constexpr int DefaultTimeLimitMs = 30000;

    explicit MessageBoxAnswerer(std::initializer_list<Answer> answers = {}, int timeLimitMs = DefaultTimeLimitMs);
    ~MessageBoxAnswerer() override;

    // Answers for boxes still to come, after the ones given before.
    void add(std::initializer_list<Answer> answers);
    // The texts of the boxes answered so far, in order.
    const QStringList& asked() const { return asked_; }
    bool allAnswered() const { return answers_.empty(); }
    // Lets events run until every answer was used; false when one was left
    // at the time limit (the test has already been failed then).
    bool waitAllAnswered();

private:
    void look();
    void fail(const QString& why);

    std::deque<Answer> answers_;
    QStringList asked_;
    QTimer timer_;
    int timeLimitMs_;
    qint64 waitingSinceMs_ = 0;
    bool failed_ = false;
    bool answering_ = false;  // an answer's own waiting runs `look` again meanwhile
};
