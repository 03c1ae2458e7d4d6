/*
 * Saves, loads and reviews the setup of the shown records of the link block. Each access to
 * link.records and link.session happens under link.lockData(), which is held only for the copy or
 * the apply and never across a dialog. rememberSetupAsRead keeps a snapshot that reviewOfChanges
 * later compares with the records; without one, the review is empty. Loading applies the file to
 * the shown places, counts the differences, and rebuilds the pages with their change flags kept,
 * so the loaded values show as edits.
 */
#include "setup_file_actions.h"

#include "answer_dropped.h"
#include "app_flags.h"
#include "link_block.h"
#include "page_assembly.h"
#include "review_dialog.h"
#include "setup_apply.h"
#include "setup_file.h"
#include "string_ids.h"
#include "ui_text.h"
#include "window_questions.h"
#include "window_context.h"

#include <QDate>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>

namespace {

// Answers the defaults question No: a location of "ZNLTT" in a file is a
// location like any other and puts no logger back to its defaults.
class NoDefaults : public SetupHost {
public:
    bool askYesNo(const std::string&) override { return false; }
    // Applying a file only edits the records; it never sends.
    void pressSendCommand() override {}
};

// Every "..." is removed, so a button text such as "Load Setup..." becomes the chooser caption
// "Load Setup".
QString chooserCaption(int buttonTextId) { return loadText(buttonTextId).remove(QStringLiteral("...")); }

}  // namespace

SetupFileActions::SetupFileActions(QWidget& window, const WindowContext& run, PageAssembly& pages)
    : QObject(&window), window_(window), run_(run), pages_(pages) {}

SetupFileActions::~SetupFileActions() = default;

void SetupFileActions::rememberSetupAsRead() {
    LinkBlock& link = *run_.link;
    auto lock = link.lockData();
    setupAsRead_ = std::make_unique<SetupFile>(currentSetup(run_.shownPlaces(), link.records[0], link.session.wide));
}

std::vector<ReviewGroup> SetupFileActions::reviewOfChanges(bool withCounts) const {
    if (!setupAsRead_) return {};
    LinkBlock& link = *run_.link;
    auto lock = link.lockData();
    return reviewChanges(*setupAsRead_, run_.shownPlaces(), link.records[0], link.session.wide, withCounts);
}

void SetupFileActions::onReviewChanges() {
    // Both reviews are computed before the dialog opens, so the check box switches between the
    // same moment's values.
    ReviewDialog review(reviewOfChanges(), &window_, reviewOfChanges(true));
    review.exec();
}

// The name offered: the shown logger's identity and today's date.
QString SetupFileActions::suggestedName() const {
    std::string identity;
    {
        LinkBlock& link = *run_.link;
        auto lock = link.lockData();
        // Copied under the lock; the date and the formatting work on the copy after it is
        // released.
        identity = link.records[0].loggerIdText();
    }
    const QDate today = QDate::currentDate();
    return QString::fromStdString(suggestedSetupFileName(identity, today.year(), today.month(), today.day()));
}

void SetupFileActions::onSaveSetup() {
    const QString path = QFileDialog::getSaveFileName(&window_, chooserCaption(strings::SaveSetupButton),
                                                      suggestedName(), loadText(strings::SetupFileFilter));
    if (!path.isEmpty()) saveSetupTo(path);
}

void SetupFileActions::onLoadSetup() {
    // Taken before the chooser waits on the user, so that answerDropped can refuse the chosen path
    // afterwards; a cancelled chooser returns before that check.
    const AnswerGuard answer(&run_.link->loggerGeneration, &run_.link->dataMutex);
    const QString path = QFileDialog::getOpenFileName(&window_, chooserCaption(strings::LoadSetupButton), QString(),
                                                      loadText(strings::SetupFileFilter));
    if (path.isEmpty() || answerDropped(answer, &window_)) return;
    loadSetupFrom(path);
}

bool SetupFileActions::saveSetupTo(const QString& path) {
    LinkBlock& link = *run_.link;
    std::string text;
    {
        auto lock = link.lockData();
        // The text is built under the lock, and the file is written after the lock is released.
        text = jsonText(setupJson(run_.shownPlaces(), link.records[0], link.session.wide)) + "\n";
    }
    // Without ".json" the file would not show under Load Setup's filter.
    const FileStatus status = writeSetupFile(withSetupFileEnding(path.toStdString()), text);
    if (status) return true;
    QMessageBox::warning(&window_, loadText(strings::MainCaption), QString::fromStdString(failureMessage(status)));
    return false;
}

bool SetupFileActions::loadSetupFrom(const QString& path) {
    const SetupFileRead read = readSetupFile(path.toStdString());
    if (!read.file) {
        QMessageBox::warning(&window_, loadText(strings::MainCaption), QString::fromStdString(read.error));
        return false;
    }
    return loadSetup(*read.file);
}

bool SetupFileActions::loadSetup(const SetupFile& file) {
    LinkBlock& link = *run_.link;
    SetupApplied applied;
    std::size_t changed = 0;
    {
        auto lock = link.lockData();
        // Comparing this snapshot with the state after the apply gives the count of changes that
        // the review question names.
        const SetupFile before = currentSetup(run_.shownPlaces(), link.records[0], link.session.wide);
        NoDefaults host;
        SettingTarget target{link.session, link.records.data(), LinkBlock::RecordCount, host, run_.flags.archiveMode};
        ApplyTarget shown{target, run_.shownPlaces()};
        applied = applySetupFile(file, shown, false);
        changed = setupDifferences(before, currentSetup(run_.shownPlaces(), link.records[0], link.session.wide)).size();
    }
    // Any refusal shows a single warning, the does-not-fit text and then one reason per line, and
    // returns false without rebuilding the pages.
    if (!applied.refusals.empty()) {
        QStringList lines{loadText(strings::SetupFileDoesNotFit)};
        for (const auto& reason : applied.refusals) lines << QString::fromStdString(reason);
        QMessageBox::warning(&window_, loadText(strings::MainCaption), lines.join(QLatin1Char('\n')));
        return false;
    }
    showEditedRecords();
    if (windowQuestions::reviewLoadedValues(&window_, int(changed))) onReviewChanges();
    return true;
}

void SetupFileActions::showEditedRecords() {
    PageLayout layout;
    {
        LinkBlock& link = *run_.link;
        auto lock = link.lockData();
        for (const RecordPlace& place : run_.shownPlaces()) {
            // The controller's record is its index in link.records, found by pointer difference;
            // every other shown place adds one channel page.
            if (place.controller) layout.controllerRecord = int(place.record - link.records.data());
            else ++layout.channelCount;
        }
    }
    // Clamped so that a negative current index still gives page 0.
    layout.frontPage = std::max(pages_.currentIndex(), 0);
    layout.firstChannel = pages_.firstChannel();
    layout.offline = run_.offline();
    layout.keepChangeFlags = true;
    pages_.rebuild(layout);
}
