#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "logger_history.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "History...": the versions of the shown logger the register keeps (when,
// read or sent, by which link, by whom, what changed), the differences of the
// selected one with the version before it, with the shown setup or with the
// intended setup, and "Load this version". The dialog sends nothing and
// changes nothing: a chosen setup is handed back, and the window loads it as
// Load Setup does.
class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    struct Contents {
        std::string identity;
        std::vector<HistoryEntry> versions;  // oldest first
        std::string shownText;               // the setup the pages show now, as a setup file
        std::optional<std::string> intendedText;
        std::string intendedStatus;  // "NW0001 differs from its intended setup in 2 values"
        bool loadAllowed = true;     // the pending setup is only looked at
    };
    enum class Compare { VersionBefore, ShownSetup, IntendedSetup };

    HistoryDialog(Contents contents, QWidget* parent = nullptr);

    // After the dialog was accepted: the setup text to load.
    const std::string& chosenText() const { return chosen_; }

    // For tests and the keyboard alike: the version selected (by number) and the comparison.
    void selectVersion(int number);
    void compareWith(Compare compare);
    QStringList shownDifferences() const;
    QStringList listedVersions() const;

private:
    void showDifferences();
    const HistoryEntry* selected() const;
    void choose(const std::string& text);

    Contents contents_;
    QTreeWidget* list_ = nullptr;
    QComboBox* compare_ = nullptr;
    QPlainTextEdit* differences_ = nullptr;
    QPushButton* loadVersion_ = nullptr;
    std::string chosen_;
};
