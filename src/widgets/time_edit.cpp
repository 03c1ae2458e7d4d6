/*
 * A time edit on the time rules whose GetTime reads the trimmed text as a time of day.
 */
#include "time_edit.h"

#include <QLocale>

CTimeEdit::CTimeEdit(QWidget* parent) : CMaskEdit(MaskEditRules::timeEdit(), parent) {}

void CTimeEdit::SetTime(const QString& text) { applyTime(text); }

QTime CTimeEdit::GetTime() const {
    const QString shown = text().trimmed();
    // Fixed 24-hour formats are tried before the system locale's short and long formats, and the
    // first valid parse wins: "9:05" gives 09:05.
    for (const QString& format : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(shown, format);
        if (time.isValid())
            return time;
    }
    const QLocale locale = QLocale::system();
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QTime time = locale.toTime(shown, format);
        if (time.isValid())
            return time;
    }
    return {};
}
