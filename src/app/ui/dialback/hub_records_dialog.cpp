#include "hub_records_dialog.h"

#include "colour_ref.h"
#include "help_tip.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPalette>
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
    auto* heading = new QLabel(loadText(strings::HubRecordsHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(RecordListId));
    helpTip::setControlId(list_, RecordListId);
    // Fixed pitch keeps the padded fields of the lines under each other.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The state colours are light: on a dark ground they stay readable.
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, Qt::black);
    list_->setPalette(palette);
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
