#include "review_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "string_ids.h"
#include "ui_text.h"

ReviewDialog::ReviewDialog(const std::vector<ReviewGroup>& groups, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("reviewChanges"));
    setWindowTitle(loadText(strings::ReviewChangesTitle));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("reviewList"));
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    for (const auto& group : groups) {
        auto* title = new QTreeWidgetItem(list_, {QString::fromStdString(group.title)});
        QFont bold = title->font(0);
        bold.setBold(true);
        title->setFont(0, bold);
        for (const auto& line : group.lines) new QTreeWidgetItem(title, {QString::fromStdString(line)});
        title->setExpanded(true);
    }
    if (groups.empty()) {
        auto* nothing = new QLabel(loadText(strings::NothingToSend), this);
        nothing->setObjectName(QStringLiteral("nothingToSend"));
        layout->addWidget(nothing);
        list_->hide();
    }
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, groups.empty() ? 120 : 420);
}

QStringList ReviewDialog::shownLines() const {
    QStringList lines;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = list_->topLevelItem(i);
        lines << group->text(0);
        for (int j = 0; j < group->childCount(); ++j) lines << group->child(j)->text(0);
    }
    return lines;
}
