/*
 * Shows a read-only tree of review groups, each a bold, expanded top-level item with its lines as
 * children. fill clears and rebuilds the whole tree, so the raw-counts check box only refills it
 * from the other list. With no groups, the tree is hidden and a nothing-to-send label takes its
 * place.
 */
#include "review_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "string_ids.h"
#include "ui_text.h"

ReviewDialog::ReviewDialog(const std::vector<ReviewGroup>& groups, QWidget* parent,
                           const std::vector<ReviewGroup>& withCounts)
    : QDialog(parent) {
    setObjectName(QStringLiteral("reviewChanges"));
    setWindowTitle(loadText(strings::ReviewChangesTitle));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("reviewList"));
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    fill(groups);
    if (groups.empty()) {
        auto* nothing = new QLabel(loadText(strings::NothingToSend), this);
        nothing->setObjectName(QStringLiteral("nothingToSend"));
        layout->addWidget(nothing);
        list_->hide();
    }
    layout->addWidget(list_);
    // The check box appears only when there is something to show and a counts version was given.
    if (!groups.empty() && !withCounts.empty()) {
        counts_ = new QCheckBox(QStringLiteral("Show the raw counts the logger stores"), this);
        counts_->setObjectName(QStringLiteral("showRawCounts"));
        connect(counts_, &QCheckBox::toggled, this,
                [this, groups, withCounts](bool shown) { fill(shown ? withCounts : groups); });
        layout->addWidget(counts_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The short height fits the single label; 420 leaves room for the list.
    resize(520, groups.empty() ? 120 : 420);
}

void ReviewDialog::fill(const std::vector<ReviewGroup>& groups) {
    list_->clear();
    for (const auto& group : groups) {
        auto* title = new QTreeWidgetItem(list_, {QString::fromStdString(group.title)});
        QFont bold = title->font(0);
        bold.setBold(true);
        title->setFont(0, bold);
        for (const auto& line : group.lines) new QTreeWidgetItem(title, {QString::fromStdString(line)});
        title->setExpanded(true);
    }
}

QStringList ReviewDialog::shownLines() const {
    QStringList lines;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = list_->topLevelItem(i);
        lines << group->text(0);
        // Children follow their title, so a group with two lines gives three entries.
        for (int j = 0; j < group->childCount(); ++j) lines << group->child(j)->text(0);
    }
    return lines;
}
