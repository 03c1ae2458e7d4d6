#include "hub_records_dialog.h"

#include "colour_ref.h"
#include "help_tip.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

std::uint32_t colourOfLine(const std::string& line) {
    const char first = line.empty() ? '\0' : line[0];
    if (first == 'N') return HubRecordsDialog::NoLeakColour;
    if (first == 'W') return HubRecordsDialog::WarningColour;
    return HubRecordsDialog::LeakColour;
}

}  // namespace

HubRecordsDialog::HubRecordsDialog(const std::vector<std::string>& lines, QWidget* parent) : QDialog(parent) {
    setWindowTitle(loadText(strings::HubRecordsTitle));
    // Fixed pitch so the columns stand under the heading's words.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* heading = new QLabel(loadText(strings::HubRecordsHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(fixed);
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(RecordListId));
    helpTip::setControlId(list_, RecordListId);
    list_->setFont(fixed);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(lines[i]));
        item->setForeground(fromColourRef(colourOfLine(lines[i])));
        list_->insertItem(int(i), item);
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(heading->sizeHint().width() + 60, 220);
    new HelpKeyFilter(this);
}
