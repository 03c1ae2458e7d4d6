#include "hub_records_dialog.h"

#include "colour_ref.h"
#include "help_tip.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

std::uint32_t colourOfLine(const std::string& line) {
    const char first = line.empty() ? '\0' : line[0];
    if (first == 'N') return HubRecordsDialog::NoLeakColour;
    if (first == 'W') return HubRecordsDialog::WarningColour;
    return HubRecordsDialog::LeakColour;
}

// Draws each record line with its fields under the words of the heading (the
// heading's spacing was laid out for a proportional font), and keeps the
// state colour of a selected line: the selection shows as a frame.
class HubLineDelegate : public QStyledItemDelegate {
public:
    HubLineDelegate(const QString& heading, QObject* parent) : QStyledItemDelegate(parent) {
        for (const char* word : {"State", "Serial", "Level", "Spread"})
            columns_.push_back(std::max(0, int(heading.indexOf(QLatin1String(word)))));
        heading_ = heading;
    }

    // The x of each heading word from the left of the text, in the given font.
    std::vector<int> columnX(const QFontMetrics& metrics) const {
        std::vector<int> x;
        for (int column : columns_) x.push_back(metrics.horizontalAdvance(heading_.left(column)));
        return x;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString line = index.data(Qt::DisplayRole).toString();
        const QColor colour = index.data(Qt::ForegroundRole).value<QBrush>().color();
        painter->save();
        painter->fillRect(option.rect, option.palette.color(QPalette::Base));
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(colour, 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->setPen(colour);
        painter->setFont(option.font);
        const QRect text = option.rect.adjusted(TextMargin, 0, -TextMargin, 0);
        const QStringList fields = fieldsOf(line);
        if (fields.size() != int(columns_.size())) {
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, line);
        } else {
            const std::vector<int> x = columnX(option.fontMetrics);
            for (int i = 0; i < fields.size(); ++i)
                painter->drawText(text.adjusted(x[std::size_t(i)], 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                  fields[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), option.fontMetrics.horizontalAdvance(heading_) + 2 * TextMargin));
        return size;
    }

    static constexpr int TextMargin = 3;

private:
    // The ten-character state word, then the serial number, level and spread.
    static QStringList fieldsOf(const QString& line) {
        if (line.size() <= StateWordLength) return {};
        QStringList fields{line.left(StateWordLength).trimmed()};
        fields += line.mid(StateWordLength).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return fields;
    }

    static constexpr int StateWordLength = 10;
    QString heading_;
    std::vector<int> columns_;
};

}  // namespace

HubRecordsDialog::HubRecordsDialog(const std::vector<std::string>& lines, QWidget* parent) : QDialog(parent) {
    setWindowTitle(loadText(strings::HubRecordsTitle));
    const QString headingText = loadText(strings::HubRecordsHeading);
    auto* heading = new QLabel(headingText, this);
    heading->setObjectName(QStringLiteral("heading"));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(RecordListId));
    helpTip::setControlId(list_, RecordListId);
    // Heading and lines in one fixed-pitch font, the heading's text starting
    // where the lines' text starts, so the fields stand under their words.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list_->setFont(fixed);
    heading->setFont(fixed);
    list_->setItemDelegate(new HubLineDelegate(headingText, list_));
    heading->setContentsMargins(list_->frameWidth() + HubLineDelegate::TextMargin, 0, 0, 0);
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
    const int listWidth = heading->sizeHint().width() + 2 * list_->frameWidth() +
                          list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * HubLineDelegate::TextMargin;
    list_->setMinimumWidth(listWidth);
    resize(sizeHint().width(), std::max(sizeHint().height(), heading->fontMetrics().height() * 14));
    new HelpKeyFilter(this);
}
