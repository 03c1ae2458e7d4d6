#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>

// Acts on the next dialog of type T (not a message box: those have their
// answerer) once it is the active modal window, looking every few
// milliseconds, so a dialog opened late or from inside another's event loop is
// still met. A dialog the action leaves open is cancelled, so a failed check
// never hangs the test. It stops looking when it goes out of scope.
template <typename T = QDialog>
class DialogAnswerer {
public:
    static constexpr int DefaultTimeLimitMs = 10000;

    explicit DialogAnswerer(std::function<void(T&)> act, int timeLimitMs = DefaultTimeLimitMs)
        : act_(std::move(act)), timeLimitMs_(timeLimitMs) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        waiting_.start();
        timer_.start(10);
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Whether the dialog came and was acted on.
    bool answered() const { return answered_; }
    // Lets events run until the dialog was acted on and it and every box it
    // asked are closed; false at the time limit.
    bool waitClosed(int timeLimitMs = DefaultTimeLimitMs) const {
        return QTest::qWaitFor([this] { return answered_ && !QApplication::activeModalWidget(); }, timeLimitMs);
    }

private:
    void look() {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // Keys typed before the dialog has the keyboard would go elsewhere.
        if (!dialog || QApplication::activeWindow() != dialog) {
            if (waiting_.hasExpired(timeLimitMs_)) timer_.stop();
            return;
        }
        timer_.stop();
        answered_ = true;
        act_(*dialog);
        if (dialog->isVisible()) dialog->reject();
    }

    std::function<void(T&)> act_;
    int timeLimitMs_;
    QTimer timer_;
    QElapsedTimer waiting_;
    bool answered_ = false;
};
