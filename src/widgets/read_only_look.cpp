#include "read_only_look.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QStyle>

namespace {

const char* const ReadOnlyRule = "QLineEdit[readOnly=\"true\"] { background-color: palette(window); }";

// The style sheet is matched when a widget is polished; a later change of the
// readOnly property needs a fresh polish to show.
class ReadOnlyRepolish : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                edit->style()->unpolish(edit);
                edit->style()->polish(edit);
            }
        }
        return false;
    }
};

}  // namespace

void installReadOnlyLook(QApplication& app) {
    app.setStyleSheet(app.styleSheet() + QLatin1String(ReadOnlyRule));
    app.installEventFilter(new ReadOnlyRepolish(&app));
}
