#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <deque>

// Answers the message boxes a test provokes, in order, from a zero-delay timer
// that finds the active modal box; keeps the texts it saw.
class ModalAnswers : public QObject {
public:
    explicit ModalAnswers(std::deque<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, &ModalAnswers::answerOne);
        timer_.start();
    }
    const QStringList& seen() const { return seen_; }
    bool allUsed() const { return answers_.empty(); }

private:
    void answerOne() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answers_.empty()) return;
        seen_ << box->text();
        QAbstractButton* button = box->button(answers_.front());
        answers_.pop_front();
        if (button)
            button->click();
        else
            box->done(QMessageBox::Cancel);
    }

    std::deque<QMessageBox::StandardButton> answers_;
    QStringList seen_;
    QTimer timer_;
};
