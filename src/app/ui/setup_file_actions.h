#pragma once

#include "setup_review.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class PageAssembly;
class QWidget;
struct SetupFile;
struct WindowContext;

// The setup-file buttons of the main window: "Save Setup As...", "Load
// Setup..." and "Review Changes...", over the setup as the last read or load
// gave it.
class SetupFileActions : public QObject {
    Q_OBJECT
public:
    SetupFileActions(QWidget& window, const WindowContext& run, PageAssembly& pages);
    ~SetupFileActions() override;

    // Keeps the shown setup as read, for the review of changes.
    void rememberSetupAsRead();

    // Once the file is chosen. False after a message box has said why. A saved
    // file gets ".json" when its name has no such ending.
    bool saveSetupTo(const QString& path);
    bool loadSetupFrom(const QString& path);
    // Puts a setup's values into the pages as edits, as a loaded file does.
    bool loadSetup(const SetupFile& file);
    // The review of what Send Command will send, as "Review Changes..." shows it.
    std::vector<ReviewGroup> reviewOfChanges(bool withCounts = false) const;

    // The buttons: choose a file, or show the review.
    void onSaveSetup();
    void onLoadSetup();
    void onReviewChanges();

private:
    QString suggestedName() const;
    // Shows the records' values again after a setup file put edits into them.
    void showEditedRecords();

    QWidget& window_;
    const WindowContext& run_;
    PageAssembly& pages_;
    std::unique_ptr<SetupFile> setupAsRead_;
};
