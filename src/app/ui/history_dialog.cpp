/*
 * Builds the History dialog from a Contents value: the constructor lists the versions newest
 * first, each row keyed by its version number in user-role data, and wires both the list selection
 * and the comparison box to showDifferences, which rebuilds the text pane for the selected
 * version. Selection goes through selected(), which looks the number back up in
 * contents_.versions. Both load buttons end in choose(), which stores the setup text and accepts
 * the dialog; the caller reads it through chosenText(). selectVersion, compareWith,
 * shownDifferences and listedVersions drive and read the same widgets without the mouse.
 */
#include "history_dialog.h"

#include "fleet_views.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The order must match the header labels set in the constructor.
enum Column { NumberColumn, WhenColumn, KindColumn, LinkColumn, WhoColumn, ChangesColumn };

QString text(const std::string& s) { return QString::fromStdString(s); }

// "2026-12-13T10:41:07Z" as local time, "2026-12-13 11:41:07".
QString localTime(const std::string& utc) {
    const QDateTime time = QDateTime::fromString(text(utc), Qt::ISODate);
    // Text that fromString cannot parse as an ISO date is shown unchanged.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text(utc);
}

}  // namespace

HistoryDialog::HistoryDialog(Contents contents, QWidget* parent) : QDialog(parent), contents_(std::move(contents)) {
    setObjectName(QStringLiteral("historyDialog"));
    setWindowTitle(formatText(strings::HistoryTitle, contents_.identity.c_str()));
    auto* layout = new QVBoxLayout(this);
    auto* status = new QLabel(text(contents_.intendedStatus), this);
    status->setObjectName(QStringLiteral("historyIntendedStatus"));
    layout->addWidget(status);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("historyList"));
    list_->setHeaderLabels({loadText(strings::HistoryVersionColumn), loadText(strings::HistoryWhenColumn),
                            loadText(strings::HistoryKindColumn), loadText(strings::HistoryLinkColumn),
                            loadText(strings::HistoryWhoColumn), loadText(strings::HistoryChangesColumn)});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Walks the oldest-first vector backwards, so the newest version is the top row, which the
    // constructor selects at its end.
    for (auto it = contents_.versions.rbegin(); it != contents_.versions.rend(); ++it) {
        const VersionSummary& v = it->summary;
        auto* item = new QTreeWidgetItem(list_, {QString::number(v.number), localTime(v.takenAt),
                                                 text(versionKindWords(v)), text(v.link), text(v.login),
                                                 text(changesSummary(*it))});
        // The number, not the row index, identifies the entry, so selected() and selectVersion
        // find it whatever order the rows are in.
        item->setData(NumberColumn, Qt::UserRole, v.number);
        QStringList changes;
        for (const auto& line : it->changes) changes << text(line);
        // The tool tip lists every change line; with no lines it repeats the summary.
        item->setToolTip(ChangesColumn, changes.isEmpty() ? text(changesSummary(*it)) : changes.join(QLatin1Char('\n')));
    }
    // Fits every column up to, but not including, ChangesColumn.
    for (int c = NumberColumn; c < ChangesColumn; ++c) list_->resizeColumnToContents(c);
    // A long record file path gives way to what changed; its tool tip holds it whole.
    list_->setColumnWidth(LinkColumn, std::min(list_->columnWidth(LinkColumn), 240));
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setToolTip(LinkColumn, list_->topLevelItem(i)->text(LinkColumn));
    layout->addWidget(list_, 3);

    auto* compareRow = new QHBoxLayout;
    auto* compareLabel = new QLabel(loadText(strings::HistoryCompareLabel), this);
    compare_ = new QComboBox(this);
    compare_->setObjectName(QStringLiteral("historyCompare"));
    compare_->addItem(loadText(strings::CompareVersionBefore), int(Compare::VersionBefore));
    compare_->addItem(loadText(strings::CompareShownSetup), int(Compare::ShownSetup));
    if (contents_.intendedText) compare_->addItem(loadText(strings::CompareIntendedSetup), int(Compare::IntendedSetup));
    compareLabel->setBuddy(compare_);
    compareRow->addWidget(compareLabel);
    compareRow->addWidget(compare_, 1);
    layout->addLayout(compareRow);

    differences_ = new QPlainTextEdit(this);
    differences_->setObjectName(QStringLiteral("historyDifferences"));
    differences_->setReadOnly(true);
    layout->addWidget(differences_, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    loadVersion_ = buttons->addButton(loadText(strings::LoadThisVersionButton), QDialogButtonBox::ActionRole);
    loadVersion_->setObjectName(QStringLiteral("loadThisVersion"));
    if (contents_.intendedText) {
        auto* loadIntended = buttons->addButton(loadText(strings::LoadIntendedSetupButton), QDialogButtonBox::ActionRole);
        loadIntended->setObjectName(QStringLiteral("loadIntendedSetup"));
        loadIntended->setEnabled(contents_.loadAllowed);
        connect(loadIntended, &QPushButton::clicked, this, [this] { choose(*contents_.intendedText); });
    }
    // With auto-default off, none of these buttons becomes the default, so Enter does not load a
    // version or close the dialog on its own.
    for (auto* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    connect(loadVersion_, &QPushButton::clicked, this, [this] {
        // Does nothing without a selection; showDifferences keeps the button disabled then.
        if (const HistoryEntry* entry = selected()) choose(entry->setupText);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(list_, &QTreeWidget::currentItemChanged, this, &HistoryDialog::showDifferences);
    connect(compare_, &QComboBox::currentIndexChanged, this, &HistoryDialog::showDifferences);
    // Selecting the top row fires currentItemChanged and so runs showDifferences; the direct call
    // after it covers an empty list, which shows the HistoryEmpty text and disables Load.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    showDifferences();
    resize(960, 540);
}

const HistoryEntry* HistoryDialog::selected() const {
    const QTreeWidgetItem* item = list_->currentItem();
    if (!item) return nullptr;
    const int number = item->data(NumberColumn, Qt::UserRole).toInt();
    // A linear search; null when no entry has the row's number.
    for (const auto& entry : contents_.versions)
        if (entry.summary.number == number) return &entry;
    return nullptr;
}

void HistoryDialog::showDifferences() {
    const HistoryEntry* entry = selected();
    // Load is enabled only with a selected version and loadAllowed set.
    loadVersion_->setEnabled(entry != nullptr && contents_.loadAllowed);
    if (!entry) {
        differences_->setPlainText(loadText(strings::HistoryEmpty));
        return;
    }
    std::vector<std::string> lines;
    QString none;
    // The box's item data holds the Compare value as an int, as added in the constructor.
    switch (Compare(compare_->currentData().toInt())) {
        case Compare::VersionBefore:
            // The first version has no predecessor, so a fixed message replaces the change lines.
            if (entry->first) {
                differences_->setPlainText(loadText(strings::HistoryFirstVersion));
                return;
            }
            lines = entry->changes;
            none = loadText(strings::SameAsVersionBefore);
            break;
        case Compare::ShownSetup:
            // What loading it would change: the values that belong to this logger stay.
            lines = changesToLoad(contents_.shownText, entry->setupText);
            none = loadText(strings::LoadingChangesNothing);
            break;
        case Compare::IntendedSetup:
            // Mirrors the ShownSetup case with this version as the base and the intended setup
            // loaded over it; no lines means the version already equals the intended setup.
            lines = changesToLoad(entry->setupText, *contents_.intendedText);
            none = loadText(strings::VersionIsIntended);
            break;
    }
    QStringList shown;
    for (const auto& line : lines) shown << text(line);
    // An empty result shows the case's own "nothing differs" text instead of a blank pane.
    differences_->setPlainText(shown.isEmpty() ? none : shown.join(QLatin1Char('\n')));
}

void HistoryDialog::choose(const std::string& setupText) {
    // Stored before accept() so chosenText() holds it once the dialog has ended.
    chosen_ = setupText;
    accept();
}

void HistoryDialog::selectVersion(int number) {
    // With no row of that number, the current selection stays as it was.
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->data(NumberColumn, Qt::UserRole).toInt() == number)
            list_->setCurrentItem(list_->topLevelItem(i));
}

void HistoryDialog::compareWith(Compare compare) {
    // findData gives -1 for a comparison not offered, such as IntendedSetup without an intended
    // text; the box is then left unchanged.
    const int index = compare_->findData(int(compare));
    if (index >= 0) compare_->setCurrentIndex(index);
}

QStringList HistoryDialog::shownDifferences() const {
    // Blank lines are dropped, so an empty pane gives an empty list.
    return differences_->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList HistoryDialog::listedVersions() const {
    QStringList rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        // Number, kind and change summary joined by tabs, one row per listed version, top row
        // first.
        rows << item->text(NumberColumn) + QLatin1Char('\t') + item->text(KindColumn) + QLatin1Char('\t') +
                    item->text(ChangesColumn);
    }
    return rows;
}
