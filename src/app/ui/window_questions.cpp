#include "window_questions.h"

#include <QMessageBox>
#include <QPushButton>

#include "string_ids.h"
#include "ui_text.h"

namespace windowQuestions {

bool dropUnsentEdits(QWidget* parent, const QString& action) {
    QMessageBox box(QMessageBox::Question, loadText(strings::MainCaption),
                    QStringLiteral("Your changes have not been sent to the logger yet."), QMessageBox::NoButton,
                    parent);
    box.setInformativeText(action + QStringLiteral(" and drops them. Drop your changes?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool deletePending(QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, loadText(strings::MainCaption),
                    QStringLiteral("Delete the pending setup?"), QMessageBox::NoButton, parent);
    box.setInformativeText(QStringLiteral("The SMS host will not send it to the logger, and the logger keeps "
                                          "its current setup. This cannot be undone."));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool reviewLoadedValues(QWidget* parent, int changedValues) {
    const QString changed = changedValues == 1 ? QStringLiteral("1 value")
                                               : QStringLiteral("%1 values").arg(changedValues);
    QMessageBox box(QMessageBox::Information, loadText(strings::MainCaption),
                    changedValues == 0 ? QStringLiteral("The file holds the values shown: nothing changed.")
                                       : QStringLiteral("The file changed %1 on the pages.").arg(changed),
                    QMessageBox::NoButton, parent);
    if (changedValues == 0) {
        box.setStandardButtons(QMessageBox::Close);
        box.exec();
        return false;
    }
    box.setInformativeText(QStringLiteral("Nothing is sent until you press Send Command."));
    QPushButton* review = box.addButton(QStringLiteral("Review Changes..."), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(review);
    box.exec();
    return box.clickedButton() == review;
}

}  // namespace windowQuestions
