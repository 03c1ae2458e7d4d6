#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window of a read or a send (dialog 147): a bar and a label. The
// link thread drives it through the window's link host; it lives on the
// user-interface thread like every other window.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    QString label() const;
    int position() const;
    int maximum() const;

public slots:
    // Bar range 0..max; the label tells whether commands are sent or the
    // setup is read.
    void setRange(int max, bool sending);
    void setPos(int position);

protected:
    void changeEvent(QEvent* event) override;

private:
    QProgressBar* bar_;
    QLabel* label_;
};
