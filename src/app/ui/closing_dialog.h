#pragma once

#include <QDialog>

// The small modeless box shown while the link thread is asked to end:
// "Terminating", "Communications", "Please Wait".
class ClosingDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClosingDialog(QWidget* parent);
};
