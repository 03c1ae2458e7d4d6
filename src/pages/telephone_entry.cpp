/*
 * Checks an edited telephone number with entry::phoneNumberProblem and, on a problem, warns in a
 * message box bearing the dialog's title, quoting a printable excerpt of the text.
 */
#include "telephone_entry.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

#include "entry_checks.h"

bool telephoneNumberAccepted(QWidget* dialog, const QString& valueName, const QLineEdit& edit) {
    if (!edit.isModified()) return true;
    const std::string text = edit.text().toStdString();
    const auto problem = entry::phoneNumberProblem(text);
    if (!problem) return true;
    const std::string message = valueName.toStdString() + " \"" + printableExcerpt(text) + "\" is refused: " + *problem;
    QMessageBox::warning(dialog, dialog->windowTitle(), QString::fromStdString(message));
    return false;
}
