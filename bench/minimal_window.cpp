// The yardstick of the start-up benchmark: the smallest Qt Widgets program that
// shows a window, built with the same compiler, flags and Qt as the program,
// ending the same way once its window is painted.
#include "exit_when_shown.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hello"));
    ExitWhenShown::watch(window);
    window.show();
    return app.exec();
}
