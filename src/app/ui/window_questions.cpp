/*
 * Asks the window's questions as modal QMessageBoxes and turns the button clicked into a bool.
 * Each box lives on the stack and runs with exec, so every call blocks until the user answers. All
 * texts come from the string table through loadText and formatText. The boxes with custom buttons
 * compare clickedButton, not exec's return value, because exec returns no standard button for
 * them.
 */
#include "window_questions.h"

#include <QMessageBox>
#include <QPushButton>

#include "string_ids.h"
#include "ui_text.h"

namespace windowQuestions {

bool dropUnsentEdits(QWidget* parent, int actionId) {
    QMessageBox box(QMessageBox::Question, loadText(strings::MainCaption), loadText(strings::UnsentEditsQuestion),
                    QMessageBox::NoButton, parent);
    // The action's own text is converted to UTF-8 and inserted into the drop text.
    box.setInformativeText(formatText(strings::UnsentEditsDropText, qUtf8Printable(loadText(actionId))));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool keepEditsOverRead(QWidget* parent, const std::string& read, const std::string& edited) {
    QMessageBox box(QMessageBox::Question, loadText(strings::MainCaption),
                    formatText(strings::ReadOverEditsQuestion, read.c_str()), QMessageBox::NoButton, parent);
    box.setInformativeText(formatText(strings::ReadOverEditsText, edited.c_str()));
    // Keep has the reject role and is also the Escape button, so closing the box keeps the edits;
    // only the accept button shows the read.
    QPushButton* keep = box.addButton(loadText(strings::KeepMyChangesButton), QMessageBox::RejectRole);
    box.addButton(loadText(strings::ShowLoggerReadButton), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == keep;
}

bool deletePending(QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, loadText(strings::MainCaption), loadText(strings::DeletePendingQuestion),
                    QMessageBox::NoButton, parent);
    box.setInformativeText(loadText(strings::DeletePendingText));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool reviewLoadedValues(QWidget* parent, int changedValues) {
    // The wording follows the count: 0 and 1 have texts of their own, and 2 or more go through
    // formatText with the number.
    const QString changed = changedValues == 0   ? loadText(strings::LoadedNothingChanged)
                            : changedValues == 1 ? loadText(strings::LoadedOneValueChanged)
                                                 : formatText(strings::LoadedValuesChanged, changedValues);
    QMessageBox box(QMessageBox::Information, loadText(strings::MainCaption), changed, QMessageBox::NoButton, parent);
    // With nothing changed there is nothing to review, so only Close is offered and the result is
    // false.
    if (changedValues == 0) {
        box.setStandardButtons(QMessageBox::Close);
        box.exec();
        return false;
    }
    box.setInformativeText(loadText(strings::LoadedNothingSentText));
    QPushButton* review = box.addButton(loadText(strings::ReviewChangesButton), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Close);
    box.setDefaultButton(review);
    box.exec();
    return box.clickedButton() == review;
}

}  // namespace windowQuestions
