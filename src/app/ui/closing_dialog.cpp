/*
 * Builds a non-modal dialog with only a title bar, holding three centred labels from the string
 * table under the main caption.
 */
#include "closing_dialog.h"

#include "string_ids.h"
#include "ui_text.h"

#include <QLabel>
#include <QVBoxLayout>

ClosingDialog::ClosingDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("closingDialog"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    // The three messages are stacked top to bottom in this order.
    for (int id : {strings::ClosingTerminating, strings::ClosingCommunications, strings::ClosingPleaseWait}) {
        auto* label = new QLabel(loadText(id), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    setWindowTitle(loadText(strings::MainCaption));
}
