#include "progress_window.h"

#include "string_ids.h"
#include "ui_text.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint), bar_(new QProgressBar(this)),
      label_(new QLabel(loadText(strings::ProgressDefault), this)) {
    setObjectName(QStringLiteral("progressWindow"));
    setModal(false);
    // The user keeps working in the main window while the link reports progress.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(loadText(strings::MainCaption));
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(260);
    label_->setObjectName(QStringLiteral("progressLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar_);
    layout->addWidget(label_);
}

QString ProgressWindow::label() const { return label_->text(); }
int ProgressWindow::position() const { return bar_->value(); }
int ProgressWindow::maximum() const { return bar_->maximum(); }

void ProgressWindow::setRange(int max, bool sending) {
    bar_->setRange(0, max);
    bar_->setValue(0);
    label_->setText(sending ? formatText(strings::ProgressSending, max) : loadText(strings::ProgressReading));
}

void ProgressWindow::setPos(int position) { bar_->setValue(position); }

// Where showing a window activates it, the activation can arrive after the
// window is hidden again (a read of a single-channel logger opens and closes
// it at once): a hidden window keeps no focus, so it hands the activation back
// to the main window, whose edits would otherwise take no keys.
void ProgressWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isHidden() && isActiveWindow() && parentWidget())
        parentWidget()->activateWindow();
    QDialog::changeEvent(event);
}
